// Frames drawn on several threads are bit for bit the frames drawn on one:
// the same pixels and the same ScreenPoints for 1, 2, 3, 8, 14 and 32 threads
// as on the serial path (every dot and segment drawn at once, call by call),
// on a table of scenes x flags x pen widths x sizes, and of the other
// projection and stereo modes, over several frames of a turning scene so that
// the surfaces' partial clears count too. The canvas draws in bands, a few a
// thread (down to bands of one row on the 29-row surface), with equal rows in
// a surface's first frame and cut by the last frame's work after it, so both
// kinds of band edges are compared.

#include "render/RasterCanvas.h"
#include "tests/support/PanelView.h"
#include "render/Renderer.h"
#include "core/SceneMotion.h"
#include "render/SceneTurn.h"
#include "render/WorkerPool.h"
#include "scene/generate/SceneGenerators.h"
#include "tests/render/SceneBuilder.h"

#include <QTest>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <tuple>

using namespace quadralis;

Q_DECLARE_METATYPE(PanelFlags)

namespace {
// A projection and a stereo mode, and the view they make of a state.
struct ViewModes {
    ProjectionMode projection = ProjectionMode::Perspective;
    StereoMode stereo = StereoMode::RedBlue;
};
}  // namespace
Q_DECLARE_METATYPE(ViewModes)

namespace {

// Forwards every call to a raster canvas but offers no lanes, so the renderer
// draws each dot and segment at once on the calling thread; so do its parts.
class ImmediateCanvas : public Canvas {
public:
    ImmediateCanvas(int width, int height) : own_(std::make_unique<RasterCanvas>(width, height)), canvas(*own_) {}
    explicit ImmediateCanvas(RasterCanvas &part) : canvas(part) {}
    void SetMergePen() override { canvas.SetMergePen(); }
    void Clear() override { canvas.Clear(); }
    float ScaleWidth() const override { return canvas.ScaleWidth(); }
    float ScaleHeight() const override { return canvas.ScaleHeight(); }
    void Dot(float x, float y, Rgb colour) override { canvas.Dot(x, y, colour); }
    void Segment(float x1, float y1, float x2, float y2, Rgb colour) override
    {
        canvas.Segment(x1, y1, x2, y2, colour);
    }
    void Circle(float x, float y, float radius, Rgb colour) override { canvas.Circle(x, y, radius, colour); }
    void BringToFront() override { canvas.BringToFront(); }
    void SetPenWidth(int width) override { canvas.SetPenWidth(width); }
    int PenWidth() const override { return canvas.PenWidth(); }
    Canvas &Part(int index, int left, int width) override
    {
        auto &part = parts_[index == 0 ? 0 : 1];
        part = std::make_unique<ImmediateCanvas>(static_cast<RasterCanvas &>(canvas.Part(index, left, width)));
        return *part;
    }

private:
    std::unique_ptr<RasterCanvas> own_;

public:
    RasterCanvas &canvas;

private:
    std::unique_ptr<ImmediateCanvas> parts_[2];
};

// A torus grid in XW x YZ: many short segments, like a generated sphere.
GlobalVariables denseGrid()
{
    const int n = 64;
    std::vector<Vector4> points;
    std::vector<LineEnds> lines;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double a = 2 * kPi * i / n, b = 2 * kPi * j / n;
            points.push_back(MakeVector4(std::cos(a), std::sin(b), std::sin(a), std::cos(b)));
            const double here = i * n + j + 1;
            lines.push_back({here, double(i * n + (j + 1) % n + 1)});
            lines.push_back({here, double(((i + 1) % n) * n + j + 1)});
        }
    return MakeScene(points, lines);
}

// `count` random points in [-1, 1]^4, each then changed by point(i, p), and
// `lineCount` lines between random points, line i's second end changed by
// secondEnd(i, end).
template <class Point, class SecondEnd>
GlobalVariables randomScene(unsigned seed, int count, int lineCount, Point point, SecondEnd secondEnd)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    std::uniform_int_distribution<int> number(1, count);
    std::vector<Vector4> points;
    std::vector<LineEnds> lines;
    for (int i = 0; i < count; ++i) {
        Vector4 p = MakeVector4(coordinate(random), coordinate(random), coordinate(random), coordinate(random));
        point(i, p);
        points.push_back(p);
    }
    for (int i = 0; i < lineCount; ++i) {
        const double from = number(random);
        lines.push_back({from, secondEnd(i, double(number(random)))});
    }
    return MakeScene(points, lines);
}

void unchanged(int, Vector4 &) {}
double sameEnd(int, double end) { return end; }

// Long segments, many cut at the edges: random lines seen with a narrow
// field of view.
GlobalVariables longLines()
{
    GlobalVariables gv = randomScene(99, 2500, 2500, unchanged, sameEnd);
    gv.FieldOfView = 30 * kPi / 180;
    return gv;
}

// Points near both eyes and far out: ends thrown up to about 1e12 pixels off
// (pulled in before stepping), mirrored points behind an eye.
GlobalVariables farEnds()
{
    auto place = [](int i, Vector4 &p) {
        if (i % 7 == 0)
            p.W = -5;  // at the W eye: factor 999999999
        else if (i % 7 == 1)
            p.Z = -5 + 1e-7 * p.X;  // next to the Z eye
        else if (i % 7 == 2)
            p.X *= 1e4;
        else if (i % 7 == 3)
            p.W = -6 - p.Y;  // behind the W eye
    };
    return randomScene(5, 3000, 4000, place, sameEnd);
}

// Points whose projection fails or lands beyond single precision, and lines
// that name no point, the zero point or a point by a fraction.
GlobalVariables failures()
{
    auto place = [](int i, Vector4 &p) {
        if (i % 5 == 0)
            p.X = 1e300;  // the collapse overflows
        else if (i % 5 == 1)
            p.Y = 1e37;  // finite, but beyond a float once scaled
    };
    auto end = [](int i, double number) {
        const int kind = i % 10;
        return kind == 0 ? 3001 : kind == 1 ? 0 : kind == 2 ? number + 0.5 : number;
    };
    return randomScene(17, 3000, 4000, place, end);
}

// W values near the largest double: twice the range overflows, so shaded
// lines may keep the previous line's intensity and run on one thread.
GlobalVariables hugeW()
{
    auto place = [](int i, Vector4 &p) {
        if (i % 50 == 0)
            p.W = (i % 100 == 0 ? 1 : -1) * 1.7e308;
    };
    return randomScene(3, 3000, 4000, place, sameEnd);
}

using SceneMaker = GlobalVariables (*)();

const std::map<QString, SceneMaker> &scenes()
{
    static const std::map<QString, SceneMaker> table = {
        {"dense grid", denseGrid}, {"long lines", longLines}, {"far ends", farEnds},
        {"failed projections", failures}, {"huge W", hugeW}};
    return table;
}

// The turn between the frames of a row: every frame shows the scene anew.
void turn(GlobalVariables &gv, int frame)
{
    RotateAll(gv, 0, 3, 7.0 + frame);
    RotateAll(gv, 1, 2, 3.0);
}

template <class Surface>
struct Pair {
    Pair(int width, int height, int pen) : surface0(width, height), surface1(width, height)
    {
        surface0.SetPenWidth(pen);
        surface1.SetPenWidth(pen);
    }
    Surface surface0;
    Surface surface1;
};

const QImage &pictureOf(Pair<ImmediateCanvas> &p, int buffer)
{
    return (buffer == 0 ? p.surface0 : p.surface1).canvas.image();
}
const QImage &pictureOf(Pair<RasterCanvas> &p, int buffer)
{
    return (buffer == 0 ? p.surface0 : p.surface1).image();
}

bool sameBits(const Vector4Array &a, const Vector4Array &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector4)) == 0;
}

// Where two pictures first differ.
QByteArray firstDifference(const QImage &a, const QImage &b)
{
    if (a == b)
        return {};
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "(" + QByteArray::number(x) + "," + QByteArray::number(y) + "): " +
                       QByteArray::number(a.pixel(x, y), 16) + " against " + QByteArray::number(b.pixel(x, y), 16);
    return {};
}

WorkerPool &poolOf(int threads)
{
    static std::map<int, std::unique_ptr<WorkerPool>> pools;
    std::unique_ptr<WorkerPool> &pool = pools[threads];
    if (!pool)  // idle workers of the test's four pools go to sleep soon
        pool = std::make_unique<WorkerPool>(threads, std::chrono::milliseconds(2));
    return *pool;
}

constexpr int kThreadCounts[] = {1, 2, 3, 8, 14, 32};
constexpr int kFrames = 3;

}  // namespace

class tst_ParallelRender : public QObject {
    Q_OBJECT
private slots:
    void sameAsSerial_data();
    void sameAsSerial();
    void crossSectionSameAsSerial_data();
    void crossSectionSameAsSerial();
    void turnedPointsSameAsSerial_data();
    void turnedPointsSameAsSerial();
    void poolRunsEveryTaskOnce();
    void poolRunsJobsAfterPauses_data();
    void poolRunsJobsAfterPauses();
    void poolRunsNestedAndConcurrentJobsInPlace();
    void framesGoToThePoolByTheirPace();
    void threadsFromTheEnvironment_data();
    void threadsFromTheEnvironment();
};

void tst_ParallelRender::sameAsSerial_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<PanelFlags>("flags");
    QTest::addColumn<int>("pen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<ViewModes>("modes");

    const std::pair<const char *, PanelFlags> flagRows[] = {{"plain", {false, false, false}},
                                                             {"stereo", {true, false, false}},
                                                             {"color W", {false, true, false}},
                                                             {"gradient", {false, false, true}},
                                                             {"stereo color W gradient", {true, true, true}}};
    for (const auto &[scene, make] : scenes())
        for (const auto &[flagName, flags] : flagRows)
            for (int pen : {1, 3, 10})
                for (const QSize size : {QSize(640, 480), QSize(1920, 1080), QSize(301, 29)})
                    QTest::addRow("%s, %s, width %d, %dx%d", qPrintable(scene), flagName, pen, size.width(),
                                  size.height())
                        << scene << flags << pen << size << ViewModes{};
    // The other projections and the side-by-side pairs.
    const std::tuple<const char *, PanelFlags, ViewModes> modeRows[] = {
        {"orthographic stereo", {true, false, false}, {ProjectionMode::Orthographic, StereoMode::RedBlue}},
        {"stereographic", {false, false, false}, {ProjectionMode::Stereographic, StereoMode::RedBlue}},
        {"stereographic stereo color W", {true, true, false}, {ProjectionMode::Stereographic, StereoMode::RedBlue}},
        {"parallel", {true, false, false}, {ProjectionMode::Perspective, StereoMode::Parallel}},
        {"stereographic cross-eyed gradient", {true, false, true},
         {ProjectionMode::Stereographic, StereoMode::CrossEyed}}};
    for (const auto &[scene, make] : scenes())
        for (const auto &[modeName, flags, modes] : modeRows)
            for (int pen : {1, 3})
                for (const QSize size : {QSize(641, 480), QSize(1920, 1080)})
                    QTest::addRow("%s, %s, width %d, %dx%d", qPrintable(scene), modeName, pen, size.width(),
                                  size.height())
                        << scene << flags << pen << size << modes;
}

void tst_ParallelRender::sameAsSerial()
{
    QFETCH(QString, scene);
    QFETCH(PanelFlags, flags);
    QFETCH(int, pen);
    QFETCH(QSize, size);
    QFETCH(ViewModes, modes);
    const auto viewOf = [&](const GlobalVariables &gv) {
        ViewState view = PanelView(gv, flags);
        view.ProjectionKind = modes.projection;
        view.StereoKind = modes.stereo;
        return view;
    };

    const GlobalVariables start = scenes().at(scene)();
    GlobalVariables serialState = start;
    Pair<ImmediateCanvas> serialPair(size.width(), size.height(), pen);
    FrameRenderer serial(serialPair.surface0, serialPair.surface1, nullptr);

    // The same frames through the lanes of raster canvases, on a pool of each size.
    struct Threaded {
        Threaded(int count, const GlobalVariables &startState, QSize size, int pen)
            : threads(count), gv(startState), surfaces(size.width(), size.height(), pen),
              renderer(surfaces.surface0, surfaces.surface1, &poolOf(count)), jobsBefore(poolOf(count).jobsHandedOut())
        {
        }
        int threads;
        GlobalVariables gv;
        Pair<RasterCanvas> surfaces;
        FrameRenderer renderer;
        long long jobsBefore;
    };
    std::vector<std::unique_ptr<Threaded>> threaded;
    for (int threads : kThreadCounts)
        threaded.push_back(std::make_unique<Threaded>(threads, start, size, pen));

    for (int frame = 0; frame < kFrames; ++frame) {
        serial.RenderScene(serialState, viewOf(serialState));
        const QImage &expected = pictureOf(serialPair, serialState.DrawBuffer);
        for (const std::unique_ptr<Threaded> &t : threaded) {
            t->renderer.RenderScene(t->gv, viewOf(t->gv));
            const QByteArray where = "threads " + QByteArray::number(t->threads) + ", frame " +
                                     QByteArray::number(frame) + ": ";
            QVERIFY2(t->gv.DrawBuffer == serialState.DrawBuffer, where.constData());
            const QByteArray diff = firstDifference(pictureOf(t->surfaces, t->gv.DrawBuffer), expected);
            QVERIFY2(diff.isEmpty(), (where + diff).constData());
            QVERIFY2(sameBits(t->gv.ScreenPoints, serialState.ScreenPoints), (where + "ScreenPoints").constData());
            QVERIFY2(sameBits(t->gv.StereoScreenPoints, serialState.StereoScreenPoints),
                     (where + "StereoScreenPoints").constData());
            QCOMPARE(t->gv.ViewScale, serialState.ViewScale);
            turn(t->gv, frame);
        }
        turn(serialState, frame);
    }
    // The frames were big enough to be handed to the workers.
    for (const std::unique_ptr<Threaded> &t : threaded)
        if (t->threads > 1)
            QVERIFY2(poolOf(t->threads).jobsHandedOut() > t->jobsBefore,
                     qPrintable(QString("threads %1").arg(t->threads)));
}

void tst_ParallelRender::crossSectionSameAsSerial_data()
{
    QTest::addColumn<PanelFlags>("flags");
    QTest::addColumn<bool>("alone");
    QTest::newRow("over the wireframe") << PanelFlags{} << false;
    QTest::newRow("alone") << PanelFlags{} << true;
    QTest::newRow("stereo color W over the wireframe") << PanelFlags{true, true, false} << false;
}

void tst_ParallelRender::crossSectionSameAsSerial()
{
    // A polytope large enough for the workers, its section drawn after them.
    QFETCH(PanelFlags, flags);
    QFETCH(bool, alone);
    GlobalVariables start;
    SetViewStartValues(start);
    FillScene(start, *GenerateNamedScene({"cantitruncated-600-cell"}).scene);
    ResetRotation(start);
    start.FileLoaded = true;
    const auto viewOf = [&](const GlobalVariables &gv) {
        ViewState view = PanelView(gv, flags);
        view.Section.On = true;
        view.Section.Plane = SectionPlane{3, 0.7};
        view.Section.Style = alone ? SectionStyle::Only : SectionStyle::OverWireframe;
        return view;
    };
    GlobalVariables serialState = start;
    Pair<ImmediateCanvas> serialPair(640, 480, 2);
    FrameRenderer serial(serialPair.surface0, serialPair.surface1, nullptr);
    serial.RenderScene(serialState, viewOf(serialState));
    const QImage &expected = pictureOf(serialPair, serialState.DrawBuffer);
    for (int threads : {2, 3, 8}) {
        GlobalVariables gv = start;
        Pair<RasterCanvas> surfaces(640, 480, 2);
        FrameRenderer renderer(surfaces.surface0, surfaces.surface1, &poolOf(threads));
        const long long jobsBefore = poolOf(threads).jobsHandedOut();
        renderer.RenderScene(gv, viewOf(gv));
        const QByteArray diff = firstDifference(pictureOf(surfaces, gv.DrawBuffer), expected);
        QVERIFY2(diff.isEmpty(), ("threads " + QByteArray::number(threads) + ": " + diff).constData());
        QVERIFY(sameBits(gv.ScreenPoints, serialState.ScreenPoints));
        QVERIFY(poolOf(threads).jobsHandedOut() > jobsBefore);
    }
}

// A turn with its points shared out among threads leaves the points and the
// Orientation bit for bit as the serial turn does: on scenes too small to
// share out, just large enough, and the largest, with points whose product
// overflows (they keep their value) and slots past NumPoints (left alone).
void tst_ParallelRender::turnedPointsSameAsSerial_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("spareSlots");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 0;
    QTest::newRow("one part short of two") << 2 * kTurnPartPoints - 1 << 3;
    QTest::newRow("two parts") << 2 * kTurnPartPoints << 0;
    QTest::newRow("the largest scene") << 32767 << 0;
    QTest::newRow("uneven parts, spare slots") << 10 * kTurnPartPoints + 13 << 100;
}

void tst_ParallelRender::turnedPointsSameAsSerial()
{
    QFETCH(int, points);
    QFETCH(int, spareSlots);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-3, 3);
    GlobalVariables start;
    start.NumPoints = static_cast<int16_t>(points);
    start.RotatedPoints.resize(size_t(points + 1 + spareSlots));
    for (size_t k = 0; k < start.RotatedPoints.size(); ++k) {
        const double huge = k % 97 == 5 ? 1e308 : 1;  // its product is not finite
        start.RotatedPoints[k] = MakeVector4(huge * coordinate(random), coordinate(random), coordinate(random),
                                             coordinate(random));
    }
    // Two turns and a stretch, so that every product rounds.
    Matrix4 stretch = IdentityMatrix();
    stretch(2, 2) = 1.0000001;
    const Matrix4 step =
        MultiplyMatrices(MultiplyMatrices(*MakeRotationMatrix(0, 3, 7.3), *MakeRotationMatrix(1, 2, -2)), stretch);
    GlobalVariables serial = start;
    for (int k = 0; k < 3; ++k)
        TransformAll(serial, step);
    QVERIFY(!sameBits(serial.RotatedPoints, start.RotatedPoints) || points == 0);
    const bool shared = points >= 2 * kTurnPartPoints;
    for (int threads : kThreadCounts) {
        GlobalVariables gv = start;
        const long long jobsBefore = poolOf(threads).jobsHandedOut();
        for (int k = 0; k < 3; ++k)
            TransformAllOn(&poolOf(threads), gv, step);
        const QByteArray where = "threads " + QByteArray::number(threads);
        QVERIFY2(sameBits(gv.RotatedPoints, serial.RotatedPoints), where.constData());
        QVERIFY2(std::memcmp(&gv.Orientation, &serial.Orientation, sizeof(Matrix4)) == 0, where.constData());
        QCOMPARE(poolOf(threads).jobsHandedOut() > jobsBefore, shared && threads > 1);
    }
    // Without a pool: the serial turn.
    GlobalVariables alone = start;
    for (int k = 0; k < 3; ++k)
        TransformAllOn(nullptr, alone, step);
    QVERIFY(sameBits(alone.RotatedPoints, serial.RotatedPoints));
}

void tst_ParallelRender::poolRunsEveryTaskOnce()
{
    WorkerPool pool(5);
    QCOMPARE(pool.threads(), 5);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::thread::id> ran(5);
        std::vector<int> calls(5, 0);
        pool.run(5, [&](int t) {
            ran[size_t(t)] = std::this_thread::get_id();
            ++calls[size_t(t)];
        });
        QCOMPARE(calls, std::vector<int>(5, 1));
        QCOMPARE(ran[0], std::this_thread::get_id());  // task 0 on the caller
    }
    QCOMPARE(pool.jobsHandedOut(), 200);
    // Fewer tasks than threads, and more (clamped).
    std::vector<int> calls(5, 0);
    pool.run(2, [&](int t) { ++calls[size_t(t)]; });
    QCOMPARE(calls, (std::vector<int>{1, 1, 0, 0, 0}));
    pool.run(99, [&](int t) { ++calls[size_t(t)]; });
    QCOMPARE(calls, (std::vector<int>{2, 2, 1, 1, 1}));
    // One task runs in place.
    pool.run(1, [&](int t) { ++calls[size_t(t)]; });
    QCOMPARE(calls[0], 3);
    QCOMPARE(pool.jobsHandedOut(), 202);
}

// Jobs after pauses shorter than the poll after a job, between that and the
// longest poll, and longer (the workers asleep): each runs whole, on the
// workers as well as on the caller.
void tst_ParallelRender::poolRunsJobsAfterPauses_data()
{
    QTest::addColumn<int>("pauseUs");
    QTest::newRow("within a burst") << 20;
    QTest::newRow("polled through") << 600;
    QTest::newRow("asleep") << 5000;
}

void tst_ParallelRender::poolRunsJobsAfterPauses()
{
    QFETCH(int, pauseUs);
    WorkerPool pool(4);
    for (int round = 0; round < 30; ++round) {
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
        std::vector<int> calls(4, 0);
        pool.run(4, [&](int t) { ++calls[size_t(t)]; });
        QCOMPARE(calls, std::vector<int>(4, 1));
    }
    QCOMPARE(pool.jobsHandedOut(), 30);
}

// A frame whose work lies between the two thresholds goes to the workers
// when it follows the last at once, and stays on one thread when it comes
// after a pause longer than the workers poll, as frames paced to the screen.
void tst_ParallelRender::framesGoToThePoolByTheirPace()
{
    GlobalVariables gv;
    SetViewStartValues(gv);
    FillScene(gv, *GenerateNamedScene({"tesseract"}).scene);
    gv.FileLoaded = true;
    WorkerPool pool(4);
    QVERIFY(!pool.workersPolling());  // no job yet
    Pair<RasterCanvas> surfaces(320, 240, 1);
    FrameRenderer renderer(surfaces.surface0, surfaces.surface1, &pool);
    renderer.setParallelWork(1, 1e12);
    const ViewState view = PanelView(gv, PanelFlags{});
    const auto jobsOfAFrame = [&] {
        const long long before = pool.jobsHandedOut();
        renderer.RenderScene(gv, view);
        return pool.jobsHandedOut() - before;
    };
    // Back to back: every frame but perhaps the first (nothing drawn before
    // it) on the workers, which then still poll; a frame held up longer than
    // they poll by other work on the machine may stay on one thread.
    jobsOfAFrame();
    int onThePool = 0;
    for (int frame = 0; frame < 8; ++frame)
        onThePool += jobsOfAFrame() > 0;
    QVERIFY2(onThePool >= 4, QByteArray::number(onThePool).constData());
    // Paced: the workers have gone to sleep, and each frame stays on one thread.
    for (int frame = 0; frame < 3; ++frame) {
        std::this_thread::sleep_for(pool.pollFor() + std::chrono::milliseconds(10));
        QVERIFY(!pool.workersPolling());
        QCOMPARE(jobsOfAFrame(), 0);
    }
}

void tst_ParallelRender::poolRunsNestedAndConcurrentJobsInPlace()
{
    WorkerPool pool(4);
    // A run() inside a task runs its tasks on that task's thread.
    std::vector<std::vector<std::thread::id>> inner(4, std::vector<std::thread::id>(4));
    std::vector<std::thread::id> outer(4);
    pool.run(4, [&](int t) {
        outer[size_t(t)] = std::this_thread::get_id();
        pool.run(4, [&](int u) { inner[size_t(t)][size_t(u)] = std::this_thread::get_id(); });
    });
    for (size_t t = 0; t < 4; ++t)
        QCOMPARE(inner[t], std::vector<std::thread::id>(4, outer[t]));

    // Two threads handing out jobs at once: each job runs whole.
    std::atomic<int> sum{0};
    auto hammer = [&] {
        for (int i = 0; i < 200; ++i)
            pool.run(4, [&](int t) { sum += t + 1; });
    };
    std::thread other(hammer);
    hammer();
    other.join();
    QCOMPARE(sum.load(), 2 * 200 * (1 + 2 + 3 + 4));
}

void tst_ParallelRender::threadsFromTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("threads");  // 0: the default
    QTest::newRow("unset") << QByteArray() << 0;
    QTest::newRow("1") << QByteArray("1") << 1;
    QTest::newRow("3") << QByteArray("3") << 3;
    QTest::newRow("32") << QByteArray("32") << 32;
    QTest::newRow("0") << QByteArray("0") << 0;
    QTest::newRow("33") << QByteArray("33") << 0;
    QTest::newRow("-2") << QByteArray("-2") << 0;
    QTest::newRow("2x") << QByteArray("2x") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
}

void tst_ParallelRender::threadsFromTheEnvironment()
{
    QFETCH(QByteArray, value);
    QFETCH(int, threads);
    const QByteArray before = qgetenv("QUADRALIS_THREADS");
    if (value.isNull())
        qunsetenv("QUADRALIS_THREADS");
    else
        qputenv("QUADRALIS_THREADS", value);
    const int configured = WorkerPool::configuredThreads();
    if (before.isNull())
        qunsetenv("QUADRALIS_THREADS");
    else
        qputenv("QUADRALIS_THREADS", before);
    const int expected = threads == 0 ? WorkerPool::defaultThreads() : threads;
    QCOMPARE(configured, expected);
    QVERIFY(WorkerPool::defaultThreads() >= 1 && WorkerPool::defaultThreads() <= 14);
}

QTEST_GUILESS_MAIN(tst_ParallelRender)
#include "tst_parallel_render.moc"
