#include "render/pictures/Animation.h"

#include "core/SceneMotion.h"
#include "render/RasterCanvas.h"
#include "render/StopSignals.h"
#include "render/pictures/AnimationWriter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace quadralis {

namespace {

double pictureBytes(int width, int height)
{
    return 4.0 * std::max(width, 1) * std::max(height, 1);
}

}  // namespace

double AnimationMemory(int width, int height, int threads, const WriterMemory &writer)
{
    // One frame at a time: the surface, what preparing keeps, the frame being
    // written and the writer's copies; frames at once add a waiting frame for
    // each thread.
    const double waiting = threads > 1 ? threads * writer.prepared : 0;
    return pictureBytes(width, height) *
           (threads * (1 + writer.preparing) + waiting + writer.prepared + writer.working);
}

int MaxAnimationThreads(int width, int height, const WriterMemory &writer)
{
    const double pictures = kAnimationMemoryBudget / pictureBytes(width, height);
    const double threads =
        (pictures - writer.prepared - writer.working) / (1 + writer.preparing + writer.prepared);
    return std::clamp(static_cast<int>(std::min(threads, 1024.0)), 1, 1024);
}

double SpinAngle(double degrees, int k, int frameCount)
{
    return k * degrees / frameCount;
}

double SweepDepth(const SectionSweep &sweep, int k, int frameCount)
{
    if (frameCount <= 1)
        return sweep.from;
    return sweep.from + (sweep.to - sweep.from) * k / (frameCount - 1);
}

ViewState ViewForFrame(const ViewState &view, const Matrix4 &orientation, const std::optional<SectionSweep> &sweep,
                       int k, int frameCount)
{
    ViewState frame = view;
    frame.Orientation = orientation;
    if (sweep) {
        frame.Section.On = true;
        frame.Section.Plane = SectionPlane{sweep->axis, SweepDepth(*sweep, k, frameCount)};
    }
    return frame;
}

void TurnForFrame(GlobalVariables &gv, const std::vector<Spin> &spins, int k, int frameCount)
{
    for (const Spin &spin : spins)
        RotateAll(gv, spin.plane.first, spin.plane.second, SpinAngle(spin.degrees, k, frameCount));
}

namespace {

// One thread's copy of the scene, its surface and its renderer. The renderer
// draws every frame on the one surface (a frame needs one alone).
class FrameDrawer {
public:
    // `pool`: the renderer's threads, or null to draw on this thread alone.
    FrameDrawer(const AnimationJob &job, int width, int height, WorkerPool *pool)
        : job_(job), gv_(job.scene), surface_(width, height), renderer_(surface_, surface_, pool)
    {
        surface_.SetPenWidth(job.view.PenWidth);
    }

    // Whether the surface got its memory.
    bool ready() const { return !surface_.failed(); }

    // Frame k, on the surface it was drawn on (shared, not copied: drawing
    // the next frame there copies it where it is still held). Null when the
    // memory for the surface, or for that copy, could not be had.
    QImage draw(int k)
    {
        if (surface_.failed())
            return {};
        gv_.RotatedPoints = job_.scene.RotatedPoints;
        gv_.Orientation = job_.scene.Orientation;
        TurnForFrame(gv_, job_.spins, k, job_.frameCount);
        renderer_.RenderScene(gv_, ViewForFrame(job_.view, gv_.Orientation, job_.sweep, k, job_.frameCount));
        return surface_.image();
    }

private:
    const AnimationJob &job_;
    GlobalVariables gv_;
    RasterCanvas surface_;
    FrameRenderer renderer_;
};

constexpr const char *kInterrupted = "interrupted";

std::string outOfMemory(const AnimationWriter &writer)
{
    return PictureOutOfMemory(writer.settings().width, writer.settings().height);
}

// The frame, or a failed one when it could not be drawn.
PreparedFrame prepareFrame(const AnimationWriter &writer, const QImage &frame)
{
    return frame.isNull() ? PreparedFrame{{}, {}, false} : writer.prepare(frame);
}

void noteThreads(const AnimationJob &job, int started, int asked, const char *what)
{
    if (started < asked && job.note)
        job.note("only " + std::to_string(started) + " of " + std::to_string(asked) + ' ' + what +
                 " could be started; the frames were drawn on those");
}

// Frames drawn one at a time on this thread, with the renderer's threads of
// `pool` (null: on this thread alone).
bool writeInOrder(const AnimationJob &job, WorkerPool *pool, AnimationWriter &writer, const std::atomic<bool> &cancel,
                  const std::function<void(int)> &progress, std::string &error)
{
    const PictureSettings &part = writer.settings();
    FrameDrawer drawer(job, part.width, part.height, pool);
    for (int k = part.firstFrame; k < part.endFrame(); ++k) {
        if (cancel) {
            error = kInterrupted;
            return false;
        }
        PreparedFrame frame = prepareFrame(writer, drawer.draw(k));
        if (!frame.ok) {
            error = outOfMemory(writer);
            return false;
        }
        if (!writer.writePrepared(std::move(frame), error))
            return false;
        progress(k - part.firstFrame + 1);
    }
    if (pool)
        noteThreads(job, pool->startedThreads(), pool->threads(), "drawing threads");
    return true;
}

// Frames are drawn and prepared on up to `threads` workers, at most
// `threads` frames ahead of the one being written, and written here in
// order. Workers the system does not let start, or that find no memory for
// their copy of the scene and their surface, leave the frames to the others;
// when there are none, the frames are drawn here.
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
    int withoutMemory = 0;  // workers that found no memory to draw
    bool stop = false;
    bool failed = false;

    auto work = [&] {
        std::optional<FrameDrawer> drawer;
        try {
            // The frames at once fill the cores: each is drawn on its thread alone.
            drawer.emplace(job, writer.settings().width, writer.settings().height, nullptr);
        } catch (const std::bad_alloc &) {
        }
        if (!drawer || !drawer->ready()) {
            drawer.reset();
            std::lock_guard lock(mutex);
            ++withoutMemory;
            changed.notify_all();
            return;
        }
        try {
            for (;;) {
                int k;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stop || nextToDraw >= end || nextToDraw < nextToWrite + window; });
                    if (stop || nextToDraw >= end)
                        return;
                    k = nextToDraw++;
                }
                PreparedFrame frame = prepareFrame(writer, drawer->draw(k));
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
    try {
        const StopSignalsBlocked startedWithoutThem;  // a stop signal goes to this thread, the writer
        workers.reserve(static_cast<size_t>(threads));
        for (int t = 0; t < threads; ++t)
            workers.emplace_back(work);
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
    const int started = static_cast<int>(workers.size());
    auto stopAll = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        workers.clear();  // joins
    };
    auto drawing = [&] { return started - withoutMemory; };  // under the lock

    for (int k = part.firstFrame; k < end; ++k) {
        PreparedFrame frame;
        {
            std::unique_lock lock(mutex);
            // A signal does not wake the wait: look at `cancel` a few times a second.
            while (!ready.count(k) && !failed && !cancel && drawing() > 0)
                changed.wait_for(lock, std::chrono::milliseconds(100));
            if (!ready.count(k) && !failed && !cancel) {  // no worker could draw: none has begun
                lock.unlock();
                stopAll();
                noteThreads(job, 1, threads, "frame threads");
                return writeInOrder(job, nullptr, writer, cancel, progress, error);
            }
            if (failed || cancel) {
                lock.unlock();
                stopAll();
                error = cancel ? kInterrupted : outOfMemory(writer);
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
                error = outOfMemory(writer);
            stopAll();
            return false;
        }
        progress(k - part.firstFrame + 1);
    }
    stopAll();
    noteThreads(job, started - withoutMemory, threads, "frame threads");
    return true;
}

}  // namespace

int AnimationThreads(const AnimationJob &job, const AnimationWriter &writer)
{
    const PictureSettings &size = writer.settings();
    const int useful = writer.framesAtOnce() > 0 ? writer.framesAtOnce() : job.threads;
    return std::max(1, std::min({job.threads, useful, size.framesTaken(),
                                 MaxAnimationThreads(size.width, size.height, writer.memory())}));
}

bool WriteAnimation(const AnimationJob &job, AnimationWriter &writer, const std::atomic<bool> &cancel,
                    const std::function<void(int)> &progress, std::string &error)
{
    writer.watchCancel(cancel);
    const int threads = AnimationThreads(job, writer);
    try {
        const bool written = threads > 1 ? writeInParallel(job, threads, writer, cancel, progress, error)
                                         : writeInOrder(job, job.pool, writer, cancel, progress, error);
        if (!written)
            return false;
    } catch (const std::bad_alloc &) {  // the copies of the scene
        error = outOfMemory(writer);
        return false;
    }
    if (cancel) {
        error = kInterrupted;
        return false;
    }
    return writer.finish(error);
}

}  // namespace quadralis
