// The one rounding to whole numbers: ties to even over the whole range of a
// double, and the 16-bit clamp of the drag. The rows with ties fail if the
// build folds floating-point sums away (a "+ 1.5 * 2^52 - 1.5 * 2^52" trick
// under -ffast-math returns its input).

#include "geometry/Rounding.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace quadralis;

// Qt Test runs each _data slot first and then calls the slot of the same name once per row, so the
// two names must stay paired. notFinite has no table and runs once.
class tst_Rounding : public QObject {
    Q_OBJECT
private slots:
    void halfEven_data();
    void halfEven();
    void notFinite();
    void toInt16_data();
    void toInt16();
};

void tst_Rounding::halfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("0.5 -> 0") << 0.5 << 0.0;
    QTest::newRow("1.5 -> 2") << 1.5 << 2.0;
    QTest::newRow("2.5 -> 2") << 2.5 << 2.0;
    QTest::newRow("3.5 -> 4") << 3.5 << 4.0;
    QTest::newRow("-2.5 -> -2") << -2.5 << -2.0;
    QTest::newRow("-3.5 -> -4") << -3.5 << -4.0;
    QTest::newRow("2.4999999999999996 -> 2") << 2.4999999999999996 << 2.0;
    // The largest double below 0.5. Adding 0.5 and taking the floor would give 1, because the sum
    // itself rounds up to 1.0.
    QTest::newRow("largest below 0.5 -> 0") << 0.49999999999999994 << 0.0;
    QTest::newRow("2.6 -> 3") << 2.6 << 3.0;
    QTest::newRow("-0.7 -> -1") << -0.7 << -1.0;
    QTest::newRow("320.5 -> 320") << 320.5 << 320.0;
    QTest::newRow("321.5 -> 322") << 321.5 << 322.0;
    QTest::newRow("2^51 + 0.5 -> 2^51") << 2251799813685248.5 << 2251799813685248.0;
    QTest::newRow("2^51 + 1.5 -> 2^51 + 2") << 2251799813685249.5 << 2251799813685250.0;
    // The last tie there is: from 2^52 on, doubles are at least 1 apart and hold no fraction. The
    // even neighbour here is 2^52, not 2^52 - 1.
    QTest::newRow("2^52 - 0.5 -> 2^52") << 4503599627370495.5 << 4503599627370496.0;
    QTest::newRow("2^53 + 2 stays") << 9007199254740994.0 << 9007199254740994.0;
    QTest::newRow("-1e300 stays") << -1e300 << -1e300;
}

void tst_Rounding::halfEven()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(RoundHalfEven(value), rounded);
}

void tst_Rounding::notFinite()
{
    const double inf = std::numeric_limits<double>::infinity();
    QCOMPARE(RoundHalfEven(inf), inf);
    QCOMPARE(RoundHalfEven(-inf), -inf);
    // NaN is unequal to itself, so it needs a check of its own in place of a comparison.
    QVERIFY(std::isnan(RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
    // 0.0 == -0.0 holds, so the sign bit is read directly.
    QVERIFY(std::signbit(RoundHalfEven(-0.5)));  // -0.5 rounds to -0
}

void tst_Rounding::toInt16_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("-1.5 -> -2") << -1.5 << -2;
    QTest::newRow("0.5 -> 0") << 0.5 << 0;
    QTest::newRow("7.5 -> 8") << 7.5 << 8;
    QTest::newRow("32767.4 -> 32767") << 32767.4 << 32767;
    // The tie goes to the even 32768, one past the 16-bit range, and is then clamped. At the other
    // end -32768.5 rounds to the even -32768 and needs no clamp.
    QTest::newRow("32767.5 -> 32768, clamped") << 32767.5 << 32767;
    QTest::newRow("-32768.5 -> -32768") << -32768.5 << -32768;
    QTest::newRow("-32769 clamped") << -32769.0 << -32768;
    QTest::newRow("1e300 clamped") << 1e300 << 32767;
    QTest::newRow("infinity clamped") << std::numeric_limits<double>::infinity() << 32767;
    QTest::newRow("-infinity clamped") << -std::numeric_limits<double>::infinity() << -32768;
    // NaN has no nearest integer, so this row pins the result to the lower limit.
    QTest::newRow("NaN -> -32768") << std::numeric_limits<double>::quiet_NaN() << -32768;
}

void tst_Rounding::toInt16()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    // Widened to int because QCOMPARE wants the same type on both sides.
    QCOMPARE(int(RoundHalfEvenToInt16(value)), rounded);
}

QTEST_GUILESS_MAIN(tst_Rounding)
#include "tst_rounding.moc"
