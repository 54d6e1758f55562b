// Frames per second of an animation written by WriteAnimation, as
// 'quadralis-cli animate' writes it: the 120-cell (data/120-cell.4d, Color W)
// at 640x480, 60 frames, and the largest legal scene (32767 points, 32767
// lines, start view) at 1920x1080, 120 frames, each spun in XW and YZ, to
//  - apng:   an animated PNG,
//  - webp:   a lossless animated WebP,
//  - frames: a folder of PNG files,
//  - draw:   nowhere (a writer that drops every frame): the renderer alone,
// three ways:
//  - one core:   one frame at a time, drawn on the calling thread alone;
//  - frames:     one frame per thread at once, each drawn on its thread alone;
//  - renderer:   one frame at a time, drawn by the renderer on the threads of
//                a worker pool;
// with as many threads as QUADRALIS_THREADS asks for, or the default (the
// cores, at most 14): set it to the core count to use them all. `threads` is
// what the run used (frames at once: no more than the writer has use for)
// and peak_MiB what the process's resident memory rose to above where the
// run started. A frame includes turning the scene, drawing it, encoding it
// and writing it.
//
// BM_AnimateMemory writes the 120-cell at 4096x4096 and 8192x8192, each
// format with up to 14 frames at once, and gives the bound on what the
// animation's pictures take (bound_MiB, by AnimationMemory at the threads
// MaxAnimationThreads allows, within the 1 GiB budget_MiB unless one frame
// alone takes more) and what the process's resident memory rose to above
// where it started (peak_MiB, from VmHWM reset before each run).
//
// Run: bench/bench_animate (it writes into a temporary folder).

#include "bench/LargestScene.h"
#include "core/Frontend.h"
#include "render/pictures/Animation.h"
#include "render/pictures/AnimationWriter.h"
#include "render/pictures/ApngWriter.h"
#include "render/pictures/FrameSequenceWriter.h"
#include "render/pictures/WebpAnimWriter.h"
#include "render/WorkerPool.h"
#include "scene/SceneLoader.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <malloc.h>

using namespace quadralis;

namespace {

// Takes every frame and keeps none of it.
class DroppingWriter final : public AnimationWriter {
public:
    using AnimationWriter::AnimationWriter;
    PreparedFrame prepare(const QImage &) const override { return {}; }
    bool writePrepared(PreparedFrame, std::string &) override { return true; }
    WriterMemory memory() const override { return {}; }
    bool finish(std::string &) override { return true; }
};

enum Format { kApng, kWebp, kFrames, kDraw };

std::unique_ptr<PictureWriter> openWriter(Format format, const QTemporaryDir &dir, const PictureSettings &settings,
                                          std::string &error)
{
    switch (format) {
    case kApng:
        return OpenApngWriter(dir.filePath("turn.png").toStdString(), settings, error);
    case kWebp:
        return OpenWebpAnimWriter(dir.filePath("turn.webp").toStdString(), settings, error);
    case kFrames:
        return OpenFrameSequenceWriter(dir.filePath("frames/").toStdString(), settings, error);
    case kDraw:
        break;
    }
    return std::make_unique<DroppingWriter>(settings);
}

const GlobalVariables &cell120()
{
    static const GlobalVariables gv = [] {
        GlobalVariables scene;
        SetViewStartValues(scene);
        NullFrontend frontend;
        LoadSceneFile(scene, QUADRALIS_DATA_DIR "/120-cell.4d", frontend);
        return scene;
    }();
    return gv;
}

const GlobalVariables &largest()
{
    static const GlobalVariables gv = MakeLargestScene(90);
    return gv;
}

enum Mode { kOneCore, kFramesAtOnce, kRendererThreads };

// Resident memory now, and the most since the last resetPeakMemory(), in bytes.
struct ResidentMemory {
    double now = 0;
    double peak = 0;
};

ResidentMemory residentMemory()
{
    ResidentMemory memory;
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 2 && words[0] == "VmRSS:")
            memory.now = words[1].toDouble() * 1024;
        if (words.size() >= 2 && words[0] == "VmHWM:")
            memory.peak = words[1].toDouble() * 1024;
    }
    return memory;
}

void resetPeakMemory()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Arguments: scene (0 the 120-cell, 1 the largest), format, mode.
void BM_Animate(benchmark::State &state)
{
    const auto mode = static_cast<Mode>(state.range(2));
    const bool big = state.range(0) == 1;
    const auto format = static_cast<Format>(state.range(1));
    AnimationJob job;
    job.scene = big ? largest() : cell120();
    job.view = ViewOf(job.scene);
    job.view.ColorW = !big;
    job.spins = {{kRotationPlanes[3], 360}, {kRotationPlanes[1], 90}};
    job.frameCount = big ? 120 : 60;
    job.threads = mode == kFramesAtOnce ? WorkerPool::configuredThreads() : 1;
    static WorkerPool rendererPool(WorkerPool::configuredThreads());
    job.pool = mode == kRendererThreads ? &rendererPool : nullptr;
    const PictureSettings settings{big ? 1920 : 640, big ? 1080 : 480, job.frameCount, 30, -1};
    const std::atomic<bool> cancel{false};
    const long long poolJobs = rendererPool.jobsHandedOut();
    int threads = 1;
    double peak = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        std::string error;
        ::malloc_trim(0);  // memory freed by the runs before goes back, so it does not hide this run's
        const ResidentMemory start = residentMemory();
        resetPeakMemory();
        std::unique_ptr<PictureWriter> writer = openWriter(format, dir, settings, error);
        if (!writer || !WriteAnimation(job, static_cast<AnimationWriter &>(*writer), cancel, [](int) {}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        peak = std::max(peak, residentMemory().peak - start.now);
        threads = mode == kRendererThreads ? job.pool->threads()
                                           : AnimationThreads(job, static_cast<AnimationWriter &>(*writer));
    }
    state.counters["fps"] = benchmark::Counter(double(job.frameCount) * double(state.iterations()),
                                               benchmark::Counter::kIsRate);
    // Parts of frames the renderer handed to its pool's threads, per frame.
    state.counters["pool_jobs"] = double(rendererPool.jobsHandedOut() - poolJobs) /
                                  (double(job.frameCount) * double(state.iterations()));
    state.counters["threads"] = threads;
    state.counters["peak_MiB"] = peak / (1024.0 * 1024);  // above where the run started
    static const char *const kScenes[] = {"120-cell 640x480", "largest 1920x1080"};
    static const char *const kFormats[] = {"apng", "webp", "frames", "draw"};
    static const char *const kModes[] = {"one core", "frames at once", "renderer threads"};
    state.SetLabel(std::string(kScenes[big]) + ", " + kFormats[format] + ", " + kModes[mode]);
}

// Arguments: side (4096 or 8192), format.
void BM_AnimateMemory(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(0));
    const auto format = static_cast<Format>(state.range(1));
    AnimationJob job;
    job.scene = cell120();
    job.view.ColorW = true;
    job.spins = {{kRotationPlanes[3], 360}};
    job.frameCount = side > 4096 ? 2 : 8;
    job.threads = 14;
    job.pool = nullptr;
    const PictureSettings settings{side, side, job.frameCount, 30, -1};
    const std::atomic<bool> cancel{false};
    ResidentMemory start, end;
    int threads = 1;
    double bound = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        std::string error;
        ::malloc_trim(0);  // memory freed by the runs before goes back, so it does not hide this run's
        start = residentMemory();
        resetPeakMemory();
        std::unique_ptr<PictureWriter> writer = openWriter(format, dir, settings, error);  // the encoder's canvases count
        auto *animation = static_cast<AnimationWriter *>(writer.get());
        if (writer) {
            threads = AnimationThreads(job, *animation);
            bound = AnimationMemory(side, side, threads, animation->memory());
        }
        if (!writer || !WriteAnimation(job, *animation, cancel, [](int) {}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        end = residentMemory();
    }
    constexpr double kMiB = 1024.0 * 1024;
    state.counters["threads"] = threads;
    state.counters["budget_MiB"] = kAnimationMemoryBudget / kMiB;
    state.counters["bound_MiB"] = bound / kMiB;
    state.counters["peak_MiB"] = (end.peak - start.now) / kMiB;
    static const char *const kFormats[] = {"apng", "webp", "frames", "draw"};
    state.SetLabel("120-cell " + std::to_string(side) + "x" + std::to_string(side) + ", " + kFormats[format]);
}

void arguments(benchmark::internal::Benchmark *b)
{
    for (int scene : {0, 1})
        for (int format : {kApng, kWebp, kFrames, kDraw})
            for (int mode : {kOneCore, kFramesAtOnce, kRendererThreads})
                b->Args({scene, format, mode});
}

}  // namespace

BENCHMARK(BM_Animate)->Apply(arguments)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_AnimateMemory)
    ->ArgsProduct({{4096, 8192}, {kApng, kWebp, kFrames}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK_MAIN();
