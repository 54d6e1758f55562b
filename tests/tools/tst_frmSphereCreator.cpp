#include "tests/support/PanelView.h"
#include "ui/tools/frmSphereCreator.h"

#include "geometry/Item.h"
#include "render/Canvas.h"
#include "core/GlobalVariables.h"
#include "tests/support/RecordingFrontend.h"
#include "render/Renderer.h"
#include "tests/tools/UserInput.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace quadralis;

namespace {
// Counts everything drawn on it.
class CountingCanvas : public Canvas {
public:
    void SetMergePen() override {}
    void Clear() override { ++calls; }
    float ScaleWidth() const override { return 640; }
    float ScaleHeight() const override { return 480; }
    void Dot(float, float, Rgb) override { ++calls; }
    void Segment(float, float, float, float, Rgb) override { ++calls; }
    void Circle(float, float, float, Rgb) override { ++calls; }
    void BringToFront() override { ++calls; }
    void SetPenWidth(int) override {}
    int PenWidth() const override { return 1; }
    Canvas &Part(int, int, int) override { return *this; }
    int calls = 0;
};

bool Near(const Vector4 &a, const Vector4 &b)
{
    const double tolerance = 1e-9;
    return std::abs(a.X - b.X) < tolerance && std::abs(a.Y - b.Y) < tolerance && std::abs(a.Z - b.Z) < tolerance &&
           std::abs(a.W - b.W) < tolerance;
}

QString Describe(const Vector4 &v)
{
    return QString("(%1, %2, %3, %4)").arg(v.X).arg(v.Y).arg(v.Z).arg(v.W);
}

#define COMPARE_NEAR(actual, expected)                                                              \
    QVERIFY2(Near(actual, expected), qPrintable(Describe(actual) + " != " + Describe(expected)))

Vector4 Line(int from, int to)
{
    return MakeVector4(from, to, 0, 0);
}
}

class tst_frmSphereCreator : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowLooksAsSpecified();
    void defaultsGiveTwelveByTwelveSphere();
    void workedExampleFourByTwo();
    void oneRadialSectionJoinsEachPointToItself();
    void oneZSectionHasOnlyPoles();
    void largestAcceptedSphere();
    void fourDChangesNothing();
    void writeToFileDoesNothing();
    void createWithoutLoadedFileDrawsNothing();
    void refusals_data();
    void refusals();

private:
    void Create(const QString &radius, const QString &radialSections, const QString &zSections);

    GlobalVariables gv;
    RecordingFrontend frontend;
    frmSphereCreator *window = nullptr;
};

void tst_frmSphereCreator::init()
{
    gv = GlobalVariables{};
    SetViewStartValues(gv);
    frontend = RecordingFrontend{};
    window = new frmSphereCreator(gv, frontend);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void tst_frmSphereCreator::cleanup()
{
    window->close();  // deletes itself
    window = nullptr;
}

void tst_frmSphereCreator::Create(const QString &radius, const QString &radialSections, const QString &zSections)
{
    TypeInto(Control<QLineEdit>(window, "txtRadius"), radius);
    TypeInto(Control<QLineEdit>(window, "txtRSec"), radialSections);
    TypeInto(Control<QLineEdit>(window, "txtZSec"), zSections);
    Click(Control<QPushButton>(window, "cmdCreate"));
}

void tst_frmSphereCreator::windowLooksAsSpecified()
{
    QCOMPARE(window->windowTitle(), QString("Form1"));
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(window->isWindow());
    QCOMPARE(Control<QLineEdit>(window, "txtRadius")->text(), QString("3"));
    QCOMPARE(Control<QLineEdit>(window, "txtRSec")->text(), QString("12"));
    QCOMPARE(Control<QLineEdit>(window, "txtZSec")->text(), QString("12"));
    QCOMPARE(Control<QLineEdit>(window, "txtWSec")->text(), QString("12"));
    QStringList labels;
    for (QLabel *label : window->findChildren<QLabel *>())
        labels << label->text();
    QCOMPARE(labels, (QStringList{"Radius", "Radial Sections", "Z Sections", " W Sections"}));
    QCOMPARE(Control<QRadioButton>(window, "optDimension(0)")->text(), QString("3D"));
    QCOMPARE(Control<QRadioButton>(window, "optDimension(1)")->text(), QString("4D"));
    QVERIFY(Control<QRadioButton>(window, "optDimension(0)")->isChecked());
    QVERIFY(!Control<QRadioButton>(window, "optDimension(1)")->isChecked());
    QCOMPARE(Control<QPushButton>(window, "cmdCreate")->text(), QString("Create"));
    QCOMPARE(Control<QPushButton>(window, "cmdWrite")->text(), QString("Write to File"));
    QCOMPARE(window->minimumSize(), window->maximumSize());
}

void tst_frmSphereCreator::defaultsGiveTwelveByTwelveSphere()
{
    Click(Control<QPushButton>(window, "cmdCreate"));
    QVERIFY(frontend.messages.empty());
    QCOMPARE(gv.NumPoints, int16_t(156));
    QCOMPARE(gv.NumLines, int16_t(288));
    QCOMPARE(gv.Points.size(), size_t(157));
    QCOMPARE(gv.Lines.size(), size_t(289));
    COMPARE_NEAR(gv.Points[1], MakeVector4(0, 0, -3, 0));
    COMPARE_NEAR(gv.Points[73], MakeVector4(0, 3, 0, 0));
    COMPARE_NEAR(gv.Points[76], MakeVector4(3, 0, 0, 0));
    COMPARE_NEAR(gv.Points[156], MakeVector4(0, 0, 3, 0));
    // Rotation reset: the rotated copy is the new scene, screen arrays sized.
    QCOMPARE(gv.RotatedPoints, gv.Points);
    QCOMPARE(gv.ScreenPoints.size(), size_t(157));
    QCOMPARE(gv.StereoScreenPoints.size(), size_t(157));
    QCOMPARE(gv.Lines[1], Line(1, 13));
    QCOMPARE(gv.Lines[144], Line(144, 156));
    QCOMPARE(gv.Lines[145], Line(1, 2));
    QCOMPARE(gv.Lines[156], Line(12, 1));
    QCOMPARE(gv.Lines[288], Line(144, 133));
    QCOMPARE(frontend.frames, 1);
}

void tst_frmSphereCreator::workedExampleFourByTwo()
{
    Create("1", "4", "2");
    QVERIFY(frontend.messages.empty());
    QCOMPARE(gv.NumPoints, int16_t(12));
    QCOMPARE(gv.NumLines, int16_t(16));
    const Vector4 expectedPoints[] = {
        {0, 0, -1, 0}, {0, 0, -1, 0}, {0, 0, -1, 0}, {0, 0, -1, 0},  // south pole
        {0, 1, 0, 0},  {1, 0, 0, 0},  {0, -1, 0, 0}, {-1, 0, 0, 0},  // equator
        {0, 0, 1, 0},  {0, 0, 1, 0},  {0, 0, 1, 0},  {0, 0, 1, 0},   // north pole
    };
    for (int p = 1; p <= 12; ++p)
        COMPARE_NEAR(Item(gv.Points, p), expectedPoints[p - 1]);
    const Vector4 expectedLines[] = {
        Line(1, 5), Line(2, 6), Line(3, 7), Line(4, 8), Line(5, 9), Line(6, 10), Line(7, 11), Line(8, 12),
        Line(1, 2), Line(2, 3), Line(3, 4), Line(4, 1), Line(5, 6), Line(6, 7), Line(7, 8), Line(8, 5),
    };
    QCOMPARE(gv.Lines.size(), size_t(17));
    for (int l = 1; l <= 16; ++l)
        QCOMPARE(Item(gv.Lines, l), expectedLines[l - 1]);
}

void tst_frmSphereCreator::oneRadialSectionJoinsEachPointToItself()
{
    Create("2", "1", "4");
    QCOMPARE(gv.NumPoints, int16_t(5));
    QCOMPARE(gv.NumLines, int16_t(8));
    // One column along the +Y meridian, south to north.
    COMPARE_NEAR(gv.Points[1], MakeVector4(0, 0, -2, 0));
    COMPARE_NEAR(gv.Points[3], MakeVector4(0, 2, 0, 0));
    COMPARE_NEAR(gv.Points[5], MakeVector4(0, 0, 2, 0));
    for (int l = 1; l <= 4; ++l)
        QCOMPARE(Item(gv.Lines, l), Line(l, l + 1));
    for (int l = 5; l <= 8; ++l)
        QCOMPARE(Item(gv.Lines, l), Line(l - 4, l - 4));
}

void tst_frmSphereCreator::oneZSectionHasOnlyPoles()
{
    Create("3", "12", "1");
    QCOMPARE(gv.NumPoints, int16_t(24));
    QCOMPARE(gv.NumLines, int16_t(24));
    for (int p = 1; p <= 12; ++p) {
        COMPARE_NEAR(Item(gv.Points, p), MakeVector4(0, 0, -3, 0));
        COMPARE_NEAR(Item(gv.Points, p + 12), MakeVector4(0, 0, 3, 0));
    }
    for (int l = 1; l <= 12; ++l) {
        QCOMPARE(Item(gv.Lines, l), Line(l, l + 12));
        QCOMPARE(Item(gv.Lines, l + 12), Line(l, l % 12 + 1));
    }
}

void tst_frmSphereCreator::largestAcceptedSphere()
{
    // 16383 x 2 = 32766 points and 2 x 16383 = 32766 lines: just inside the limit.
    Create("1", "16383", "1");
    QVERIFY(frontend.messages.empty());
    QCOMPARE(gv.NumPoints, int16_t(32766));
    QCOMPARE(gv.NumLines, int16_t(32766));
    QCOMPARE(gv.Lines[32766], Line(16383, 1));
}

void tst_frmSphereCreator::fourDChangesNothing()
{
    Create("1", "4", "2");
    const GlobalVariables before = gv;
    const int framesBefore = frontend.frames;

    Click(Control<QRadioButton>(window, "optDimension(1)"));
    QVERIFY(Control<QRadioButton>(window, "optDimension(1)")->isChecked());
    QVERIFY(!Control<QRadioButton>(window, "optDimension(0)")->isChecked());
    for (const QString entries : {"3,12,12", "abc,0,-1"}) {
        const QStringList e = entries.split(',');
        Create(e[0], e[1], e[2]);
        QCOMPARE(gv.Points, before.Points);
        QCOMPARE(gv.Lines, before.Lines);
        QCOMPARE(gv.NumPoints, before.NumPoints);
        QCOMPARE(gv.NumLines, before.NumLines);
    }
    QCOMPARE(frontend.frames, framesBefore);
    QVERIFY(frontend.messages.empty());

    // Back to 3D, Create works again.
    Click(Control<QRadioButton>(window, "optDimension(0)"));
    Create("3", "12", "12");
    QCOMPARE(gv.NumPoints, int16_t(156));
}

void tst_frmSphereCreator::writeToFileDoesNothing()
{
    Create("1", "4", "2");
    const GlobalVariables before = gv;
    const int framesBefore = frontend.frames;
    const QStringList filesBefore = QDir::current().entryList(QDir::Files);
    Click(Control<QPushButton>(window, "cmdWrite"));
    QCOMPARE(gv.Points, before.Points);
    QCOMPARE(gv.Lines, before.Lines);
    QCOMPARE(frontend.frames, framesBefore);
    QVERIFY(frontend.messages.empty());
    QCOMPARE(QDir::current().entryList(QDir::Files), filesBefore);
}

void tst_frmSphereCreator::createWithoutLoadedFileDrawsNothing()
{
    CountingCanvas surface0, surface1;
    FrameRenderer renderer(surface0, surface1);
    frontend.onRender = [&] { renderer.RenderScene(gv, PanelView(gv)); };
    gv.CurrentFile = "before.4d";
    QVERIFY(!gv.FileLoaded);

    Click(Control<QPushButton>(window, "cmdCreate"));
    QCOMPARE(gv.NumPoints, int16_t(156));
    QCOMPARE(gv.NumLines, int16_t(288));
    QVERIFY(!gv.FileLoaded);
    QCOMPARE(gv.CurrentFile, std::string("before.4d"));
    QCOMPARE(frontend.frames, 1);
    QCOMPARE(surface0.calls + surface1.calls, 0);

    // The same scene with a file loaded is drawn: the counter does see drawing.
    gv.FileLoaded = true;
    Click(Control<QPushButton>(window, "cmdCreate"));
    QVERIFY(surface0.calls + surface1.calls > 0);
}

void tst_frmSphereCreator::refusals_data()
{
    QTest::addColumn<QString>("radius");
    QTest::addColumn<QString>("radialSections");
    QTest::addColumn<QString>("zSections");
    QTest::addColumn<QStringList>("messageNames");

    QTest::newRow("radius text") << "abc" << "12" << "12" << QStringList{"Radius", "abc"};
    QTest::newRow("radius empty") << "" << "12" << "12" << QStringList{"Radius", "number"};
    QTest::newRow("radius decimal comma") << "1,5" << "12" << "12" << QStringList{"Radius", "1,5"};
    QTest::newRow("radial text") << "3" << "many" << "12" << QStringList{"Radial Sections", "at least 1", "many"};
    QTest::newRow("radial 0") << "3" << "0" << "12" << QStringList{"Radial Sections", "at least 1"};
    QTest::newRow("radial 2.5") << "3" << "2.5" << "12" << QStringList{"Radial Sections", "whole", "2.5"};
    QTest::newRow("radial -1") << "3" << "-1" << "12" << QStringList{"Radial Sections", "at least 1"};
    QTest::newRow("z 0") << "3" << "12" << "0" << QStringList{"Z Sections", "at least 1"};
    QTest::newRow("z 2.5") << "3" << "12" << "2.5" << QStringList{"Z Sections", "whole"};
    QTest::newRow("z -1") << "3" << "12" << "-1" << QStringList{"Z Sections", "at least 1"};
    QTest::newRow("z empty") << "3" << "12" << "" << QStringList{"Z Sections", "at least 1"};
    QTest::newRow("too many points") << "3" << "16384" << "1" << QStringList{"points", "32767"};
    QTest::newRow("too many lines") << "3" << "100" << "200" << QStringList{"lines", "32767"};
    QTest::newRow("radial huge") << "3" << "1e300" << "1" << QStringList{"Radial Sections", "32767"};
    QTest::newRow("z huge") << "3" << "1" << "1e300" << QStringList{"Z Sections", "32767"};
}

void tst_frmSphereCreator::refusals()
{
    QFETCH(QString, radius);
    QFETCH(QString, radialSections);
    QFETCH(QString, zSections);
    QFETCH(QStringList, messageNames);

    Create("1", "4", "2");
    const GlobalVariables before = gv;
    const int framesBefore = frontend.frames;

    Create(radius, radialSections, zSections);
    QCOMPARE(frontend.messages.size(), size_t(1));
    const QString message = QString::fromStdString(frontend.messages[0]);
    for (const QString &name : messageNames)
        QVERIFY2(message.contains(name), qPrintable(message));
    QCOMPARE(gv.NumPoints, before.NumPoints);
    QCOMPARE(gv.NumLines, before.NumLines);
    QCOMPARE(gv.Points, before.Points);
    QCOMPARE(gv.RotatedPoints, before.RotatedPoints);
    QCOMPARE(gv.Lines, before.Lines);
    QCOMPARE(frontend.frames, framesBefore);
}

QTEST_MAIN(tst_frmSphereCreator)
#include "tst_frmSphereCreator.moc"
