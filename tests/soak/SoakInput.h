#pragma once
// One mouse and one keyboard, as the window system hands their events to a
// widget: spontaneous events with the set of buttons held, timestamps that
// move on, and a count of every user event delivered. The caller keeps the
// mouse grab by sending every event of a press to the widget that got it.

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

namespace quadralis {

// The program's own event loop for `ms` milliseconds, so that the motion
// timers, paced to the screen, tick on time as they do in the viewer
// (QTest::qWait sleeps in between).
inline void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

class SoakInput {
public:
    long long events() const { return events_; }
    Qt::MouseButtons buttons() const { return buttons_; }

    void press(QWidget *w, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers keys)
    {
        buttons_ |= button;
        send(w, QEvent::MouseButtonPress, at, button, keys);
    }
    void release(QWidget *w, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers keys)
    {
        buttons_ &= ~Qt::MouseButtons(button);
        send(w, QEvent::MouseButtonRelease, at, button, keys);
    }
    // The second press of a double click, as the system reports it.
    void doubleClick(QWidget *w, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers keys)
    {
        press(w, at, button, keys);
        release(w, at, button, keys);
        buttons_ |= button;
        send(w, QEvent::MouseButtonDblClick, at, button, keys);
        release(w, at, button, keys);
    }
    void move(QWidget *w, QPointF at, Qt::KeyboardModifiers keys) { send(w, QEvent::MouseMove, at, Qt::NoButton, keys); }
    // Lets go of every button still held, on the widget that holds the grab.
    void releaseAll(QWidget *w, QPointF at, Qt::KeyboardModifiers keys)
    {
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton})
            if (buttons_ & b) {
                if (w)
                    release(w, at, b, keys);
                else
                    buttons_ &= ~Qt::MouseButtons(b);
            }
    }

    void wheel(QWidget *w, QPointF at, QPoint angleDelta, Qt::KeyboardModifiers keys)
    {
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), angleDelta, buttons_, keys, Qt::NoScrollPhase, false);
        e.setTimestamp(nextTimestamp());
        deliver(w, e);
    }

    // One keystroke (press and release); `text` for characters that have no key code.
    void key(QWidget *w, Qt::Key key, Qt::KeyboardModifiers keys = Qt::NoModifier, const QString &text = QString())
    {
        QString t = text;
        if (t.isEmpty() && !(keys & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            const char ascii = QTest::keyToAscii(key);
            if (ascii >= 32 && ascii < 127)
                t = QString(QChar::fromLatin1(ascii));
        }
        QTest::sendKeyEvent(QTest::Click, w, key, t, keys);
        ++events_;
    }
    // Types `text` one character at a time.
    void type(QWidget *w, const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            QString ch = text.mid(i, text.at(i).isHighSurrogate() ? 2 : 1);
            i += ch.size() - 1;
            const char16_t u = ch.at(0).unicode();
            const Qt::Key k = ch.size() == 1 && u >= 32 && u < 127 ? QTest::asciiToKey(static_cast<char>(u))
                                                                    : Qt::Key_unknown;
            QPointer<QWidget> alive(w);
            key(w, k, u >= 'A' && u <= 'Z' ? Qt::ShiftModifier : Qt::NoModifier, ch);
            if (!alive)
                return;
        }
    }

    // A menu command chosen, a file picked, a window edge dragged: one event each.
    void count() { ++events_; }

private:
    void send(QWidget *w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers keys)
    {
        QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons_, keys);
        e.setTimestamp(nextTimestamp());
        deliver(w, e);
    }
    void deliver(QWidget *w, QEvent &e)
    {
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::instance()->notify(w, &e);
        ++events_;
    }
    // Far enough apart that two presses never make a double click by themselves.
    quint64 nextTimestamp() { return timestamp_ += 1000; }

    Qt::MouseButtons buttons_;
    quint64 timestamp_ = 0;
    long long events_ = 0;
};

}  // namespace quadralis
