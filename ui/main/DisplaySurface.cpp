#include "ui/main/DisplaySurface.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quadralis {

DisplaySurface::DisplaySurface(QWidget *parent) : QWidget(parent), canvas_(0, 0)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // moves without a button drive the point readout
    canvas_.setBringToFront([this] {
        raise();
        update();
    });
}

int DisplaySurface::keyCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

int DisplaySurface::buttonCodes(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

void DisplaySurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, canvas_.image());
}

void DisplaySurface::resizeEvent(QResizeEvent *event)
{
    canvas_.resize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void DisplaySurface::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit mouseDown(buttonCodes(event->button()), keyCode(event->modifiers()), float(p.x()), float(p.y()));
}

void DisplaySurface::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit mouseMove(buttonCodes(event->buttons()), keyCode(event->modifiers()), float(p.x()), float(p.y()));
}

void DisplaySurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (mouseGrabber() == this && event->buttons() == Qt::NoButton)
        releaseMouse();  // the grab a drag took back after a message box
    const QPointF p = event->position();
    emit mouseUp(buttonCodes(event->button()), keyCode(event->modifiers()), float(p.x()), float(p.y()));
}

void DisplaySurface::wheelEvent(QWheelEvent *event)
{
    // X11 reports a vertical wheel turned with Alt as a horizontal one.
    const QPoint delta = event->angleDelta();
    emit wheelTurned(keyCode(event->modifiers()), delta.y() != 0 ? delta.y() : delta.x());
    event->accept();
}

void DisplaySurface::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        emit keyDown(event->key(), keyCode(event->modifiers()));
    QWidget::keyPressEvent(event);
}

void DisplaySurface::keyReleaseEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        emit keyUp(event->key());
    QWidget::keyReleaseEvent(event);
}

void DisplaySurface::leaveEvent(QEvent *event)
{
    emit mouseLeft();
    QWidget::leaveEvent(event);
}

void DisplaySurface::focusOutEvent(QFocusEvent *event)
{
    emit keyboardLeft();
    QWidget::focusOutEvent(event);
}

}  // namespace quadralis
