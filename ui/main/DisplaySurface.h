#pragma once
// One of the two stacked drawing surfaces picDisp(0) and picDisp(1): a black
// widget that shows the image of its raster canvas and reports mouse, wheel
// and key events with the button and key codes the handlers take.

#include "render/RasterCanvas.h"

#include <QWidget>

namespace quadralis {

class DisplaySurface : public QWidget {
    Q_OBJECT
public:
    explicit DisplaySurface(QWidget *parent = nullptr);

    RasterCanvas &canvas() { return canvas_; }

    // Key codes: 1 Shift, 2 Ctrl, 4 Alt, summed.
    static int keyCode(Qt::KeyboardModifiers modifiers);
    // Button codes: 1 left, 2 right, 4 middle, summed.
    static int buttonCodes(Qt::MouseButtons buttons);

signals:
    void mouseDown(int button, int keys, float x, float y);
    void mouseMove(int buttons, int keys, float x, float y);
    void mouseUp(int button, int keys, float x, float y);
    // The wheel turned by `eighths` of a degree (120 a notch), away from the user positive.
    void wheelTurned(int keys, int eighths);
    // A key (Qt::Key) went down or up on the display; the system's repeats of
    // a held key are not reported.
    void keyDown(int key, int keys);
    void keyUp(int key);
    // The pointer left this surface, or the keyboard did: the other surface
    // may have it now (the front one changes with every frame).
    void mouseLeft();
    void keyboardLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    RasterCanvas canvas_;
};

}  // namespace quadralis
