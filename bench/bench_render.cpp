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
// The raster canvas draws each case on 1 thread, on 2, on the default count
// (the cores, at most 14) and, where the machine has more cores, on all of
// them; QUADRALIS_THREADS has no effect here. The raster runs are repeated
// five times and the table takes the median; the QPainter runs draw one frame.
//
//   bench/bench_render [--benchmark_filter=sphere/1920]

#include "core/Frontend.h"
#include "core/GlobalVariables.h"
#include "bench/BenchThreads.h"
#include "bench/LargestScene.h"
#include "bench/QPainterCanvas.h"
#include "render/RasterCanvas.h"
#include "render/Renderer.h"
#include "scene/generate/SphereGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace quadralis;

namespace {

GlobalVariables makeSphere()
{
    GlobalVariables gv;
    SetViewStartValues(gv);
    // Eye at distance 5, image plane at 0: the outline's radius is
    // 5 R / sqrt(25 - R^2) projection units; 2 units are 40 % of the height.
    const double radius = 10 / std::sqrt(29.0);
    NullFrontend frontend;
    GenerateSphere(gv, radius, 128, 127, frontend);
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
            const std::string &name = run.run_name.function_name;  // "case/raster/tN" or "case/qpainter"
            const size_t canvas = name.find(name.find("/raster/") != std::string::npos ? "/raster/" : "/qpainter");
            const std::string key = name.substr(0, canvas);
            Row &row = rows_[key];
            const double ms = run.GetAdjustedRealTime();  // the benchmarks report milliseconds
            if (name.compare(canvas, 8, "/raster/") == 0)
                row.rasterMs[std::stoi(name.substr(canvas + 9))] = ms;
            else
                row.qpainterMs = ms;
            if (const auto it = run.counters.find("lit_px"); it != run.counters.end())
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
        std::printf("\nMedians of 5 runs, %u cores; raster ms (ns per lit pixel) on T threads.\n\n| case | lit px/frame |",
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
        double qpainterMs = 0;
    };
    std::vector<int> threads_;
    std::map<std::string, Row> rows_;
    std::map<std::string, size_t> order_;
};

}  // namespace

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
                ->MinTime(0.2)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        // QPainter in OR mode takes seconds a frame on the worst case: few frames.
        benchmark::RegisterBenchmark((c.name() + "/qpainter").c_str(),
                                     [c](benchmark::State &s) { BM_Frame<QPainterCanvas>(s, c, 1); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(c.scene == "sphere" ? 5 : 1);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter(threads);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
