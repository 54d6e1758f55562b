// What holding a rotate button and moving the mouse cost in the real window.
//
//   bench_motion [--benchmark_filter=...]
//
// - RotateTick/T: one tick of tmrMatrix after a press on "XY" (every point
//   turned, then a whole frame) on the largest legal scene, 32767 points in
//   [-1, 1]^4 and 32767 lines between random points, with the display at
//   1920 x 1080, the points turned and the frame drawn on T threads (1, 2,
//   the default count and all cores); TurnAllPoints/T is the turning alone,
//   TickAndPaint also lets the window paint the new frame,
//   RotateTickQPainterOR is the same tick with the frame drawn by QPainter in
//   OR mode instead. lit_px counts the lit pixels of the frame.
// - ReadoutScan: the nearest-point scan of the readout over those points, and
//   one whole mouse move over the display that finds no point.
// - HeldRotateTickRate: a real event loop with "XY" held down for two seconds,
//   on the hypercube and on the largest scene (on T threads); ticks and paints
//   per second, the CPU share of one core the program used meanwhile, and the
//   CPU time of a held tick against that of the same tick and paint run back
//   to back (the frame's work alone).
//   Run it under xvfb-run with QT_QPA_PLATFORM=xcb for a real X server;
//   without a platform set it runs offscreen.

#include "bench/BenchThreads.h"
#include "bench/QPainterCanvas.h"
#include "render/Renderer.h"
#include "render/SceneTurn.h"
#include "core/SceneMotion.h"
#include "ui/main/DisplaySurface.h"
#include "core/GlobalVariables.h"
#include "ui/main/GraphicsProcs.h"
#include "ui/main/HoldButton.h"
#include "geometry/MathProcs.h"
#include "ui/main/StartupSequence.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>

using namespace quadralis;

namespace {

std::string writeLargestScene(const QString &path)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    std::uniform_int_distribution<int> point(1, kMaxSceneCount);
    std::string text;
    char record[128];
    for (int i = 0; i < kMaxSceneCount; ++i) {
        const double x = coordinate(random), y = coordinate(random), z = coordinate(random), w = coordinate(random);
        std::snprintf(record, sizeof record, "[%.6f,%.6f,%.6f,%.6f]\r\n", x, y, z, w);
        text += record;
    }
    for (int i = 0; i < kMaxSceneCount; ++i) {
        const int a = point(random), b = point(random);
        std::snprintf(record, sizeof record, "(%d-%d)\r\n", a, b);
        text += record;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    return path.toStdString();
}

const std::string &largestScene()
{
    static QTemporaryDir scratch;
    static const std::string path = writeLargestScene(scratch.filePath("largest.4d"));
    return path;
}

std::string hypercube()
{
    return QUADRALIS_DATA_DIR "/hypercube.4d";
}

// Counts the paint events of the two display surfaces.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
    long long paints = 0;
};

// A started, shown main window on a scene; messages go to stderr.
struct Window {
    explicit Window(const std::string &scene) : window(gv)
    {
        window.setMessagePresenter([](const QString &text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
        window.setEndProgram([] {});
        RunStartup(window, gv, {scene}, QDir::currentPath().toStdString());
        for (int i = 0; i < 2; ++i)
            window.display(i)->installEventFilter(&paints);
        if (!QTest::qWaitForWindowExposed(&window))
            std::fprintf(stderr, "the window was not exposed\n");
    }
    // Both surfaces at a size of their own, the rest of the window as it is.
    void setDisplaySize(int width, int height)
    {
        for (int i = 0; i < 2; ++i)
            window.display(i)->resize(width, height);
        QCoreApplication::processEvents();
    }
    bool displayIs(int width, int height)
    {
        const RasterCanvas &c = window.display(1)->canvas();
        return c.width() == width && c.height() == height && window.display(0)->canvas().width() == width;
    }
    HoldButton *xy() { return window.findChild<HoldButton *>("cmdRotate(0)"); }
    QTimer *tmrMatrix() { return window.findChild<QTimer *>("tmrMatrix"); }

    GlobalVariables gv;
    frmMain window;
    PaintCounter paints;
};

// Made on first use, discarded before the application ends.
std::unique_ptr<Window> largest;

Window &largestAt1080()
{
    if (!largest) {
        largest = std::make_unique<Window>(largestScene());
        largest->setDisplaySize(1920, 1080);
        largest->window.RenderScene();
    }
    return *largest;
}

long long litPixels(const QImage &image)
{
    long long lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            lit += (row[x] & 0xFFFFFF) != 0;
    }
    return lit;
}

// Presses "XY" (left: -2 degrees a tick), then stops the rotate timer so that
// the benchmark runs the ticks itself.
void pressXyWithoutTimer(Window &w)
{
    QTest::mousePress(w.xy(), Qt::LeftButton);
    w.tmrMatrix()->stop();
}

void releaseXy(Window &w)
{
    QTest::mouseRelease(w.xy(), Qt::LeftButton);
}

void tick(Window &w)
{
    QMetaObject::invokeMethod(w.tmrMatrix(), "timeout", Qt::DirectConnection);
}

// The window's frames drawn on state.range(0) threads until the end of the
// benchmark.
class ThreadsForFrames {
public:
    ThreadsForFrames(Window &w, const benchmark::State &state)
        : renderer_(w.window.renderer()), before_(renderer_.workerPool())
    {
        renderer_.setWorkerPool(BenchPool(static_cast<int>(state.range(0))));
    }
    ~ThreadsForFrames() { renderer_.setWorkerPool(before_); }

private:
    FrameRenderer &renderer_;
    WorkerPool *before_;
};

void threadArguments(benchmark::internal::Benchmark *b)
{
    for (int threads : BenchThreadCounts())
        b->Arg(threads);
}

void BM_RotateTick(benchmark::State &state)
{
    Window &w = largestAt1080();
    if (!w.displayIs(1920, 1080) || w.gv.NumPoints != kMaxSceneCount || w.gv.NumLines != kMaxSceneCount) {
        state.SkipWithError("the largest scene at 1920 x 1080 is not set up");
        return;
    }
    const ThreadsForFrames threads(w, state);
    pressXyWithoutTimer(w);
    const long long frames = w.window.renderer().FramesDrawn();
    for (auto _ : state)
        tick(w);
    releaseXy(w);
    if (w.window.renderer().FramesDrawn() - frames != state.iterations())
        state.SkipWithError("a tick did not draw one frame");
    const double lit = double(litPixels(w.window.display(w.gv.DrawBuffer)->canvas().image()));
    state.counters["lit_px"] = lit;
    state.counters["ns_per_lit_px"] = benchmark::Counter(lit * double(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RotateTick)->Apply(threadArguments)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

// The same tick with the frame on QPainter canvases in OR mode: the points
// turned as a tick turns them, then one frame of the window's view.
void BM_RotateTickQPainterOR(benchmark::State &state)
{
    Window &w = largestAt1080();
    GlobalVariables gv = w.gv;  // the window's scene stays as it was
    QPainterCanvas s0(1920, 1080), s1(1920, 1080);
    s0.SetPenWidth(w.window.display(0)->canvas().PenWidth());
    s1.SetPenWidth(w.window.display(1)->canvas().PenWidth());
    FrameRenderer renderer(s0, s1, nullptr);
    const Matrix4 step = *MakeRotationMatrix(0, 1, -2);
    const ViewState view = w.window.viewState();
    for (auto _ : state) {
        TransformAll(gv, step);
        renderer.RenderScene(gv, view);
        benchmark::DoNotOptimize(s0.image().constBits());
        benchmark::DoNotOptimize(s1.image().constBits());
    }
    state.counters["lit_px"] = double(litPixels((gv.DrawBuffer == 0 ? s0 : s1).image()));
}
BENCHMARK(BM_RotateTickQPainterOR)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The first half of a tick alone: every point times the step matrix, on T
// threads as the tick turns them.
void BM_TurnAllPoints(benchmark::State &state)
{
    Window &w = largestAt1080();
    const Matrix4 step = *MakeRotationMatrix(0, 1, -2);
    GlobalVariables gv = w.gv;  // the window's scene stays as it was
    WorkerPool *pool = BenchPool(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TransformAllOn(pool, gv, step);
        benchmark::DoNotOptimize(gv.RotatedPoints.data());
    }
}
BENCHMARK(BM_TurnAllPoints)->Apply(threadArguments)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RotateTickAndPaint(benchmark::State &state)
{
    Window &w = largestAt1080();
    const ThreadsForFrames threads(w, state);
    pressXyWithoutTimer(w);
    const long long paints = w.paints.paints;
    for (auto _ : state) {
        tick(w);
        QCoreApplication::processEvents();  // the update the tick posted
    }
    releaseXy(w);
    state.counters["paints_per_tick"] = double(w.paints.paints - paints) / double(state.iterations());
}
BENCHMARK(BM_RotateTickAndPaint)->Apply(threadArguments)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

void BM_ReadoutScan(benchmark::State &state)
{
    Window &w = largestAt1080();
    const float width = w.window.display(1)->canvas().ScaleWidth();
    const float height = w.window.display(1)->canvas().ScaleHeight();
    float x = 3.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindPointNear(w.gv, x, 2.25f, width, height));
        x = x < 10 ? x + 1 : 3.5f;
    }
    state.counters["points"] = w.gv.NumPoints;
    state.counters["ns_per_point"] =
        benchmark::Counter(double(state.iterations()) * w.gv.NumPoints, benchmark::Counter::kIsRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadoutScan)->Unit(benchmark::kMicrosecond);

// A move over the display that marks nothing: the event, the handler and the scan.
void BM_ReadoutMouseMove(benchmark::State &state)
{
    Window &w = largestAt1080();
    DisplaySurface *surface = w.window.display(w.gv.DrawBuffer);
    // A corner of the display far from the points (they lie around the centre).
    const QPointF corner(2, 2);
    if (FindPointNear(w.gv, 2, 2, 1920, 1080) != 0) {
        state.SkipWithError("a point lies at the corner");
        return;
    }
    const long long frames = w.window.renderer().FramesDrawn();
    for (auto _ : state) {
        QMouseEvent move(QEvent::MouseMove, corner, surface->mapToGlobal(corner), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
    }
    if (w.window.renderer().FramesDrawn() != frames)
        state.SkipWithError("a move drew a frame");
}
BENCHMARK(BM_ReadoutMouseMove)->Unit(benchmark::kMicrosecond);

// CPU time of the whole process so far, all threads.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Holds "XY" for two seconds in a plain event loop, as a user holds it; the
// motion timers tick once per frame of the screen.
void BM_HeldRotateTickRate(benchmark::State &state, const std::string &scene)
{
    Window w(scene);
    const ThreadsForFrames threads(w, state);
    const int seconds = 2;
    long long ticks = 0, paints = 0;
    double elapsedS = 0, cpuS = 0;
    for (auto _ : state) {
        const long long frames = w.window.renderer().FramesDrawn();
        const long long paintsBefore = w.paints.paints;
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = processCpuSeconds();
        QTest::mousePress(w.xy(), Qt::LeftButton);
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        QTest::mouseRelease(w.xy(), Qt::LeftButton);
        elapsedS = double(clock.nsecsElapsed()) / 1e9;
        cpuS = processCpuSeconds() - cpuBefore;
        ticks = w.window.renderer().FramesDrawn() - frames;
        paints = w.paints.paints - paintsBefore;
    }
    // The same ticks, each painted, back to back: the work of the frames
    // alone, without the pauses between them.
    const int backToBack = 60;
    pressXyWithoutTimer(w);
    const double cpuBefore = processCpuSeconds();
    for (int i = 0; i < backToBack; ++i) {
        tick(w);
        QCoreApplication::processEvents();
    }
    const double backToBackCpuS = processCpuSeconds() - cpuBefore;
    releaseXy(w);
    state.counters["ticks_per_s"] = double(ticks) / elapsedS;
    state.counters["paints_per_s"] = double(paints) / elapsedS;
    state.counters["degrees_per_s"] = 2.0 * double(ticks) / elapsedS;
    state.counters["cpu_share_of_one_core"] = cpuS / elapsedS;  // every thread of the process
    const double heldMs = 1e3 * cpuS / double(std::max<long long>(ticks, 1));
    const double aloneMs = 1e3 * backToBackCpuS / backToBack;
    state.counters["cpu_ms_per_tick"] = heldMs;
    state.counters["cpu_ms_per_tick_back_to_back"] = aloneMs;
    state.counters["cpu_held_over_back_to_back"] = heldMs / aloneMs;
    state.counters["screen_hz"] = w.window.screen()->refreshRate();
    state.counters["display_w"] = w.window.display(1)->width();
    state.counters["display_h"] = w.window.display(1)->height();
}
BENCHMARK_CAPTURE(BM_HeldRotateTickRate, hypercube, hypercube())
    ->Arg(WorkerPool::defaultThreads())
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HeldRotateTickRate, largest, largestScene())
    ->Apply(threadArguments)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    benchmark::RunSpecifiedBenchmarks();
    largest.reset();
    benchmark::Shutdown();
    return 0;
}
