#pragma once
// One Save Animation at work: the frames drawn and encoded on threads of its
// own from a copy of the scene and the view taken when it began, while the
// window goes on (it may be turned, or load another file); a progress dialog
// with the frame, the time left and Cancel. Cancelled, failed or destroyed
// before the end (the main window closing), the writer is dropped unfinished
// and nothing is left at the target.

#include "render/pictures/Animation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class QProgressDialog;
class QTimer;
class QWidget;

namespace quadralis {

class AnimationRun : public QObject {
    Q_OBJECT
public:
    // Starts at once; the progress dialog (dlgAnimationProgress) belongs to `owner`.
    AnimationRun(AnimationJob job, std::unique_ptr<AnimationWriter> writer, QWidget *owner);
    // Cancels and waits for the threads (a frame or so).
    ~AnimationRun() override;

    void cancel();
    bool finished() const { return done_; }

    // "Frame 12 of 120, about 9 s left".
    static QString progressText(int written, int total, double secondsSoFar);

signals:
    // Once the threads are done: whether the animation was written whole and,
    // when it was not and not cancelled, why.
    void ended(bool written, const QString &error);

private:
    void run();
    void poll();

    AnimationJob job_;
    std::unique_ptr<AnimationWriter> writer_;
    int total_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> written_{0};
    std::atomic<bool> done_{false};
    bool ok_ = false;     // set by the thread before done_
    std::string error_;   // likewise
    std::thread thread_;
    QElapsedTimer clock_;
    QPointer<QProgressDialog> dialog_;
    QTimer *poll_;
};

}  // namespace quadralis
