#pragma once
// A main window for the File menu's tests: started on a scene, its dialogs
// found and filled in as a user does, and quadralis-cli at hand to make the
// same pictures and scenes from the command line.

#include "tests/support/CliRunner.h"
#include "tests/support/MatrixOption.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/RunEventLoop.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/StartupSequence.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace quadralis {

struct FileMenuFixture : MainWindowFixture {
    explicit FileMenuFixture(const std::string &scene = {}, const std::string &cwd = "/nowhere")
    {
        RunStartup(*window, gv, scene.empty() ? std::vector<std::string>{} : std::vector<std::string>{scene}, cwd);
        window->show();
    }

    QAction *action(const char *name) const { return find<QAction>(QString::fromLatin1(name)); }

    // Chooses the menu item and returns the dialog it opened (named `name`).
    QDialog *openDialog(const char *item, const char *name) const
    {
        action(item)->trigger();
        auto *dialog = window->findChild<QDialog *>(QString::fromLatin1(name));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    // Replaces what `box` holds by `text`, typed.
    static void typeInto(QWidget *box, const QString &text)
    {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    static void typeInto(QDialog *dialog, const char *box, const QString &text)
    {
        QWidget *w = dialog->findChild<QWidget *>(QString::fromLatin1(box));
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            spin->setFocus();
            typeInto(static_cast<QWidget *>(spin), text);
            spin->interpretText();
        } else {
            typeInto(w, text);
        }
    }
    static void click(QDialog *dialog, const char *button)
    {
        QTest::mouseClick(dialog->findChild<QAbstractButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    // The display's size in pixels.
    QSize displaySize() const { return window->display(1)->size(); }
    // The picture on show.
    QImage shown() const { return window->display(gv.DrawBuffer)->canvas().image(); }
    // --matrix of the view's orientation.
    QString orientation() const { return MatrixOption(gv.Orientation); }
    QString sizeOption(QSize s) const { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

    // Turns the scene one drag step in XY (Shift and the left button, 20
    // pixels up): one turn, whose matrix --matrix gives exactly.
    void turnOnce()
    {
        DisplaySurface *surface = window->display(gv.DrawBuffer);
        const QPoint from = surface->rect().center();
        QTest::mousePress(surface, Qt::LeftButton, Qt::ShiftModifier, from);
        QTest::mouseEvent(QTest::MouseMove, surface, Qt::NoButton, Qt::ShiftModifier, from + QPoint(0, -20));
        runUntil([&] { return !gv.Rotating; });
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::ShiftModifier, from + QPoint(0, -20));
    }
};

inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace quadralis
