// The raster canvas by its pixels: rounding, brush, OR, clipping against a
// reference stepper, far and broken coordinates, rings, and whole frames of
// the renderer.

#include "tests/support/PanelView.h"
#include "geometry/PixelMapping.h"
#include "render/RasterCanvas.h"
#include "render/Renderer.h"
#include "render/WorkerPool.h"
#include "tests/render/SceneBuilder.h"
#include "tests/support/MemoryLimit.h"

#include <QRect>
#include <QTest>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>

using namespace quadralis;

Q_DECLARE_METATYPE(Vector4)

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

uint32_t at(const RasterCanvas &c, int x, int y) { return c.image().pixel(x, y); }
uint32_t opaque(Rgb colour) { return 0xFF000000u | colour; }

int litCount(const RasterCanvas &c)
{
    int n = 0;
    for (int y = 0; y < c.height(); ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(c.image().constScanLine(y));
        for (int x = 0; x < c.width(); ++x)
            n += row[x] != kBlack;
    }
    return n;
}

QRect litBounds(const RasterCanvas &c)
{
    QRect r;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (at(c, x, y) != kBlack)
                r |= QRect(x, y, 1, 1);
    return r;
}

// The pixels a segment should light, worked out per column (or row) of the
// surface in exact integer arithmetic: round the ends to the nearest pixel,
// step along the major axis, take the nearest minor pixel (ties may go either
// way, so they come back in `ties`), light the brush span across.
struct Expected {
    std::set<std::pair<int, int>> sure;
    std::set<std::pair<int, int>> ties;  // either this pixel or the one before it on the minor axis
};

// The line is measured from its end nearer the surface, so the products stay
// within 128 bits for both ends up to 2^61 pixels off, or one end near the
// surface and the other up to 2^100.
Expected referenceSegment(double x1, double y1, double x2, double y2, int w, int width, int height)
{
    Expected e;
    using Wide = __int128;
    const Wide ax = Wide(std::nearbyint(x1)), ay = Wide(std::nearbyint(y1));
    const Wide bx = Wide(std::nearbyint(x2)), by = Wide(std::nearbyint(y2));
    auto magnitude = [](Wide v) { return v < 0 ? -v : v; };
    const bool xMajor = magnitude(bx - ax) >= magnitude(by - ay);
    Wide a1 = xMajor ? ax : ay, b1 = xMajor ? ay : ax, a2 = xMajor ? bx : by, b2 = xMajor ? by : bx;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const int lo = -(w / 2), hi = lo + w - 1;
    const int majorSize = xMajor ? width : height, minorSize = xMajor ? height : width;
    const Wide da = a2 - a1, db = b2 - b1;
    const bool fromFirst = magnitude(a1) + magnitude(b1) <= magnitude(a2) + magnitude(b2);
    const Wide ar = fromFirst ? a1 : a2, br = fromFirst ? b1 : b2;
    for (long long a = static_cast<long long>(std::max<Wide>(a1, 0)); a <= std::min<Wide>(a2, majorSize - 1); ++a) {
        long long m;
        bool tie = false;
        if (da == 0) {
            m = static_cast<long long>(b1);
        } else {
            // floor(b + 1/2) with b = br + (a - ar) * db / da
            const __int128 num = 2 * (br * da + (a - ar) * db) + da;
            const __int128 den = 2 * da;
            __int128 q = num / den;
            if (num % den != 0 && (num < 0) != (den < 0))
                --q;
            tie = num % den == 0;
            m = static_cast<long long>(q);
        }
        for (long long k = m + lo - (tie ? 1 : 0); k <= m + hi; ++k) {
            if (k < 0 || k >= minorSize)
                continue;
            const auto px = xMajor ? std::make_pair(int(a), int(k)) : std::make_pair(int(k), int(a));
            const bool edge = tie && (k == m + lo - 1 || k == m + hi);
            (edge ? e.ties : e.sure).insert(px);
        }
    }
    return e;
}

// Empty when the canvas shows exactly the expected pixels, else what differs.
QByteArray compareToReference(const RasterCanvas &c, const Expected &e)
{
    for (const auto &p : e.sure)
        if (at(c, p.first, p.second) == kBlack)
            return "missing (" + QByteArray::number(p.first) + "," + QByteArray::number(p.second) + ")";
    int tiesLit = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (at(c, x, y) != kBlack && !e.sure.count({x, y})) {
                if (!e.ties.count({x, y}))
                    return "extra (" + QByteArray::number(x) + "," + QByteArray::number(y) + ")";
                ++tiesLit;
            }
    (void)tiesLit;
    return {};
}

// Draws one white segment of pen width `pen` on the cleared canvas; empty
// when it shows exactly the reference's pixels, else what differs.
QByteArray drawAgainstReference(RasterCanvas &c, float x1, float y1, float x2, float y2, int pen)
{
    c.SetPenWidth(pen);
    c.Clear();
    c.Segment(x1, y1, x2, y2, 0xFFFFFF);
    const QByteArray diff = compareToReference(c, referenceSegment(x1, y1, x2, y2, pen, c.width(), c.height()));
    if (diff.isEmpty())
        return diff;
    return diff + " for (" + QByteArray::number(x1, 'g', 9) + "," + QByteArray::number(y1, 'g', 9) + ")-(" +
           QByteArray::number(x2, 'g', 9) + "," + QByteArray::number(y2, 'g', 9) + ") width " +
           QByteArray::number(pen);
}

struct Frame {
    RasterCanvas surface0{640, 480};
    RasterCanvas surface1{640, 480};
    FrameRenderer renderer{surface0, surface1};
    RasterCanvas &drawn(const GlobalVariables &gv) { return gv.DrawBuffer == 0 ? surface0 : surface1; }
    void setPenWidth(int w)
    {
        surface0.SetPenWidth(w);
        surface1.SetPenWidth(w);
    }
};

}  // namespace

class tst_RasterCanvas : public QObject {
    Q_OBJECT
private slots:
    void sizeAndResize();
    void rounding_data();
    void rounding();
    void copyThenMerge();
    void dotBrush_data();
    void dotBrush();
    void segmentShapes_data();
    void segmentShapes();
    void segmentsMatchReference_data();
    void segmentsMatchReference();
    void bothEndsFarOff_data();
    void bothEndsFarOff();
    void bothEndsBeyondReach();
    void brokenCoordinates_data();
    void brokenCoordinates();
    void ring_data();
    void ring();
    void ringLimits();
    void bringToFrontCallback();
    void copiesOfTheImageStayUntouched();
    void pictureWithoutMemory_data();
    void pictureWithoutMemory();
    void partIsASurfaceOfItsOwn_data();
    void partIsASurfaceOfItsOwn();
    void partsGoWithClear();
    void partLogsWritesOnTheWholeSurface();
    void partLanesOnThreads();

    void frameDots_data();
    void frameDots();
    void stereoDepthZeroIsMagenta();
    void colourByWOnPixels();
    void framesAlternate();
    void noFrameWhileNotLoaded();
    void segmentToAPointAtTheEye();
    void segmentBetweenTwoFarPoints();
    void behindAnEyeAndOverflow_data();
    void behindAnEyeAndOverflow();
    void wideFrame();
};

void tst_RasterCanvas::sizeAndResize()
{
    RasterCanvas c;
    QCOMPARE(c.width(), 640);
    QCOMPARE(c.height(), 480);
    QCOMPARE(c.ScaleWidth(), 640.0f);
    QCOMPARE(c.ScaleHeight(), 480.0f);
    QCOMPARE(c.image().format(), QImage::Format_RGB32);
    QCOMPARE(litCount(c), 0);

    c.Dot(5, 5, 0xFFFFFF);
    c.resize(300, 200);
    QCOMPARE(c.image().size(), QSize(300, 200));
    QCOMPARE(c.ScaleWidth(), 300.0f);
    QCOMPARE(litCount(c), 0);

    c.resize(0, 10);  // an empty surface draws nothing and does not crash
    QCOMPARE(c.ScaleWidth(), 0.0f);
    c.Dot(0, 0, 0xFF);
    c.Segment(0, 0, 10, 10, 0xFF);
    c.Circle(0, 0, 3, 0xFF);
    c.Clear();
    QVERIFY(c.image().isNull());
}

void tst_RasterCanvas::rounding_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QPoint>("pixel");  // (-1, -1): nothing drawn

    QTest::newRow("nearest") << 320.4f << 240.6f << QPoint(320, 241);
    QTest::newRow("half to even down") << 320.5f << 240.5f << QPoint(320, 240);
    QTest::newRow("half to even up") << 321.5f << 239.5f << QPoint(322, 240);
    QTest::newRow("just left of the edge") << -0.4f << 0.0f << QPoint(0, 0);
    QTest::newRow("-0.5 rounds to 0") << -0.5f << 0.0f << QPoint(0, 0);
    QTest::newRow("-0.6 is off") << -0.6f << 0.0f << QPoint(-1, -1);
    QTest::newRow("last pixel") << 639.4f << 479.4f << QPoint(639, 479);
    QTest::newRow("639.5 rounds to 640, off") << 639.5f << 10.0f << QPoint(-1, -1);
    QTest::newRow("far off") << 1e30f << 10.0f << QPoint(-1, -1);
}

void tst_RasterCanvas::rounding()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QPoint, pixel);
    RasterCanvas c;
    c.Dot(x, y, 0x00FF00);
    if (pixel == QPoint(-1, -1)) {
        QCOMPARE(litCount(c), 0);
    } else {
        QCOMPARE(litCount(c), 1);
        QCOMPARE(at(c, pixel.x(), pixel.y()), opaque(0x00FF00));
    }
}

void tst_RasterCanvas::copyThenMerge()
{
    RasterCanvas c(20, 20);
    QVERIFY(!c.mergePen());
    c.Dot(3, 3, kPureRed);
    c.Dot(3, 3, kPureBlue);
    QCOMPARE(at(c, 3, 3), opaque(kPureBlue));  // copy pen replaces

    c.SetMergePen();
    QVERIFY(c.mergePen());
    c.Clear();
    QCOMPARE(at(c, 3, 3), kBlack);
    c.Dot(3, 3, kPureRed);
    c.Dot(3, 3, kPureBlue);
    QCOMPARE(at(c, 3, 3), opaque(0xFF00FF));
    c.Segment(0, 5, 10, 5, 0x00FF00);
    c.Segment(5, 0, 5, 10, 0x0000F0);
    QCOMPARE(at(c, 5, 5), opaque(0x00FFF0));
    QCOMPARE(at(c, 4, 5), opaque(0x00FF00));
    c.Circle(10, 10, 4, 0x010101);
    QCOMPARE(at(c, 14, 10), opaque(0x010101));
}

void tst_RasterCanvas::dotBrush_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("square");  // around (10, 10)

    QTest::newRow("1") << 1 << QRect(10, 10, 1, 1);
    QTest::newRow("2: one more left and up") << 2 << QRect(9, 9, 2, 2);
    QTest::newRow("3 centred") << 3 << QRect(9, 9, 3, 3);
    QTest::newRow("4") << 4 << QRect(8, 8, 4, 4);
    QTest::newRow("10") << 10 << QRect(5, 5, 10, 10);
    QTest::newRow("0 clamps to 1") << 0 << QRect(10, 10, 1, 1);
    QTest::newRow("11 clamps to 10") << 11 << QRect(5, 5, 10, 10);
}

void tst_RasterCanvas::dotBrush()
{
    QFETCH(int, width);
    QFETCH(QRect, square);
    RasterCanvas c(30, 30);
    c.SetPenWidth(width);
    QCOMPARE(c.PenWidth(), square.width());
    c.Dot(10, 10, 0xFF);
    QCOMPARE(litBounds(c), square);
    QCOMPARE(litCount(c), square.width() * square.height());

    // At a corner the square is cut, not moved.
    c.Clear();
    c.Dot(0, 0, 0xFF);
    const int inside = square.width() - square.width() / 2;
    QCOMPARE(litBounds(c), QRect(0, 0, inside, inside));
}

void tst_RasterCanvas::segmentShapes_data()
{
    QTest::addColumn<QLineF>("segment");
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("count");

    QTest::newRow("horizontal, both ends lit") << QLineF(10, 10, 20, 10) << 1 << QRect(10, 10, 11, 1) << 11;
    QTest::newRow("vertical") << QLineF(5, 2, 5, 12) << 1 << QRect(5, 2, 1, 11) << 11;
    QTest::newRow("diagonal") << QLineF(10, 10, 20, 20) << 1 << QRect(10, 10, 11, 11) << 11;
    QTest::newRow("backwards diagonal") << QLineF(20, 10, 10, 20) << 1 << QRect(10, 10, 11, 11) << 11;
    QTest::newRow("one pixel") << QLineF(7, 7, 7.2, 6.9) << 1 << QRect(7, 7, 1, 1) << 1;
    QTest::newRow("width 3 horizontal: flat ends") << QLineF(10, 10, 20, 10) << 3 << QRect(10, 9, 11, 3) << 33;
    QTest::newRow("width 4 vertical") << QLineF(5, 2, 5, 12) << 4 << QRect(3, 2, 4, 11) << 44;
    QTest::newRow("width 2 diagonal") << QLineF(10, 10, 20, 20) << 2 << QRect(10, 9, 11, 12) << 22;
    QTest::newRow("cut at the left edge") << QLineF(-100, 10, 10, 10) << 1 << QRect(0, 10, 11, 1) << 11;
    QTest::newRow("across the whole surface") << QLineF(-1e6, 3, 1e6, 3) << 1 << QRect(0, 3, 40, 1) << 40;
    QTest::newRow("wholly above") << QLineF(0, -5, 39, -5) << 1 << QRect() << 0;
    QTest::newRow("above, brush reaches in") << QLineF(0, -1, 39, -1) << 3 << QRect(0, 0, 40, 1) << 40;
    QTest::newRow("wholly right") << QLineF(50, 0, 60, 30) << 1 << QRect() << 0;
    QTest::newRow("far both ways, misses") << QLineF(-1e9, -1e9, 1e9, -0.9e9) << 1 << QRect() << 0;
}

void tst_RasterCanvas::segmentShapes()
{
    QFETCH(QLineF, segment);
    QFETCH(int, width);
    QFETCH(QRect, bounds);
    QFETCH(int, count);
    RasterCanvas c(40, 30);
    c.SetMergePen();
    c.SetPenWidth(width);
    c.Segment(float(segment.x1()), float(segment.y1()), float(segment.x2()), float(segment.y2()), 0xFF);
    QCOMPARE(litBounds(c), bounds);
    QCOMPARE(litCount(c), count);
    // The same pixels drawn the other way round.
    RasterCanvas back(40, 30);
    back.SetPenWidth(width);
    back.Segment(float(segment.x2()), float(segment.y2()), float(segment.x1()), float(segment.y1()), 0xFF);
    QCOMPARE(back.image(), c.image());
}

void tst_RasterCanvas::segmentsMatchReference_data()
{
    QTest::addColumn<double>("span");  // ends drawn from [-span, size + span]
    QTest::addColumn<double>("far");   // 0, or the distance of the second end
    QTest::addColumn<int>("count");

    QTest::newRow("on the surface") << 0.0 << 0.0 << 400;
    QTest::newRow("around the surface") << 150.0 << 0.0 << 400;
    QTest::newRow("far around") << 1e4 << 0.0 << 200;
    QTest::newRow("one end at 1e9") << 50.0 << 1e9 << 200;
    QTest::newRow("one end at 1e12") << 50.0 << 1e12 << 200;
    QTest::newRow("one end at 1e18") << 50.0 << 1e18 << 200;
    QTest::newRow("one end at 1e25: moved in along the segment") << 50.0 << 1e25 << 200;
    QTest::newRow("one end at 1e29: moved in along the segment") << 50.0 << 1e29 << 200;
}

void tst_RasterCanvas::segmentsMatchReference()
{
    QFETCH(double, span);
    QFETCH(double, far);
    QFETCH(int, count);
    const int width = 97, height = 61;
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> xs(-span, width + span), ys(-span, height + span);
    std::uniform_real_distribution<double> farAngle(0, 2 * kPi);
    std::uniform_int_distribution<int> pens(1, 10);
    RasterCanvas c(width, height);
    c.SetMergePen();
    for (int i = 0; i < count; ++i) {
        const float x1 = float(xs(random)), y1 = float(ys(random));
        float x2 = float(xs(random)), y2 = float(ys(random));
        if (far > 0) {
            const double angle = farAngle(random);
            x2 = float(x1 + far * std::cos(angle));
            y2 = float(y1 + far * std::sin(angle));
        }
        const int pen = i % 3 == 0 ? 1 : pens(random);
        const QByteArray diff = drawAgainstReference(c, x1, y1, x2, y2, pen);
        QVERIFY2(diff.isEmpty(), diff.constData());
    }
}

void tst_RasterCanvas::bothEndsFarOff_data()
{
    QTest::addColumn<double>("far");      // the first end's distance
    QTest::addColumn<int>("shorter");     // the second end lies 2^shorter times nearer, across the origin
    QTest::newRow("1e16 and 1e16") << 1e16 << 0;
    QTest::newRow("1e17 and 1.25e16") << 1e17 << 3;
    QTest::newRow("1e18 and 1e18") << 1e18 << 0;
    QTest::newRow("2e18 and 1.25e17") << 2e18 << 4;
    QTest::newRow("1e12 and 1e12") << 1e12 << 0;
}

// Segments whose ends both lie far off and whose line crosses the surface
// (through the origin, which scaling a float by a power of two keeps exactly
// on the line) light exactly the pixels of the line between their ends.
void tst_RasterCanvas::bothEndsFarOff()
{
    QFETCH(double, far);
    QFETCH(int, shorter);
    const int width = 97, height = 61;
    std::mt19937 random(777);
    std::uniform_real_distribution<double> angles(0.01, kPi / 2 - 0.01);
    std::uniform_int_distribution<int> pens(1, 10);
    RasterCanvas c(width, height);
    c.SetMergePen();
    for (int i = 0; i < 100; ++i) {
        const double angle = angles(random);
        const float x1 = float(far * std::cos(angle)), y1 = float(far * std::sin(angle));
        const float x2 = std::ldexp(-x1, -shorter), y2 = std::ldexp(-y1, -shorter);
        const int pen = i % 3 == 0 ? 1 : pens(random);
        QVERIFY(!referenceSegment(x1, y1, x2, y2, pen, width, height).sure.empty());  // it crosses the surface
        const QByteArray diff = drawAgainstReference(c, x1, y1, x2, y2, pen);
        QVERIFY2(diff.isEmpty(), diff.constData());
    }
}

// Beyond 2^62 pixels with the other end also far off (beyond 2^40) there is
// no placing the segment to a pixel with the arithmetic at hand: nothing is
// drawn, rather than a line in the wrong place.
void tst_RasterCanvas::bothEndsBeyondReach()
{
    RasterCanvas c(97, 61);
    c.SetMergePen();
    c.Segment(1e19f, 4e18f, -5e18f, -2e18f, 0xFFFFFF);
    c.Segment(-1e30f, 30, 1e13f, 30, 0xFFFFFF);
    QCOMPARE(litCount(c), 0);
    // With the other end near, the far end is moved in and the segment drawn.
    c.Segment(-1e30f, 30, 10, 30, 0xFFFFFF);
    QCOMPARE(litCount(c), 11);
}

void tst_RasterCanvas::brokenCoordinates_data()
{
    QTest::addColumn<float>("bad");
    QTest::addColumn<bool>("legal");  // a finite float: the near end of a segment to it is drawn
    QTest::newRow("NaN") << kNan << false;
    QTest::newRow("+inf") << kInf << false;
    QTest::newRow("-inf") << -kInf << false;
    QTest::newRow("float max") << std::numeric_limits<float>::max() << true;
    QTest::newRow("-float max") << -std::numeric_limits<float>::max() << true;
}

void tst_RasterCanvas::brokenCoordinates()
{
    QFETCH(float, bad);
    QFETCH(bool, legal);
    RasterCanvas c(40, 30);
    c.SetPenWidth(3);
    c.Dot(bad, 5, 0xFF);
    c.Dot(5, bad, 0xFF);
    c.Circle(bad, 5, 3, 0xFF);
    c.Circle(5, bad, 3, 0xFF);
    c.Circle(10, 10, bad, 0xFF);
    QCOMPARE(litCount(c), 0);
    c.Segment(bad, 5, 10, 10, 0xFF);
    c.Segment(10, 20, 5, bad, 0xFF);
    if (legal) {
        QVERIFY(at(c, 10, 10) != kBlack);
        QVERIFY(at(c, 10, 20) != kBlack);
    } else {
        QCOMPARE(litCount(c), 0);
    }
}

void tst_RasterCanvas::ring_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("radius");
    QTest::newRow("radius 7") << 1 << 7.0f;
    QTest::newRow("radius 7 width 3") << 3 << 7.0f;
    QTest::newRow("radius 6.6 rounds to 7") << 1 << 6.6f;
    QTest::newRow("radius 20") << 1 << 20.0f;
    QTest::newRow("radius 0: one pixel") << 1 << 0.0f;
}

void tst_RasterCanvas::ring()
{
    QFETCH(int, width);
    QFETCH(float, radius);
    RasterCanvas c(60, 60);
    c.SetMergePen();
    c.SetPenWidth(width);
    c.Circle(30, 30, radius, kPureBlue);
    const int r = int(std::nearbyint(radius));
    const double slack = 0.5 + width / 2.0 * std::sqrt(2.0);
    int lit = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            if (at(c, x, y) == kBlack)
                continue;
            ++lit;
            QCOMPARE(at(c, x, y), opaque(kPureBlue));
            const double d = std::hypot(x - 30, y - 30);
            QVERIFY2(std::fabs(d - r) <= slack, qPrintable(QString("(%1,%2)").arg(x).arg(y)));
        }
    for (const QPoint p : {QPoint(30 + r, 30), QPoint(30 - r, 30), QPoint(30, 30 + r), QPoint(30, 30 - r)})
        QVERIFY(at(c, p.x(), p.y()) != kBlack);
    if (r > width)
        QCOMPARE(at(c, 30, 30), kBlack);  // a ring, not a disc
    if (width == 3)
        QVERIFY(at(c, 31 + r, 30) != kBlack && at(c, 29 + r, 30) != kBlack && at(c, 32 + r, 30) == kBlack);
    QVERIFY(r == 0 ? lit == 1 : lit >= 5 * r);  // about 8 r / sqrt 2 pixels
}

void tst_RasterCanvas::ringLimits()
{
    RasterCanvas c(60, 60);
    c.Circle(30, 30, -3, 0xFF);
    c.Circle(30, 30, 1e8f, 0xFF);  // beyond the largest radius drawn
    c.Circle(-200, 30, 7, 0xFF);
    QCOMPARE(litCount(c), 0);
    c.Circle(-5, 30, 7, 0xFF);  // partly on the surface
    QVERIFY(at(c, 2, 30) != kBlack);
    QCOMPARE(at(c, 0, 30), kBlack);
}

void tst_RasterCanvas::bringToFrontCallback()
{
    RasterCanvas c(4, 4);
    c.BringToFront();  // no callback: nothing happens
    int raised = 0;
    c.setBringToFront([&raised] { ++raised; });
    c.BringToFront();
    c.BringToFront();
    QCOMPARE(raised, 2);
}

void tst_RasterCanvas::copiesOfTheImageStayUntouched()
{
    RasterCanvas c(10, 10);
    const QImage shown = c.image();
    c.Dot(5, 5, 0xFFFFFF);
    c.Segment(0, 0, 9, 9, 0xFFFFFF);
    QCOMPARE(shown.pixel(5, 5), kBlack);
    QCOMPARE(at(c, 5, 5), opaque(0xFFFFFF));
}

// Memory for the picture that cannot be had: the canvas says so, draws
// nothing and does not crash, and a copy of its picture held elsewhere stays.
void tst_RasterCanvas::pictureWithoutMemory_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qint64>("headroom");
    QTest::addColumn<bool>("holdCopy");
    QTest::newRow("8192x8192 made in 64 MiB") << 8192 << (qint64(64) << 20) << false;
    QTest::newRow("4096x4096 drawn on while shown, in 96 MiB") << 4096 << (qint64(96) << 20) << true;
}

void tst_RasterCanvas::pictureWithoutMemory()
{
    QFETCH(int, side);
    QFETCH(qint64, headroom);
    QFETCH(bool, holdCopy);
    if (kAddressSanitizer || kThreadSanitizer)
        QSKIP("a sanitizer's shadow memory cannot run under an address-space limit");
    const ChildOutcome child = RunWithAddressSpaceHeadroom(headroom, [&] {
        RasterCanvas c(side, side);
        std::string report = c.failed() ? "failed at once" : "made";
        const QImage shown = holdCopy ? c.image() : QImage();
        c.SetMergePen();
        c.Clear();
        c.Dot(5, 5, 0xFFFFFF);
        c.Segment(0, 0, float(side), float(side), 0xFF);
        c.Circle(100, 100, 50, 0xFF00);
        c.openLanes(2, nullptr);
        c.laneDot(0, 7, 7, 0xFF);
        c.laneSegment(1, 0, 9, 900, 9, 0xFF);
        c.BringToFront();
        report += c.failed() ? ", failed" : ", drawn";
        report += c.image().isNull() ? ", no picture" : ", a picture";
        if (holdCopy)
            report += shown.pixel(5, 5) == kBlack ? ", copy untouched" : ", copy drawn into";
        return report;
    });
    QVERIFY2(child.exited, "the canvas crashed");
    QCOMPARE(child.exitCode, 0);
    QCOMPARE(child.report, holdCopy ? QByteArray("made, failed, no picture, copy untouched")
                                    : QByteArray("failed at once, failed, no picture"));
}

// Whole frames.

void tst_RasterCanvas::partIsASurfaceOfItsOwn_data()
{
    QTest::addColumn<int>("pen");
    QTest::addColumn<int>("left");
    for (int pen : {1, 2, 5})
        for (int left : {0, 31, 64})
            QTest::addRow("pen %d, left %d", pen, left) << pen << left;
}

// What a part draws is what a surface of its size draws, in its columns of
// the picture and nowhere else: segments and dots cut at its edges.
void tst_RasterCanvas::partIsASurfaceOfItsOwn()
{
    QFETCH(int, pen);
    QFETCH(int, left);
    const int width = 37, height = 50;
    RasterCanvas whole(128, height), alone(width, height);
    whole.SetPenWidth(pen);
    alone.SetPenWidth(pen);
    whole.SetMergePen();
    alone.SetMergePen();
    whole.Dot(3, 3, kPureRed);  // drawn on the picture itself, beside the part
    Canvas &part = whole.Part(1, left, width);
    QCOMPARE(part.ScaleWidth(), float(width));
    QCOMPARE(part.ScaleHeight(), float(height));
    QCOMPARE(part.PenWidth(), pen);
    QVERIFY(&whole.Part(1, left, width) == &part);  // the same part until the next Clear
    for (Canvas *c : {&part, static_cast<Canvas *>(&alone)}) {
        c->Segment(-10, 5, 60, 44, kPureBlue);
        c->Segment(18.5f, -3, 18.5f, 70, kPureBlue);
        c->Dot(0, 25, kPureBlue);
        c->Dot(36, 25, kPureBlue);
        c->Circle(18, 25, 20, kPureBlue);
    }
    whole.BringToFront();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const bool inPart = x >= left && x < left + width;
            uint32_t expected = inPart ? at(alone, x - left, y) : kBlack;
            if (x >= 3 - pen / 2 && x <= 3 - pen / 2 + pen - 1 && y >= 3 - pen / 2 && y <= 3 - pen / 2 + pen - 1)
                expected |= opaque(kPureRed);
            QVERIFY2(at(whole, x, y) == expected, qPrintable(QString("(%1,%2)").arg(x).arg(y)));
        }
    QVERIFY(litCount(alone) > 100);
}

// The write log of a part holds the whole surface's addresses, in the order
// written, as the surface's own log does.
void tst_RasterCanvas::partLogsWritesOnTheWholeSurface()
{
    RasterCanvas canvas(40, 10);
    canvas.SetMergePen();
    std::vector<uint32_t> log;
    canvas.setWriteLog(&log);
    canvas.Dot(2, 1, kPureRed);
    auto &part = static_cast<RasterCanvas &>(canvas.Part(1, 20, 20));
    part.setWriteLog(&log);
    part.Dot(3, 4, kPureBlue);
    part.Segment(0, 7, 2, 7, kPureBlue);
    canvas.BringToFront();
    QCOMPARE(log, (std::vector<uint32_t>{1 * 40 + 2, 4 * 40 + 23, 7 * 40 + 20, 7 * 40 + 21, 7 * 40 + 22}));
    QCOMPARE(at(canvas, 23, 4), opaque(kPureBlue));
}

// The owner's Clear takes the parts' drawing with it; a part handed out
// again starts black, and one with other columns too.
void tst_RasterCanvas::partsGoWithClear()
{
    RasterCanvas canvas(100, 40);
    canvas.SetMergePen();
    canvas.Part(0, 0, 50).Segment(0, 10, 49, 10, kPureBlue);
    canvas.Part(1, 50, 50).Segment(0, 20, 49, 20, kPureBlue);
    canvas.BringToFront();
    QCOMPARE(litCount(canvas), 100);
    QCOMPARE(at(canvas, 50, 20), opaque(kPureBlue));
    canvas.Clear();
    canvas.Part(0, 0, 50).Dot(5, 5, kPureRed);
    canvas.BringToFront();
    QCOMPARE(litCount(canvas), 1);
    // Other columns for the same part: what it drew there goes.
    canvas.Part(0, 10, 20).Dot(0, 0, kPureBlue);
    canvas.BringToFront();
    QCOMPARE(litCount(canvas), 1);
    QCOMPARE(at(canvas, 10, 0), opaque(kPureBlue));
    QCOMPARE(at(canvas, 5, 5), kBlack);
    // A part of no columns draws nothing.
    canvas.Part(1, 100, 7).Dot(0, 0, kPureRed);
    canvas.BringToFront();
    QCOMPARE(litCount(canvas), 1);

    // What was drawn across the whole picture goes, whether the parts take
    // over the pending clear in their columns (side by side, one column
    // beside them) or a part in the middle of it has it done at once; and
    // with lanes, whose bands do a part's share.
    WorkerPool pool(3);
    for (const bool lanes : {false, true}) {
        RasterCanvas wide(101, 40);
        wide.SetMergePen();
        for (const auto &[left, width] : {std::pair(0, 50), std::pair(30, 20)}) {
            wide.Segment(0, 5, 100, 35, kPureBlue);
            wide.Segment(100, 0, 100, 39, kPureRed);
            wide.BringToFront();
            QVERIFY(litCount(wide) > 100);
            wide.Clear();
            Canvas &part = wide.Part(0, left, width);
            Canvas &other = wide.Part(1, 50, 50);
            if (lanes) {
                dynamic_cast<CanvasLanes &>(part).openLanes(2, &pool);
                dynamic_cast<CanvasLanes &>(part).laneDot(1, 3, 3, kPureRed);
            } else {
                part.Dot(3, 3, kPureRed);
            }
            other.Dot(0, 0, kPureBlue);
            wide.BringToFront();
            QCOMPARE(litCount(wide), 2);
            QCOMPARE(at(wide, left + 3, 3), opaque(kPureRed));
            QCOMPARE(at(wide, 50, 0), opaque(kPureBlue));
            wide.Clear();
        }
    }
}

// A part's lanes are drawn at its owner's BringToFront, in bands on the
// pool's threads, as the same dots and segments drawn at once.
void tst_RasterCanvas::partLanesOnThreads()
{
    WorkerPool pool(4);
    RasterCanvas laned(301, 200), direct(301, 200);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(-50, 200), y(-50, 250);
    for (int frame = 0; frame < 2; ++frame) {
        for (RasterCanvas *c : {&laned, &direct}) {
            c->SetMergePen();
            c->Clear();
        }
        CanvasLanes *lanes[2];
        for (int p = 0; p < 2; ++p) {
            lanes[p] = dynamic_cast<CanvasLanes *>(&laned.Part(p, p * 150, 150));
            QVERIFY(lanes[p]);
            lanes[p]->openLanes(3, &pool);
        }
        for (int k = 0; k < 3000; ++k) {
            const int p = k % 2;
            const float x1 = x(random), y1 = y(random), x2 = x(random), y2 = y(random);
            lanes[p]->laneSegment(k % 3, x1, y1, x2, y2, k % 5 ? kPureBlue : kPureRed);
            direct.Part(p, p * 150, 150).Segment(x1, y1, x2, y2, k % 5 ? kPureBlue : kPureRed);
        }
        laned.BringToFront();
        direct.BringToFront();
        QVERIFY(laned.image() == direct.image());
        for (int row = 0; row < 200; ++row)
            QCOMPARE(at(laned, 300, row), kBlack);  // the odd width's last column
    }
}

void tst_RasterCanvas::frameDots_data()
{
    QTest::addColumn<Vector4>("point");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<QPoint>("blue");
    QTest::addColumn<QPoint>("red");  // (-1, -1): none

    const QPoint none(-1, -1);
    QTest::newRow("centre") << MakeVector4(0, 0, 0, 0) << false << QPoint(320, 240) << none;
    QTest::newRow("unit X") << MakeVector4(1, 0, 0, 0) << false << QPoint(416, 240) << none;
    QTest::newRow("unit Y") << MakeVector4(0, 1, 0, 0) << false << QPoint(320, 336) << none;
    QTest::newRow("factor 0.5 by W") << MakeVector4(1, 0, 0, 5) << false << QPoint(368, 240) << none;
    QTest::newRow("factor 0.5 by Z") << MakeVector4(1, 0, 5, 0) << false << QPoint(368, 240) << none;
    QTest::newRow("388.57") << MakeVector4(2, 0, 2, 5) << false << QPoint(389, 240) << none;
    QTest::newRow("stereo 414.54") << MakeVector4(1, 0, 0, 0) << true << QPoint(416, 240) << QPoint(415, 240);
    QTest::newRow("stereo 306.11") << MakeVector4(0, 0, 1, 0) << true << QPoint(320, 240) << QPoint(306, 240);
}

void tst_RasterCanvas::frameDots()
{
    QFETCH(Vector4, point);
    QFETCH(bool, stereo);
    QFETCH(QPoint, blue);
    QFETCH(QPoint, red);
    Frame f;
    GlobalVariables gv = MakeScene({point});
    f.renderer.RenderScene(gv, PanelView(gv, {stereo, false, false}));
    const RasterCanvas &c = f.drawn(gv);
    QCOMPARE(at(c, blue.x(), blue.y()), opaque(kPureBlue));
    if (red != QPoint(-1, -1))
        QCOMPARE(at(c, red.x(), red.y()), opaque(kPureRed));
    QCOMPARE(litCount(c), red == QPoint(-1, -1) ? 1 : 2);
}

void tst_RasterCanvas::stereoDepthZeroIsMagenta()
{
    Frame f;
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0), MakeVector4(1, 0, 0, 0), MakeVector4(0, 1, 1, 1)},
                                   {{1, 2}, {2, 3}});
    gv.StereoDepth = 0;
    f.renderer.RenderScene(gv, PanelView(gv, {true, false, false}));
    const RasterCanvas &c = f.drawn(gv);
    int lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (at(c, x, y) != kBlack) {
                ++lit;
                QCOMPARE(at(c, x, y), opaque(0xFF00FF));
            }
    QVERIFY(lit > 97);  // the 97 pixels of the first segment and more
    for (int x = 320; x <= 416; ++x)
        QCOMPARE(at(c, x, 240), opaque(0xFF00FF));
}

void tst_RasterCanvas::colourByWOnPixels()
{
    Frame f;
    // W from 0 to 4, Gradient alone: the line at W 4 is blue 12, the dots stay pure blue.
    GlobalVariables gv = MakeScene({MakeVector4(-1, -1, 0, 0), MakeVector4(0, 0, 0, 4), MakeVector4(1, 0, 0, 4)},
                                   {{2, 3}});
    f.renderer.RenderScene(gv, PanelView(gv, {false, false, true}));
    const RasterCanvas &c = f.drawn(gv);
    QCOMPARE(at(c, 331, 240), opaque(MakeRgb(0, 0, 12)));
    QCOMPARE(at(c, 352, 240), opaque(MakeRgb(0, 0, 12)));
    // The dots at both ends go first; the line ORs over them and 255 | 12 stays 255.
    QCOMPARE(at(c, 320, 240), opaque(kPureBlue));
    QCOMPARE(at(c, 373, 240), opaque(kPureBlue));
    QCOMPARE(at(c, 224, 144), opaque(kPureBlue));
}

void tst_RasterCanvas::framesAlternate()
{
    Frame f;
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0)});
    f.renderer.RenderScene(gv, PanelView(gv));
    QCOMPARE(at(f.surface1, 320, 240), opaque(kPureBlue));
    QCOMPARE(litCount(f.surface0), 0);
    gv.RotatedPoints[1] = MakeVector4(1, 0, 0, 0);
    f.renderer.RenderScene(gv, PanelView(gv));
    QCOMPARE(at(f.surface0, 416, 240), opaque(kPureBlue));
    QCOMPARE(litCount(f.surface0), 1);
    QCOMPARE(at(f.surface1, 320, 240), opaque(kPureBlue));  // the previous frame is left alone
    gv.RotatedPoints[1] = MakeVector4(0, 1, 0, 0);
    f.renderer.RenderScene(gv, PanelView(gv));
    QCOMPARE(litCount(f.surface1), 1);  // cleared before drawing
    QCOMPARE(at(f.surface1, 320, 336), opaque(kPureBlue));
}

void tst_RasterCanvas::noFrameWhileNotLoaded()
{
    Frame f;
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0)});
    f.renderer.RenderScene(gv, PanelView(gv));
    gv.FileLoaded = false;
    gv.RotatedPoints[1] = MakeVector4(1, 0, 0, 0);
    f.renderer.RenderScene(gv, PanelView(gv));
    QCOMPARE(litCount(f.surface0), 0);
    QCOMPARE(at(f.surface1, 320, 240), opaque(kPureBlue));
    QCOMPARE(litCount(f.surface1), 1);
}

void tst_RasterCanvas::segmentToAPointAtTheEye()
{
    // Point 2 sits at the W eye: factor 999999999 puts it about 1e11 pixels off.
    // The segment to it runs from the centre with slope 1/3 off the right edge.
    Frame f;
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0), MakeVector4(1, 1.0 / 3, 0, -5)}, {{1, 2}});
    f.renderer.RenderScene(gv, PanelView(gv));
    const RasterCanvas &c = f.drawn(gv);
    for (int x = 320; x < 640; ++x) {
        const int y = 240 + int(std::nearbyint((x - 320) / 3.0));
        QVERIFY2(at(c, x, y) == opaque(kPureBlue), qPrintable(QString("(%1,%2)").arg(x).arg(y)));
    }
    QCOMPARE(litCount(c), 320);
}

// Two points 1e17 units off on either side of the centre, whose segment
// crosses a 200 x 150 surface: it lies exactly on the line between the
// single-precision ends the renderer hands the canvas.
void tst_RasterCanvas::segmentBetweenTwoFarPoints()
{
    RasterCanvas surface0(200, 150), surface1(200, 150);
    FrameRenderer renderer(surface0, surface1, nullptr);
    GlobalVariables gv = MakeScene({MakeVector4(1e17, 4e16, 0, 0), MakeVector4(-1e17, -4e16, 0, 0)}, {{1, 2}});
    renderer.RenderScene(gv, PanelView(gv));
    const RasterCanvas &c = gv.DrawBuffer == 0 ? surface0 : surface1;
    float ends[4] = {};
    const PixelMapping pixels = MapToSurface(200, 150, gv.ViewScale);
    QVERIFY(pixels.ToPixel(gv.ScreenPoints[1].X, gv.ScreenPoints[1].Y, ends[0], ends[1]));
    QVERIFY(pixels.ToPixel(gv.ScreenPoints[2].X, gv.ScreenPoints[2].Y, ends[2], ends[3]));
    const Expected expected = referenceSegment(ends[0], ends[1], ends[2], ends[3], 1, 200, 150);
    QVERIFY(expected.sure.size() >= 150);
    const QByteArray diff = compareToReference(c, expected);
    QVERIFY2(diff.isEmpty(), diff.constData());
}

void tst_RasterCanvas::behindAnEyeAndOverflow_data()
{
    QTest::addColumn<Vector4>("bad");  // point 1; lines 1-2, 1-3 and 2-3
    QTest::addColumn<QPoint>("mirrored");  // where it lands, (-1, -1): not drawn

    QTest::newRow("behind the W eye") << MakeVector4(1, 0, 0, -10) << QPoint(224, 240);
    QTest::newRow("behind the Z eye") << MakeVector4(0, 1, -10, 0) << QPoint(320, 144);
    QTest::newRow("+1e300") << MakeVector4(1e300, 0, 0, 0) << QPoint(-1, -1);
    QTest::newRow("-1e300") << MakeVector4(0, -1e300, 0, 0) << QPoint(-1, -1);
    QTest::newRow("1e300 at the eye overflows") << MakeVector4(1e300, 0, 0, -5) << QPoint(-1, -1);
}

void tst_RasterCanvas::behindAnEyeAndOverflow()
{
    QFETCH(Vector4, bad);
    QFETCH(QPoint, mirrored);
    Frame f;
    GlobalVariables gv = MakeScene({bad, MakeVector4(0, 0, 0, 0), MakeVector4(1, 0, 0, 0)}, {{1, 2}, {1, 3}, {2, 3}});
    f.renderer.RenderScene(gv, PanelView(gv, {true, true, true}));
    const RasterCanvas &c = f.drawn(gv);
    QVERIFY(at(c, 370, 240) != kBlack);  // the line between the good points
    if (mirrored == QPoint(-1, -1)) {
        // Only the two good points, their stereo twins and the segment between them.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (at(c, x, y) != kBlack)
                    QVERIFY2(y == 240 && x >= 300 && x <= 416, qPrintable(QString("(%1,%2)").arg(x).arg(y)));
    } else {
        QVERIFY(at(c, mirrored.x(), mirrored.y()) != kBlack);
        QVERIFY(at(c, (mirrored.x() + 320) / 2, (mirrored.y() + 240) / 2) != kBlack);
    }
}

void tst_RasterCanvas::wideFrame()
{
    Frame f;
    f.setPenWidth(3);
    GlobalVariables gv = MakeScene({MakeVector4(0, 0, 0, 0), MakeVector4(1, 0, 0, 0)}, {{1, 2}});
    f.renderer.RenderScene(gv, PanelView(gv));
    const RasterCanvas &c = f.drawn(gv);
    QCOMPARE(litBounds(c), QRect(319, 239, 416 - 319 + 2, 3));
    QCOMPARE(litCount(c), 99 * 3);
}

QTEST_GUILESS_MAIN(tst_RasterCanvas)
#include "tst_raster_canvas.moc"
