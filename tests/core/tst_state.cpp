/*
 * Checks the state that holds a scene and its view, and the conversions between numbers and text.
 * The state tests fill a GlobalVariables by hand: Points is sized with SizeArray, ResetRotation
 * then builds the arrays derived from it, and only after that do turns act on RotatedPoints and
 * Orientation. ViewOf reads the view out of that state, and ProjectionOf takes the projection from
 * the view. The number tests are tables of rows, with exact comparison where neighbouring doubles
 * matter.
 */
#include "core/GlobalVariables.h"
#include "core/NumberText.h"
#include "core/SceneMotion.h"
#include "core/ViewState.h"

#include <QtTest>

#include <cmath>
#include <cstring>

using namespace quadralis;

class tst_State : public QObject {
    Q_OBJECT
private slots:
    void startValues();
    void setCoordinate();
    void resetRotation();
    void resetRotationEmptyScene();
    void orientationFollowsEveryTurn();
    void viewOfTheState();
    void linePointIndex_data();
    void linePointIndex();
    void generalForm_data();
    void generalForm();
    void signedForm_data();
    void signedForm();
    void convertDecimal_data();
    void convertDecimal();
};

void tst_State::startValues()
{
    GlobalVariables gv;
    QCOMPARE(gv.FieldOfView, 0.0);
    SetViewStartValues(gv);
    uint64_t bits;
    std::memcpy(&bits, &gv.FieldOfView, sizeof bits);
    // The bits are compared because QCOMPARE on doubles allows a relative difference of about
    // 1e-12. M_PI / 2 ends in 2D18, only 7 steps away, and would pass as equal.
    QCOMPARE(bits, uint64_t(0x3FF921FB54442D11));  // 3.14159265358979 / 2, not M_PI / 2
    QCOMPARE(gv.MotionSpeed, 2.0);
    QCOMPARE(gv.StereoDepth, 10.0);
    QCOMPARE(gv.ZoomZ, 5.0);
    QCOMPARE(gv.ZoomW, 5.0);
    QCOMPARE(gv.Translation, Vector4{});
}

void tst_State::setCoordinate()
{
    GlobalVariables gv;
    gv.NumPoints = 2;
    // Points count from 1 and element 0 is a spare, so two points need three elements.
    SizeArray(gv.Points, 2);
    // The axis counts from 1 here, so 3 is Z; the last argument is the point. RotateAll counts its
    // axes from 0, where 3 is W.
    QVERIFY(SetCoordinate(gv, 3, 1.5, 2));
    QCOMPARE(gv.Points[2], (Vector4{0, 0, 1.5, 0}));
    QCOMPARE(gv.Points[1], Vector4{});
    // A refused axis must leave the point as it was, not just return false.
    for (int axis : {0, 5, 6}) {
        QVERIFY(!SetCoordinate(gv, axis, 9, 1));
        QCOMPARE(gv.Points[1], Vector4{});
    }
}

void tst_State::resetRotation()
{
    GlobalVariables gv;
    SetViewStartValues(gv);
    gv.NumPoints = 2;
    SizeArray(gv.Points, 2);
    gv.Points[1] = {1, 2, 3, 4};
    gv.Points[2] = {-0.1, 0.2, -0.3, 1e-300};
    // The first call sizes the derived arrays, so that the lines below may write to their
    // elements; the second call must undo those writes.
    ResetRotation(gv);
    gv.RotatedPoints[1] = {9, 9, 9, 9};
    gv.ScreenPoints[2] = {5, 5, 0, 0};
    gv.Translation = {1, 1, 1, 1};
    gv.ZoomZ = 3;
    ResetRotation(gv);
    QCOMPARE(gv.RotatedPoints.size(), size_t(3));
    QCOMPARE(gv.RotatedPoints[1], gv.Points[1]);
    QCOMPARE(gv.RotatedPoints[2], gv.Points[2]);
    QCOMPARE(gv.RotatedPoints[0], Vector4{});
    QCOMPARE(gv.ScreenPoints[2], Vector4{});
    QCOMPARE(gv.StereoScreenPoints.size(), size_t(3));
    // Translation and zoom belong to the view, not to the rotation, and outlast the reset.
    QCOMPARE(gv.Translation, (Vector4{1, 1, 1, 1}));
    QCOMPARE(gv.ZoomZ, 3.0);
}

void tst_State::resetRotationEmptyScene()
{
    GlobalVariables gv;
    ResetRotation(gv);
    // With no points the spare element 0 still exists, so the size is 1 and not 0.
    QCOMPARE(gv.RotatedPoints.size(), size_t(1));
    QCOMPARE(gv.ScreenPoints.size(), size_t(1));
    QCOMPARE(gv.StereoScreenPoints.size(), size_t(1));
}

// Every turn of the scene multiplies the orientation by its matrix, the last
// turn leftmost, whether or not a point could take it; ResetRotation ends it.
void tst_State::orientationFollowsEveryTurn()
{
    GlobalVariables gv;
    QVERIFY(gv.Orientation == IdentityMatrix());
    gv.NumPoints = 1;
    SizeArray(gv.Points, 1);
    gv.Points[1] = {1, 2, 3, 4};
    ResetRotation(gv);
    RotateAll(gv, 0, 1, 90);  // exact entries: the products are exact too
    RotateAll(gv, 3, 0, 90);
    const Matrix4 xy = *MakeRotationMatrix(0, 1, 90);
    const Matrix4 xw = *MakeRotationMatrix(3, 0, 90);
    // Vectors are columns, so the later turn stands on the left: xw * xy applies xy first. The
    // next check shows that the two orders differ, so a swapped product can't pass.
    QVERIFY(gv.Orientation == MultiplyMatrices(xw, xy));
    QVERIFY(gv.Orientation != MultiplyMatrices(xy, xw));
    QCOMPARE(*TransformVector(gv.Points[1], gv.Orientation), gv.RotatedPoints[1]);

    Matrix4 stretch = IdentityMatrix();
    // Both turns so far leave Z alone, so point 1 still has Z = 3 and goes to 3e200. A second
    // stretch would need 3e400, beyond the largest double of about 1.8e308, while the
    // orientation's entry becomes 1e200 * 1e200 = infinity.
    stretch(2, 2) = 1e200;
    TransformAll(gv, stretch);
    QCOMPARE(gv.RotatedPoints[1].Z, 3e200);
    TransformAll(gv, stretch);  // the point keeps its value; the orientation takes the turn
    QCOMPARE(gv.RotatedPoints[1].Z, 3e200);
    QVERIFY(std::isinf(gv.Orientation(2, 2)));
    // The other entries stay finite, with no NaN among them, so the comparison by value below can
    // succeed even with an infinite entry.
    const Matrix4 stretched = gv.Orientation;
    RotateAll(gv, 4, 0, 90);  // no matrix, no turn
    RotateAll(gv, 0, 1, std::nan(""));
    QCOMPARE(gv.Orientation.m, stretched.m);

    ResetRotation(gv);
    QVERIFY(gv.Orientation == IdentityMatrix());
}

// The view the state holds: its view parameters and orientation, the Render
// panel's part at rest; the start view is what start-up gives the state.
void tst_State::viewOfTheState()
{
    GlobalVariables gv;
    SetViewStartValues(gv);
    QVERIFY(ViewOf(gv) == StartView());
    gv.FieldOfView = 0.5;
    gv.ZoomZ = 3;
    gv.ZoomW = -2;
    gv.Translation = {1, -1, 0.5, 2};
    gv.StereoDepth = -30;
    gv.MotionSpeed = 20;  // not part of the picture
    // Even a scene without points must record its turn in the orientation, which the view then
    // carries.
    gv.NumPoints = 0;
    ResetRotation(gv);
    RotateAll(gv, 1, 2, 10);
    const ViewState view = ViewOf(gv);
    QCOMPARE(view.FieldOfView, 0.5);
    QCOMPARE(view.ZoomZ, 3.0);
    QCOMPARE(view.ZoomW, -2.0);
    QCOMPARE(view.Translation, (Vector4{1, -1, 0.5, 2}));
    QCOMPARE(view.StereoDepth, -30.0);
    QVERIFY(view.Orientation == *MakeRotationMatrix(1, 2, 10));
    // GlobalVariables supplies none of these; ViewOf leaves them at their resting values.
    QVERIFY(!view.Stereo && !view.Gradient && !view.ColorW);
    QCOMPARE(view.PenWidth, 1);
    const Projection projection = ProjectionOf(view);
    QVERIFY(projection.mode == ProjectionMode::Perspective);
    QCOMPARE(projection.translation, view.Translation);
    QCOMPARE(projection.zoomZ, 3.0);
    QCOMPARE(projection.zoomW, -2.0);
}

void tst_State::linePointIndex_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("index");  // -99: none
    // Ties go to the even neighbour: 2.5 gives 2, where rounding away from zero would give 3, and
    // 3.5 gives 4, where truncation would give 3.
    QTest::newRow("2.5 to even 2") << 2.5 << 2;
    QTest::newRow("3.5 to even 4") << 3.5 << 4;
    QTest::newRow("2.4999") << 2.4999 << 2;
    // LinePointIndex only rounds. 0 and -2 come back as results although points count from 1, so a
    // result doesn't show that the point exists.
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("negative") << -1.5 << -2;
    QTest::newRow("huge") << 1e300 << -99;
    QTest::newRow("nan") << std::nan("") << -99;
}

void tst_State::linePointIndex()
{
    QFETCH(double, number);
    QFETCH(int, index);
    const std::optional<int> got = LinePointIndex(number);
    // -99 can stand for "none" because no row holds a number that rounds to it.
    QCOMPARE(got.value_or(-99), index);
}

void tst_State::generalForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.06") << 0.06 << "0.06";
    // At most 15 significant digits are written, which hides the rounding error of a sum; 10 / 3
    // therefore ends after 14 decimals.
    QTest::newRow("three steps") << 0.06 + 0.06 + 0.06 << "0.18";
    QTest::newRow("-0.5") << -0.5 << "-0.5";
    QTest::newRow("third") << 10.0 / 3 << "3.33333333333333";
    QTest::newRow("rounded cosine") << 0.8660254038 << "0.8660254038";
    QTest::newRow("collapse factor") << 999999999.0 << "999999999";
    QTest::newRow("integer") << 90.0 << "90";
    QTest::newRow("negative zero") << -0.0 << "0";
    // Exponents carry a sign and at least two digits. ConvertDecimal has a row that reads "1E-05"
    // back.
    QTest::newRow("large") << 1e20 << "1E+20";
    QTest::newRow("small") << 0.00001 << "1E-05";
    QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
}

void tst_State::generalForm()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(GeneralForm(value)), text);
}

void tst_State::signedForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("12") << 12.0 << " 12";
    // A blank takes the place of a plus sign, and the zero before the decimal point is dropped:
    // 0.5 gives " .5".
    QTest::newRow("0.5") << 0.5 << " .5";
    QTest::newRow("-0.5") << -0.5 << "-.5";
    QTest::newRow("-1") << -1.0 << "-1";
    QTest::newRow("zero") << 0.0 << " 0";
    QTest::newRow("negative zero") << -0.0 << " 0";
    QTest::newRow("1.25") << 1.25 << " 1.25";
}

void tst_State::signedForm()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(SignedForm(value)), text);
}

void tst_State::convertDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "90" << true << 90.0;
    QTest::newRow("blanks around") << "  45.3 " << true << 45.3;
    QTest::newRow("sign") << "-3" << true << -3.0;
    QTest::newRow("plus") << "+0.25" << true << 0.25;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("exponent") << "1.5e3" << true << 1500.0;
    QTest::newRow("general form back") << "1E-05" << true << 0.00001;
    // Too small a number is accepted as zero, while one too large is refused, as "1e400" below
    // shows.
    QTest::newRow("underflow is zero") << "1e-400" << true << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("lone minus") << "-" << false << 0.0;
    QTest::newRow("lone point") << "." << false << 0.0;
    // The C function strtod would accept inf, nan and hex; here only decimal digits make a number.
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("comma") << "1,5" << false << 0.0;
    QTest::newRow("inner blank") << "1 2" << false << 0.0;
    QTest::newRow("exponent without digits") << "1e" << false << 0.0;
    QTest::newRow("overflow") << "1e400" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    // Exactly halfway between two doubles: the tie goes to the even one, any
    // further non-zero digit to the upper one.
    const QString halfway = QStringLiteral("1.71054924364740490450031984437373466789722442626953125");
    QTest::newRow("halfway") << halfway << true << 1.7105492436474048;
    // The text has 1 + 53 digits, so 765 zeros put the 1 at digit 820. A converter that drops far
    // digits would see a tie and round down to the even double.
    QTest::newRow("halfway, a 1 at digit 820") << halfway + QString(765, '0') + "1" << true << 1.710549243647405;
    // Without the point this is an integer of 54 + 4945 + 1 = 5000 digits; e-4999 puts the point
    // back after the first.
    QTest::newRow("halfway, a 1 at digit 5000, exponent")
        << QString(halfway).remove('.') + QString(4945, '0') + "1e-4999" << true << 1.710549243647405;
    QTest::newRow("smallest subnormal") << "4.9406564584124654e-324" << true << 4.9406564584124654e-324;
    // Half the smallest subnormal is about 2.47e-324, so 2.4e-324 rounds to zero.
    QTest::newRow("below half the smallest subnormal") << "2.4e-324" << true << 0.0;
    QTest::newRow("overflow by digits") << QString(400, '9') << false << 0.0;
    // Neither part decides alone: the digits give 1e-501, and with e900 that is 1e399, too large.
    QTest::newRow("many fraction zeros, then overflow") << "0." + QString(500, '0') + "1e900" << false << 0.0;
}

void tst_State::convertDecimal()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const std::optional<double> got = ConvertDecimal(text.toStdString());
    // This check comes first because a mismatch ends the test before *got is read from an empty
    // optional.
    QCOMPARE(got.has_value(), ok);
    // 17 significant digits tell any two different doubles apart. In refused rows the value column
    // is only a filler.
    if (ok)  // exactly: QCOMPARE alone would let neighbouring doubles pass
        QCOMPARE(QByteArray::number(*got, 'g', 17), QByteArray::number(value, 'g', 17));
}

QTEST_GUILESS_MAIN(tst_State)
#include "tst_state.moc"
