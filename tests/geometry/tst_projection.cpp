// The projection of a point to projection units in each mode, how far a
// failing point gets, the curve a stereographic line follows and its
// subdivision, where the views of a frame go, and the mapping from
// projection units to pixels.

#include "geometry/CurveSubdivision.h"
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
    void orthographic_data();
    void orthographic();
    void stereographic_data();
    void stereographic();
    void stereographicFailures_data();
    void stereographicFailures();
    void stereographicFirstView_data();
    void stereographicFirstView();
    void lineCurveOnOneSphere();
    void lineCurveRadiusRunsLinearly();
    void lineCurveHalvingByDepth();
    void lineCurveStraight_data();
    void lineCurveStraight();
    void subdivisionFollowsAnArc();
    void subdivisionKeepsTheBudget();
    void subdivisionEndsBeforeThePole();
    void subdivisionLeavesWhatDoesNotMatter();
    void viewPlacement_data();
    void viewPlacement();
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

void tst_Projection::orthographic_data()
{
    QTest::addColumn<Vector4>("point");
    QTest::addColumn<Vector4>("translation");
    QTest::addColumn<Vector4>("shadow");
    QTest::addColumn<double>("firstX");

    QTest::newRow("W dropped") << Vector4{1, 2, 0, 5} << Vector4{} << Vector4{1, 2, 0, 0} << 1.0;
    QTest::newRow("Z divides") << Vector4{2, 0, 5, -3} << Vector4{} << Vector4{2, 0, 5, 0} << 1.0;
    QTest::newRow("translated") << Vector4{0, 0, 0, 0} << Vector4{1, 0, 0, 7} << Vector4{1, 0, 0, 0} << 1.0;
}

// The second stage divides by ZoomZ plus the shadow's own Z, and the second
// view by ZoomZ plus its own turned Z; ZoomW plays no part.
void tst_Projection::orthographic()
{
    QFETCH(Vector4, point);
    QFETCH(Vector4, translation);
    QFETCH(Vector4, shadow);
    QFETCH(double, firstX);
    Projection projection{ProjectionMode::Orthographic, translation, 5, 123};
    const Matrix4 turn = *MakeRotationMatrix(2, 0, 10);
    ProjectedPoint out;
    QCOMPARE(ProjectPoint(point, projection, &turn, out), ProjectionReach::Picture);
    QCOMPARE(out.shadow, shadow);
    QCOMPARE(out.first.X, firstX);
    QCOMPARE(out.first.X, shadow.X * (5 / (5 + shadow.Z)));
    const Vector4 turned = *TransformVector(shadow, turn);
    QCOMPARE(out.second.X, turned.X * (5 / (5 + turned.Z)));
    QCOMPARE(out.second.Y, turned.Y * (5 / (5 + turned.Z)));
}

void tst_Projection::stereographic_data()
{
    QTest::addColumn<Vector4>("point");
    QTest::addColumn<Vector4>("shadow");

    // The equator of each 3-sphere stays where it is.
    QTest::newRow("equator") << Vector4{2, 0, 0, 0} << Vector4{2, 0, 0, 0};
    QTest::newRow("equator, slanted") << Vector4{0, 0.6, 0.8, 0} << Vector4{0, 0.6, 0.8, 0};
    // The far pole goes to the centre, the near hemisphere outwards.
    QTest::newRow("far pole") << Vector4{0, 0, 0, -3} << Vector4{0, 0, 0, 0};
    QTest::newRow("below") << Vector4{0.6, 0, 0, -0.8} << Vector4{0.6 / 1.8, 0, 0, 0};
    QTest::newRow("above") << Vector4{0.6, 0, 0, 0.8} << Vector4{0.6 / 0.2, 0, 0, 0};
    QTest::newRow("radius 5") << Vector4{3, 0, 0, 4} << Vector4{3 * 5.0, 0, 0, 0};
}

// s = (p.X, p.Y, p.Z) r / (r - p.W), r = |p|, then the second stage as orthographic.
void tst_Projection::stereographic()
{
    QFETCH(Vector4, point);
    QFETCH(Vector4, shadow);
    const Projection projection{ProjectionMode::Stereographic, Vector4{}, 5, 5};
    ProjectedPoint out;
    QCOMPARE(ProjectPoint(point, projection, nullptr, out), ProjectionReach::Picture);
    QVERIFY(qFuzzyCompare(1 + out.shadow.X, 1 + shadow.X));
    QVERIFY(qFuzzyCompare(1 + out.shadow.Y, 1 + shadow.Y));
    QVERIFY(qFuzzyCompare(1 + out.shadow.Z, 1 + shadow.Z));
    QCOMPARE(out.shadow.W, 0.0);
    QCOMPARE(out.first.X, out.shadow.X * (5 / (5 + out.shadow.Z)));
    QCOMPARE(out.moved, point);
}

void tst_Projection::stereographicFailures_data()
{
    QTest::addColumn<Vector4>("point");
    QTest::addColumn<Vector4>("translation");
    QTest::addColumn<ProjectionReach>("reach");

    QTest::newRow("centre") << Vector4{} << Vector4{} << ProjectionReach::Nothing;
    QTest::newRow("moved to the centre") << Vector4{1, 2, 3, 4} << Vector4{-1, -2, -3, -4} << ProjectionReach::Nothing;
    QTest::newRow("pole") << Vector4{0, 0, 0, 2} << Vector4{} << ProjectionReach::Nothing;
    // r - W is about 5e-11 r: within 1e-9 r of the pole.
    QTest::newRow("next to the pole") << Vector4{1e-5, 0, 0, 1} << Vector4{} << ProjectionReach::Nothing;
    // r - W is about 5e-9 r: just outside, thrown far out.
    QTest::newRow("outside the pole's reach") << Vector4{1e-4, 0, 0, 1} << Vector4{} << ProjectionReach::Picture;
    QTest::newRow("not finite") << Vector4{1e300, 1e300, 0, 0} << Vector4{} << ProjectionReach::Nothing;
}

void tst_Projection::stereographicFailures()
{
    QFETCH(Vector4, point);
    QFETCH(Vector4, translation);
    QFETCH(ProjectionReach, reach);
    const Projection projection{ProjectionMode::Stereographic, translation, 5, 5};
    ProjectedPoint out;
    QCOMPARE(ProjectPoint(point, projection, nullptr, out), reach);
    QCOMPARE(StereographicShadow(*AddVectors(point, translation)).has_value(), reach != ProjectionReach::Nothing);
}

void tst_Projection::stereographicFirstView_data()
{
    QTest::addColumn<Vector4>("point");

    QTest::newRow("equator") << Vector4{2, 0, 0, 0};
    QTest::newRow("slanted") << Vector4{0.3, -0.6, 0.8, 0.5};
    QTest::newRow("below") << Vector4{0.6, 0.1, -0.2, -0.8};
    QTest::newRow("above, far out") << Vector4{1e-4, 2e-5, 0, 1};
    QTest::newRow("behind the Z camera") << Vector4{0.5, 0.5, -8, 0.3};
    QTest::newRow("pole") << Vector4{0, 0, 0, 2};
    QTest::newRow("next to the pole") << Vector4{1e-5, 0, 0, 1};
}

// The first view of a point of a curve, in its one-division form, is
// ProjectMovedPoint's, and fails where that fails.
void tst_Projection::stereographicFirstView()
{
    QFETCH(Vector4, point);
    const Projection projection{ProjectionMode::Stereographic, Vector4{}, 5, 5};
    ProjectedPoint out;
    const bool projects = ProjectMovedPoint(point, projection, nullptr, out) == ProjectionReach::Picture;
    const double r = std::sqrt(point.X * point.X + point.Y * point.Y + point.Z * point.Z + point.W * point.W);
    const Vector4 direction{point.X / r, point.Y / r, point.Z / r, point.W / r};
    double x = 0, y = 0;
    bool inFront = false;
    QCOMPARE(StereographicFirstView(direction, r, 5, x, y, inFront), projects);
    if (!projects)
        return;
    // Both forms lose the digits of 1 - W / r near the pole, where the
    // picture lies far out: the tolerance grows as that shrinks.
    const double relative = 1e-14 / (1 - direction.W);
    QVERIFY2(std::abs(x - out.first.X) <= relative * (1 + std::abs(x)), qPrintable(QString::number(x - out.first.X)));
    QVERIFY(std::abs(y - out.first.Y) <= relative * (1 + std::abs(y)));
    QCOMPARE(inFront, out.firstDepth > 0);
}

namespace {
double length(const Vector4 &v)
{
    return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z + v.W * v.W);
}
double distance(const Vector4 &a, const Vector4 &b)
{
    return length(Vector4{a.X - b.X, a.Y - b.Y, a.Z - b.Z, a.W - b.W});
}
}  // namespace

// Two points of one 3-sphere: the curve, walked by halving, stays on the
// sphere, in the plane of the two and the centre, and is at t the spherical
// interpolation of the two.
void tst_Projection::lineCurveOnOneSphere()
{
    const Vector4 from{2, 0, 0, 0}, to{0, 0, 1.2, 1.6};
    const std::optional<LineCurve> curve = LineCurve::Between(from, to);
    QVERIFY(curve);
    QVERIFY(distance(curve->Start().Moved(), from) < 1e-12);
    QVERIFY(distance(curve->End().Moved(), to) < 1e-12);
    // The points at t = k / 8, by halving.
    std::vector<LineCurve::Point> points(9);
    points[0] = curve->Start();
    points[8] = curve->End();
    for (int step = 4; step >= 1; step /= 2)
        for (int k = step; k < 8; k += 2 * step)
            points[size_t(k)] = LineCurve::Halfway(points[size_t(k - step)], points[size_t(k + step)]);
    for (int k = 0; k <= 8; ++k) {
        const Vector4 p = points[size_t(k)].Moved();
        QVERIFY(std::abs(length(p) - 2) < 1e-12);
        QCOMPARE(p.Y, 0.0);
        QVERIFY(std::abs(p.Z * 1.6 - p.W * 1.2) < 1e-12);  // Z and W keep the direction of `to`
        // A quarter turn in all: at t, the angle t * 90 degrees from `from`.
        QVERIFY(std::abs(p.X - 2 * std::cos(k * kPi / 16)) < 1e-12);
    }
}

// Halving that keeps the length of the sum for each distance apart gives
// the points that Halfway gives, and Halfway itself where the distance is no
// power of two.
void tst_Projection::lineCurveHalvingByDepth()
{
    const std::optional<LineCurve> curve = LineCurve::Between(Vector4{2, 0.3, -1, 0.4}, Vector4{-0.5, 1, 0.8, -1.5});
    QVERIFY(curve);
    constexpr int kPoints = 64;
    std::vector<LineCurve::Point> exact(kPoints + 1), kept(kPoints + 1);
    exact[0] = kept[0] = curve->Start();
    exact[kPoints] = kept[kPoints] = curve->End();
    LineCurve::Halving halving;
    for (int step = kPoints / 2; step >= 1; step /= 2)
        for (int k = step; k < kPoints; k += 2 * step) {
            const size_t at = size_t(k), below = size_t(k - step), above = size_t(k + step);
            exact[at] = LineCurve::Halfway(exact[below], exact[above]);
            kept[at] = halving.Halfway(kept[below], double(k - step) / kPoints, kept[above],
                                       double(k + step) / kPoints);
        }
    for (int k = 0; k <= kPoints; ++k) {
        QVERIFY2(distance(exact[size_t(k)].direction, kept[size_t(k)].direction) < 1e-14, qPrintable(QString::number(k)));
        QCOMPARE(kept[size_t(k)].radius, exact[size_t(k)].radius);
    }
    const LineCurve::Point third = halving.Halfway(curve->Start(), 0, exact[kPoints / 2], 1.0 / 3);
    const LineCurve::Point halfway = LineCurve::Halfway(curve->Start(), exact[kPoints / 2]);
    QCOMPARE(third.direction, halfway.direction);
}

void tst_Projection::lineCurveRadiusRunsLinearly()
{
    const std::optional<LineCurve> curve = LineCurve::Between(Vector4{1, 0, 0, 0}, Vector4{0, 3, 0, 0});
    QVERIFY(curve);
    const LineCurve::Point middle = LineCurve::Halfway(curve->Start(), curve->End());
    QCOMPARE(middle.radius, 2.0);
    const Vector4 p = middle.Moved();
    QVERIFY(std::abs(length(p) - 2) < 1e-12);
    QVERIFY(std::abs(p.X - p.Y) < 1e-12);  // halfway round
    const LineCurve::Point quarter = LineCurve::Halfway(curve->Start(), middle);
    QCOMPARE(quarter.radius, 1.5);
    QVERIFY(std::abs(quarter.direction.X - std::cos(kPi / 8)) < 1e-12);
}

void tst_Projection::lineCurveStraight_data()
{
    QTest::addColumn<Vector4>("from");
    QTest::addColumn<Vector4>("to");

    QTest::newRow("opposite") << Vector4{1, 0, 0, 0} << Vector4{-2, 0, 0, 0};
    QTest::newRow("opposite within 1e-9") << Vector4{1, 0, 0, 0} << Vector4{-1, 5e-10, 0, 0};
    QTest::newRow("same direction") << Vector4{1, 1, 0, 0} << Vector4{3, 3, 0, 0};
    QTest::newRow("same point") << Vector4{1, 2, 3, 4} << Vector4{1, 2, 3, 4};
    QTest::newRow("at the centre") << Vector4{} << Vector4{1, 0, 0, 0};
    QTest::newRow("not a number") << Vector4{std::nan(""), 0, 0, 0} << Vector4{1, 0, 0, 0};
}

void tst_Projection::lineCurveStraight()
{
    QFETCH(Vector4, from);
    QFETCH(Vector4, to);
    QVERIFY(!LineCurve::Between(from, to));
    QVERIFY(!LineCurve::Between(to, from));
}

namespace {
struct Flat2 {
    double x = 0, y = 0;
};
// A unit circle's upper half, from (1, 0) over (0, 1) to (-1, 0), at t * pi.
bool onCircle(double t, const Flat2 &, const Flat2 &, Flat2 &p)
{
    p = Flat2{std::cos(t * kPi), std::sin(t * kPi)};
    return true;
}
double offChord(const Flat2 &a, const Flat2 &m, const Flat2 &b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::abs((m.x - a.x) * dy - (m.y - a.y) * dx) / std::hypot(dx, dy);
}
const auto everywhere = [](const Flat2 &, const Flat2 &, const Flat2 &) { return true; };
}  // namespace

// Every chord of the polyline stays within the tolerance of the arc it stands for.
void tst_Projection::subdivisionFollowsAnArc()
{
    CurveSubdivider<Flat2> subdivider;
    const std::vector<CurveSample<Flat2>> &samples = subdivider.samples();
    subdivider.Subdivide(Flat2{1, 0}, Flat2{-1, 0}, 256, 1e-3, onCircle, offChord, everywhere);
    QCOMPARE(samples.front().t, 0.0);
    QCOMPARE(samples.back().t, 1.0);
    // The sagitta of a chord of angle a is 1 - cos(a / 2): 1e-3 needs 36 pieces.
    QVERIFY(samples.size() >= 37);
    QVERIFY(samples.size() <= 65);
    for (size_t k = 1; k < samples.size(); ++k) {
        const double angle = (samples[k].t - samples[k - 1].t) * kPi;
        QVERIFY2(1 - std::cos(angle / 2) <= 1e-3 * 1.01, qPrintable(QString::number(k)));
        QVERIFY(samples[k].t > samples[k - 1].t);
    }
}

void tst_Projection::subdivisionKeepsTheBudget()
{
    CurveSubdivider<Flat2> subdivider;
    const std::vector<CurveSample<Flat2>> &samples = subdivider.samples();
    auto farOff = [](const Flat2 &, const Flat2 &, const Flat2 &) { return 1.0; };
    for (int budget : {1, 2, 7, 256}) {
        subdivider.Subdivide(Flat2{1, 0}, Flat2{-1, 0}, budget, 1e-3, onCircle, farOff, everywhere);
        QCOMPARE(int(samples.size()), budget + 1);
        QCOMPARE(samples.back().t, 1.0);
    }
}

// Where the curve cannot be had (t > 0.7 here) the polyline ends before it,
// close to it as long as its near end matters.
void tst_Projection::subdivisionEndsBeforeThePole()
{
    CurveSubdivider<Flat2> subdivider;
    const std::vector<CurveSample<Flat2>> &samples = subdivider.samples();
    auto upTo = [](double t, const Flat2 &a, const Flat2 &b, Flat2 &p) { return t <= 0.7 && onCircle(t, a, b, p); };
    subdivider.Subdivide(Flat2{1, 0}, Flat2{-1, 0}, 256, 1e-3, upTo, offChord, everywhere);
    QVERIFY(samples.back().t <= 0.7);
    QVERIFY(samples.back().t > 0.69);
    QVERIFY(int(samples.size()) <= 257);
    // With nothing but its start to be seen, a line that fails at its middle stops at once.
    auto startOnly = [](const Flat2 &a, const Flat2 &, const Flat2 &) { return a.x > 0.999; };
    auto failsAtMiddle = [](double t, const Flat2 &a, const Flat2 &b, Flat2 &p) {
        return t < 0.5 && onCircle(t, a, b, p);
    };
    subdivider.Subdivide(Flat2{1, 0}, Flat2{-1, 0}, 256, 1e-3, failsAtMiddle, offChord, startOnly);
    QVERIFY(samples.back().t < 0.5);
    QVERIFY(samples.size() < 10);
}

void tst_Projection::subdivisionLeavesWhatDoesNotMatter()
{
    CurveSubdivider<Flat2> subdivider;
    const std::vector<CurveSample<Flat2>> &samples = subdivider.samples();
    auto nowhere = [](const Flat2 &, const Flat2 &, const Flat2 &) { return false; };
    subdivider.Subdivide(Flat2{1, 0}, Flat2{-1, 0}, 256, 1e-3, onCircle, offChord, nowhere);
    QCOMPARE(samples.size(), size_t(2));
    // Only the right quarter matters: the left one stays coarse.
    auto right = [](const Flat2 &a, const Flat2 &m, const Flat2 &b) { return a.x > 1e-9 || m.x > 1e-9 || b.x > 1e-9; };
    subdivider.Subdivide(Flat2{1, 0}, Flat2{-1, 0}, 256, 1e-3, onCircle, offChord, right);
    int leftPieces = 0, rightPieces = 0;
    for (size_t k = 1; k < samples.size(); ++k)
        (samples[k].t <= 0.5 ? rightPieces : leftPieces) += 1;
    QVERIFY(rightPieces >= 18);
    QVERIFY(leftPieces <= 2);
}

Q_DECLARE_METATYPE(StereoMode)

void tst_Projection::viewPlacement_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<StereoMode>("mode");
    QTest::addColumn<bool>("sideBySide");
    QTest::addColumn<int>("firstLeft");
    QTest::addColumn<int>("secondLeft");
    QTest::addColumn<int>("partWidth");
    QTest::addColumn<int>("leftView");

    QTest::newRow("no stereo") << 640 << false << StereoMode::Parallel << false << 0 << 0 << 640 << 0;
    QTest::newRow("red/blue") << 640 << true << StereoMode::RedBlue << false << 0 << 0 << 640 << 0;
    // The left eye's view (the second, red in red/blue) on the left.
    QTest::newRow("parallel") << 640 << true << StereoMode::Parallel << true << 320 << 0 << 320 << 1;
    QTest::newRow("cross-eyed") << 640 << true << StereoMode::CrossEyed << true << 0 << 320 << 320 << 0;
    // The last column of an odd width belongs to neither half.
    QTest::newRow("parallel, odd") << 641 << true << StereoMode::Parallel << true << 320 << 0 << 320 << 1;
    QTest::newRow("one column") << 1 << true << StereoMode::CrossEyed << true << 0 << 0 << 0 << 0;
}

void tst_Projection::viewPlacement()
{
    QFETCH(int, width);
    QFETCH(bool, stereo);
    QFETCH(StereoMode, mode);
    QFETCH(bool, sideBySide);
    QFETCH(int, firstLeft);
    QFETCH(int, secondLeft);
    QFETCH(int, partWidth);
    QFETCH(int, leftView);
    const ViewPlacement placement = PlaceViews(width, stereo, mode);
    QCOMPARE(placement.sideBySide, sideBySide);
    QCOMPARE(placement.parts[0].left, firstLeft);
    QCOMPARE(placement.parts[1].left, secondLeft);
    QCOMPARE(placement.parts[0].width, partWidth);
    QCOMPARE(placement.parts[1].width, partWidth);
    QCOMPARE(placement.leftView, leftView);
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
