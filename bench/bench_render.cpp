// One frame of RenderScene per iteration, through RasterCanvas and through a
// QPainter canvas in OR mode, on these scenes:
//  - sphere: the sphere creator's grid of 128 x 128 points (radial sections
//    128, Z sections 127) with its meridians and rings, sized so that its
//    outline fills 80 % of the surface height in the start view;
//  - worst: the largest legal scene, 32767 points spread in [-1, 1]^4 and 32767
//    lines between random points, seen with a field of view of 30 degrees so
//    that the segments are long and spread over the whole surface (more than
//    half of them run off it and are clipped);
//  - worst-fov90: the same scene in the start view (90 degrees), where it
//    covers the middle 60 % of the height, once at 1920x1080 with pen width 1.
// Each at 1920x1080 and 640x480, plain, Stereo, Color W + Gradient, and in
// the orthographic and the stereographic projection and the parallel stereo
// pair, pen width 1 and 3. A frame includes the clear, the projection of
// every point and the drawing. At the end a table sets the two canvases side
// by side, and another the three other modes against the perspective frame
// (plain, or Stereo for the parallel pair).
//
// lit_px counts the pixel writes of a frame on the surface (a pixel drawn
// twice counts twice), worked out apart from the canvases.
//
// Each case also has a floor row (bench/PixelWriteFloor.h): the frame's pixel
// writes, logged on one thread, replayed at the same addresses and nothing
// else, on each thread count, the writes split evenly between the threads.
//
// The raster canvas draws each case on 1 thread, on 2, on the default count
// (the cores, at most 14) and, where the machine has more cores, on all of
// them; QUADRALIS_THREADS has no effect here. The raster and floor runs are
// repeated five times (--benchmark_repetitions sets how often), each run at
// least 0.2 s (--benchmark_min_time), and the table takes the median; the
// console shows the fastest too, which other work on the machine disturbs
// least. The QPainter runs draw one frame.
//
//   bench/bench_render [--benchmark_filter=sphere/1920]

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "bench/BenchThreads.h"
#include "bench/LargestScene.h"
#include "bench/PixelWriteFloor.h"
#include "bench/QPainterCanvas.h"
#include "render/RasterCanvas.h"
#include "render/Renderer.h"
#include "scene/generate/SphereGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace quadralis;

namespace {

// The sphere creator's grid of radial x (z + 1) points with its meridians and
// rings (2 radial z lines).
GlobalVariables makeSphere(int radial = 128, int z = 127)
{
    GlobalVariables gv;
    SetViewStartValues(gv);
    // Eye at distance 5, image plane at 0: the outline's radius is
    // 5 R / sqrt(25 - R^2) projection units; 2 units are 40 % of the height.
    const double radius = 10 / std::sqrt(29.0);
    NullFrontend frontend;
    GenerateSphere(gv, radius, radial, z, frontend);
    gv.FileLoaded = true;
    return gv;
}

// Counts the pixel writes of RasterCanvas: w x w for a dot; for a segment,
// at each step along the major axis between the rounded ends, the w-pixel span
// across it around the nearest minor pixel, all cut to the surface.
class PixelCountCanvas : public Canvas {
public:
    PixelCountCanvas(int width, int height) : width_(width), height_(height) {}
    void SetMergePen() override {}
    void Clear() override {}
    float ScaleWidth() const override { return static_cast<float>(width_); }
    float ScaleHeight() const override { return static_cast<float>(height_); }
    void Dot(float x, float y, Rgb) override
    {
        count() += static_cast<double>(spanOnSurface(std::nearbyint(x), width_)) *
                  spanOnSurface(std::nearbyint(y), height_);
    }
    void Segment(float x1, float y1, float x2, float y2, Rgb) override
    {
        double ax = std::nearbyint(x1), ay = std::nearbyint(y1), bx = std::nearbyint(x2), by = std::nearbyint(y2);
        int majorSize = width_, minorSize = height_;
        if (std::fabs(by - ay) > std::fabs(bx - ax)) {
            std::swap(ax, ay);
            std::swap(bx, by);
            std::swap(majorSize, minorSize);
        }
        if (ax > bx) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        const double slope = bx > ax ? (by - ay) / (bx - ax) : 0;
        for (double a = std::max(ax, 0.0); a <= std::min(bx, majorSize - 1.0); ++a)
            count() += spanOnSurface(std::floor(ay + (a - ax) * slope + 0.5), minorSize);
    }
    void Circle(float, float, float, Rgb) override {}
    void BringToFront() override {}
    void SetPenWidth(int width) override { penWidth_ = width; }
    int PenWidth() const override { return penWidth_; }
    // A part counts its writes, cut to its own columns, into this canvas's count.
    Canvas &Part(int index, int, int width) override
    {
        std::shared_ptr<PixelCountCanvas> &part = parts_[index == 0 ? 0 : 1];
        part = std::make_shared<PixelCountCanvas>(width, height_);
        part->penWidth_ = penWidth_;
        part->total_ = total_ ? total_ : &pixels;
        return *part;
    }

    double pixels = 0;

private:
    // Pixels of the brush span around pixel `at` that lie in 0 .. size - 1.
    int spanOnSurface(double at, int size) const
    {
        const double lo = at - penWidth_ / 2;
        const double hi = lo + penWidth_ - 1;
        return static_cast<int>(std::max(0.0, std::min(hi, size - 1.0) - std::max(lo, 0.0) + 1));
    }
    double &count() { return total_ ? *total_ : pixels; }
    int width_, height_;
    int penWidth_ = 1;
    double *total_ = nullptr;  // a part's: its owner's count
    std::shared_ptr<PixelCountCanvas> parts_[2];
};

struct Size {
    int width, height;
};
struct Mode {
    const char *name;
    bool stereo, colorW, gradient;  // the Render panel's check boxes
    ProjectionMode projection = ProjectionMode::Perspective;
    StereoMode stereoMode = StereoMode::RedBlue;
    const char *against = nullptr;  // the perspective mode it is compared with in the last table
};
constexpr Size kSizes[] = {{1920, 1080}, {640, 480}};
constexpr Mode kModes[] = {
    {"plain", false, false, false},
    {"stereo", true, false, false},
    {"colorW+gradient", false, true, true},
    {"orthographic", false, false, false, ProjectionMode::Orthographic, StereoMode::RedBlue, "plain"},
    {"stereographic", false, false, false, ProjectionMode::Stereographic, StereoMode::RedBlue, "plain"},
    {"parallel", true, false, false, ProjectionMode::Perspective, StereoMode::Parallel, "stereo"},
};
constexpr int kPenWidths[] = {1, 3};

struct Case {
    std::string scene;
    const GlobalVariables *state;
    Size size;
    Mode mode;
    int penWidth;
    std::string name() const
    {
        return scene + "/" + std::to_string(size.width) + "x" + std::to_string(size.height) + "/" + mode.name +
               "/w" + std::to_string(penWidth);
    }
};

// The scene's own view with the case's check boxes.
ViewState viewOf(const Case &c)
{
    ViewState view = ViewOf(*c.state);
    view.Stereo = c.mode.stereo;
    view.ColorW = c.mode.colorW;
    view.Gradient = c.mode.gradient;
    view.PenWidth = c.penWidth;
    view.ProjectionKind = c.mode.projection;
    view.StereoKind = c.mode.stereoMode;
    return view;
}

PixelCountCanvas countPixels(const Case &c)
{
    GlobalVariables gv = *c.state;
    PixelCountCanvas s0(c.size.width, c.size.height), s1(c.size.width, c.size.height);
    s0.SetPenWidth(c.penWidth);
    s1.SetPenWidth(c.penWidth);
    FrameRenderer renderer(s0, s1, nullptr);
    renderer.RenderScene(gv, viewOf(c));
    return gv.DrawBuffer == 0 ? s0 : s1;
}

template <class Surface>
void BM_Frame(benchmark::State &state, const Case &c, int threads)
{
    GlobalVariables gv = *c.state;
    Surface s0(c.size.width, c.size.height), s1(c.size.width, c.size.height);
    s0.SetPenWidth(c.penWidth);
    s1.SetPenWidth(c.penWidth);
    FrameRenderer renderer(s0, s1, BenchPool(threads));
    const ViewState view = viewOf(c);
    for (auto _ : state) {
        renderer.RenderScene(gv, view);
        benchmark::DoNotOptimize(s0.image().constBits());
        benchmark::DoNotOptimize(s1.image().constBits());
        benchmark::ClobberMemory();
    }
    const PixelCountCanvas count = countPixels(c);
    state.counters["lit_px"] = count.pixels;
    state.counters["s/lit_px"] =
        benchmark::Counter(count.pixels * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The floor of the case whose rows are being run (one at a time: the writes
// of a large frame take hundreds of megabytes).
PixelWriteFloor &floorOf(const Case &c)
{
    static std::unique_ptr<PixelWriteFloor> floor;
    static std::string name;
    if (!floor || name != c.name()) {
        floor.reset();
        floor = std::make_unique<PixelWriteFloor>(*c.state, viewOf(c), c.size.width, c.size.height);
        name = c.name();
    }
    return *floor;
}

void BM_Floor(benchmark::State &state, const Case &c, int threads)
{
    PixelWriteFloor &floor = floorOf(c);
    floor.split(threads);
    WorkerPool *pool = BenchPool(threads);
    for (auto _ : state) {
        floor.replay(pool);
        benchmark::DoNotOptimize(floor.pixels());
        benchmark::ClobberMemory();
    }
    state.counters["lit_px"] = double(floor.writes());
}

// Where a frame starts to go parallel: sphere grids of a few hundred to some
// thousand points and lines at 640x480, drawn on one thread (serial), always
// on every thread (parallel) and as the renderer chooses (auto), back to back
// and paced at 16 ms as on screen (each frame timed alone, after a sleep to
// the next 16 ms tick: the workers have gone to sleep by then).
struct PaceCase {
    int radial;
    int z;
    int items() const { return radial * (z + 1) + 2 * radial * z; }
};
constexpr PaceCase kPaceCases[] = {{6, 5}, {9, 8}, {12, 11}, {15, 14}, {18, 17}, {24, 23}, {30, 29}, {37, 36}, {52, 51}};
enum class PaceMode { Serial, Parallel, Auto };
constexpr const char *kPaceModeNames[] = {"serial", "parallel", "auto"};

// The next 16 ms tick from the last, slept to, as frames come paced to the screen.
class ScreenTicks {
public:
    void await()
    {
        next_ += std::chrono::milliseconds(16);
        std::this_thread::sleep_until(next_);
    }

private:
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

void BM_Pace(benchmark::State &state, PaceCase c, PaceMode mode, bool paced, int threads)
{
    GlobalVariables gv = makeSphere(c.radial, c.z);
    RasterCanvas s0(640, 480), s1(640, 480);
    FrameRenderer renderer(s0, s1, mode == PaceMode::Serial ? nullptr : BenchPool(threads));
    if (mode == PaceMode::Parallel)
        renderer.setParallelWork(0);
    const long long jobs = mode == PaceMode::Serial ? 0 : BenchPool(threads)->jobsHandedOut();
    const ViewState view = ViewOf(gv);
    ScreenTicks ticks;
    for (auto _ : state) {
        if (paced)
            ticks.await();
        const auto start = std::chrono::steady_clock::now();
        renderer.RenderScene(gv, view);
        benchmark::DoNotOptimize(s0.image().constBits());
        benchmark::DoNotOptimize(s1.image().constBits());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["items"] = c.items();
    state.counters["drawn_work"] = s0.drawnWork();  // the pixels' part of the renderer's estimate
    // Jobs handed to the workers per frame: 0 when the frames stayed on one thread.
    state.counters["pool_jobs"] =
        mode == PaceMode::Serial ? 0
                                 : double(BenchPool(threads)->jobsHandedOut() - jobs) / double(state.iterations());
}

// What handing an empty job to T threads costs: paced at 16 ms (the workers
// have gone to sleep, and the caller wakes each one, a system call that takes
// some 15-30 us on these virtual machines) and back to back (they poll).
void BM_Wake(benchmark::State &state, int threads, bool paced)
{
    WorkerPool pool(threads);
    pool.run(threads, [](int) {});  // starts the workers
    ScreenTicks ticks;
    for (auto _ : state) {
        if (paced)
            ticks.await();
        const auto start = std::chrono::steady_clock::now();
        pool.run(threads, [](int) {});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The console output, then a table per case: the raster canvas on each
// thread count and QPainter in OR mode, with the ratio to the fastest.
class TableReporter : public benchmark::ConsoleReporter {
public:
    explicit TableReporter(std::vector<int> threads) : threads_(std::move(threads)) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Single runs, or the median of the repetitions.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || !(single || median))
                continue;
            // "case/raster/tN", "case/floor/tN" or "case/qpainter"; "pace/ITEMS/PACING/MODE"
            const std::string &name = run.run_name.function_name;
            if (name.rfind("wake/", 0) == 0)
                continue;  // the console's alone
            if (name.rfind("pace/", 0) == 0) {
                const size_t mode = name.rfind('/');
                paceMs_[name.substr(5, mode - 5)][name.substr(mode + 1)] = run.GetAdjustedRealTime();
                paceOrder_.emplace(name.substr(5, mode - 5), paceOrder_.size());
                continue;
            }
            const size_t raster = name.find("/raster/t"), floor = name.find("/floor/t");
            const size_t canvas = std::min({raster, floor, name.find("/qpainter")});
            const std::string key = name.substr(0, canvas);
            Row &row = rows_[key];
            const double ms = run.GetAdjustedRealTime();  // the benchmarks report milliseconds
            if (canvas == raster)
                row.rasterMs[std::stoi(name.substr(canvas + 9))] = ms;
            else if (canvas == floor)
                row.floorMs[std::stoi(name.substr(canvas + 8))] = ms;
            else
                row.qpainterMs = ms;
            if (const auto it = run.counters.find("lit_px"); it != run.counters.end() && canvas != floor)
                row.litPixels = it->second.value;
            order_.emplace(key, order_.size());
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::vector<std::string> keys(order_.size());
        for (const auto &[key, index] : order_)
            keys[index] = key;
        std::printf("\nMedians of the repetitions, %u cores; raster ms (ns per lit pixel) on T threads.\n\n"
                    "| case | lit px/frame |",
                    std::thread::hardware_concurrency());
        for (int t : threads_)
            std::printf(" T=%d |", t);
        std::printf(" QPainter OR ms | QPainter / T=%d |\n|---|---:|", threads_.back());
        for (size_t i = 0; i < threads_.size(); ++i)
            std::printf("---:|");
        std::printf("---:|---:|\n");
        for (const std::string &key : keys) {
            const Row &row = rows_[key];
            std::printf("| %s | %.0f |", key.c_str(), row.litPixels);
            for (int t : threads_) {
                const auto it = row.rasterMs.find(t);
                if (it != row.rasterMs.end())
                    std::printf(" %.3f (%.2f) |", it->second, it->second * 1e6 / row.litPixels);
                else
                    std::printf(" - |");
            }
            const auto last = row.rasterMs.find(threads_.back());
            if (row.qpainterMs > 0)
                std::printf(" %.1f |", row.qpainterMs);
            else
                std::printf(" - |");
            if (row.qpainterMs > 0 && last != row.rasterMs.end())
                std::printf(" %.0fx |\n", row.qpainterMs / last->second);
            else
                std::printf(" - |\n");
        }
        // The other projections and the side-by-side pair against the
        // perspective frame of the same case (parallel against red/blue).
        std::printf("\nAgainst perspective: the mode's time / the perspective time, on T threads.\n\n| case | against |");
        for (int t : threads_)
            std::printf(" T=%d |", t);
        std::printf("\n|---|---|");
        for (size_t i = 0; i < threads_.size(); ++i)
            std::printf("---:|");
        std::printf("\n");
        for (const std::string &key : keys) {
            const auto against = againstOf(key);
            if (!against)
                continue;
            const auto base = rows_.find(*against);
            if (base == rows_.end())
                continue;
            std::printf("| %s | %s |", key.c_str(), against->c_str());
            for (int t : threads_) {
                const auto a = rows_[key].rasterMs.find(t), b = base->second.rasterMs.find(t);
                if (a != rows_[key].rasterMs.end() && b != base->second.rasterMs.end())
                    std::printf(" %.2f |", a->second / b->second);
                else
                    std::printf(" - |");
            }
            std::printf("\n");
        }
        if (!paceMs_.empty()) {
            std::printf("\nSphere grids at 640x480, ms a frame on T=%d: one thread, every thread, and the "
                        "renderer's choice.\n\n| items / pacing | serial | parallel | auto | auto / serial |\n"
                        "|---|---:|---:|---:|---:|\n",
                        threads_.back());
            std::vector<std::string> paceKeys(paceOrder_.size());
            for (const auto &[key, index] : paceOrder_)
                paceKeys[index] = key;
            for (const std::string &key : paceKeys) {
                std::map<std::string, double> &ms = paceMs_[key];
                std::printf("| %s | %.3f | %.3f | %.3f | %.2f |\n", key.c_str(), ms["serial"], ms["parallel"],
                            ms["auto"], ms["auto"] / ms["serial"]);
            }
        }
        std::printf("\nThe floor: the same pixel writes replayed and nothing else, ms, and the frame's time as a"
                    " multiple of it.\n\n| case |");
        for (int t : threads_)
            std::printf(" floor T=%d | frame / floor |", t);
        std::printf("\n|---|");
        for (size_t i = 0; i < threads_.size(); ++i)
            std::printf("---:|---:|");
        std::printf("\n");
        for (const std::string &key : keys) {
            const Row &row = rows_[key];
            if (row.floorMs.empty())
                continue;
            std::printf("| %s |", key.c_str());
            for (int t : threads_) {
                const auto floor = row.floorMs.find(t);
                const auto frame = row.rasterMs.find(t);
                if (floor == row.floorMs.end()) {
                    std::printf(" - | - |");
                    continue;
                }
                std::printf(" %.3f |", floor->second);
                if (frame != row.rasterMs.end())
                    std::printf(" %.2f |", frame->second / floor->second);
                else
                    std::printf(" - |");
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }

    // "sphere/640x480/stereographic/w1" -> "sphere/640x480/plain/w1".
    static std::optional<std::string> againstOf(const std::string &key)
    {
        for (const Mode &mode : kModes) {
            if (!mode.against)
                continue;
            const std::string part = std::string("/") + mode.name + "/";
            const size_t at = key.find(part);
            if (at != std::string::npos)
                return key.substr(0, at) + "/" + mode.against + "/" + key.substr(at + part.size());
        }
        return std::nullopt;
    }

private:
    struct Row {
        double litPixels = 0;
        std::map<int, double> rasterMs;
        std::map<int, double> floorMs;
        double qpainterMs = 0;
    };
    std::vector<int> threads_;
    std::map<std::string, Row> rows_;
    std::map<std::string, size_t> order_;
    std::map<std::string, std::map<std::string, double>> paceMs_;  // by "ITEMS/PACING", then mode
    std::map<std::string, size_t> paceOrder_;
};

}  // namespace

// The fastest of the repetitions: what a run that other work on the machine
// did not slow down takes.
double fastest(const std::vector<double> &times)
{
    return times.empty() ? 0 : *std::min_element(times.begin(), times.end());
}

int main(int argc, char **argv)
{
    const GlobalVariables sphere = makeSphere();
    const GlobalVariables worst = MakeLargestScene(30);
    const GlobalVariables worstStartView = MakeLargestScene(90);
    std::vector<Case> cases;
    for (const auto &[scene, state] : {std::pair{"sphere", &sphere}, std::pair{"worst", &worst}})
        for (const Size &size : kSizes)
            for (const Mode &mode : kModes)
                for (int penWidth : kPenWidths)
                    cases.push_back(Case{scene, state, size, mode, penWidth});
    cases.push_back(Case{"worst-fov90", &worstStartView, kSizes[0], kModes[0], 1});

    const std::vector<int> threads = BenchThreadCounts();
    for (const Case &c : cases) {
        for (int t : threads)
            benchmark::RegisterBenchmark((c.name() + "/raster/t" + std::to_string(t)).c_str(),
                                         [c, t](benchmark::State &s) { BM_Frame<RasterCanvas>(s, c, t); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->ComputeStatistics("min", fastest)
                ->ReportAggregatesOnly(true);
        for (int t : threads)
            benchmark::RegisterBenchmark((c.name() + "/floor/t" + std::to_string(t)).c_str(),
                                         [c, t](benchmark::State &s) { BM_Floor(s, c, t); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->ComputeStatistics("min", fastest)
                ->ReportAggregatesOnly(true);
        // QPainter in OR mode takes seconds a frame on the worst case: few frames.
        benchmark::RegisterBenchmark((c.name() + "/qpainter").c_str(),
                                     [c](benchmark::State &s) { BM_Frame<QPainterCanvas>(s, c, 1); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(c.scene == "sphere" ? 5 : 1)
            ->Repetitions(1);
    }

    for (const PaceCase &c : kPaceCases)
        for (bool paced : {false, true})
            for (PaceMode mode : {PaceMode::Serial, PaceMode::Parallel, PaceMode::Auto}) {
                const std::string name = "pace/" + std::to_string(c.items()) + (paced ? "/16ms/" : "/back to back/") +
                                         kPaceModeNames[int(mode)];
                benchmark::RegisterBenchmark(name.c_str(),
                                             [=](benchmark::State &s) { BM_Pace(s, c, mode, paced, threads.back()); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(paced ? 40 : 400)
                    ->Repetitions(3)
                    ->ReportAggregatesOnly(true);
            }

    for (int t : threads)
        for (bool paced : {false, true})
            if (t > 1)
                benchmark::RegisterBenchmark(("wake/t" + std::to_string(t) + (paced ? "/16ms" : "/back to back")).c_str(),
                                             [=](benchmark::State &s) { BM_Wake(s, t, paced); })
                    ->Unit(benchmark::kMicrosecond)
                    ->UseManualTime()
                    ->Iterations(paced ? 40 : 4000)
                    ->Repetitions(3)
                    ->ReportAggregatesOnly(true);

    // Five repetitions of at least 0.2 s each unless the command line says otherwise.
    std::vector<char *> args(argv, argv + argc);
    auto given = [&](const char *flag) {
        return std::any_of(args.begin(), args.end(), [&](const char *a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
    };
    char repetitions[] = "--benchmark_repetitions=5", minTime[] = "--benchmark_min_time=0.2";
    if (!given("--benchmark_repetitions"))
        args.push_back(repetitions);
    if (!given("--benchmark_min_time"))
        args.push_back(minTime);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    TableReporter reporter(threads);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
