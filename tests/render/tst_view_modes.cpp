// The projection and stereo modes beside the perspective and the red/blue
// pair, on raster canvases: orthographic against perspective without W,
// side-by-side halves against the red/blue pair at half the width, and
// stereographic lines against points of their curves computed here.

#include "geometry/Item.h"
#include "render/RasterCanvas.h"
#include "render/Renderer.h"
#include "scene/generate/SceneGenerators.h"
#include "core/SceneMotion.h"
#include "tests/render/SceneBuilder.h"
#include "tests/support/PanelView.h"
#include "tests/support/RecordingCanvas.h"

#include <QImage>
#include <QTest>

#include <cmath>
#include <functional>

using namespace quadralis;

Q_DECLARE_METATYPE(ProjectionMode)
Q_DECLARE_METATYPE(StereoMode)

namespace {

using SceneMaker = std::function<GlobalVariables()>;

GlobalVariables sceneOf(const SceneGeometry &geometry)
{
    std::vector<LineEnds> lines;
    for (const auto &[a, b] : geometry.lines)
        lines.push_back({double(a), double(b)});
    return MakeScene(geometry.points, lines);
}

// The 24-cell turned so that no vertex sits at a pole.
GlobalVariables turned24Cell()
{
    GlobalVariables gv = sceneOf(*MakeRegularPolytope("24-cell"));
    RotateAll(gv, 0, 3, 20);
    RotateAll(gv, 1, 2, 15);
    return gv;
}

GlobalVariables cliffordTorus()
{
    GlobalVariables gv = sceneOf(MakeCliffordTorus(24, 12));
    RotateAll(gv, 0, 2, 40);
    return gv;
}

// The 600-cell turned in ZW and moved along X, Y and Z.
GlobalVariables translated600Cell()
{
    GlobalVariables gv = sceneOf(MakeRegularPolytope("600-cell").value());
    RotateAll(gv, 2, 3, 33);
    gv.Translation = MakeVector4(0.4, -0.3, 0.7, 0);
    return gv;
}

struct Pictures {
    Pictures(int width, int height, int pen) : surface0(width, height), surface1(width, height)
    {
        surface0.SetPenWidth(pen);
        surface1.SetPenWidth(pen);
    }
    // Draws one frame and returns the picture in front.
    QImage draw(GlobalVariables &gv, const ViewState &view)
    {
        FrameRenderer(surface0, surface1, nullptr).RenderScene(gv, view);
        return (gv.DrawBuffer == 0 ? surface0 : surface1).image().copy();
    }
    RasterCanvas surface0;
    RasterCanvas surface1;
};

bool lit(QRgb pixel)
{
    return (pixel & 0xFFFFFF) != 0;
}

QByteArray at(int x, int y)
{
    return "(" + QByteArray::number(x) + "," + QByteArray::number(y) + ")";
}

ViewState viewIn(const GlobalVariables &gv, ProjectionMode projection, PanelFlags flags = {},
                 StereoMode stereo = StereoMode::RedBlue)
{
    ViewState view = PanelView(gv, flags);
    view.ProjectionKind = projection;
    view.StereoKind = stereo;
    return view;
}

// The pixel of a point of the curve as the test computes it: the great
// circle between the ends' directions by the textbook formula, the radius
// running linearly, then s = p.xyz r / (r - p.W), then x * zoomZ / (zoomZ + z)
// and the mapping onto the surface.
struct CurvePoint {
    bool ok;
    double x;
    double y;
    bool inFront;  // of the Z camera
};
CurvePoint curvePixel(const Vector4 &a, const Vector4 &b, double t, double zoomZ, double scale, double width,
                      double height)
{
    const double ra = std::sqrt(a.X * a.X + a.Y * a.Y + a.Z * a.Z + a.W * a.W);
    const double rb = std::sqrt(b.X * b.X + b.Y * b.Y + b.Z * b.Z + b.W * b.W);
    const double ua[4] = {a.X / ra, a.Y / ra, a.Z / ra, a.W / ra};
    const double ub[4] = {b.X / rb, b.Y / rb, b.Z / rb, b.W / rb};
    const double cosine = std::clamp(ua[0] * ub[0] + ua[1] * ub[1] + ua[2] * ub[2] + ua[3] * ub[3], -1.0, 1.0);
    const double omega = std::acos(cosine);
    double p[4];
    const double r = (1 - t) * ra + t * rb;
    for (int k = 0; k < 4; ++k)
        p[k] = omega < 1e-9 ? r * ua[k]
                            : r * (std::sin((1 - t) * omega) * ua[k] + std::sin(t * omega) * ub[k]) / std::sin(omega);
    const double f = r / (r - p[3]);
    if (!(r - p[3] > 1e-9 * r))
        return {false, 0, 0, false};
    const double sx = p[0] * f, sy = p[1] * f, sz = p[2] * f;
    const double g = zoomZ / (zoomZ + sz);
    return {true, width / 2 + sx * g * scale, height / 2 + sy * g * scale, zoomZ + sz > 0};
}

}  // namespace

class tst_ViewModes : public QObject {
    Q_OBJECT
private slots:
    void orthographicIsPerspectiveWithoutW_data();
    void orthographicIsPerspectiveWithoutW();
    void sideBySideHalves_data();
    void sideBySideHalves();
    void sideBySideColoursAndFlags();
    void stereographicCurves_data();
    void stereographicCurves();
    void stereographicPoleEndsTheLine();
    void stereographicStraightLines_data();
    void stereographicStraightLines();
    void stereographicPiecesFollowTheArc();
    void stereographicCurveOffTheSurface();
    void stereographicUnseenPiecesAsOne();
    void stereographicStereoPair();
    void sectionSideBySide();
};

void tst_ViewModes::orthographicIsPerspectiveWithoutW_data()
{
    QTest::addColumn<SceneMaker>("scene");
    QTest::addColumn<int>("pen");
    QTest::addColumn<QSize>("size");

    for (const auto &[name, make] :
         {std::pair<const char *, SceneMaker>{"24-cell", turned24Cell}, {"Clifford torus", cliffordTorus},
          {"600-cell translated", translated600Cell}})
        for (int pen : {1, 3})
            for (const QSize size : {QSize(640, 480), QSize(641, 361)})
                QTest::addRow("%s, width %d, %dx%d", name, pen, size.width(), size.height())
                    << make << pen << size;
}

// Dropping W is the perspective of the scene with every W set to 0 (no W
// translation; Color W and Gradient off, as they read W).
void tst_ViewModes::orthographicIsPerspectiveWithoutW()
{
    QFETCH(SceneMaker, scene);
    QFETCH(int, pen);
    QFETCH(QSize, size);
    GlobalVariables orthographic = scene();
    GlobalVariables flattened = orthographic;
    for (Vector4 &p : flattened.RotatedPoints)
        p.W = 0;
    Pictures a(size.width(), size.height(), pen), b(size.width(), size.height(), pen);
    const QImage drawn = a.draw(orthographic, viewIn(orthographic, ProjectionMode::Orthographic));
    const QImage expected = b.draw(flattened, viewIn(flattened, ProjectionMode::Perspective));
    QVERIFY(drawn == expected);
    QVERIFY(drawn != QImage(drawn.size(), drawn.format()));  // something was drawn
    for (int i = 1; i <= orthographic.NumPoints; ++i) {
        QCOMPARE(Item(orthographic.ScreenPoints, i).X, Item(flattened.ScreenPoints, i).X);
        QCOMPARE(Item(orthographic.ScreenPoints, i).Y, Item(flattened.ScreenPoints, i).Y);
    }
}

void tst_ViewModes::sideBySideHalves_data()
{
    QTest::addColumn<SceneMaker>("scene");
    QTest::addColumn<ProjectionMode>("projection");
    QTest::addColumn<StereoMode>("mode");
    QTest::addColumn<int>("pen");
    QTest::addColumn<int>("width");

    for (const auto &[name, make] :
         {std::pair<const char *, SceneMaker>{"24-cell", turned24Cell}, {"Clifford torus", cliffordTorus}})
        for (const auto &[projectionName, projection] :
             {std::pair{"perspective", ProjectionMode::Perspective},
              std::pair{"stereographic", ProjectionMode::Stereographic}})
            for (const auto &[modeName, mode] :
                 {std::pair{"parallel", StereoMode::Parallel}, std::pair{"cross-eyed", StereoMode::CrossEyed}})
                for (int pen : {1, 4})
                    for (int width : {640, 641})
                        QTest::addRow("%s, %s, %s, pen %d, width %d", name, projectionName, modeName, pen, width)
                            << make << projection << mode << pen << width;
    QTest::newRow("one column") << SceneMaker(turned24Cell) << ProjectionMode::Perspective << StereoMode::Parallel
                                << 1 << 1;
}

// Each half is the view that red/blue draws in red (the left eye's, on the
// left in parallel) or in blue, drawn as on a surface of half the width: its
// lit pixels are those of that channel of the red/blue pair at half the
// width, pixel for pixel. An odd width's last column stays black.
void tst_ViewModes::sideBySideHalves()
{
    QFETCH(SceneMaker, scene);
    QFETCH(ProjectionMode, projection);
    QFETCH(StereoMode, mode);
    QFETCH(int, pen);
    QFETCH(int, width);
    const int height = 400, half = width / 2;
    GlobalVariables sideBySide = scene();
    GlobalVariables redBlue = sideBySide;
    Pictures whole(width, height, pen), halfWidth(std::max(half, 1), height, pen);
    const QImage drawn = whole.draw(sideBySide, viewIn(sideBySide, projection, {true, false, false}, mode));
    const QImage pair = halfWidth.draw(redBlue, viewIn(redBlue, projection, {true, false, false}));
    QCOMPARE(sideBySide.ViewScale, redBlue.ViewScale);

    const QRgb leftChannel = mode == StereoMode::Parallel ? 0xFF0000 : 0x0000FF;
    int litCount = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool drawnLit = lit(drawn.pixel(x, y));
            litCount += drawnLit;
            if (x >= 2 * half) {
                QVERIFY2(!drawnLit, at(x, y).constData());
                continue;
            }
            const QRgb channel = x < half ? leftChannel : (0xFFFFFF & ~0x00FF00 & ~leftChannel);
            const bool expected = (pair.pixel(x % std::max(half, 1), y) & channel) != 0;
            QVERIFY2(drawnLit == expected, (at(x, y) + (drawnLit ? " lit" : " dark")).constData());
        }
    }
    QCOMPARE(litCount > 0, half > 0);
}

// Both halves in the first view's colours, so Color W and Gradient work with
// stereo; the screen positions are the views' own.
void tst_ViewModes::sideBySideColoursAndFlags()
{
    GlobalVariables gv = turned24Cell();
    Pictures pictures(640, 480, 1);
    const QImage plain = pictures.draw(gv, viewIn(gv, ProjectionMode::Perspective, {true, false, false},
                                                  StereoMode::Parallel));
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            QVERIFY2((plain.pixel(x, y) & 0xFFFFFF) == 0 || (plain.pixel(x, y) & 0xFFFFFF) == 0x0000FF,
                     at(x, y).constData());
    const QImage colourW = pictures.draw(gv, viewIn(gv, ProjectionMode::Perspective, {true, true, true},
                                                    StereoMode::CrossEyed));
    bool green = false, inRight = false;
    for (int y = 0; y < colourW.height(); ++y)
        for (int x = 0; x < colourW.width(); ++x) {
            green = green || qGreen(colourW.pixel(x, y)) > 0;
            inRight = inRight || (x >= 320 && qGreen(colourW.pixel(x, y)) > 0);
        }
    QVERIFY(green);
    QVERIFY(inRight);
    // The stored positions are those of the views, in projection units.
    GlobalVariables redBlue = turned24Cell();
    Pictures other(640, 480, 1);
    other.draw(redBlue, viewIn(redBlue, ProjectionMode::Perspective, {true, false, false}));
    for (int i = 1; i <= gv.NumPoints; ++i) {
        QCOMPARE(Item(gv.ScreenPoints, i).X, Item(redBlue.ScreenPoints, i).X);
        QCOMPARE(Item(gv.StereoScreenPoints, i).X, Item(redBlue.StereoScreenPoints, i).X);
    }
}

void tst_ViewModes::stereographicCurves_data()
{
    QTest::addColumn<SceneMaker>("scene");
    QTest::addColumn<double>("zoomZ");
    QTest::newRow("24-cell") << SceneMaker(turned24Cell) << 5.0;
    QTest::newRow("24-cell, Z camera at 9") << SceneMaker(turned24Cell) << 9.0;
    QTest::newRow("Clifford torus") << SceneMaker(cliffordTorus) << 5.0;
}

// Every lit pixel lies near a point of a curve (or of a dot, which ends
// one), and every point of a curve on the surface lies near a lit pixel.
void tst_ViewModes::stereographicCurves()
{
    QFETCH(SceneMaker, scene);
    QFETCH(double, zoomZ);
    GlobalVariables gv = scene();
    gv.ZoomZ = zoomZ;
    const int width = 640, height = 480;
    Pictures pictures(width, height, 1);
    const QImage drawn = pictures.draw(gv, viewIn(gv, ProjectionMode::Stereographic));
    const double scale = gv.ViewScale;

    constexpr double kReach = 1.5;  // half a pixel off the curve, and the rounding to pixels
    std::vector<char> nearCurve(size_t(width) * height, 0);
    std::vector<CurvePoint> onSurface;
    int bentLines = 0;
    long long samplesDrawn = 0, samples = 0;
    for (int l = 1; l <= gv.NumLines; ++l) {
        const Vector4 &line = Item(gv.Lines, l);
        const Vector4 a = *AddVectors(Item(gv.RotatedPoints, int(line.X)), gv.Translation);
        const Vector4 b = *AddVectors(Item(gv.RotatedPoints, int(line.Y)), gv.Translation);
        const CurvePoint start = curvePixel(a, b, 0, zoomZ, scale, width, height);
        const CurvePoint end = curvePixel(a, b, 1, zoomZ, scale, width, height);
        double farthest = 0;
        constexpr int kSamples = 3000;
        samples += kSamples + 1;
        for (int k = 0; k <= kSamples; ++k) {
            const CurvePoint p = curvePixel(a, b, double(k) / kSamples, zoomZ, scale, width, height);
            if (!p.ok || p.inFront != start.inFront)
                break;  // the line ends at the pole, or where it passes the Z camera's plane
            ++samplesDrawn;
            farthest = std::max(farthest, std::abs((end.x - start.x) * (p.y - start.y) -
                                                   (end.y - start.y) * (p.x - start.x)) /
                                              std::max(1e-9, std::hypot(end.x - start.x, end.y - start.y)));
            // Within the surface by more than the reach (a point within half a
            // pixel of its border rounds to a pixel beyond it).
            if (p.x >= kReach && p.x < width - kReach && p.y >= kReach && p.y < height - kReach)
                onSurface.push_back(p);
            for (int y = int(std::floor(p.y - kReach)); y <= int(std::ceil(p.y + kReach)); ++y)
                for (int x = int(std::floor(p.x - kReach)); x <= int(std::ceil(p.x + kReach)); ++x)
                    if (x >= 0 && x < width && y >= 0 && y < height && std::hypot(x - p.x, y - p.y) <= kReach)
                        nearCurve[size_t(y) * width + x] = 1;
        }
        bentLines += farthest > 3;
    }
    QVERIFY2(bentLines > 10, "the lines are curves, not chords");
    QVERIFY(samplesDrawn > samples / 2);
    int litCount = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (lit(drawn.pixel(x, y))) {
                ++litCount;
                QVERIFY2(nearCurve[size_t(y) * width + x], (at(x, y) + " is lit off every curve").constData());
            }
    QVERIFY(litCount > 1000);
    for (const CurvePoint &p : onSurface) {
        bool found = false;
        for (int y = int(std::floor(p.y - kReach)); y <= int(std::ceil(p.y + kReach)) && !found; ++y)
            for (int x = int(std::floor(p.x - kReach)); x <= int(std::ceil(p.x + kReach)) && !found; ++x)
                found = x >= 0 && x < width && y >= 0 && y < height && std::hypot(x - p.x, y - p.y) <= kReach &&
                        lit(drawn.pixel(x, y));
        QVERIFY2(found, qPrintable(QString("no lit pixel near (%1, %2)").arg(p.x).arg(p.y)));
    }
}

// A point at the pole is not drawn, nor its lines; a line whose great
// circle runs through the pole ends there.
void tst_ViewModes::stereographicPoleEndsTheLine()
{
    // A (1, 0, 0, 0) to B (-0.6, 0, 0, 0.8): a quarter turn in XW to the pole,
    // then on to B. C sits at the pole, D within 1e-9 of it.
    GlobalVariables gv = MakeScene({{1, 0, 0, 0}, {-0.6, 0, 0, 0.8}, {0, 0, 0, 1}, {1e-5, 0, 0, 1}},
                                   {{1, 2}, {1, 3}, {3, 4}, {2, 4}});
    RecordingCanvas surface0, surface1;
    FrameRenderer(surface0, surface1).RenderScene(gv, viewIn(gv, ProjectionMode::Stereographic));
    const RecordingCanvas &drawn = gv.DrawBuffer == 0 ? surface0 : surface1;
    const std::vector<CanvasCall> dots = drawn.callsOf(CanvasCall::Kind::Dot);
    QCOMPARE(dots.size(), size_t(2));  // A at x = 320 + 96, B at 320 - 3 * 96
    QCOMPARE(dots[0].x1, 416.0f);
    QCOMPARE(dots[1].x1, 32.0f);
    const std::vector<CanvasCall> segments = drawn.callsOf(CanvasCall::Kind::Segment);
    QVERIFY(segments.size() > 1);
    // From A outwards to the right, and off the surface: nothing reaches B.
    QCOMPARE(segments.front().x1, 416.0f);
    for (size_t k = 0; k < segments.size(); ++k) {
        QVERIFY(segments[k].x2 > segments[k].x1);
        QCOMPARE(segments[k].y1, 240.0f);
        if (k > 0)
            QCOMPARE(segments[k].x1, segments[k - 1].x2);
    }
    QVERIFY(segments.back().x2 > 640 + 64);
    QVERIFY(segments.size() <= size_t(FrameRenderer::kCurvePieces));
}

void tst_ViewModes::stereographicStraightLines_data()
{
    QTest::addColumn<Vector4>("from");
    QTest::addColumn<Vector4>("to");

    QTest::newRow("antipodal") << Vector4{1, 0, 0, 0} << Vector4{-1, 0, 0, 0};
    QTest::newRow("antipodal within 1e-9") << Vector4{0, 1, 0, 0.5} << Vector4{0, -2, 1e-9, -1};
    QTest::newRow("radial") << Vector4{0.5, 0.5, 0, 0} << Vector4{1, 1, 0, 0};
}

// Ends with opposite directions, or the same, are joined by one segment.
void tst_ViewModes::stereographicStraightLines()
{
    QFETCH(Vector4, from);
    QFETCH(Vector4, to);
    GlobalVariables gv = MakeScene({from, to}, {{1, 2}});
    RecordingCanvas surface0, surface1;
    FrameRenderer(surface0, surface1).RenderScene(gv, viewIn(gv, ProjectionMode::Stereographic));
    const RecordingCanvas &drawn = gv.DrawBuffer == 0 ? surface0 : surface1;
    const std::vector<CanvasCall> dots = drawn.callsOf(CanvasCall::Kind::Dot);
    const std::vector<CanvasCall> segments = drawn.callsOf(CanvasCall::Kind::Segment);
    QCOMPARE(dots.size(), size_t(2));
    QCOMPARE(segments.size(), size_t(1));
    QCOMPARE(segments[0].x1, dots[0].x1);
    QCOMPARE(segments[0].y1, dots[0].y1);
    QCOMPARE(segments[0].x2, dots[1].x1);
    QCOMPARE(segments[0].y2, dots[1].y1);
}

// A quarter of the equator (W = 0, on the image plane Z = 0) is a quarter of
// a circle of 2 units, 192 pixels: every vertex of the polyline lies on it,
// every piece within half a pixel of it.
void tst_ViewModes::stereographicPiecesFollowTheArc()
{
    GlobalVariables gv = MakeScene({{2, 0, 0, 0}, {0, 2, 0, 0}}, {{1, 2}});
    RecordingCanvas surface0, surface1;
    FrameRenderer(surface0, surface1).RenderScene(gv, viewIn(gv, ProjectionMode::Stereographic));
    const RecordingCanvas &drawn = gv.DrawBuffer == 0 ? surface0 : surface1;
    const std::vector<CanvasCall> segments = drawn.callsOf(CanvasCall::Kind::Segment);
    // A chord of angle a has the sagitta 192 (1 - cos(a / 2)): half a pixel takes 11 pieces.
    QVERIFY(segments.size() >= 11);
    QVERIFY(segments.size() <= 32);
    for (const CanvasCall &s : segments) {
        QVERIFY(std::abs(std::hypot(s.x2 - 320, s.y2 - 240) - 192) < 1e-3);
        const double middle = std::hypot((s.x1 + s.x2) / 2 - 320, (s.y1 + s.y2) / 2 - 240);
        QVERIFY(192 - middle <= FrameRenderer::kCurveTolerance);
    }
    QCOMPARE(segments.front().x1, 512.0f);
    QCOMPARE(segments.back().y2, 432.0f);
}

// Off the surface by more than 64 pixels a curve stays its chord.
void tst_ViewModes::stereographicCurveOffTheSurface()
{
    GlobalVariables gv = MakeScene({{2, 0, 0, 0}, {0, 2, 0, 0}}, {{1, 2}});
    gv.Translation = MakeVector4(10, 0, 0, 0);
    RecordingCanvas surface0, surface1;
    FrameRenderer(surface0, surface1).RenderScene(gv, viewIn(gv, ProjectionMode::Stereographic));
    const RecordingCanvas &drawn = gv.DrawBuffer == 0 ? surface0 : surface1;
    QCOMPARE(drawn.callsOf(CanvasCall::Kind::Segment).size(), size_t(1));
    // A field of view of a tenth of a degree: pieces along the whole curve
    // would be many more than the budget.
    gv.Translation = Vector4{};
    gv.FieldOfView = 0.1 * kPi / 180;
    FrameRenderer(surface0, surface1).RenderScene(gv, viewIn(gv, ProjectionMode::Stereographic));
    const RecordingCanvas &tight = gv.DrawBuffer == 0 ? surface0 : surface1;
    const size_t pieces = tight.callsOf(CanvasCall::Kind::Segment).size();
    QVERIFY(pieces > 1);
    QVERIFY(pieces <= size_t(FrameRenderer::kCurvePieces));
}

// Pieces in a row beyond one side of the surface (farther than any pen
// reaches) are drawn as one segment: no two segments that follow each other
// lie beyond the same side. The picture is the same.
void tst_ViewModes::stereographicUnseenPiecesAsOne()
{
    GlobalVariables gv = turned24Cell();
    gv.FieldOfView = 20 * kPi / 180;
    RecordingCanvas surface0, surface1;
    FrameRenderer(surface0, surface1).RenderScene(gv, viewIn(gv, ProjectionMode::Stereographic));
    const RecordingCanvas &drawn = gv.DrawBuffer == 0 ? surface0 : surface1;
    const std::vector<CanvasCall> segments = drawn.callsOf(CanvasCall::Kind::Segment);
    constexpr float kUnseen = 16;
    auto sides = [&](const CanvasCall &s) {
        return (s.x1 < -kUnseen && s.x2 < -kUnseen ? 1 : 0) | (s.x1 > 640 + kUnseen && s.x2 > 640 + kUnseen ? 2 : 0) |
               (s.y1 < -kUnseen && s.y2 < -kUnseen ? 4 : 0) | (s.y1 > 480 + kUnseen && s.y2 > 480 + kUnseen ? 8 : 0);
    };
    int unseen = 0;
    for (size_t k = 0; k < segments.size(); ++k) {
        unseen += sides(segments[k]) != 0;
        if (k > 0 && segments[k].x1 == segments[k - 1].x2 && segments[k].y1 == segments[k - 1].y2)
            QVERIFY2((sides(segments[k]) & sides(segments[k - 1])) == 0, qPrintable(QString::number(k)));
    }
    QVERIFY(unseen > 10);  // the field of view leaves much of the scene beyond the surface
}

// In the red/blue pair each view follows its own curve, in its own colour.
void tst_ViewModes::stereographicStereoPair()
{
    GlobalVariables gv = MakeScene({{2, 0, 0, 0}, {0, 2, 0, 0}}, {{1, 2}});
    RecordingCanvas surface0, surface1;
    FrameRenderer(surface0, surface1).RenderScene(gv, viewIn(gv, ProjectionMode::Stereographic, {true, false, false}));
    const RecordingCanvas &drawn = gv.DrawBuffer == 0 ? surface0 : surface1;
    std::vector<CanvasCall> blue, red;
    for (const CanvasCall &s : drawn.callsOf(CanvasCall::Kind::Segment))
        (s.colour == kPureBlue ? blue : red).push_back(s);
    QVERIFY(blue.size() > 1);
    QVERIFY(red.size() > 1);
    QCOMPARE(red.front().colour, kPureRed);
    const std::vector<CanvasCall> dots = drawn.callsOf(CanvasCall::Kind::Dot);
    QCOMPARE(dots.size(), size_t(4));
    // Each polyline runs from its view's first dot to its second.
    QCOMPARE(blue.front().x1, dots[0].x1);
    QCOMPARE(blue.back().x2, dots[2].x1);
    QCOMPARE(red.front().x1, dots[1].x1);
    QCOMPARE(red.back().x2, dots[3].x1);
}

// A cross-section side by side: in each half, in its own colour, as the
// wireframe under it; in the stereographic projection its edges are curves.
void tst_ViewModes::sectionSideBySide()
{
    // The 24-cell with its faces and cells, which the section cuts.
    GlobalVariables gv = sceneOf(*MakeRegularPolytope("24-cell"));
    FillScene(gv, *MakeRegularPolytope("24-cell"));
    ResetRotation(gv);
    QVERIFY(!gv.Faces.empty());
    for (const ProjectionMode projection : {ProjectionMode::Perspective, ProjectionMode::Stereographic}) {
        ViewState view = viewIn(gv, projection, {true, false, false}, StereoMode::CrossEyed);
        view.Section.On = true;
        view.Section.Plane = SectionPlane{3, 0.5};
        view.Section.Style = SectionStyle::Only;
        Pictures pictures(641, 480, 1);
        const QImage drawn = pictures.draw(gv, view);
        int left = 0, right = 0;
        for (int y = 0; y < 480; ++y) {
            QCOMPARE(drawn.pixel(640, y) & 0xFFFFFF, 0u);
            for (int x = 0; x < 640; ++x) {
                const QRgb p = drawn.pixel(x, y) & 0xFFFFFF;
                QVERIFY2(p == 0 || p == kSectionColour, at(x, y).constData());
                (x < 320 ? left : right) += p != 0;
            }
        }
        QVERIFY(left > 100);
        QVERIFY(right > 100);
    }
}

QTEST_GUILESS_MAIN(tst_ViewModes)
#include "tst_view_modes.moc"
