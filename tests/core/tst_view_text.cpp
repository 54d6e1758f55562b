// A view as text: numbers that read back, the field of view in degrees, the
// options of quadralis-cli render, a shell's quoting, and the saved view's
// line and its refusals.

#include "core/NumberText.h"
#include "core/ViewText.h"
#include "geometry/MathProcs.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <random>

using namespace quadralis;

class tst_ViewText : public QObject {
    Q_OBJECT
private slots:
    void exactNumbers_data();
    void exactNumbers();
    void exactNumbersReadBack();
    void fieldOfView_data();
    void fieldOfView();
    void optionsOfTheStartView();
    void optionsOfAView();
    void shellQuoting_data();
    void shellQuoting();
    void savedViewRoundTrip();
    void savedViewRefused_data();
    void savedViewRefused();
};

void tst_ViewText::exactNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 5.0 << "5";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("tiny") << 1e-300 << "1e-300";
    QTest::newRow("pi / 2") << kPi / 2 << "1.570796326794895";
}

void tst_ViewText::exactNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(ExactNumberText(value)), text);
}

void tst_ViewText::exactNumbersReadBack()
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    for (int i = 0; i < 10000; ++i) {
        const double v = i % 3 == 0 ? any(random) : std::ldexp(any(random), int(i % 600) - 300);
        QCOMPARE(*ConvertDecimal(ExactNumberText(v)), v);
    }
}

void tst_ViewText::fieldOfView_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QString>("text");
    QTest::newRow("90") << 90.0 << "90";
    QTest::newRow("1") << 1.0 << "1";
    QTest::newRow("180") << 180.0 << "180";
    QTest::newRow("45.3") << 45.3 << "45.3";
    QTest::newRow("a third") << 100.0 / 3 << "33.333333333333336";
}

// Typed and converted as txtFOV converts it, the text gives the radians back.
void tst_ViewText::fieldOfView()
{
    QFETCH(double, degrees);
    QFETCH(QString, text);
    const double radians = degrees * kDegreesToRadians;
    const std::string written = FieldOfViewText(radians);
    QCOMPARE(QString::fromStdString(written), text);
    QCOMPARE(*ConvertDecimal(written) * kDegreesToRadians, radians);
    // The start view's pi / 2 is 90 degrees exactly.
    QCOMPARE(FieldOfViewText(kPi / 2), std::string("90"));
}

// The start view needs nothing but its orientation, the identity.
void tst_ViewText::optionsOfTheStartView()
{
    QCOMPARE(RenderOptionsOf(StartView()),
             (std::vector<std::string>{"--matrix", "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1"}));
}

void tst_ViewText::optionsOfAView()
{
    ViewState view = StartView();
    view.Orientation = *MakeRotationMatrix(0, 3, 30);
    view.Translation = MakeVector4(0.1, 0, -2, 0.5);
    view.ZoomW = 3;
    view.FieldOfView = 60 * kDegreesToRadians;
    view.ProjectionKind = ProjectionMode::Stereographic;
    view.Stereo = true;
    view.StereoKind = StereoMode::Parallel;
    view.ColorW = true;
    view.Gradient = true;
    view.PenWidth = 3;
    view.StereoDepth = -7;
    view.Section.On = true;
    view.Section.Plane = SectionPlane{1, -0.25};
    view.Section.Style = SectionStyle::Only;
    const Matrix4 &m = view.Orientation;
    // Row by row: A11, A12, ... is m(0, 0), m(0, 1), ...
    const std::string matrix = ExactNumberText(m(0, 0)) + ",0,0," + ExactNumberText(m(0, 3)) + ",0,1,0,0,0,0,1,0," +
                               ExactNumberText(m(3, 0)) + ",0,0," + ExactNumberText(m(3, 3));
    QCOMPARE(RenderOptionsOf(view),
             (std::vector<std::string>{"--matrix", matrix, "--translate", "0.1,0,-2,0.5", "--zoom", "5,3", "--fov", "60",
                                       "--projection", "stereographic", "--stereo", "--stereo-mode", "parallel",
                                       "--color-w", "--gradient", "--width", "3", "--depth", "-7", "--slice",
                                       "Y=-0.25", "--section-only"}));
}

void tst_ViewText::shellQuoting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << QStringList{"quadralis-cli", "render", "/a/b.4d", "--zoom", "5,5"}
                           << "quadralis-cli render /a/b.4d --zoom 5,5";
    QTest::newRow("blank") << QStringList{"my scene.4d"} << "'my scene.4d'";
    QTest::newRow("quote") << QStringList{"it's"} << "'it'\\''s'";
    QTest::newRow("dollar and star") << QStringList{"$HOME/*.4d"} << "'$HOME/*.4d'";
    QTest::newRow("empty") << QStringList{""} << "''";
    QTest::newRow("line break") << QStringList{"a\nb"} << "'a\nb'";
}

void tst_ViewText::shellQuoting()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    std::vector<std::string> args;
    for (const QString &a : arguments)
        args.push_back(a.toStdString());
    QCOMPARE(QString::fromStdString(ShellCommandLine(args)), line);
}

// Every part of a view but the cross-section comes back, bit for bit.
void tst_ViewText::savedViewRoundTrip()
{
    ViewState view = StartView();
    view.FieldOfView = 0.7 * kDegreesToRadians * 61;
    view.ZoomZ = 1.0 / 3;
    view.ZoomW = -4;
    view.Translation = MakeVector4(1e-17, -0.3, 5, 2);
    view.StereoDepth = -50;
    view.Stereo = true;
    view.ColorW = true;
    view.PenWidth = 10;
    view.ProjectionKind = ProjectionMode::Orthographic;
    view.StereoKind = StereoMode::CrossEyed;
    view.Orientation = *MakeRotationMatrix(1, 2, 17.25);
    const std::string text = SavedViewText(view);
    const std::optional<ViewState> back = ReadSavedViewText(text);
    QVERIFY2(back, text.c_str());
    QVERIFY(*back == view);
    QCOMPARE(SavedViewText(StartView()),
             std::string("fov=1.570796326794895 zoom=5,5 translate=0,0,0,0 depth=10 stereo=0 gradient=0 color-w=0 "
                         "width=1 projection=perspective stereo-mode=red-blue matrix=1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1"));
    // The cross-section is the tool window's, not kept.
    view.Section.On = true;
    QVERIFY(!(*ReadSavedViewText(SavedViewText(view)) == view));
}

void tst_ViewText::savedViewRefused_data()
{
    QTest::addColumn<QString>("change");  // what replaces "width=1" in the start view's text
    QTest::newRow("missing part") << "";
    QTest::newRow("unknown part") << "width=1 colour=red";
    QTest::newRow("twice") << "width=1 width=1";
    QTest::newRow("width 0") << "width=0";
    QTest::newRow("width 1.5") << "width=1.5";
    QTest::newRow("no number") << "width=wide";
    QTest::newRow("no equals sign") << "width";
}

void tst_ViewText::savedViewRefused()
{
    QFETCH(QString, change);
    std::string text = SavedViewText(StartView());
    const size_t at = text.find("width=1 ");
    text.replace(at, 8, change.isEmpty() ? std::string() : change.toStdString() + " ");
    QVERIFY2(!ReadSavedViewText(text), text.c_str());
    std::string other = SavedViewText(StartView());
    QVERIFY(!ReadSavedViewText(other.replace(other.find("perspective"), 11, "fisheye")));
    other = SavedViewText(StartView());
    QVERIFY(!ReadSavedViewText(other.replace(other.find("fov=1.570796326794895"), 21, "fov=0")));
    other = SavedViewText(StartView());
    QVERIFY(!ReadSavedViewText(other.replace(other.find("zoom=5,5"), 8, "zoom=5")));
    QVERIFY(ReadSavedViewText(SavedViewText(StartView())));
}

QTEST_GUILESS_MAIN(tst_ViewText)
#include "tst_view_text.moc"
