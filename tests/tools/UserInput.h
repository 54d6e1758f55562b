#pragma once
// What a user does to a tool window in the tests: finds a control by its name,
// replaces a box's text by typing, clicks.

#include <QLineEdit>
#include <QTest>
#include <QWidget>

template <typename T>
T *Control(QWidget *window, const QString &name)
{
    T *control = window->findChild<T *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

// Selects everything in the box and types `text` over it (an empty text deletes).
inline void TypeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

inline void Click(QWidget *control)
{
    QTest::mouseClick(control, Qt::LeftButton);
}
