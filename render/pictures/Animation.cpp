#include "render/pictures/Animation.h"

#include "core/SceneMotion.h"
#include "render/RasterCanvas.h"
#include "render/pictures/AnimationWriter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace quadralis {

int MaxAnimationThreads(int width, int height)
{
    constexpr double kBudget = 1024.0 * 1024 * 1024;
    const double perThread = 3.0 * 4 * std::max(width, 1) * std::max(height, 1);
    return std::max(1, static_cast<int>(std::min(kBudget / perThread, 1024.0)));
}

double SpinAngle(double degrees, int k, int frameCount)
{
    return k * degrees / frameCount;
}

void TurnForFrame(GlobalVariables &gv, const std::vector<Spin> &spins, int k, int frameCount)
{
    for (const Spin &spin : spins)
        RotateAll(gv, spin.plane.first, spin.plane.second, SpinAngle(spin.degrees, k, frameCount));
}

namespace {

// One thread's copy of the scene, its two surfaces and its renderer.
class FrameDrawer {
public:
    // `pool`: the renderer's threads, or null to draw on this thread alone.
    FrameDrawer(const AnimationJob &job, int width, int height, WorkerPool *pool)
        : job_(job), gv_(job.scene), surface0_(width, height), surface1_(width, height),
          renderer_(surface0_, surface1_, pool)
    {
        surface0_.SetPenWidth(job.view.PenWidth);
        surface1_.SetPenWidth(job.view.PenWidth);
    }

    // Frame k, on the surface it was drawn on (shared, not copied: drawing
    // the next frame there detaches it).
    QImage draw(int k)
    {
        gv_.RotatedPoints = job_.scene.RotatedPoints;
        gv_.Orientation = job_.scene.Orientation;
        TurnForFrame(gv_, job_.spins, k, job_.frameCount);
        ViewState view = job_.view;
        view.Orientation = gv_.Orientation;
        renderer_.RenderScene(gv_, view);
        return (gv_.DrawBuffer == 0 ? surface0_ : surface1_).image();
    }

private:
    const AnimationJob &job_;
    GlobalVariables gv_;
    RasterCanvas surface0_;
    RasterCanvas surface1_;
    FrameRenderer renderer_;
};

constexpr const char *kInterrupted = "interrupted";
constexpr const char *kOutOfMemory = "out of memory";

bool writeInOrder(const AnimationJob &job, AnimationWriter &writer, const std::atomic<bool> &cancel,
                  const std::function<void(int)> &progress, std::string &error)
{
    const PictureSettings &part = writer.settings();
    FrameDrawer drawer(job, part.width, part.height, job.pool);
    for (int k = part.firstFrame; k < part.endFrame(); ++k) {
        if (cancel) {
            error = kInterrupted;
            return false;
        }
        PreparedFrame frame = writer.prepare(drawer.draw(k));
        if (!frame.ok) {
            error = kOutOfMemory;
            return false;
        }
        if (!writer.writePrepared(std::move(frame), error))
            return false;
        progress(k - part.firstFrame + 1);
    }
    return true;
}

// Frames are drawn and prepared on `threads` workers, at most `threads`
// frames ahead of the one being written, and written here in order.
bool writeInParallel(const AnimationJob &job, int threads, AnimationWriter &writer, const std::atomic<bool> &cancel,
                     const std::function<void(int)> &progress, std::string &error)
{
    const int window = threads;
    const PictureSettings &part = writer.settings();
    const int end = part.endFrame();
    std::mutex mutex;
    std::condition_variable changed;
    std::map<int, PreparedFrame> ready;
    int nextToDraw = part.firstFrame;
    int nextToWrite = part.firstFrame;
    bool stop = false;
    bool failed = false;

    auto work = [&] {
        try {
            // The frames at once fill the cores: each is drawn on its thread alone.
            FrameDrawer drawer(job, writer.settings().width, writer.settings().height, nullptr);
            for (;;) {
                int k;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stop || nextToDraw >= end || nextToDraw < nextToWrite + window; });
                    if (stop || nextToDraw >= end)
                        return;
                    k = nextToDraw++;
                }
                PreparedFrame frame = writer.prepare(drawer.draw(k));
                std::lock_guard lock(mutex);
                if (!frame.ok)
                    failed = true;
                ready.emplace(k, std::move(frame));
                changed.notify_all();
            }
        } catch (const std::bad_alloc &) {
            std::lock_guard lock(mutex);
            failed = true;
            changed.notify_all();
        }
    };
    std::vector<std::jthread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(work);
    auto stopAll = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        workers.clear();  // joins
    };

    for (int k = part.firstFrame; k < end; ++k) {
        PreparedFrame frame;
        {
            std::unique_lock lock(mutex);
            // A signal does not wake the wait: look at `cancel` a few times a second.
            while (!ready.count(k) && !failed && !cancel)
                changed.wait_for(lock, std::chrono::milliseconds(100));
            if (failed || cancel) {
                lock.unlock();
                stopAll();
                error = cancel ? kInterrupted : kOutOfMemory;
                return false;
            }
            auto at = ready.find(k);
            frame = std::move(at->second);
            ready.erase(at);
            nextToWrite = k + 1;
        }
        changed.notify_all();
        if (!frame.ok || !writer.writePrepared(std::move(frame), error)) {
            if (error.empty())
                error = kOutOfMemory;
            stopAll();
            return false;
        }
        progress(k - part.firstFrame + 1);
    }
    stopAll();
    return true;
}

}  // namespace

bool WriteAnimation(const AnimationJob &job, AnimationWriter &writer, const std::atomic<bool> &cancel,
                    const std::function<void(int)> &progress, std::string &error)
{
    const PictureSettings &size = writer.settings();
    const int threads = std::min({job.threads, size.framesTaken(), MaxAnimationThreads(size.width, size.height)});
    const bool written = threads > 1 ? writeInParallel(job, threads, writer, cancel, progress, error)
                                     : writeInOrder(job, writer, cancel, progress, error);
    if (!written)
        return false;
    if (cancel) {
        error = kInterrupted;
        return false;
    }
    return writer.finish(error);
}

}  // namespace quadralis
