// The frame renderer on recording canvases: where dots and segments go, their
// colours, the order of the calls, the alternating surfaces and the faults
// the renderer steps over.

#include "tests/support/PanelView.h"
#include "render/Renderer.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/render/SceneBuilder.h"

#include <QLineF>
#include <QPointF>
#include <QTest>

#include <cmath>
#include <limits>

using namespace quadralis;

// The data tables carry their values as QVariant, so each type used in a column or fetched from
// one must be known to Qt's meta-type system.
Q_DECLARE_METATYPE(Vector4)
Q_DECLARE_METATYPE(PanelFlags)

namespace {

// In pixels, an absolute bound for each coordinate. It suits positions near the surface;
// faultyPoints adds a relative bound for a dot thrown billions of pixels away.
constexpr double kTolerance = 1e-3;

// 480 / (tan(pi/4) * 5) with the program's pi.
double startViewScale()
{
    // The tangent is 1, so the result is 480 / 5 = 96 pixels for each projection unit. The
    // expected positions below are built on that number: X = 1 lands at 320 + 96 = 416.
    return 480 / (std::tan(kPi / 4) * 5);
}

QPointF dotAt(const CanvasCall &c) { return QPointF(c.x1, c.y1); }
QLineF segmentOf(const CanvasCall &c) { return QLineF(c.x1, c.y1, c.x2, c.y2); }

// Compares each axis by itself. A coordinate that is not a number fails the test, because every
// comparison with it is false.
bool near(const QPointF &a, const QPointF &b)
{
    return std::fabs(a.x() - b.x()) < kTolerance && std::fabs(a.y() - b.y()) < kTolerance;
}

// The ends are matched in order, so the same segment drawn backwards does not count as near. A
// test that accepts both directions has to ask twice, as crossSection does.
bool near(const QLineF &a, const QLineF &b) { return near(a.p1(), b.p1()) && near(a.p2(), b.p2()); }

// Turns recorded calls into the message of a failed check. Nine significant digits are enough to
// tell any two single precision values apart; the colour is in hexadecimal.
QByteArray describe(const std::vector<CanvasCall> &calls)
{
    QByteArray out;
    for (const CanvasCall &c : calls)
        out += "(" + QByteArray::number(c.x1, 'g', 9) + "," + QByteArray::number(c.y1, 'g', 9) + ")-(" +
               QByteArray::number(c.x2, 'g', 9) + "," + QByteArray::number(c.y2, 'g', 9) + ") #" +
               QByteArray::number(c.colour, 16) + "; ";
    return out;
}

// One renderer with its own pair of surfaces. The surfaces stand before the renderer because
// members are constructed in the order of declaration and the renderer is built from both.
struct Frame {
    RecordingCanvas surface0;
    RecordingCanvas surface1;
    FrameRenderer renderer{surface0, surface1};
    // Picks the surface of the latest frame by DrawBuffer, which RenderScene sets. Call it after
    // RenderScene, with the same gv that was rendered.
    RecordingCanvas &drawn(const GlobalVariables &gv) { return gv.DrawBuffer == 0 ? surface0 : surface1; }
};

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row. Each test builds its own Frame and scene, so
// none relies on what another left behind.
class tst_Renderer : public QObject {
    Q_OBJECT
private slots:
    void viewScale();
    void dotPositions_data();
    void dotPositions();
    void screenPointsStored();
    void stereoDepthZeroCoincides();
    void colorWTable_data();
    void colorWTable();
    void gradientAndRange_data();
    void gradientAndRange();
    void plainColours();
    void crossSection_data();
    void crossSection();
    void alternatingSurfaces();
    void nothingWhileNotLoaded();
    void callOrder();
    void penWidthUntouched();
    void zoomZeroKeepsViewScale_data();
    void zoomZeroKeepsViewScale();
    void faultyPoints_data();
    void faultyPoints();
    void lineEnds_data();
    void lineEnds();
};

void tst_Renderer::viewScale()
{
    Frame f;
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0)});
    f.renderer.RenderScene(gv, PanelView(gv));
    // QCOMPARE on doubles allows a small relative error. The next check ties the result to the
    // plain number 96, so a mistake shared with startViewScale() would still show.
    QCOMPARE(gv.ViewScale, startViewScale());
    QVERIFY(std::fabs(gv.ViewScale - 96) < 1e-12);
    // The scale follows the height of surface 1 only.
    f.surface0.setSize(100, 100);
    // Height 960 gives 960 / 5 = 192, while the 100 of surface 0 would give 20. This second frame
    // is drawn on surface 0, so the scale is taken from surface 1 even when the other one is drawn
    // on.
    f.surface1.setSize(640, 960);
    f.renderer.RenderScene(gv, PanelView(gv));
    QVERIFY(std::fabs(gv.ViewScale - 192) < 1e-12);
}

// The rows expect two perspective stages, first by 5 / (5 + W), then by 5 / (5 + Z), then the
// scale of 96 around the centre (320, 240). Screen Y grows downwards, so positive Y lands below
// the centre.
void tst_Renderer::dotPositions_data()
{
    QTest::addColumn<Vector4>("point");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");  // ignored without stereo

    const QPointF none;
    QTest::newRow("origin at the centre") << MakeVector4(0, 0, 0, 0) << false << QPointF(320, 240) << none;
    QTest::newRow("unit X") << MakeVector4(1, 0, 0, 0) << false << QPointF(416, 240) << none;
    QTest::newRow("unit Y below") << MakeVector4(0, 1, 0, 0) << false << QPointF(320, 336) << none;
    // The factor is 5 / (5 + 5) = 1/2, so X = 1 becomes 48 pixels and the dot lands at 368.
    QTest::newRow("W 5 halves") << MakeVector4(1, 0, 0, 5) << false << QPointF(368, 240) << none;
    QTest::newRow("Z 5 halves") << MakeVector4(1, 0, 5, 0) << false << QPointF(368, 240) << none;
    // The W stage halves X from 2 to 1, but the Z stage divides by 5 + 2 = 7 with the point's own
    // Z. Had Z been halved as well, the divisor would be 6 and the dot would land at 400 instead
    // of 388.57.
    QTest::newRow("unscaled Z divisor") << MakeVector4(2, 0, 2, 5) << false << QPointF(320 + 96.0 * 5 / 7, 240)
                                        << none;
    // The factor is 5 / (5 - 10) = -1: a point behind the eye is not dropped but appears on the
    // opposite side, at 320 - 96 = 224.
    QTest::newRow("behind the W eye mirrored") << MakeVector4(1, 0, 0, -10) << false << QPointF(224, 240) << none;
    QTest::newRow("behind the Z eye mirrored") << MakeVector4(0, 1, -10, 0) << false << QPointF(320, 144) << none;
    // The second view turns X and Z by ten degrees, whose cosine is 0.9848 and sine 0.1736. The
    // divisor keeps the Z from before the turn: here it stays 5, though the turn moves the point
    // off Z = 0.
    QTest::newRow("stereo unit X") << MakeVector4(1, 0, 0, 0) << true << QPointF(416, 240)
                                   << QPointF(320 + 96 * 0.984807753, 240);
    // X becomes minus the sine, then shrinks by 5 / 6 for Z = 1: 320 - 96 * 0.1736 * 5 / 6 =
    // 306.11.
    QTest::newRow("stereo unit Z") << MakeVector4(0, 0, 1, 0) << true << QPointF(320, 240)
                                   << QPointF(320 - 96 * 0.1736481777 * 5 / 6, 240);
    QTest::newRow("stereo keeps Y") << MakeVector4(0, 1, 1, 0) << true << QPointF(320, 240 + 96.0 * 5 / 6)
                                    << QPointF(320 - 96 * 0.1736481777 * 5 / 6, 240 + 96.0 * 5 / 6);
}

void tst_Renderer::dotPositions()
{
    QFETCH(Vector4, point);
    QFETCH(bool, stereo);
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);

    Frame f;
    GlobalVariables gv = MakeScene({point});
    f.renderer.RenderScene(gv, PanelView(gv, {stereo, false, false}));
    const auto dots = f.drawn(gv).callsOf(CanvasCall::Kind::Dot);
    // A failed QCOMPARE leaves the slot at once, so dots[0], and dots[1] in stereo, are sure to
    // exist below.
    QCOMPARE(dots.size(), stereo ? size_t{2} : size_t{1});
    QVERIFY2(near(dotAt(dots[0]), first), describe(dots).constData());
    QCOMPARE(dots[0].colour, kPureBlue);
    if (stereo) {
        QVERIFY2(near(dotAt(dots[1]), second), describe(dots).constData());
        QCOMPARE(dots[1].colour, kPureRed);
    }
    // For three rows the result is also held against a pixel position written out as a number,
    // which does not depend on the formula in the table.
    if (QTest::currentDataTag() == QByteArray("stereo unit X"))
        QVERIFY(std::fabs(dots[1].x1 - 414.54) < 0.01);
    if (QTest::currentDataTag() == QByteArray("stereo unit Z"))
        QVERIFY(std::fabs(dots[1].x1 - 306.11) < 0.01);
    if (QTest::currentDataTag() == QByteArray("unscaled Z divisor"))
        QVERIFY(std::fabs(dots[0].x1 - 388.57) < 0.01);
}

void tst_Renderer::screenPointsStored()
{
    Frame f;
    GlobalVariables gv = MakeScene({MakeVector4(2, 3, 2, 5)});
    f.renderer.RenderScene(gv, PanelView(gv));
    // Projection units, not pixels; without stereo the second array holds the W projection alone.
    QVERIFY(std::fabs(gv.ScreenPoints[1].X - 5.0 / 7) < 1e-12);
    // Y = 3 is halved by the W stage to 1.5, which is the value kept in StereoScreenPoints, and
    // then multiplied by 5 / 7 for Z = 2.
    QVERIFY(std::fabs(gv.ScreenPoints[1].Y - 1.5 * 5 / 7) < 1e-12);
    QCOMPARE(gv.ScreenPoints[1].Z, 0.0);
    QCOMPARE(gv.StereoScreenPoints[1].X, 1.0);
    QCOMPARE(gv.StereoScreenPoints[1].Y, 1.5);
    // Points are numbered from 1. Slot 0 has to stay zero, because a line end of 0 is drawn from
    // it, at the centre; see lineEnds.
    QCOMPARE(gv.ScreenPoints[0], Vector4{});
}

void tst_Renderer::stereoDepthZeroCoincides()
{
    Frame f;
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0), MakeVector4(1, 0.5, 2, 1)}, {{1, 2}});
    // The second point has both X and Z away from zero, so any turn left between the views would
    // move its dot and the line's end.
    gv.StereoDepth = 0;
    f.renderer.RenderScene(gv, PanelView(gv, {true, false, false}));
    const RecordingCanvas &c = f.drawn(gv);
    const auto dots = c.callsOf(CanvasCall::Kind::Dot);
    const auto segments = c.callsOf(CanvasCall::Kind::Segment);
    QCOMPARE(dots.size(), size_t{4});
    QCOMPARE(segments.size(), size_t{2});
    // The two views of a point are recorded one after the other, so dots 0 and 1 belong to point
    // 1, and dots 2 and 3 to point 2. The positions are compared without the pixel tolerance.
    QCOMPARE(dotAt(dots[0]), dotAt(dots[1]));
    QCOMPARE(dotAt(dots[2]), dotAt(dots[3]));
    QCOMPARE(segmentOf(segments[0]), segmentOf(segments[1]));
    // Blue and red joined by OR give magenta, so the pair has to bring both channels; which view
    // brings which is left to plainColours.
    QCOMPARE(dots[0].colour | dots[1].colour, Rgb{0xFF00FF});
    QCOMPARE(segments[0].colour | segments[1].colour, Rgb{0xFF00FF});
}

void tst_Renderer::colorWTable_data()
{
    // The row names give meanW as a share of the 0 to 200 range, for example 85 / 200 = 42.5 %. At
    // meanW 200, c is 55 and the expected red of 165 is 3 * 55.
    QTest::addColumn<double>("meanW");  // with minW 0 and maxW 200, k = 1 and c = 255 - meanW
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    QTest::newRow("0 % blue") << 0.0 << 0 << 0 << 255;
    QTest::newRow("21.25 %") << 42.5 << 0 << 128 << 129;
    QTest::newRow("42.5 % green") << 85.0 << 0 << 255 << 0;
    QTest::newRow("63.75 %") << 127.5 << 128 << 128 << 0;
    QTest::newRow("85 % red") << 170.0 << 255 << 0 << 0;
    QTest::newRow("100 % dark red") << 200.0 << 165 << 0 << 0;
}

void tst_Renderer::colorWTable()
{
    QFETCH(double, meanW);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);

    Frame f;
    // Point 1 and 2 fix the W range; the line joins points 3 and 4, whose mean is meanW.
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0), MakeVector4(0, 0, 0, 200),
                                    MakeVector4(1, 0, 0, meanW - 1), MakeVector4(0, 1, 0, meanW + 1)},
                                   {{3, 4}});
    // At the limits of the range the offsets of 1 would give W = -1 or 201 and widen the range
    // itself. Both ends are therefore set to the limit, which keeps k at 1.
    if (meanW == 0)
        gv.RotatedPoints[3].W = gv.RotatedPoints[4].W = 0;
    if (meanW == 200)
        gv.RotatedPoints[3].W = gv.RotatedPoints[4].W = 200;
    f.renderer.RenderScene(gv, PanelView(gv, {true, true, false}));
    const auto segments = f.drawn(gv).callsOf(CanvasCall::Kind::Segment);
    QCOMPARE(segments.size(), size_t{2});
    QCOMPARE(segments[0].colour, MakeRgb(red, green, blue));
    QCOMPARE(segments[1].colour, MakeRgb(blue, green, red));  // the second view swaps red and blue
}

void tst_Renderer::gradientAndRange_data()
{
    // The rows agree with c = 255 - 200 * (W - minW) / (maxW - minW). With Gradient alone blue is
    // c * c / 255: W = 2 in 0..4 gives c = 155 and blue 94.
    QTest::addColumn<QList<double>>("ws");  // W of points 1..n; the line joins the last point to itself
    QTest::addColumn<bool>("colorW");
    QTest::addColumn<bool>("gradient");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    QTest::newRow("gradient W 0..4 at 4: blue 12") << QList<double>{0, 4} << false << true << 0 << 0 << 12;
    QTest::newRow("gradient W 0..4 at 0: blue 255") << QList<double>{4, 0} << false << true << 0 << 0 << 255;
    QTest::newRow("gradient W 0..4 at 2: c 155") << QList<double>{0, 4, 2} << false << true << 0 << 0 << 94;
    // The lowest W starts from 0, not from the first point. With the true minimum of 2 this point
    // would get c = 255 and full blue.
    QTest::newRow("minW stays 0: W 2..4 at 2 is c 155") << QList<double>{4, 3, 2} << false << true << 0 << 0 << 94;
    // Here the range is empty and the division by it must not happen; the expected colour is the
    // one for c = 255.
    QTest::newRow("all W 0 Color W: c 255 blue") << QList<double>{0, 0} << true << false << 0 << 0 << 255;
    QTest::newRow("all W 0 Gradient: c 255 blue") << QList<double>{0, 0} << false << true << 0 << 0 << 255;
    // With both switches on, the Color W result is scaled by c / 255: c = 127.5 turns 128 into 64.
    // In the next row c = 170 turns green 255 into 170.
    QTest::newRow("both at 63.75 %") << QList<double>{0, 200, 127.5} << true << true << 64 << 64 << 0;
    QTest::newRow("both at 42.5 %: green scaled") << QList<double>{0, 200, 85} << true << true << 0 << 170 << 0;
    QTest::newRow("negative W range") << QList<double>{-4, 0, -4} << false << true << 0 << 0 << 255;
}

void tst_Renderer::gradientAndRange()
{
    QFETCH(QList<double>, ws);
    QFETCH(bool, colorW);
    QFETCH(bool, gradient);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);

    // X counts up with the index, so the points do not share a place.
    std::vector<Vector4> points;
    for (double w : ws)
        points.push_back(MakeVector4(static_cast<double>(points.size()), 0, 0, w));
    // The number of the last point, as points count from 1; line ends are stored as doubles. A
    // line from a point to itself has that point's W as its mean, and it is still expected as one
    // segment.
    const double last = static_cast<double>(ws.size());
    Frame f;
    GlobalVariables gv = MakeScene(points, {{last, last}});
    f.renderer.RenderScene(gv, PanelView(gv, {false, colorW, gradient}));
    const auto segments = f.drawn(gv).callsOf(CanvasCall::Kind::Segment);
    QCOMPARE(segments.size(), size_t{1});
    QCOMPARE(segments[0].colour, MakeRgb(red, green, blue));
}

void tst_Renderer::plainColours()
{
    Frame f;
    // The ends differ in W, yet the colours must stay plain while Color W and Gradient are off.
    // Each line gives its first view, then its second, hence blue at even places and red at odd
    // ones.
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0), MakeVector4(1, 0, 0, 3)}, {{1, 2}, {2, 1}});
    f.renderer.RenderScene(gv, PanelView(gv, {true, false, false}));
    const auto segments = f.drawn(gv).callsOf(CanvasCall::Kind::Segment);
    QCOMPARE(segments.size(), size_t{4});
    for (size_t i = 0; i < segments.size(); ++i)
        QCOMPARE(segments[i].colour, i % 2 == 0 ? kPureBlue : kPureRed);
}

// The cross-section's segments after the wireframe (dimmed) or alone, in its
// own colour, each view's in stereo, the lines' colour at its W with Color W.
void tst_Renderer::crossSection_data()
{
    QTest::addColumn<int>("style");  // 0 over the wireframe, 1 alone
    QTest::addColumn<PanelFlags>("flags");
    QTest::addColumn<QList<uint>>("sectionColours");  // of the section's segments, in order
    QTest::newRow("over the wireframe") << 0 << PanelFlags{} << QList<uint>{kSectionColour};
    QTest::newRow("alone") << 1 << PanelFlags{} << QList<uint>{kSectionColour};
    QTest::newRow("stereo: each view's own") << 0 << PanelFlags{true, false, false} << QList<uint>{kPureBlue, kPureRed};
    // Color W: the lines' rule at the segment's W (0.5 in -1..1: intensity 105).
    const LineChannels at = ComputeLineChannels(255 - 100.0 * 1.5, true, false);
    // The scene's W range is 2 wide, so one unit of W costs 200 / 2 = 100. W = 0.5 lies 1.5 above
    // the lowest W, which leaves 255 - 150 = 105.
    QTest::newRow("Color W: the colour at its depth") << 0 << PanelFlags{false, true, false}
                                                      << QList<uint>{FirstViewColour(at)};
}

void tst_Renderer::crossSection()
{
    QFETCH(int, style);
    QFETCH(PanelFlags, flags);
    QFETCH(QList<uint>, sectionColours);
    Frame f;
    // A square face from W = -1 to W = 1; the hyperplane W = 0.5 crosses it
    // in one segment, from (1, 0, 0, 0.5) to (-1, 0, 0, 0.5).
    GlobalVariables gv = MakeScene({MakeVector4(1, 0, 0, -1), MakeVector4(1, 0, 0, 1), MakeVector4(-1, 0, 0, 1),
                                    MakeVector4(-1, 0, 0, -1)},
                                   {{1, 2}, {2, 3}, {3, 4}, {4, 1}});
    // Faces name their corners by point number, from 1. The section is cut out of faces, so the
    // four lines alone would not do.
    gv.Faces.add({1, 2, 3, 4});
    ViewState view = PanelView(gv, flags);
    view.Section.On = true;
    view.Section.Plane = SectionPlane{3, 0.5};
    view.Section.Style = style == 0 ? SectionStyle::OverWireframe : SectionStyle::Only;
    f.renderer.RenderScene(gv, view);
    const auto segments = f.drawn(gv).callsOf(CanvasCall::Kind::Segment);
    const auto dots = f.drawn(gv).callsOf(CanvasCall::Kind::Dot);
    const size_t views = flags.Stereo ? 2 : 1;
    // The wireframe: dimmed, or not drawn at all.
    QCOMPARE(dots.size(), style == 0 ? 4 * views : 0);
    QCOMPARE(segments.size(), (style == 0 ? 4 * views : 0) + sectionColours.size());
    // Stops before the section's own segments at the end of the list. The bound of 102 is two
    // fifths of 255, and it is checked on the red and blue channels.
    for (size_t i = 0; i + sectionColours.size() < segments.size(); ++i)
        QVERIFY2((segments[i].colour & 0xFF) <= 102 && (segments[i].colour >> 16) <= 102, describe(segments).constData());
    // Then the section's segment, where the projection puts its ends.
    const double scale = startViewScale(), w = 5.0 / 5.5;
    // W = 0.5 gives the factor 5 / 5.5 and Z = 0 the factor 5 / 5, so the ends lie about 87.3
    // pixels left and right of the centre.
    const QLineF expected(320 + scale * w * 5 / 5, 240, 320 - scale * w * 5 / 5, 240);
    for (qsizetype k = 0; k < sectionColours.size(); ++k) {
        const CanvasCall &c = segments[segments.size() - size_t(sectionColours.size()) + size_t(k)];
        QCOMPARE(uint(c.colour), sectionColours[k]);
        // The expected ends hold for the first view; in stereo the second segment is turned, and
        // just its colour is compared.
        if (k == 0) {
            // Which end of the section comes first is not part of the contract, so both directions
            // pass.
            const bool either = near(segmentOf(c), expected) || near(segmentOf(c), QLineF(expected.p2(), expected.p1()));
            QVERIFY2(either, describe(segments).constData());
        }
    }
    // The screen positions stay those of the scene, for the point readout:
    // point 1 at X = 1 * 5 / (5 - 1) after both stages.
    QCOMPARE(gv.ScreenPoints[1].X, 1.25);
    QCOMPARE(gv.ScreenPoints[1].Y, 0.0);
}

void tst_Renderer::alternatingSurfaces()
{
    Frame f;
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0)});
    QCOMPARE(gv.BufferSelect, false);

    // DrawBuffer names the surface of the frame just drawn and BufferSelect the choice for the
    // next one: false leads to surface 1 and turns true, true leads to surface 0 and turns false.
    f.renderer.RenderScene(gv, PanelView(gv));
    QCOMPARE(gv.DrawBuffer, 1);
    QCOMPARE(gv.BufferSelect, true);
    // The other surface gets no call at all, so the finished picture stays untouched while the new
    // one is drawn.
    QVERIFY(f.surface0.calls.empty());
    QCOMPARE(f.surface1.bringToFrontCount, 1);

    f.renderer.RenderScene(gv, PanelView(gv));
    QCOMPARE(gv.DrawBuffer, 0);
    QCOMPARE(gv.BufferSelect, false);
    QCOMPARE(f.surface0.bringToFrontCount, 1);
    QCOMPARE(f.surface1.bringToFrontCount, 1);

    f.renderer.RenderScene(gv, PanelView(gv));
    QCOMPARE(gv.DrawBuffer, 1);
    QCOMPARE(f.surface1.bringToFrontCount, 2);
}

void tst_Renderer::nothingWhileNotLoaded()
{
    Frame f;
    GlobalVariables gv = MakeScene({MakeVector4(1, 0, 0, 0)}, {{1, 1}});
    // One complete frame first, so that the scale and the surface choice hold known values which
    // the skipped frame could disturb.
    f.renderer.RenderScene(gv, PanelView(gv));
    const double scale = gv.ViewScale;
    f.surface0.clearCalls();
    f.surface1.clearCalls();

    gv.FileLoaded = false;
    gv.ZoomZ = 10;  // would change the scale if anything ran
    f.renderer.RenderScene(gv, PanelView(gv, {true, true, true}));
    QVERIFY(f.surface0.calls.empty());
    QVERIFY(f.surface1.calls.empty());
    // Still the values from the first frame: a skipped frame must not switch surfaces, or the next
    // real one would be drawn on the surface in front.
    QCOMPARE(gv.DrawBuffer, 1);
    QCOMPARE(gv.BufferSelect, true);
    QCOMPARE(gv.ViewScale, scale);
}

void tst_Renderer::callOrder()
{
    Frame f;
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0), MakeVector4(1, 0, 0, 0), MakeVector4(0, 1, 0, 0)},
                                   {{1, 2}, {2, 3}, {3, 1}});
    f.renderer.RenderScene(gv, PanelView(gv, {true, false, false}));
    const std::vector<CanvasCall> &calls = f.surface1.calls;
    // Merge pen and clear, three points in two views, three lines in two views, and bringing to
    // the front: 15 calls. The surface is shown last, when the picture is complete.
    QCOMPARE(calls.size(), size_t{2 + 6 + 6 + 1});
    QVERIFY(calls[0].kind == CanvasCall::Kind::MergePen);
    QVERIFY(calls[1].kind == CanvasCall::Kind::Clear);
    for (size_t i = 2; i < 8; ++i)
        QVERIFY(calls[i].kind == CanvasCall::Kind::Dot);
    for (size_t i = 8; i < 14; ++i)
        QVERIFY(calls[i].kind == CanvasCall::Kind::Segment);
    QVERIFY(calls.back().kind == CanvasCall::Kind::BringToFront);
    // Per point: the first view's dot, then the second's.
    QCOMPARE(calls[2].colour, kPureBlue);
    QCOMPARE(calls[3].colour, kPureRed);
    QVERIFY(near(segmentOf(calls[8]), QLineF(320, 240, 416, 240)));
    // Each line takes two places from 8 on, so the third line's first view is at 8 + 2 * 2 = 12.
    // It runs from point 3 to point 1, in the order the line names them.
    QVERIFY(near(segmentOf(calls[12]), QLineF(320, 336, 320, 240)));
}

void tst_Renderer::penWidthUntouched()
{
    Frame f;
    f.surface0.SetPenWidth(3);
    f.surface1.SetPenWidth(3);
    // Forgets the call made by the setup just above, so that any pen width call found later comes
    // from the renderer. The width itself stays in force.
    f.surface1.clearCalls();
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0)}, {{1, 1}});
    f.renderer.RenderScene(gv, PanelView(gv));
    QVERIFY(f.surface1.callsOf(CanvasCall::Kind::PenWidth).empty());
    // Each recorded call carries the pen width at its time, so a change made and undone within the
    // frame would show here too.
    for (const CanvasCall &c : f.surface1.calls)
        QCOMPARE(c.penWidth, 3);
}

void tst_Renderer::zoomZeroKeepsViewScale_data()
{
    // The first two rows make the divisor of the scale zero. In the third it is tiny but not zero,
    // and 480 divided by it overflows to infinity, so a test for zero alone would miss it.
    QTest::addColumn<double>("zoomZ");
    QTest::addColumn<double>("fieldOfView");
    QTest::newRow("ZoomZ 0") << 0.0 << kPi / 2;
    QTest::newRow("field of view 0") << 5.0 << 0.0;
    QTest::newRow("ZoomZ tiny: scale not finite") << 1e-320 << kPi / 2;
}

void tst_Renderer::zoomZeroKeepsViewScale()
{
    QFETCH(double, zoomZ);
    QFETCH(double, fieldOfView);
    Frame f;
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0), MakeVector4(1, 1, 1, 1)}, {{1, 2}});
    f.renderer.RenderScene(gv, PanelView(gv));
    const double before = gv.ViewScale;
    // Changed after a good frame, so there is a usable scale to keep.
    gv.ZoomZ = zoomZ;
    gv.FieldOfView = fieldOfView;
    f.renderer.RenderScene(gv, PanelView(gv, {true, true, true}));
    QCOMPARE(gv.ViewScale, before);
    // The second frame of the test goes to surface 0.
    QCOMPARE(f.surface0.bringToFrontCount, 1);  // the frame still completes
}

void tst_Renderer::faultyPoints_data()
{
    QTest::addColumn<QList<Vector4>>("points");  // lines 1-2, 1-3 and 2-3
    QTest::addColumn<Vector4>("translation");
    QTest::addColumn<QList<QPointF>>("dots");
    QTest::addColumn<QList<QLineF>>("segments");

    const QList<QLineF> onlyTwoThree{QLineF(320, 240, 416, 240)};
    const QList<QPointF> twoDots{QPointF(320, 240), QPointF(416, 240)};
    // Point 1 gets W = 1e308 + 1e308, which is infinite. For the other two the translation cancels
    // their W to exactly 0, so they land at their usual places.
    QTest::newRow("overflow in AddVectors")
        << QList<Vector4>{MakeVector4(0, 0, 0, 1e308), MakeVector4(0, 0, 0, -1e308), MakeVector4(1, 0, 0, -1e308)}
        << MakeVector4(0, 0, 0, 1e308) << twoDots << onlyTwoThree;
    // At the eye the stage multiplies by 999999999 instead of dividing by zero; 1e300 times that
    // exceeds the range of a double.
    QTest::newRow("overflow in the W collapse at the eye")
        << QList<Vector4>{MakeVector4(1e300, 0, 0, -5), MakeVector4(0, 0, 0, 0), MakeVector4(1, 0, 0, 0)}
        << Vector4{} << twoDots << onlyTwoThree;
    // The projection stays finite in double precision, but the canvas takes single precision
    // values, which end near 3.4e38. Testing for infinity before the conversion would not be
    // enough.
    QTest::newRow("at +1e300: beyond single precision")
        << QList<Vector4>{MakeVector4(1e300, 0, 0, 0), MakeVector4(0, 0, 0, 0), MakeVector4(1, 0, 0, 0)}
        << Vector4{} << twoDots << onlyTwoThree;
    QTest::newRow("at -1e300: beyond single precision")
        << QList<Vector4>{MakeVector4(0, -1e300, 0, 0), MakeVector4(0, 0, 0, 0), MakeVector4(1, 0, 0, 0)}
        << Vector4{} << twoDots << onlyTwoThree;
    QTest::newRow("overflow in the Z collapse")
        << QList<Vector4>{MakeVector4(0, 1e300, -5, 0), MakeVector4(0, 0, 0, 0), MakeVector4(1, 0, 0, 0)}
        << Vector4{} << twoDots << onlyTwoThree;
    // At the W eye the factor is 999999999: far off, but a legal float and drawn.
    const double far = 320 + 999999999 * startViewScale();
    // About 9.6e10 pixels to the right. Being far outside the surface is no reason for the
    // renderer to drop a dot or a line.
    QTest::newRow("at the W eye: thrown far off")
        << QList<Vector4>{MakeVector4(1, 0, 0, -5), MakeVector4(0, 0, 0, 0), MakeVector4(1, 0, 0, 0)}
        << Vector4{} << QList<QPointF>{QPointF(far, 240), QPointF(320, 240), QPointF(416, 240)}
        << QList<QLineF>{QLineF(far, 240, 320, 240), QLineF(far, 240, 416, 240), QLineF(320, 240, 416, 240)};
}

void tst_Renderer::faultyPoints()
{
    QFETCH(QList<Vector4>, points);
    QFETCH(Vector4, translation);
    QFETCH(QList<QPointF>, dots);
    QFETCH(QList<QLineF>, segments);

    Frame f;
    GlobalVariables gv = MakeScene(std::vector<Vector4>(points.begin(), points.end()), {{1, 2}, {1, 3}, {2, 3}});
    gv.Translation = translation;
    // Color W and Gradient are on, so the W range and the line colours are also worked out with
    // the faulty points present, though the colours are not compared.
    f.renderer.RenderScene(gv, PanelView(gv, {false, true, true}));
    const auto gotDots = f.drawn(gv).callsOf(CanvasCall::Kind::Dot);
    const auto gotSegments = f.drawn(gv).callsOf(CanvasCall::Kind::Segment);
    QVERIFY2(gotDots.size() == size_t(dots.size()), describe(gotDots).constData());
    QVERIFY2(gotSegments.size() == size_t(segments.size()), describe(gotSegments).constData());
    for (qsizetype i = 0; i < dots.size(); ++i) {
        const QPointF got = dotAt(gotDots[size_t(i)]);
        // Single precision values near 9.6e10 are 8192 apart, so the far dot needs a bound
        // relative to its size; for the others the fixed tolerance dominates.
        QVERIFY2(std::fabs(got.x() - dots[i].x()) <= 1e-6 * std::fabs(dots[i].x()) + kTolerance &&
                     std::fabs(got.y() - dots[i].y()) < kTolerance,
                 describe(gotDots).constData());
    }
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QLineF got = segmentOf(gotSegments[size_t(i)]);
        const QLineF want = segments[i];
        QVERIFY2(std::fabs(got.x1() - want.x1()) <= 1e-6 * std::fabs(want.x1()) + kTolerance &&
                     std::fabs(got.x2() - want.x2()) <= 1e-6 * std::fabs(want.x2()) + kTolerance &&
                     std::fabs(got.y1() - want.y1()) < kTolerance && std::fabs(got.y2() - want.y2()) < kTolerance,
                 describe(gotSegments).constData());
    }
    // The frame is finished and shown once despite the faulty point.
    QCOMPARE(f.drawn(gv).bringToFrontCount, 1);
}

void tst_Renderer::lineEnds_data()
{
    // Line ends are doubles that have to be turned into a point number, and that number is valid
    // from 0 to NumPoints, here 2.
    QTest::addColumn<double>("to");  // the line runs from point 1 (1, 0, 0, 0) of 2 to this number
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QPointF>("end");

    QTest::newRow("to point 0: the zero slot at the centre") << 0.0 << true << QPointF(320, 240);
    QTest::newRow("to point 2") << 2.0 << true << QPointF(320, 336);
    // Halves go to the even neighbour. Rounding them away from zero would give 3 here, above
    // NumPoints, and the line would be lost.
    QTest::newRow("2.5 rounds to even 2") << 2.5 << true << QPointF(320, 336);
    QTest::newRow("1.5 rounds to even 2") << 1.5 << true << QPointF(320, 336);
    QTest::newRow("above NumPoints") << 3.0 << false << QPointF();
    // The range is checked after rounding: 2.6 becomes 3 and is refused, while -0.4 below becomes
    // 0 and is accepted.
    QTest::newRow("2.6 rounds above NumPoints") << 2.6 << false << QPointF();
    QTest::newRow("negative") << -1.0 << false << QPointF();
    QTest::newRow("-0.4 rounds to 0") << -0.4 << true << QPointF(320, 240);
    // Far beyond any integer type, so the limit has to be checked before a conversion to an
    // integer, which would be undefined.
    QTest::newRow("huge") << 1e300 << false << QPointF();
    // Comparisons with this value are false, so a check written as "too small or too large" would
    // let it through.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << QPointF();
}

void tst_Renderer::lineEnds()
{
    QFETCH(double, to);
    QFETCH(bool, drawn);
    QFETCH(QPointF, end);

    Frame f;
    // The second line is sound and runs the other way, from point 2 to point 1, so it can be told
    // from the first and shows that a refused line does not end the drawing.
    GlobalVariables gv = MakeScene({MakeVector4(1, 0, 0, 0), MakeVector4(0, 1, 0, 0)}, {{1, to}, {2, 1}});
    f.renderer.RenderScene(gv, PanelView(gv));
    const auto segments = f.drawn(gv).callsOf(CanvasCall::Kind::Segment);
    QCOMPARE(segments.size(), drawn ? size_t{2} : size_t{1});
    if (drawn)
        QVERIFY2(near(segmentOf(segments[0]), QLineF(QPointF(416, 240), end)), describe(segments).constData());
    QVERIFY(near(segmentOf(segments.back()), QLineF(320, 336, 416, 240)));  // the rest is drawn
}

// Supplies main() with a core application and no GUI, which is enough because the canvases just
// record. The moc file is included since the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_Renderer)
#include "tst_renderer.moc"
