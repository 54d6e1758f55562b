#include "ui/tools/frmShowPoints.h"

#include "core/GlobalVariables.h"
#include "geometry/Item.h"
#include "scene/SceneGeometry.h"
#include "tests/tools/UserInput.h"

#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace quadralis;

namespace {
const char *const kColumns[] = {"txtXCol(%1)", "txtYCol(%1)", "txtZCol(%1)", "txtWCol(%1)"};

// Point p is (p, -p, p / 4, 0.5 - p); line l joins l to 2 l.
void FillSampleScene(GlobalVariables &gv, int points, int lines)
{
    SceneGeometry scene;
    for (int p = 1; p <= points; ++p)
        scene.points.push_back(MakeVector4(p, -p, p / 4.0, 0.5 - p));
    for (int l = 1; l <= lines; ++l)
        scene.lines.emplace_back(l, 2 * l);
    FillScene(gv, scene);
    ResetRotation(gv);
}

QStringList PointTexts(int p)
{
    return {QString::number(p), QString::number(-p), QString::number(p / 4.0), QString::number(0.5 - p)};
}

QStringList LineTexts(int l)
{
    return {QString::number(l), QString::number(2 * l), "", ""};
}
}

class tst_frmShowPoints : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowLooksAsSpecified();
    void emptyTable_data();
    void emptyTable();
    void shortTables_data();
    void shortTables();
    void tenPointsHaveTwoPages();
    void pagingSteps();
    void linesModeBringsValueDown();
    void linesShowOnlyFromAndTo();
    void followsSceneOnlyOnRefresh();
    void rotationDoesNotChangeList();
    void publicUpdatesRefresh();
    void numbersShowWhole();

private:
    void Open();
    QLabel *Number(int row) { return Control<QLabel>(window, QString("lblPtNum(%1)").arg(row)); }
    QStringList Boxes(int row);
    QScrollBar *Scroll() { return Control<QScrollBar>(window, "VScroll1"); }
    QString Count() { return Control<QLabel>(window, "lblNumPtsLoaded")->text(); }
    void ChooseLines() { Click(Control<QRadioButton>(window, "optPL(1)")); }
    void ChoosePoints() { Click(Control<QRadioButton>(window, "optPL(0)")); }
    void ScrollKey(Qt::Key key, int times = 1);
    // Rows 0.. show entries first.. (as `texts` gives them) up to `last`, the
    // rest is blank but for "new" in row 9's label when the table ends early.
    void CheckRows(int first, int last, QStringList (*texts)(int));

    GlobalVariables gv;
    frmShowPoints *window = nullptr;
};

void tst_frmShowPoints::init()
{
    gv = GlobalVariables{};
}

void tst_frmShowPoints::cleanup()
{
    if (window)
        window->close();
    window = nullptr;
}

void tst_frmShowPoints::Open()
{
    window = new frmShowPoints(gv);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

QStringList tst_frmShowPoints::Boxes(int row)
{
    QStringList texts;
    for (const char *column : kColumns)
        texts << Control<QLineEdit>(window, QString(column).arg(row))->text();
    return texts;
}

void tst_frmShowPoints::ScrollKey(Qt::Key key, int times)
{
    Scroll()->setFocus();
    for (int i = 0; i < times; ++i)
        QTest::keyClick(Scroll(), key);
}

void tst_frmShowPoints::CheckRows(int first, int last, QStringList (*texts)(int))
{
    for (int row = 0; row < frmShowPoints::kRows; ++row) {
        const int entry = first + row;
        if (entry <= last) {
            QCOMPARE(Number(row)->text(), QString::number(entry));
            QCOMPARE(Boxes(row), texts(entry));
        } else {
            QCOMPARE(Number(row)->text(), row == 9 ? QString("new") : QString());
            QCOMPARE(Boxes(row), QStringList(4, ""));
        }
    }
}

void tst_frmShowPoints::windowLooksAsSpecified()
{
    Open();
    QCOMPARE(window->windowTitle(), QString("Loaded Points List"));
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(window->isWindow());
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(Control<QRadioButton>(window, "optPL(0)")->text(), QString("Points"));
    QCOMPARE(Control<QRadioButton>(window, "optPL(1)")->text(), QString("Lines"));
    QVERIFY(Control<QRadioButton>(window, "optPL(0)")->isChecked());
    QCOMPARE(Control<QLabel>(window, "Label1")->text(), QString("X            Y           Z           W"));
    QVERIFY(Number(0)->alignment() & Qt::AlignRight);
    QCOMPARE(Scroll()->orientation(), Qt::Vertical);
    QCOMPARE(Scroll()->minimum(), 1);
    QCOMPARE(Scroll()->value(), 1);
    QCOMPARE(Scroll()->singleStep(), 1);
    QCOMPARE(Scroll()->pageStep(), 5);
}

void tst_frmShowPoints::emptyTable_data()
{
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QString>("count");
    QTest::newRow("points") << false << " 0 Points Loaded";
    QTest::newRow("lines") << true << " 0 Lines Loaded";
}

void tst_frmShowPoints::emptyTable()
{
    QFETCH(bool, lines);
    QFETCH(QString, count);
    Open();
    if (lines)
        ChooseLines();
    QCOMPARE(Count(), count);
    CheckRows(1, 0, PointTexts);
    QCOMPARE(Scroll()->maximum(), 1);
}

void tst_frmShowPoints::shortTables_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("1") << 1;
    QTest::newRow("5") << 5;
    QTest::newRow("8") << 8;
    QTest::newRow("9") << 9;
}

void tst_frmShowPoints::shortTables()
{
    QFETCH(int, n);
    FillSampleScene(gv, n, n);
    Open();
    QCOMPARE(Count(), QString(" %1 Points Loaded").arg(n));
    CheckRows(1, n, PointTexts);
    // No scrolling.
    QCOMPARE(Scroll()->maximum(), 1);
    ScrollKey(Qt::Key_Down);
    ScrollKey(Qt::Key_PageDown);
    QCOMPARE(Scroll()->value(), 1);
    CheckRows(1, n, PointTexts);

    ChooseLines();
    QCOMPARE(Count(), QString(" %1 Lines Loaded").arg(n));
    CheckRows(1, n, LineTexts);
}

void tst_frmShowPoints::tenPointsHaveTwoPages()
{
    FillSampleScene(gv, 10, 0);
    Open();
    QCOMPARE(Scroll()->maximum(), 2);
    CheckRows(1, 10, PointTexts);
    ScrollKey(Qt::Key_Down);
    QCOMPARE(Scroll()->value(), 2);
    CheckRows(2, 10, PointTexts);  // row 9 blanked, its label "new"
    ScrollKey(Qt::Key_Down);
    QCOMPARE(Scroll()->value(), 2);
    ScrollKey(Qt::Key_Up);
    CheckRows(1, 10, PointTexts);
}

void tst_frmShowPoints::pagingSteps()
{
    FillSampleScene(gv, 156, 0);
    Open();
    QCOMPARE(Count(), QString(" 156 Points Loaded"));
    QCOMPARE(Scroll()->maximum(), 148);
    ScrollKey(Qt::Key_PageDown);
    QCOMPARE(Scroll()->value(), 6);
    CheckRows(6, 156, PointTexts);
    // A click on the lower arrow steps one entry.
    QTest::mouseClick(Scroll(), Qt::LeftButton, {}, QPoint(Scroll()->width() / 2, Scroll()->height() - 3));
    QCOMPARE(Scroll()->value(), 7);
    CheckRows(7, 156, PointTexts);
    ScrollKey(Qt::Key_End);
    QCOMPARE(Scroll()->value(), 148);
    CheckRows(148, 156, PointTexts);
}

void tst_frmShowPoints::linesModeBringsValueDown()
{
    FillSampleScene(gv, 156, 20);
    Open();
    ScrollKey(Qt::Key_PageDown, 19);
    ScrollKey(Qt::Key_Down, 4);
    QCOMPARE(Scroll()->value(), 100);
    CheckRows(100, 156, PointTexts);

    ChooseLines();
    QCOMPARE(Scroll()->value(), 12);
    QCOMPARE(Scroll()->maximum(), 12);
    QCOMPARE(Count(), QString(" 20 Lines Loaded"));
    CheckRows(12, 20, LineTexts);

    // Back to points: v stays 12.
    ChoosePoints();
    QCOMPARE(Scroll()->value(), 12);
    QCOMPARE(Count(), QString(" 156 Points Loaded"));
    CheckRows(12, 156, PointTexts);
}

void tst_frmShowPoints::linesShowOnlyFromAndTo()
{
    FillSampleScene(gv, 30, 30);
    Open();
    CheckRows(1, 30, PointTexts);
    ChooseLines();
    // The Z and W boxes of the points shown before are blank now.
    CheckRows(1, 30, LineTexts);
    QCOMPARE(Control<QLabel>(window, "Label1")->text(), QString("X            Y           Z           W"));
}

void tst_frmShowPoints::followsSceneOnlyOnRefresh()
{
    FillSampleScene(gv, 30, 0);
    Open();
    FillSampleScene(gv, 3, 0);
    for (int p = 1; p <= 3; ++p)
        Item(gv.Points, p) = MakeVector4(7, 7, 7, 7);
    // Nothing refreshed yet: the old scene is on show.
    QCOMPARE(Count(), QString(" 30 Points Loaded"));
    QCOMPARE(Boxes(9), PointTexts(10));

    ChoosePoints();
    QCOMPARE(Count(), QString(" 3 Points Loaded"));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(Boxes(row), QStringList(4, "7"));
    QCOMPARE(Number(2)->text(), QString("3"));
    for (int row = 3; row < 9; ++row) {
        QCOMPARE(Number(row)->text(), QString());
        QCOMPARE(Boxes(row), QStringList(4, ""));
    }
    QCOMPARE(Number(9)->text(), QString("new"));
    QCOMPARE(Boxes(9), QStringList(4, ""));
}

void tst_frmShowPoints::rotationDoesNotChangeList()
{
    FillSampleScene(gv, 12, 0);
    for (Vector4 &p : gv.RotatedPoints)
        p = MakeVector4(99, 99, 99, 99);
    Open();
    CheckRows(1, 12, PointTexts);
}

void tst_frmShowPoints::publicUpdatesRefresh()
{
    FillSampleScene(gv, 40, 15);
    Open();
    ScrollKey(Qt::Key_End);
    QCOMPARE(Scroll()->value(), 32);
    // UpdateLn works whatever the option shows, and clamps v without recursing.
    window->UpdateLn();
    QCOMPARE(Scroll()->value(), 7);
    QCOMPARE(Count(), QString(" 15 Lines Loaded"));
    CheckRows(7, 15, LineTexts);
    window->UpdatePt();
    QCOMPARE(Count(), QString(" 40 Points Loaded"));
    CheckRows(7, 40, PointTexts);
}

void tst_frmShowPoints::numbersShowWhole()
{
    // The sphere creator's poles: coordinates of about 1E-15 instead of 0.
    FillSampleScene(gv, 3, 0);
    gv.Points[1] = MakeVector4(-4.84663372329776E-15, 4.84663372329776E-15, -3, 0);
    gv.Points[2] = MakeVector4(-1.23456789012345E+308, 2.2250738585072E-308, -0.333333333333333, 123456789012345);
    gv.Points[3] = MakeVector4(-8.88888888888888E-100, 1, 2, 3);
    Open();
    QCOMPARE(Boxes(0), (QStringList{"-4.84663372329776E-15", "4.84663372329776E-15", "-3", "0"}));
    QCOMPARE(Boxes(1), (QStringList{"-1.23456789012345E+308", "2.2250738585072E-308", "-0.333333333333333",
                                    "123456789012345"}));
    for (int row = 0; row < 3; ++row)
        for (const char *column : kColumns) {
            auto *box = Control<QLineEdit>(window, QString(column).arg(row));
            QVERIFY2(ShowsWhole(box), qPrintable(box->objectName() + " " + box->text()));
        }
}

QTEST_MAIN(tst_frmShowPoints)
#include "tst_frmShowPoints.moc"
