// The 4D operations: exact rotations, rounded entries, collapse factors and
// the failures the renderer acts on.

#include "geometry/MathProcs.h"
#include "geometry/Orientation.h"
#include "core/SceneMotion.h"

#include <QTest>

#include <cstring>
#include <limits>

using namespace quadralis;

// Checks the 4D vector and matrix operations against results worked out beforehand, from single
// matrix entries up to turning a whole point array. A slot ending in _data fills a table, and Qt
// Test runs the slot of the same name without the suffix once per row, fetching the columns by
// name and type. The operations hand back optionals that are empty on failure, so tests check them
// first or dereference directly where the arguments are known to succeed. The scene tests each
// build their own GlobalVariables, so no state passes from one test to another.
Q_DECLARE_METATYPE(Vector4)
Q_DECLARE_METATYPE(Matrix4)

namespace {
Matrix4 identity()
{
    return IdentityMatrix();
}
// Seventeen significant digits tell any two different doubles apart, so a failure message shows
// even a difference in the last bit.
QByteArray text(const Vector4 &v)
{
    return QByteArray::number(v.X, 'g', 17) + ", " + QByteArray::number(v.Y, 'g', 17) + ", " +
           QByteArray::number(v.Z, 'g', 17) + ", " + QByteArray::number(v.W, 'g', 17);
}
}  // namespace

// Qt Test finds its tests through the private slots. A _data slot is matched by name alone: if it
// is renamed without its test, QFETCH has no table to read.
class tst_Math : public QObject {
    Q_OBJECT
private slots:
    void degreeFactor();
    void rotationElements_data();
    void rotationElements();
    void rotationApplied_data();
    void rotationApplied();
    void sameAxisTwice();
    void collapseMatrix_data();
    void collapseMatrix();
    void collapseApplied_data();
    void collapseApplied();
    void collapseVectorIsTheMatrixProduct_data();
    void collapseVectorIsTheMatrixProduct();
    void transformSpecialMatrices();
    void axisOutOfRange_data();
    void axisOutOfRange();
    void overflow();
    void transformAllTurnsTheScenePoints();
    void rotateAllWithoutMatrix();
    void multiplyMatrices();
};

void tst_Math::degreeFactor()
{
    // QCOMPARE accepts doubles within a relative 1e-12, and this constant differs from the nearest
    // double to pi / 180 by only about 1e-15 of its size. The strict comparison that follows is
    // what pins it to the smaller value.
    QCOMPARE(kDegreesToRadians, 0.017453292519943278);
    QVERIFY(kDegreesToRadians < 0.017453292519943295);
}

void tst_Math::rotationElements_data()
{
    QTest::addColumn<int>("axis1");
    QTest::addColumn<int>("axis2");
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("expected");

    // For axes (a, b) the cosine stands at (a, a) and (b, b), the sine at (a, b) and its negative
    // at (b, a). Swapping the axes therefore reverses the turn.
    QTest::newRow("2 deg cos (0,0)") << 0 << 1 << 2.0 << 0 << 0 << 0.999390827;
    QTest::newRow("2 deg cos (1,1)") << 0 << 1 << 2.0 << 1 << 1 << 0.999390827;
    QTest::newRow("2 deg sin (0,1)") << 0 << 1 << 2.0 << 0 << 1 << 0.0348994967;
    QTest::newRow("2 deg -sin (1,0)") << 0 << 1 << 2.0 << 1 << 0 << -0.0348994967;
    QTest::newRow("30 deg cos") << 0 << 1 << 30.0 << 0 << 0 << 0.8660254038;
    QTest::newRow("30 deg sin exactly 0.5") << 0 << 1 << 30.0 << 0 << 1 << 0.5;
    // The computed cosine of 90 degrees is tiny but not zero. QCOMPARE leaves no tolerance around
    // an expected 0, so this row passes only because the entry is rounded.
    QTest::newRow("90 deg cos exactly 0") << 0 << 1 << 90.0 << 0 << 0 << 0.0;
    QTest::newRow("90 deg sin exactly 1") << 0 << 1 << 90.0 << 0 << 1 << 1.0;
    QTest::newRow("180 deg (3,3) = -1") << 3 << 0 << 180.0 << 3 << 3 << -1.0;
    QTest::newRow("180 deg (0,0) = -1") << 3 << 0 << 180.0 << 0 << 0 << -1.0;
    QTest::newRow("180 deg (3,0) = 0") << 3 << 0 << 180.0 << 3 << 0 << 0.0;
    QTest::newRow("180 deg (0,3) = 0") << 3 << 0 << 180.0 << 0 << 3 << 0.0;
    QTest::newRow("180 deg (1,1) = 1") << 3 << 0 << 180.0 << 1 << 1 << 1.0;
    QTest::newRow("180 deg (2,2) = 1") << 3 << 0 << 180.0 << 2 << 2 << 1.0;
    QTest::newRow("stereo turn 10 deg (2,0)") << 2 << 0 << 10.0 << 2 << 0 << 0.1736481777;
    QTest::newRow("stereo turn 10 deg (0,0)") << 2 << 0 << 10.0 << 0 << 0 << 0.984807753;
}

void tst_Math::rotationElements()
{
    QFETCH(int, axis1);
    QFETCH(int, axis2);
    QFETCH(double, angle);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(double, expected);
    const std::optional<Matrix4> m = MakeRotationMatrix(axis1, axis2, angle);
    QVERIFY(m);
    QCOMPARE((*m)(row, column), expected);  // exact: the entries are rounded to 10 decimals
}

void tst_Math::rotationApplied_data()
{
    QTest::addColumn<int>("axis1");
    QTest::addColumn<int>("axis2");
    QTest::addColumn<double>("angle");
    QTest::addColumn<Vector4>("input");
    QTest::addColumn<Vector4>("expected");

    // Vectors are columns: the new Y is m(1, 0) * X = -sin(90) * 1 = -1, and the new X is cos(90)
    // * 1 = 0.
    QTest::newRow("XY 90 on X") << 0 << 1 << 90.0 << MakeVector4(1, 0, 0, 0) << MakeVector4(0, -1, 0, 0);
    QTest::newRow("XY 90 on Y") << 0 << 1 << 90.0 << MakeVector4(0, 1, 0, 0) << MakeVector4(1, 0, 0, 0);
    QTest::newRow("YX 90 turns the other way") << 1 << 0 << 90.0 << MakeVector4(1, 0, 0, 0)
                                               << MakeVector4(0, 1, 0, 0);
    QTest::newRow("WX 180") << 3 << 0 << 180.0 << MakeVector4(1, 2, 3, 4) << MakeVector4(-1, 2, 3, -4);
    QTest::newRow("angle 0 leaves it") << 1 << 2 << 0.0 << MakeVector4(1, 2, 3, 4) << MakeVector4(1, 2, 3, 4);
    // The sine of 270 degrees is -1, so W becomes -sin * Z = 1.
    QTest::newRow("ZW 270") << 2 << 3 << 270.0 << MakeVector4(0, 0, 1, 0) << MakeVector4(0, 0, 0, 1);
}

void tst_Math::rotationApplied()
{
    QFETCH(int, axis1);
    QFETCH(int, axis2);
    QFETCH(double, angle);
    QFETCH(Vector4, input);
    QFETCH(Vector4, expected);
    const std::optional<Matrix4> m = MakeRotationMatrix(axis1, axis2, angle);
    QVERIFY(m);
    const std::optional<Vector4> r = TransformVector(input, *m);
    QVERIFY(r);
    QVERIFY2(*r == expected, text(*r).constData());
}

void tst_Math::sameAxisTwice()
{
    // With both axes equal, the cosine and sine writes all land on (2, 2). Ending with 0.866
    // rather than 0.5 or -0.5 shows that a cosine is written last, so reordering the writes breaks
    // this test.
    const std::optional<Matrix4> m = MakeRotationMatrix(2, 2, 30);
    QVERIFY(m);
    Matrix4 expected = identity();
    expected(2, 2) = 0.8660254038;  // the last of the four writes wins
    QCOMPARE(*m, expected);
    QCOMPARE(*MakeRotationMatrix(1, 2, 0), identity());
}

void tst_Math::collapseMatrix_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("divisor");
    QTest::addColumn<double>("factor");

    // A zero divisor selects a fixed factor instead of a division, whatever the distance. Since
    // -0.0 == 0.0, the next row gets the same positive factor.
    QTest::newRow("divisor 0 gives nine nines") << 3 << 5.0 << 0.0 << 999999999.0;
    QTest::newRow("divisor -0 too") << 2 << 5.0 << -0.0 << 999999999.0;
    QTest::newRow("half") << 2 << 5.0 << 10.0 << 0.5;
    QTest::newRow("negative divisor mirrors") << 0 << 5.0 << -10.0 << -0.5;
    QTest::newRow("distance 0") << 1 << 0.0 << 7.0 << 0.0;
}

void tst_Math::collapseMatrix()
{
    QFETCH(int, axis);
    QFETCH(double, distance);
    QFETCH(double, divisor);
    QFETCH(double, factor);
    const std::optional<Matrix4> m = MakeCollapseMatrix(axis, distance, divisor);
    QVERIFY(m);
    // The collapsed axis has a zero on the diagonal too, so that component of a product vanishes
    // while the other three are scaled by the factor.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            QCOMPARE((*m)(r, c), r == c && r != axis ? factor : 0.0);
}

void tst_Math::collapseApplied_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<double>("divisor");
    QTest::addColumn<Vector4>("expected");

    QTest::newRow("Z by 5/10") << 2 << 10.0 << MakeVector4(1, 2, 0, 4);
    QTest::newRow("W by 5/-10") << 3 << -10.0 << MakeVector4(-1, -2, -3, 0);
    // The factor is 999999999, so 4 becomes 3999999996. These integers are well within what a
    // double holds exactly.
    QTest::newRow("X by 5/0") << 0 << 0.0 << MakeVector4(0, 3999999996, 5999999994, 7999999992);
}

void tst_Math::collapseApplied()
{
    QFETCH(int, axis);
    QFETCH(double, divisor);
    QFETCH(Vector4, expected);
    const std::optional<Vector4> r = TransformVector(MakeVector4(2, 4, 6, 8), *MakeCollapseMatrix(axis, 5, divisor));
    QVERIFY(r);
    QVERIFY2(*r == expected, text(*r).constData());
}

void tst_Math::collapseVectorIsTheMatrixProduct_data()
{
    QTest::addColumn<Vector4>("v");
    QTest::addColumn<int>("axis");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("divisor");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("W by 5/7") << MakeVector4(0.1, -0.2, 0.3, 2) << 3 << 5.0 << 7.0;
    // Scaling alone keeps the sign of -0, but the matrix product also adds the zero terms of the
    // row, and -0 + 0 is +0. The byte comparison sees that difference, so a shortcut that merely
    // multiplies would fail here.
    QTest::newRow("Z by 5/3, negative zeros") << MakeVector4(-0.0, 0, -1, -0.0) << 2 << 5.0 << 3.0;
    QTest::newRow("divisor 0") << MakeVector4(1, 2, 3, 4) << 3 << 5.0 << 0.0;
    QTest::newRow("negative divisor") << MakeVector4(1e-300, -7, 3, 4) << 0 << 5.0 << -10.0;
    // 1e300 * 999999999 is about 1e309, beyond the largest double of about 1.8e308.
    QTest::newRow("overflow of a product") << MakeVector4(1e300, 0, 0, 0) << 3 << 5.0 << 0.0;
    QTest::newRow("factor not finite") << MakeVector4(1, 1, 1, 1) << 2 << 1e300 << 1e-300;
    // Although W is dropped, the matrix product still computes inf * 0, which is not a number, in
    // the other rows. CollapseVector has to fail as well, so it cannot ignore the collapsed
    // component.
    QTest::newRow("infinite input on the collapsed axis") << MakeVector4(1, 1, 1, inf) << 3 << 5.0 << 5.0;
    QTest::newRow("axis 4") << MakeVector4(1, 1, 1, 1) << 4 << 5.0 << 5.0;
    QTest::newRow("axis -1") << MakeVector4(1, 1, 1, 1) << -1 << 5.0 << 5.0;
}

// The renderer's shortcut must give the very bits of the matrix product, or
// fail where it fails.
void tst_Math::collapseVectorIsTheMatrixProduct()
{
    QFETCH(Vector4, v);
    QFETCH(int, axis);
    QFETCH(double, distance);
    QFETCH(double, divisor);
    const std::optional<Matrix4> m = MakeCollapseMatrix(axis, distance, divisor);
    // Empty if either the matrix or the product fails, so both kinds of failure count as one
    // expected outcome.
    const std::optional<Vector4> expected = m ? TransformVector(v, *m) : std::nullopt;
    const std::optional<Vector4> got = CollapseVector(v, axis, distance, divisor);
    // This must come before the byte comparison: once both sides agree on having a value, a filled
    // got guarantees that expected may be dereferenced.
    QCOMPARE(got.has_value(), expected.has_value());
    if (got)
        QVERIFY2(std::memcmp(&*got, &*expected, sizeof(Vector4)) == 0,
                 (text(*got) + " vs " + text(*expected)).constData());
}

void tst_Math::transformSpecialMatrices()
{
    const Vector4 v = MakeVector4(1.5, -2.25, 1e10, -7);
    QCOMPARE(*TransformVector(v, ZeroMatrix()), Vector4{});
    QCOMPARE(*TransformVector(v, identity()), v);
    for (double e : ZeroMatrix().m)
        QCOMPARE(e, 0.0);
    const Vector4 a = MakeVector4(1, 2, 3, 4);
    // Doubles near 1e20 lie 16384 apart, so 4 + 1e20 rounds back to 1e20. Losing the small summand
    // is not a failure.
    QCOMPARE(*AddVectors(a, MakeVector4(-1, 0.5, 0, 1e20)), MakeVector4(0, 2.5, 3, 1e20));
}

void tst_Math::axisOutOfRange_data()
{
    QTest::addColumn<int>("axis1");
    QTest::addColumn<int>("axis2");
    QTest::newRow("4") << 4 << 0;
    QTest::newRow("-1") << 0 << -1;
    QTest::newRow("both") << 7 << 9;
}

void tst_Math::axisOutOfRange()
{
    QFETCH(int, axis1);
    QFETCH(int, axis2);
    QVERIFY(!MakeRotationMatrix(axis1, axis2, 10));
    // Passes on the axis that is out of range: for (0, -1) it takes -1, for (4, 0) it takes 4. A
    // new row with a valid first axis must therefore use 0 for it.
    QVERIFY(!MakeCollapseMatrix(axis1 == 0 ? axis2 : axis1, 5, 10));
}

void tst_Math::overflow()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!AddVectors(MakeVector4(1e308, 0, 0, 0), MakeVector4(1e308, 0, 0, 0)));
    // Infinity plus minus infinity is not a number, so the sum is refused although neither input
    // is one.
    QVERIFY(!AddVectors(MakeVector4(0, inf, 0, 0), MakeVector4(0, -inf, 0, 0)));
    QVERIFY(!AddVectors(MakeVector4(0, 0, nan, 0), Vector4{}));
    QVERIFY(!TransformVector(MakeVector4(1e300, 0, 0, 0), *MakeCollapseMatrix(3, 5, 0)));
    QVERIFY(!TransformVector(MakeVector4(inf, 0, 0, 0), ZeroMatrix()));  // 0 * inf
    QVERIFY(!MakeCollapseMatrix(3, 1e300, 1e-300));
    // A divisor that is not a number does not compare equal to 0, so the fixed factor does not
    // apply and the quotient is not a number.
    QVERIFY(!MakeCollapseMatrix(3, 5, nan));
    QVERIFY(!MakeRotationMatrix(0, 1, inf));
    // Just inside the range still works.
    QVERIFY(TransformVector(MakeVector4(1e300, 0, 0, 0), *MakeCollapseMatrix(3, 5, 5)));
}

// Points 1..NumPoints are turned; slot 0, the stale slot above the count and
// a point whose product is not finite keep their values.
void tst_Math::transformAllTurnsTheScenePoints()
{
    GlobalVariables gv;
    gv.NumPoints = 2;
    const Vector4 huge = MakeVector4(std::numeric_limits<double>::infinity(), 0, 0, 0);
    const Vector4 stale = MakeVector4(5, 6, 7, 8);
    // Slot 2 holds an infinite X, and inf * 0 makes its product not finite. Slot 3 lies above
    // NumPoints.
    gv.RotatedPoints = {Vector4{}, MakeVector4(1, 2, 3, 4), huge, stale};
    TransformAll(gv, *MakeRotationMatrix(0, 1, 90));
    QCOMPARE(gv.RotatedPoints, (Vector4Array{Vector4{}, MakeVector4(2, -1, 3, 4), huge, stale}));

    // Works on the points as the previous turn left them: (2, -1, 3, 4) has X and W negated. Turns
    // thus accumulate in RotatedPoints.
    RotateAll(gv, 3, 0, 180);
    QCOMPARE(gv.RotatedPoints, (Vector4Array{Vector4{}, MakeVector4(-2, -1, 3, -4), huge, stale}));

    // NumPoints stays 2 while only slots 0 and 1 remain, so the loop must be bounded by the array
    // size as well as by the count.
    gv.RotatedPoints.resize(2);  // fewer slots than the count: only those there are turned
    TransformAll(gv, *MakeRotationMatrix(0, 1, 90));
    QCOMPARE(gv.RotatedPoints, (Vector4Array{Vector4{}, MakeVector4(-1, 2, 3, -4)}));
}

void tst_Math::rotateAllWithoutMatrix()
{
    GlobalVariables gv;
    gv.NumPoints = 1;
    gv.RotatedPoints = {Vector4{}, MakeVector4(1, 2, 3, 4)};
    // Neither call can get a rotation matrix, the first for its axis and the second for its angle.
    // The points must then stay as they are.
    RotateAll(gv, 4, 0, 90);
    RotateAll(gv, 0, 1, std::numeric_limits<double>::infinity());
    QCOMPARE(gv.RotatedPoints[1], MakeVector4(1, 2, 3, 4));
}

// a * b applies b first: the product of the turns with exact entries is the
// turn of the summed angle, and applied to a vector it is b then a.
void tst_Math::multiplyMatrices()
{
    // Built entry by entry, because the identity() helper used elsewhere is itself
    // IdentityMatrix().
    Matrix4 expectedIdentity = ZeroMatrix();
    for (int i = 0; i < 4; ++i)
        expectedIdentity(i, i) = 1;
    QCOMPARE(IdentityMatrix(), expectedIdentity);
    // At 90 degrees the entries are exactly 0, 1 and -1, so the products below have no rounding
    // error and can be compared for equality.
    const Matrix4 xy = *MakeRotationMatrix(0, 1, 90);
    const Matrix4 yw = *MakeRotationMatrix(3, 1, 90);
    QCOMPARE(MultiplyMatrices(xy, xy), *MakeRotationMatrix(0, 1, 180));
    QCOMPARE(MultiplyMatrices(IdentityMatrix(), yw), yw);
    QCOMPARE(MultiplyMatrices(yw, IdentityMatrix()), yw);
    const Vector4 v = MakeVector4(1, 2, 3, 4);
    QCOMPARE(*TransformVector(v, MultiplyMatrices(yw, xy)), *TransformVector(*TransformVector(v, xy), yw));
    QCOMPARE(*TransformVector(v, MultiplyMatrices(xy, yw)), *TransformVector(*TransformVector(v, yw), xy));
    // The two turns share the Y axis and so do not commute. Turns in planes without a common axis,
    // such as XY and ZW, would give equal products and prove nothing about order.
    QVERIFY(MultiplyMatrices(xy, yw) != MultiplyMatrices(yw, xy));
    // Element by element: row r of a against column c of b.
    Matrix4 a = ZeroMatrix(), b = ZeroMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a(r, c) = r + 1;  // every row constant
            b(r, c) = c * 10;
        }
    // Entry (2, 3) is 3 * 30 added four times, 360. With the operands swapped it would be 0 + 20 +
    // 60 + 120 = 200, so the check also fixes the order.
    const Matrix4 p = MultiplyMatrices(a, b);
    QCOMPARE(p(2, 3), 3.0 * (30 * 4));
    QCOMPARE(p(0, 1), 1.0 * (10 * 4));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_Math)
#include "tst_math.moc"
