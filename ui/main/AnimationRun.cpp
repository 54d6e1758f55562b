/*
 * Writes one animation on a worker thread while the window's thread shows its progress. The worker
 * stores written_ as frames are done, then ok_ and error_, and done_ last. A timer reads written_
 * for the dialog and, once done_ is set, joins the thread and emits ended(). Cancelling merely
 * raises a flag handed to WriteAnimation, so the end still arrives through poll().
 */
#include "ui/main/AnimationRun.h"

#include "render/pictures/AnimationWriter.h"

#include <QProgressDialog>
#include <QTimer>

#include <cmath>

namespace quadralis {

AnimationRun::AnimationRun(AnimationJob job, std::unique_ptr<AnimationWriter> writer, QWidget *owner)
    : QObject(owner), job_(std::move(job)), writer_(std::move(writer)), total_(writer_->settings().framesTaken())
{
    setObjectName(QStringLiteral("animationRun"));
    dialog_ = new QProgressDialog(progressText(0, total_, 0), QStringLiteral("Cancel"), 0, total_, owner);
    dialog_->setObjectName(QStringLiteral("dlgAnimationProgress"));
    dialog_->setWindowTitle(QStringLiteral("Saving Animation"));
    // The window goes on meanwhile: it may be turned, or load another file.
    dialog_->setWindowModality(Qt::NonModal);
    // Otherwise the dialog would close or reset itself at the last frame, while the thread may
    // still be finishing.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    dialog_->setValue(0);
    connect(dialog_, &QProgressDialog::canceled, this, &AnimationRun::cancel);
    dialog_->show();

    poll_ = new QTimer(this);
    poll_->setInterval(100);
    connect(poll_, &QTimer::timeout, this, &AnimationRun::poll);
    poll_->start();
    clock_.start();
    thread_ = std::thread([this] { run(); });
}

AnimationRun::~AnimationRun()
{
    cancel_ = true;
    if (thread_.joinable())
        thread_.join();
    delete dialog_.data();
}

void AnimationRun::cancel()
{
    cancel_ = true;
}

void AnimationRun::run()
{
    try {
        ok_ = WriteAnimation(job_, *writer_, cancel_, [this](int written) { written_ = written; }, error_);
    } catch (const std::exception &e) {  // out of memory, or a thread that could not start
        ok_ = false;
        error_ = e.what();
    }
    writer_.reset();  // an unfinished writer removes what it wrote
    // Stored last: whoever sees it set may read ok_ and error_ without a lock, and the writer is
    // already gone.
    done_ = true;
}

QString AnimationRun::progressText(int written, int total, double secondsSoFar)
{
    QString text = QStringLiteral("Frame %1 of %2").arg(written).arg(total);
    if (written > 0 && written < total) {
        // The average time per frame so far, times the frames left: 10 of 40 after 5 s gives 0.5 x
        // 30, about 15 s.
        const double left = secondsSoFar / written * (total - written);
        text += left < 60 ? QStringLiteral(", about %1 s left").arg(std::ceil(left))
                          : QStringLiteral(", about %1 min left").arg(std::ceil(left / 60));
    }
    return text;
}

void AnimationRun::poll()
{
    if (!dialog_)
        return;
    const int written = written_;
    dialog_->setValue(written);
    dialog_->setLabelText(progressText(written, total_, clock_.elapsed() / 1000.0));
    if (!done_)
        return;
    poll_->stop();
    thread_.join();
    dialog_->hide();
    // A cancel that came too late to stop the writing still counts as written.
    const bool cancelled = cancel_ && !ok_;
    emit ended(ok_, cancelled ? QString() : QString::fromStdString(error_));
}

}  // namespace quadralis
