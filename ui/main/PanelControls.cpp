#include "ui/main/PanelControls.h"

#include "core/NumberText.h"
#include "ui/main/HoldButton.h"
#include "ui/main/Twips.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolTip>

#include <optional>

namespace quadralis {

QLabel *AddLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height,
                 double dpi)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(TwipsRect(left, top, width, height, dpi));
    return label;
}

QLineEdit *AddTextBox(QWidget *parent, const QString &name, const QString &text, int left, int top, int width,
                      int height, double dpi)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setGeometry(TwipsRect(left, top, width, height, dpi));
    return box;
}

QScrollBar *AddScrollBar(QWidget *parent, const char *name, int minimum, int maximum, int pageStep, int value,
                         int left, int top, int width, int height, double dpi)
{
    auto *bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(minimum, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(pageStep);
    bar->setValue(value);
    bar->setTracking(false);  // act on a thumb drag only when it ends
    // A horizontal QScrollBar inverts its keys by default (Right lowers the
    // value); these bars are settings, so Right and wheel-up raise them.
    bar->setInvertedControls(false);
    // A tab stop, so the keyboard reaches it (arrows, Page Up/Down, Home, End).
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setGeometry(TwipsRect(left, top, width, height, dpi));
    return bar;
}

HoldButton *AddHoldButton(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                          int width, int height, double dpi)
{
    auto *button = new HoldButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(TwipsRect(left, top, width, height, dpi));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void FitCaptions(QWidget *frame)
{
    const QList<QWidget *> children = frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QLabel *label : frame->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        int room = label->width();
        for (const QWidget *other : children) {
            const QRect g = other->geometry();
            if (other != label && g.left() > label->x() && g.left() < label->x() + room
                && g.top() < label->geometry().bottom() && g.bottom() > label->y())
                room = g.left() - label->x() - 1;
        }
        QFont font = label->font();
        while (QFontMetricsF(font).horizontalAdvance(label->text()) > room && font.pointSizeF() > 6)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        if (font != label->font())
            label->setFont(font);
    }
}

void ShowBarValue(QScrollBar *bar, std::function<QString(int value)> describe)
{
    bar->setToolTip(describe(bar->value()));
    const auto show = [bar, describe](int value) {
        bar->setToolTip(describe(value));
        // Shown where the user is at the bar, not when code sets it.
        if (bar->isVisible() && (bar->isSliderDown() || bar->underMouse() || bar->hasFocus()))
            QToolTip::showText(bar->mapToGlobal(QPoint(0, bar->height())), bar->toolTip(), bar);
    };
    QObject::connect(bar, &QScrollBar::valueChanged, bar, show);
    QObject::connect(bar, &QScrollBar::sliderMoved, bar, show);
}

void StepTextBox(QLineEdit *box, double step)
{
    const std::optional<double> value = ConvertDecimal(box->text().toStdString());
    if (!value)
        return;
    box->setText(QString::fromStdString(GeneralForm(*value - step)));
}

}  // namespace quadralis
