// The vector canvas and its SVG text: whole frames of the renderer compared
// with the calls the raster canvas gets (count, place, colour, view), the
// geometry of dots and segments, clipping, skipped coordinates and modes.

#include "geometry/Item.h"
#include "tests/support/PanelView.h"
#include "render/Renderer.h"
#include "render/pictures/SvgDocument.h"
#include "render/pictures/VectorCanvas.h"
#include "tests/render/SceneBuilder.h"
#include "tests/support/RecordingCanvas.h"

#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

using namespace quadralis;

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One element of the SVG with its attributes.
struct Element {
    QString tag;
    QString namespaceUri;
    std::map<QString, QString> attributes;
    double number(const char *name) const
    {
        const auto it = attributes.find(QString::fromLatin1(name));
        return it == attributes.end() ? std::nan("") : it->second.toDouble();
    }
    QString text(const char *name) const
    {
        const auto it = attributes.find(QString::fromLatin1(name));
        return it == attributes.end() ? QString() : it->second;
    }
};

// The parsed document: the root, the shapes in front of the background and,
// for each view id, its dots group and its lines group.
struct SvgParts {
    QString error;
    Element root;
    std::vector<Element> background;  // shapes outside any view
    std::map<QString, Element> views;
    std::map<QString, std::vector<Element>> dots;
    std::map<QString, std::vector<Element>> lines;
};

SvgParts parse(const std::string &text)
{
    SvgParts parts;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    QString view, group;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (depth == 1)
                view.clear();
            if (depth == 2)
                group.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        Element e;
        e.tag = xml.name().toString();
        e.namespaceUri = xml.namespaceUri().toString();
        for (const QXmlStreamAttribute &a : xml.attributes())
            e.attributes[a.name().toString()] = a.value().toString();
        if (depth == 1)
            parts.root = e;
        else if (depth == 2 && e.tag == "g")
            parts.views[view = e.text("id")] = e;
        else if (depth == 2 && e.tag != "style")
            parts.background.push_back(e);
        else if (depth == 3 && e.tag == "g")
            group = e.text("class");
        else if (depth == 4 && group == "dots")
            parts.dots[view].push_back(e);
        else if (depth == 4 && group == "lines")
            parts.lines[view].push_back(e);
    }
    if (xml.hasError())
        parts.error = xml.errorString();
    return parts;
}

// The shapes of `view` in a group map, none when the view has none.
const std::vector<Element> &shapesOf(const std::map<QString, std::vector<Element>> &groups, const QString &view)
{
    static const std::vector<Element> none;
    const auto it = groups.find(view);
    return it == groups.end() ? none : it->second;
}

QString colourName(Rgb colour)
{
    return QString("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// The brush centre of a canvas coordinate: the pixel's centre in user units,
// half a pixel up and left for even pens.
double centreOf(float v, int pen)
{
    return v + (pen % 2 ? 0.5 : 0.0);
}

// The tesseract, turned a little so that no two dots of the views meet.
GlobalVariables tesseract()
{
    std::vector<Vector4> points;
    std::vector<LineEnds> lines;
    for (int i = 0; i < 16; ++i)
        points.push_back(MakeVector4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, i & 8 ? 1 : -1));
    for (int i = 0; i < 16; ++i)
        for (int bit = 1; bit < 16; bit <<= 1)
            if (!(i & bit))
                lines.push_back({double(i + 1), double((i | bit) + 1)});
    GlobalVariables gv = MakeScene(points, lines);
    for (int k = 1; k <= gv.NumPoints; ++k) {
        Vector4 &p = Item(gv.RotatedPoints, k);
        p = MakeVector4(p.X * 0.9 + p.W * 0.3, p.Y * 0.95 + p.Z * 0.2, p.Z * 0.9 - p.X * 0.25, p.W * 0.8 + p.Y * 0.3);
    }
    return gv;
}

}  // namespace

class tst_VectorCanvas : public QObject {
    Q_OBJECT
private slots:
    void framesMatchTheRasterCalls_data();
    void framesMatchTheRasterCalls();
    void documentFrame();
    void clipping_data();
    void clipping();
    void skipped_data();
    void skipped();
    void modesAndClear();
    void curvedLinesKeepTheirViews();
    void partsPlacedAndCut();
};

void tst_VectorCanvas::framesMatchTheRasterCalls_data()
{
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<bool>("colorW");
    QTest::addColumn<bool>("gradient");
    QTest::addColumn<int>("pen");
    QTest::addColumn<double>("depth");
    QTest::addColumn<bool>("axisPoints");  // points on the Y-W plane: both views meet there

    QTest::newRow("plain") << false << false << false << 1 << 10.0 << false;
    QTest::newRow("stereo") << true << false << false << 1 << 10.0 << false;
    QTest::newRow("stereo, color W and gradient") << true << true << true << 1 << 10.0 << false;
    QTest::newRow("color W, pen 2") << false << true << false << 2 << 10.0 << false;
    QTest::newRow("stereo, color W, pen 3") << true << true << false << 3 << 10.0 << false;
    QTest::newRow("stereo at depth 0: the views coincide") << true << true << false << 1 << 0.0 << false;
    QTest::newRow("stereo: dots of both views meet on the Y-W plane") << true << true << false << 1 << 10.0 << true;
}

// Every dot and segment the renderer draws is one shape, in its view, with
// the raster canvas's colour, placed by the brush rule; dots in drawing
// order, segments the dimmest first.
void tst_VectorCanvas::framesMatchTheRasterCalls()
{
    QFETCH(bool, stereo);
    QFETCH(bool, colorW);
    QFETCH(bool, gradient);
    QFETCH(int, pen);
    QFETCH(double, depth);
    QFETCH(bool, axisPoints);

    GlobalVariables scene =
        axisPoints ? MakeScene({MakeVector4(0, 1, 0, 0), MakeVector4(0, 0, 0, 1.5), MakeVector4(0, -1, 0, -1),
                                MakeVector4(1, 0, 1, 0)},
                               {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 3}})
                   : tesseract();
    scene.StereoDepth = depth;
    const PanelFlags flags{stereo, colorW, gradient};

    GlobalVariables recordedState = scene;
    RecordingCanvas r0, r1;
    r0.SetPenWidth(pen);
    r1.SetPenWidth(pen);
    FrameRenderer(r0, r1).RenderScene(recordedState, PanelView(recordedState, flags));
    const RecordingCanvas &recorded = recordedState.DrawBuffer == 0 ? r0 : r1;

    GlobalVariables vectorState = scene;
    VectorCanvas v0, v1;
    v0.SetPenWidth(pen);
    v1.SetPenWidth(pen);
    FrameRenderer(v0, v1).RenderScene(vectorState, PanelView(vectorState, flags));
    QCOMPARE(vectorState.DrawBuffer, recordedState.DrawBuffer);
    const SvgParts svg = parse(SvgDocument(vectorState.DrawBuffer == 0 ? v0 : v1));
    QVERIFY2(svg.error.isEmpty(), qPrintable(svg.error));

    // Dots: blue ones in the first view, red ones in the second, in order.
    std::map<QString, std::vector<CanvasCall>> dots;
    for (const CanvasCall &c : recorded.callsOf(CanvasCall::Kind::Dot))
        dots[c.colour == kPureRed ? "second-view" : "first-view"].push_back(c);
    QCOMPARE(dots["first-view"].size(), size_t(scene.NumPoints));
    QCOMPARE(dots["second-view"].size(), stereo ? size_t(scene.NumPoints) : size_t(0));
    for (const auto &[view, calls] : dots) {
        const std::vector<Element> &shapes = shapesOf(svg.dots, view);
        QCOMPARE(shapes.size(), calls.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            QCOMPARE(shapes[i].tag, QString("rect"));
            QCOMPARE(shapes[i].text("fill"), colourName(calls[i].colour));
            QCOMPARE(shapes[i].number("width"), double(pen));
            QCOMPARE(shapes[i].number("height"), double(pen));
            QVERIFY(std::fabs(shapes[i].number("x") - (centreOf(calls[i].x1, pen) - pen / 2.0)) < 5e-4);
            QVERIFY(std::fabs(shapes[i].number("y") - (centreOf(calls[i].y1, pen) - pen / 2.0)) < 5e-4);
        }
    }

    // Segments: every line shows in each view, the first view drawn first.
    const std::vector<CanvasCall> segments = recorded.callsOf(CanvasCall::Kind::Segment);
    QCOMPARE(segments.size(), size_t(scene.NumLines) * (stereo ? 2 : 1));
    std::map<QString, std::vector<CanvasCall>> byView;
    for (size_t i = 0; i < segments.size(); ++i)
        byView[stereo && i % 2 ? "second-view" : "first-view"].push_back(segments[i]);
    QCOMPARE(svg.lines.size(), byView.size());
    // Painted dimmest first, which leaves the OR of merge mode as it is.
    auto brightness = [](const CanvasCall &c) {
        const int r = (c.colour >> 16) & 0xFF, g = (c.colour >> 8) & 0xFF, b = c.colour & 0xFF;
        return std::pair(std::max({r, g, b}), r + g + b);
    };
    for (auto &[view, calls] : byView)
        std::stable_sort(calls.begin(), calls.end(),
                         [&](const CanvasCall &a, const CanvasCall &b) { return brightness(a) < brightness(b); });
    for (const auto &[view, calls] : byView) {
        const std::vector<Element> &shapes = shapesOf(svg.lines, view);
        QCOMPARE(shapes.size(), calls.size());
        QCOMPARE(svg.views.at(view).number("stroke-width"), double(pen));
        for (size_t i = 0; i < calls.size(); ++i) {
            const CanvasCall &c = calls[i];
            QCOMPARE(shapes[i].tag, QString("line"));
            QCOMPARE(shapes[i].text("stroke"), colourName(c.colour));
            // The ends, carried on by half a pixel along the major axis.
            const double ax = centreOf(c.x1, pen), ay = centreOf(c.y1, pen);
            const double bx = centreOf(c.x2, pen), by = centreOf(c.y2, pen);
            const double major = std::max(std::fabs(bx - ax), std::fabs(by - ay));
            const double ex = major > 0 ? 0.5 * (bx - ax) / major : 0.5;
            const double ey = major > 0 ? 0.5 * (by - ay) / major : 0;
            QVERIFY(std::fabs(shapes[i].number("x1") - (ax - ex)) < 5e-4);
            QVERIFY(std::fabs(shapes[i].number("y1") - (ay - ey)) < 5e-4);
            QVERIFY(std::fabs(shapes[i].number("x2") - (bx + ex)) < 5e-4);
            QVERIFY(std::fabs(shapes[i].number("y2") - (by + ey)) < 5e-4);
        }
    }
}

// The picture is the surface: its size in user units, a black background,
// the views lightening what is under them.
void tst_VectorCanvas::documentFrame()
{
    VectorCanvas canvas(321, 123);
    canvas.SetMergePen();
    canvas.Dot(10, 10, kPureBlue);
    canvas.Dot(11, 10, kPureRed);
    const std::string text = SvgDocument(canvas);
    const SvgParts svg = parse(text);
    QVERIFY2(svg.error.isEmpty(), qPrintable(svg.error));
    QCOMPARE(svg.root.tag, QString("svg"));
    QCOMPARE(svg.root.namespaceUri, QString("http://www.w3.org/2000/svg"));
    QCOMPARE(svg.root.text("width"), QString("321"));
    QCOMPARE(svg.root.text("height"), QString("123"));
    QCOMPARE(svg.root.text("viewBox"), QString("0 0 321 123"));
    QCOMPARE(svg.background.size(), size_t(1));
    QCOMPARE(svg.background[0].text("fill"), QString("#000000"));
    QCOMPARE(svg.background[0].number("width"), 321.0);
    QCOMPARE(svg.background[0].number("height"), 123.0);
    QCOMPARE(svg.views.size(), size_t(2));
    QVERIFY(text.find(".view, .lines { mix-blend-mode: lighten }") != std::string::npos);
}

void tst_VectorCanvas::clipping_data()
{
    QTest::addColumn<QList<float>>("segment");  // x1 y1 x2 y2 on a 100 x 80 surface
    QTest::addColumn<int>("pen");
    QTest::addColumn<bool>("kept");

    QTest::newRow("inside") << QList<float>{10, 10, 90, 70} << 1 << true;
    QTest::newRow("far left to the centre") << QList<float>{-1e6f, 40, 50, 40} << 1 << true;
    QTest::newRow("from the centre to far off") << QList<float>{50.25f, 40.5f, 3e37f, -1e37f} << 1 << true;
    QTest::newRow("from far off to the centre") << QList<float>{-1e30f, -7e29f, 50.25f, 40.5f} << 2 << true;
    // Both ends beyond 2^62 pixels: left out, as on the raster canvas.
    QTest::newRow("across, both ends beyond reach") << QList<float>{-3e38f, -2e38f, 3e38f, 2e38f} << 3 << false;
    QTest::newRow("across, both ends 1e18 off") << QList<float>{-1e18f, -4e17f, 1e18f, 4e17f} << 1 << true;
    QTest::newRow("across, both ends 4e18 off, pen 2") << QList<float>{4e18f, 1e18f, -4e18f, -1e18f} << 2 << true;
    QTest::newRow("steep, both ends 3e17 off") << QList<float>{-7e15f, -3e17f, 7e15f, 3e17f} << 3 << true;
    QTest::newRow("through a corner region only") << QList<float>{-10, 8, 8, -10} << 2 << true;
    QTest::newRow("wholly above") << QList<float>{-10, -20, 110, -20} << 3 << false;
    QTest::newRow("wholly right, far") << QList<float>{1e9f, 0, 2e9f, 80} << 1 << false;
    QTest::newRow("passes a corner outside") << QList<float>{-50, 10, 10, -50} << 1 << false;
}

// A segment is cut to the surface grown by the pen width, along itself; one
// that cannot reach the surface is left out.
void tst_VectorCanvas::clipping()
{
    QFETCH(QList<float>, segment);
    QFETCH(int, pen);
    QFETCH(bool, kept);
    VectorCanvas canvas(100, 80);
    canvas.SetPenWidth(pen);
    canvas.Segment(segment[0], segment[1], segment[2], segment[3], kPureBlue);
    const std::vector<VectorShape> &shapes = canvas.view(0);
    QCOMPARE(shapes.size(), size_t(kept));
    if (!kept)
        return;
    const VectorShape &s = shapes[0];
    for (double x : {s.x1, s.x2})
        QVERIFY2(x >= -pen - 1e-9 && x <= 100 + pen + 1e-9, qPrintable(QString::number(x)));
    for (double y : {s.y1, s.y2})
        QVERIFY2(y >= -pen - 1e-9 && y <= 80 + pen + 1e-9, qPrintable(QString::number(y)));
    // Both cut ends still lie on the segment: within a millionth of a pixel
    // of it, worked out in long double from its nearer end (which is exact
    // for ends that both lie far off: their coordinates are whole numbers).
    const long double ax = centreOf(segment[0], pen), ay = centreOf(segment[1], pen);
    const long double bx = centreOf(segment[2], pen), by = centreOf(segment[3], pen);
    const bool firstNearer = std::hypot(ax, ay) <= std::hypot(bx, by);
    const long double nx = firstNearer ? ax : bx, ny = firstNearer ? ay : by;
    const long double dx = bx - ax, dy = by - ay;
    for (auto [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}}) {
        const long double off = std::fabs((x - nx) * dy - (y - ny) * dx) / std::hypot(dx, dy);
        QVERIFY2(off < 1e-6L * (1 + std::min<long double>(std::hypot(nx, ny), 1e6L)),
                 qPrintable(QString::number(double(off))));
    }
}

void tst_VectorCanvas::skipped_data()
{
    QTest::addColumn<QList<float>>("values");  // dot: x y; segment: x1 y1 x2 y2; circle: x y r
    QTest::addColumn<int>("shapes");

    QTest::newRow("dot inside") << QList<float>{50, 40} << 1;
    QTest::newRow("dot half off the left") << QList<float>{-0.4f, 40} << 1;
    QTest::newRow("dot beyond the right") << QList<float>{100.6f, 40} << 0;
    QTest::newRow("dot NaN") << QList<float>{kNan, 40} << 0;
    QTest::newRow("dot infinite") << QList<float>{50, kInf} << 0;
    QTest::newRow("segment NaN end") << QList<float>{10, 10, kNan, 20} << 0;
    QTest::newRow("segment infinite end") << QList<float>{10, 10, 20, -kInf} << 0;
    QTest::newRow("segment of no length") << QList<float>{30, 30, 30, 30} << 1;
    QTest::newRow("circle inside") << QList<float>{50, 40, 10} << 1;
    QTest::newRow("circle around the surface") << QList<float>{50, 40, 200} << 1;
    QTest::newRow("circle off the surface") << QList<float>{500, 40, 10} << 0;
    QTest::newRow("circle of negative radius") << QList<float>{50, 40, -3} << 0;
    QTest::newRow("circle beyond 2^20") << QList<float>{50, 40, 2e6f} << 0;
}

// What the raster canvas skips is skipped here too.
void tst_VectorCanvas::skipped()
{
    QFETCH(QList<float>, values);
    QFETCH(int, shapes);
    VectorCanvas canvas(100, 80);
    if (values.size() == 2)
        canvas.Dot(values[0], values[1], kPureBlue);
    else if (values.size() == 3)
        canvas.Circle(values[0], values[1], values[2], kPureBlue);
    else
        canvas.Segment(values[0], values[1], values[2], values[3], kPureBlue);
    QCOMPARE(canvas.view(0).size(), size_t(shapes));
    const SvgParts svg = parse(SvgDocument(canvas));
    QVERIFY(svg.error.isEmpty());
    const size_t written = shapesOf(svg.dots, "first-view").size() + shapesOf(svg.lines, "first-view").size();
    QCOMPARE(written, size_t(shapes));
    if (values.size() == 4 && shapes == 1) {  // no length: one pixel along x, as the raster draws it
        const VectorShape &s = canvas.view(0)[0];
        QCOMPARE(s.x1, 30.0);
        QCOMPARE(s.x2, 31.0);
        QCOMPARE(s.y1, 30.5);
        QCOMPARE(s.y2, 30.5);
    }
}

// Copy pen until SetMergePen; Clear leaves an empty black picture.
void tst_VectorCanvas::modesAndClear()
{
    VectorCanvas canvas(100, 80);
    canvas.Dot(10, 10, kPureBlue);
    canvas.SetMergePen();
    canvas.Dot(20, 10, kPureBlue);
    SvgParts svg = parse(SvgDocument(canvas));
    const std::vector<Element> &dots = shapesOf(svg.dots, "first-view");
    QCOMPARE(dots.size(), size_t(2));
    QCOMPARE(dots[0].text("style"), QString("mix-blend-mode:normal"));
    QCOMPARE(dots[1].text("style"), QString());

    canvas.Clear();
    QVERIFY(canvas.view(0).empty());
    svg = parse(SvgDocument(canvas));
    QVERIFY(svg.views.empty());
    QCOMPARE(svg.background.size(), size_t(1));
}

// The pieces of a curved line go to the view of the dots they start and end
// at, the pieces between them to the view of the piece before.
void tst_VectorCanvas::curvedLinesKeepTheirViews()
{
    GlobalVariables gv = MakeScene({{2, 0, 0, 0}, {0, 2, 0, 0}}, {{1, 2}});
    VectorCanvas surface0(640, 480), surface1(640, 480);
    ViewState view = PanelView(gv, {true, false, false});
    view.ProjectionKind = ProjectionMode::Stereographic;
    FrameRenderer(surface0, surface1, nullptr).RenderScene(gv, view);
    const VectorCanvas &drawn = gv.DrawBuffer == 0 ? surface0 : surface1;
    for (int v = 0; v < 2; ++v) {
        int lines = 0;
        for (const VectorShape &s : drawn.view(v))
            if (s.kind == VectorShape::Kind::Line) {
                ++lines;
                QCOMPARE(s.colour, v == 0 ? kPureBlue : kPureRed);
            }
        QVERIFY(lines > 5);
    }
}

// Side by side each part is a group of its own, placed at its column and
// cut to its columns.
void tst_VectorCanvas::partsPlacedAndCut()
{
    GlobalVariables gv = MakeScene({{1, 0, 0, 0}, {-1, 0, 0, 0}}, {{1, 2}});
    VectorCanvas surface0(641, 480), surface1(641, 480);
    ViewState view = PanelView(gv, {true, false, false});
    view.StereoKind = StereoMode::Parallel;
    FrameRenderer(surface0, surface1, nullptr).RenderScene(gv, view);
    const VectorCanvas &drawn = gv.DrawBuffer == 0 ? surface0 : surface1;
    QVERIFY(drawn.view(0).empty());
    QVERIFY(drawn.view(1).empty());
    const std::vector<VectorCanvas::PlacedPart> parts = drawn.parts();
    QCOMPARE(parts.size(), size_t(2));
    QCOMPARE(parts[0].left, 320);  // the first view on the right
    QCOMPARE(parts[1].left, 0);
    QCOMPARE(parts[0].canvas->width(), 320);
    for (const VectorCanvas::PlacedPart &part : parts) {
        QVERIFY(!part.canvas->view(0).empty());
        for (const VectorShape &s : part.canvas->view(0))
            QCOMPARE(s.colour, kPureBlue);
    }
    const std::string text = SvgDocument(drawn);
    QVERIFY(text.find("<clipPath id=\"first-view-columns\"><rect width=\"320\" height=\"480\"/></clipPath>\n"
                      "<g id=\"first-view\" transform=\"translate(320 0)\" "
                      "clip-path=\"url(#first-view-columns)\">") != std::string::npos);
    QVERIFY(text.find("translate(0 0)\" clip-path=\"url(#second-view-columns)\"") != std::string::npos);
    QXmlStreamReader xml(QString::fromStdString(text));
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

QTEST_GUILESS_MAIN(tst_VectorCanvas)
#include "tst_vector_canvas.moc"
