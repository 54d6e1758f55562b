#pragma once
// A push button that reports presses and releases of every mouse button
// (QPushButton itself ignores right and middle presses) and shows itself down
// while one is held.

#include <QPushButton>

class HoldButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // Mouse button codes as the handlers take them: 1 left, 2 right, 4 middle.
    static int ButtonCode(Qt::MouseButton button);

    bool isHeld() const { return heldButton_ != Qt::NoButton; }
    // Ends a hold whose release never arrived (it went to a modal box):
    // shows the button up and reports the release.
    void cancelHold();

signals:
    void mouseDown(int button);
    void mouseUp(int button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Qt::MouseButton heldButton_ = Qt::NoButton;
};
