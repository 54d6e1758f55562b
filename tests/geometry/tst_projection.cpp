// The projection of a point to projection units, how far a failing point
// gets, and the mapping from projection units to pixels.

#include "geometry/PixelMapping.h"
#include "geometry/Projection.h"

#include <QTest>

#include <cfloat>
#include <limits>

using namespace quadralis;

Q_DECLARE_METATYPE(Vector4)
Q_DECLARE_METATYPE(ProjectionReach)

class tst_Projection : public QObject {
    Q_OBJECT
private slots:
    void perspective_data();
    void perspective();
    void reach_data();
    void reach();
    void secondViewWithoutTurnIsTheShadow();
    void pixels();
    void pixelsBeyondSinglePrecision();
    void viewScale();
};

namespace {
const Projection kStart{ProjectionMode::Perspective, Vector4{}, 5, 5};
}

void tst_Projection::perspective_data()
{
    QTest::addColumn<Vector4>("point");
    QTest::addColumn<Vector4>("translation");
    QTest::addColumn<Vector4>("shadow");
    QTest::addColumn<double>("firstX");
    QTest::addColumn<double>("secondX");  // turned by 10 degrees about the vertical axis

    QTest::newRow("origin") << Vector4{} << Vector4{} << Vector4{} << 0.0 << 0.0;
    QTest::newRow("W halves") << Vector4{1, 0, 0, 5} << Vector4{} << Vector4{0.5, 0, 0, 0} << 0.5 << 0.4924038765;
    // The Z stage divides by the moved Z (2), not by the shadow's (1).
    QTest::newRow("Z before W") << Vector4{2, 0, 2, 5} << Vector4{} << Vector4{1, 0, 1, 0} << 5.0 / 7
                                << (0.984807753 * 1 - 0.1736481777 * 1) * 5 / 7;
    QTest::newRow("translated") << Vector4{0, 0, 0, 0} << Vector4{1, 0, 0, 5} << Vector4{0.5, 0, 0, 0} << 0.5
                                << 0.4924038765;
}

void tst_Projection::perspective()
{
    QFETCH(Vector4, point);
    QFETCH(Vector4, translation);
    QFETCH(Vector4, shadow);
    QFETCH(double, firstX);
    QFETCH(double, secondX);
    Projection projection = kStart;
    projection.translation = translation;
    const Matrix4 turn = *MakeRotationMatrix(2, 0, 10);
    ProjectedPoint out;
    QCOMPARE(ProjectPoint(point, projection, &turn, out), ProjectionReach::Picture);
    QCOMPARE(out.shadow, shadow);
    QCOMPARE(out.first.X, firstX);
    QCOMPARE(out.first.Y, 0.0);
    QVERIFY(qFuzzyCompare(1 + out.second.X, 1 + secondX));
    QCOMPARE(out.second.Y, out.first.Y);
}

void tst_Projection::reach_data()
{
    QTest::addColumn<Vector4>("point");
    QTest::addColumn<ProjectionReach>("reach");
    const double inf = std::numeric_limits<double>::infinity();

    QTest::newRow("translation overflows") << Vector4{inf, 0, 0, 0} << ProjectionReach::Nothing;
    QTest::newRow("W stage overflows") << Vector4{1e300, 0, 0, -5 + 1e-9} << ProjectionReach::Nothing;
    // Near the Z eye the factor is 5e8: the shadow is there, the picture is not.
    QTest::newRow("Z stage overflows") << Vector4{1e300, 0, -4.99999999, 0} << ProjectionReach::Shadow;
    // The first view is small, the turned shadow overflows.
    QTest::newRow("second view overflows") << Vector4{1.5e308, 0, 1.5e308, 0} << ProjectionReach::Shadow;
    QTest::newRow("at the W eye") << Vector4{1, 0, 0, -5} << ProjectionReach::Picture;  // factor 999999999
}

void tst_Projection::reach()
{
    QFETCH(Vector4, point);
    QFETCH(ProjectionReach, reach);
    const Matrix4 turn = *MakeRotationMatrix(2, 0, 45);
    ProjectedPoint out;
    QCOMPARE(ProjectPoint(point, kStart, &turn, out), reach);
    if (reach != ProjectionReach::Nothing)
        QCOMPARE(out.shadow, *CollapseVector(point, 3, 5, point.W + 5));
}

void tst_Projection::secondViewWithoutTurnIsTheShadow()
{
    ProjectedPoint out;
    QCOMPARE(ProjectPoint(Vector4{1, 2, 3, 4}, kStart, nullptr, out), ProjectionReach::Picture);
    QCOMPARE(out.second, out.shadow);
    QCOMPARE(out.shadow, (Vector4{5.0 / 9, 10.0 / 9, 15.0 / 9, 0}));
}

// At the start view on 640 x 480 pixels, 96 pixels a unit: (1, 0) lands at
// (416, 240), (0, 1) at (320, 336), below the centre.
void tst_Projection::pixels()
{
    const PixelMapping map = MapToSurface(640, 480, 96);
    float x = 0, y = 0;
    QVERIFY(map.ToPixel(1, 0, x, y));
    QCOMPARE(x, 416.0f);
    QCOMPARE(y, 240.0f);
    QVERIFY(map.ToPixel(0, 1, x, y));
    QCOMPARE(x, 320.0f);
    QCOMPARE(y, 336.0f);
    // In double precision before it is handed on: 0.001 units stay 0.096 pixels.
    QCOMPARE(map.X(0.001), 320 + 0.001 * 96);
    const PixelMapping odd = MapToSurface(641, 481, 1);
    QCOMPARE(odd.X(0), 320.5);
    QCOMPARE(odd.Y(0), 240.5);
}

void tst_Projection::pixelsBeyondSinglePrecision()
{
    const PixelMapping map = MapToSurface(640, 480, 96);
    float x = 0, y = 0;
    QVERIFY(!map.ToPixel(1e300, 0, x, y));
    QVERIFY(!map.ToPixel(0, -1e300, x, y));
    QVERIFY(!map.ToPixel(std::numeric_limits<double>::quiet_NaN(), 0, x, y));
    QVERIFY(map.ToPixel(double(FLT_MAX) / 96 - 10, 0, x, y));
}

void tst_Projection::viewScale()
{
    const double quarterTurn = kPi / 2;
    QCOMPARE(*ViewScaleFor(480, quarterTurn, kStart), 480 / (std::tan(quarterTurn / 2) * 5));
    Projection flat = kStart;
    flat.zoomZ = 0;
    QVERIFY(!ViewScaleFor(480, quarterTurn, flat));  // no scale: the frame keeps the last one
    QVERIFY(!ViewScaleFor(480, 0, kStart));
    flat.zoomZ = 1e-310;
    QVERIFY(!ViewScaleFor(480, quarterTurn, flat));  // beyond a double
}

QTEST_GUILESS_MAIN(tst_Projection)
#include "tst_projection.moc"
