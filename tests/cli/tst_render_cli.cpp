// Runs the built quadralis-cli render on fixture scenes and checks the PNG by
// its chunks (the independent walker of tests/support) and its pixels, and the
// exit codes and messages of bad options and files.

#include "core/Frontend.h"
#include "core/SceneMotion.h"
#include "core/ViewText.h"
#include "render/RasterCanvas.h"
#include "render/Renderer.h"
#include "formats/SceneOpen.h"
#include "tests/support/ApngReader.h"
#include "tests/support/CliRunner.h"
#include "tests/support/MatrixOption.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace quadralis;

// Each test runs the built program as a child process and judges it by exit code, standard error
// and the file it leaves. Qt Test calls the private slots in the order they are declared,
// initTestCase first, and runs a test once for each row that its _data partner adds. The tests
// share one fixture folder and partly the same file names, so a test that reuses an output path
// removes the old file before its run. Tests that check what is left in a folder make a temporary
// folder of their own instead.
class tst_RenderCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pixels_data();
    void pixels();
    void defaultsAreTheStartValues();
    void matrixOfARotationIsTheRotation_data();
    void matrixOfARotationIsTheRotation();
    void optionsOfAViewDrawIt_data();
    void optionsOfAViewDrawIt();
    void badOptions_data();
    void badOptions();
    void loadFailures_data();
    void loadFailures();
    void unwritableOutput();
    void outputFailures_data();
    void outputFailures();
    void fullDiskKeepsThePicture_data();
    void fullDiskKeepsThePicture();
    void formatByNameOrExtension_data();
    void formatByNameOrExtension();
    void pictureWithoutMemory_data();
    void pictureWithoutMemory();
    void threadsThatCannotStart_data();
    void threadsThatCannotStart();

private:
    // Shared by the tests and kept for the life of the object, so files written by one row are
    // still there for the next one.
    FixtureDir fixtures;
};

namespace {
// The colours carry full alpha because QImage::pixel() returns it too; 0x000000FF would never
// equal an opaque blue pixel.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kRed = 0xFFFF0000u;
// Blue and red ORed together, which is what a pixel shows where both views of a stereo pair light
// it.
constexpr QRgb kMagenta = 0xFFFF00FFu;

// Counts the pixels that are not opaque black. With an exact count a test catches stray pixels
// that its few sampled points would miss.
int litCount(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != kBlack;
    return n;
}
}  // namespace

void tst_RenderCli::initTestCase()
{
    // A failure here makes Qt Test skip the remaining tests, so a missing program is reported
    // once, with the path that was tried, and not as a failure of each row.
    QVERIFY2(CliBuilt(), qPrintable(CliPath()));
}

// The expected points follow from the start view: one unit at Z = 0 spans height / ZoomZ pixels at
// 90 degrees, 480 / 5 = 96, so X = 1 lies at 320 + 96 = 416. Y grows downwards. A W other than 0
// scales the point by ZoomW / (ZoomW + W): X = 100 at W = 200 becomes 100 * 5 / 205 = 2.44 and
// lies at 320 + 234 = 554.
void tst_RenderCli::pixels_data()
{
    QTest::addColumn<QByteArray>("scene");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QPoint>>("at");
    QTest::addColumn<QList<QRgb>>("colours");
    // An exact count needs a picture whose pixels can be counted by hand; the rows with shaded
    // lines pass -1 and rely on their sampled points.
    QTest::addColumn<int>("lit");  // -1: not checked

    const QByteArray unitX = "[0,0,0,0]\r\n[1,0,0,0]\r\n(1-2)\r\n";
    // The segment covers x = 320 to 416 with both ends included, which makes 97 pixels. The sample
    // at (370, 241) shows that the line is one pixel thick.
    QTest::newRow("defaults: centre and unit X") << unitX << QStringList{} << QSize(640, 480)
                                                 << QList<QPoint>{{320, 240}, {416, 240}, {370, 240}, {370, 241}}
                                                 << QList<QRgb>{kBlue, kBlue, kBlue, kBlack} << 97;
    // The scale follows the height: 240 / 5 = 48 pixels for one unit, so the line runs from 160 to
    // 208 and has 49 pixels.
    QTest::newRow("size halves the scale") << unitX << QStringList{"--size", "320x240"} << QSize(320, 240)
                                           << QList<QPoint>{{160, 120}, {208, 120}} << QList<QRgb>{kBlue, kBlue}
                                           << 49;
    // With no depth both views fall on the same pixels, so the count stays 97 and each pixel is
    // blue OR red.
    QTest::newRow("stereo with depth 0 is magenta")
        << unitX << QStringList{"--stereo", "--depth", "0"} << QSize(640, 480)
        << QList<QPoint>{{320, 240}, {370, 240}, {416, 240}} << QList<QRgb>{kMagenta, kMagenta, kMagenta} << 97;
    // At depth 10 the two views of the point lie one pixel apart, the red one to the left, so a
    // mix-up of colours or sides shows at once.
    QTest::newRow("stereo pair at depth 10") << QByteArray("[1,0,0,0]") << QStringList{"--stereo"} << QSize(640, 480)
                                             << QList<QPoint>{{416, 240}, {415, 240}} << QList<QRgb>{kBlue, kRed} << 2;
    // The turn takes X = 1 to Y = -1, which is above the centre: 240 - 96 = 144.
    QTest::newRow("rotate XY 90") << QByteArray("[1,0,0,0]") << QStringList{"--rotate", "XY=90"} << QSize(640, 480)
                                  << QList<QPoint>{{320, 144}} << QList<QRgb>{kBlue} << 1;
    // The first turn moves the point onto the W axis, where the second one, in XY, leaves it, so
    // it is drawn at the centre. Applied the other way round it would land at (320, 144), as in
    // the next row.
    QTest::newRow("rotations in order: XW then XY")
        << QByteArray("[1,0,0,0]") << QStringList{"--rotate", "XW=90", "--rotate", "XY=90"} << QSize(640, 480)
        << QList<QPoint>{{320, 240}} << QList<QRgb>{kBlue} << 1;
    // XY comes first and gives Y = -1, which the XW turn does not touch. The row also covers the
    // joined form of the option, whose value holds a second equals sign, and a plane in small
    // letters.
    QTest::newRow("rotations in order: XY then XW")
        << QByteArray("[1,0,0,0]") << QStringList{"--rotate=xy=90", "--rotate", "XW=90"} << QSize(640, 480)
        << QList<QPoint>{{320, 144}} << QList<QRgb>{kBlue} << 1;
    // Each plane by +90 degrees, on a point whose picture moves the other way
    // when the sense is reversed: first' = second, second' = -first.
    QTest::newRow("rotate YZ 90: Z to Y")
        << QByteArray("[0,0,1,0]") << QStringList{"--rotate", "YZ=90"} << QSize(640, 480)
        << QList<QPoint>{{320, 336}} << QList<QRgb>{kBlue} << 1;
    // In this plane Z is the first axis and X the second, so X' = -Z = -1 and the point lies at
    // 320 - 96 = 224.
    QTest::newRow("rotate XZ 90: Z to -X")
        << QByteArray("[0,0,1,0]") << QStringList{"--rotate", "XZ=90"} << QSize(640, 480)
        << QList<QPoint>{{224, 240}} << QList<QRgb>{kBlue} << 1;
    QTest::newRow("rotate XW 90: W to -X")
        << QByteArray("[0,0,0,1]") << QStringList{"--rotate", "XW=90"} << QSize(640, 480)
        << QList<QPoint>{{224, 240}} << QList<QRgb>{kBlue} << 1;
    QTest::newRow("rotate YW 90: W to -Y")
        << QByteArray("[0,0,0,1]") << QStringList{"--rotate", "YW=90"} << QSize(640, 480)
        << QList<QPoint>{{320, 144}} << QList<QRgb>{kBlue} << 1;
    // The turn brings Z to -1 and W to 0, so the distance shrinks from 5 to 4 and X = 1 spans 480
    // / 4 = 120 pixels: 320 + 120 = 440.
    QTest::newRow("rotate ZW 90: W to -Z, nearer the eye")
        << QByteArray("[1,0,0,1]") << QStringList{"--rotate", "ZW=90"} << QSize(640, 480)
        << QList<QPoint>{{440, 240}} << QList<QRgb>{kBlue} << 1;
    // After a full turn the sines and cosines are only nearly exact, and the point must still
    // round to the same pixel as without a turn.
    QTest::newRow("rotate by 0 and 360 leaves the point")
        << QByteArray("[1,0,0,0]") << QStringList{"--rotate", "XZ=0", "--rotate", "YW=360"} << QSize(640, 480)
        << QList<QPoint>{{416, 240}} << QList<QRgb>{kBlue} << 1;
    // The whole line moves by 96 pixels to 416..512. The old left end at 320 must be black, which
    // a picture drawn at both places would fail.
    QTest::newRow("translate") << unitX << QStringList{"--translate", "1,0,0,0"} << QSize(640, 480)
                               << QList<QPoint>{{416, 240}, {512, 240}, {320, 240}}
                               << QList<QRgb>{kBlue, kBlue, kBlack} << 97;
    // Doubling ZoomZ halves the scale: 480 / 10 = 48, so 320 + 48 = 368.
    QTest::newRow("zoom") << QByteArray("[1,0,0,0]") << QStringList{"--zoom", "10,5"} << QSize(640, 480)
                          << QList<QPoint>{{368, 240}} << QList<QRgb>{kBlue} << 1;
    // The scale is divided by the tangent of half the angle: 96 / tan(30) = 166.3, so the point
    // lies at 320 + 166 = 486.
    QTest::newRow("fov 60") << QByteArray("[1,0,0,0]") << QStringList{"--fov", "60"} << QSize(640, 480)
                            << QList<QPoint>{{486, 240}} << QList<QRgb>{kBlue} << 1;
    // The dot is a square of 3 x 3 pixels centred on (320, 240), hence 9 lit pixels and black from
    // x = 322 on.
    QTest::newRow("width 3") << QByteArray("[0,0,0,0]") << QStringList{"--width", "3"} << QSize(640, 480)
                             << QList<QPoint>{{319, 239}, {321, 241}, {322, 240}}
                             << QList<QRgb>{kBlue, kBlue, kBlack} << 9;
    // The third point lies at W = 4 and so at 320 + 96 * 5 / 9 = 373, which puts x = 340 on the
    // segment and away from both dots. At (320, 240) the dot's full blue hides the dark blue of
    // the segment.
    QTest::newRow("gradient: blue 12 at the top of W 0..4")
        << QByteArray("[-1,-1,0,0][0,0,0,4][1,0,0,4](2-3)") << QStringList{"--gradient"} << QSize(640, 480)
        << QList<QPoint>{{340, 240}, {320, 240}, {224, 144}} << QList<QRgb>{qRgb(0, 0, 12), kBlue, kBlue} << -1;
    // Orthographic: W dropped, ZoomW of no account.
    QTest::newRow("orthographic") << QByteArray("[1,0,0,4]") << QStringList{"--projection", "orthographic"}
                                  << QSize(640, 480) << QList<QPoint>{{416, 240}} << QList<QRgb>{kBlue} << 1;
    // Stereographic: (0.6, 0, 0, 0.8) on the unit sphere goes to X = 3; the pole fails.
    QTest::newRow("stereographic") << QByteArray("[0.6,0,0,0.8][0,0,0,2]")
                                   << QStringList{"--projection=stereographic"} << QSize(640, 480)
                                   << QList<QPoint>{{608, 240}} << QList<QRgb>{kBlue} << 1;
    // Side by side, each half as on a 320 x 480 surface, both in blue; the
    // stereo mode is enough for stereo.
    QTest::newRow("parallel: the second view left")
        << QByteArray("[1,0,0,0]") << QStringList{"--stereo-mode", "parallel"} << QSize(640, 480)
        << QList<QPoint>{{255, 240}, {576, 240}} << QList<QRgb>{kBlue, kBlue} << 2;
    // Mirrors the row before: the left half, centred on 160, now shows the first view at 160 + 96
    // = 256, and the right half, centred on 480, the second at 480 + 95 = 575.
    QTest::newRow("cross-eyed: the first view left")
        << QByteArray("[1,0,0,0]") << QStringList{"--stereo", "--stereo-mode", "cross"} << QSize(640, 480)
        << QList<QPoint>{{256, 240}, {575, 240}} << QList<QRgb>{kBlue, kBlue} << 2;
    // Gives the same two pixels as --stereo alone at the start depth, so naming this mode switches
    // stereo on and changes nothing else.
    QTest::newRow("red-blue is the pair") << QByteArray("[1,0,0,0]") << QStringList{"--stereo-mode", "red-blue"}
                                          << QSize(640, 480) << QList<QPoint>{{416, 240}, {415, 240}}
                                          << QList<QRgb>{kBlue, kRed} << 2;
    // The segment is drawn after the dots and ORs into them at its ends.
    QTest::newRow("color W: dark red at maxW")
        << QByteArray("[0,0,0,0][0,0,0,200][100,0,0,200](2-3)") << QStringList{"--color-w"} << QSize(640, 480)
        << QList<QPoint>{{400, 240}, {320, 240}, {554, 240}, {555, 240}}
        << QList<QRgb>{qRgb(165, 0, 0), qRgb(165, 0, 255), qRgb(165, 0, 255), kBlack} << -1;
}

void tst_RenderCli::pixels()
{
    QFETCH(QByteArray, scene);
    QFETCH(QStringList, options);
    QFETCH(QSize, size);
    QFETCH(QList<QPoint>, at);
    QFETCH(QList<QRgb>, colours);
    QFETCH(int, lit);

    // The scene file has the same name in each row and is written anew before each run.
    const QString input = QString::fromStdString(fixtures.write("scene.4d", scene));
    const QString output = QString::fromStdString(fixtures.path("out.png"));
    // The rows share this path. Without the removal, a run that wrote nothing could pass on the
    // picture of the row before.
    QFile::remove(output);
    // The row's options come after the fixed arguments, so each row tests only what it adds to a
    // complete command line.
    const CliResult r = RunCli(QStringList{"render", input, "-o", output} + options);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // A successful render says nothing on standard error; a warning fails the row even when the
    // picture is right.
    QVERIFY(r.err.isEmpty());

    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ApngFile walk = ReadApng(file.readAll());  // chunks, CRCs, IEND: a plain PNG has no frames of its own
    QVERIFY2(walk.problem.isEmpty(), qPrintable(walk.problem));
    QVERIFY(walk.frames.isEmpty());
    // Read a second time through Qt's own decoder, because the walker above checks the structure
    // of the file and this part the pixels.
    QImage image(output);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
    // The two lists run in parallel, so a row must give a colour for each point. The message shows
    // the found pixel as eight hex digits with alpha first, as in the constants above.
    for (qsizetype i = 0; i < at.size(); ++i)
        QVERIFY2(image.pixel(at[i]) == colours[i], qPrintable(QString("(%1,%2) is #%3")
                                                                   .arg(at[i].x())
                                                                   .arg(at[i].y())
                                                                   .arg(image.pixel(at[i]), 8, 16)));
    if (lit >= 0)
        QCOMPARE(litCount(image), lit);
}

// Draws one scene twice, once with no options and once with each start value written out, and
// wants equal pictures. A default changed in the program but not here shows up as a difference.
void tst_RenderCli::defaultsAreTheStartValues()
{
    // The points differ in Z and W as well as in X and Y, so a changed zoom in either one moves
    // something in the picture.
    const QString input = QString::fromStdString(
        fixtures.write("cube.4d", "[1,1,1,1][1,-1,1,-1][-1,-1,1,1][-0.5,1,-1,0.5](1-2)(2-3)(3-4)(4-1)(1-3)"));
    const QString plain = QString::fromStdString(fixtures.path("plain.png"));
    const QString spelled = QString::fromStdString(fixtures.path("spelled.png"));
    QCOMPARE(RunCli({"render", input, "-o", plain}).exitCode, 0);
    // The scene stands last and the options before it, unlike in the first run, so the order of
    // the arguments is covered too.
    QCOMPARE(RunCli({"render", "--size", "640x480", "--zoom", "5,5", "--fov", "90", "--translate", "0,0,0,0",
                  "--depth", "10", "--width", "1", "-o", spelled, input})
                 .exitCode,
             0);
    const QImage a(plain), b(spelled);
    QVERIFY(!a.isNull());
    // Guards the comparison below: two black pictures would be equal as well.
    QVERIFY(litCount(a) > 100);
    QCOMPARE(a, b);
}

void tst_RenderCli::matrixOfARotationIsTheRotation_data()
{
    QTest::addColumn<QStringList>("view");     // both commands' other options
    QTest::addColumn<QStringList>("rotated");  // the turn as --rotate
    QTest::addColumn<QStringList>("matrix");   // the same turn as --matrix

    // The helper takes the first axis and then the second one, numbered X = 0 to W = 3. For XW the
    // first axis is W, so the call has 3, 0; with 0, 3 the matrix would turn the other way.
    QTest::newRow("XW 30") << QStringList{"--color-w"} << QStringList{"--rotate", "XW=30"}
                           << QStringList{"--matrix", RotationMatrixOption(3, 0, 30)};
    QTest::newRow("YZ -17.5, stereo, moved")
        << QStringList{"--stereo", "--translate", "0.25,0,0.5,0", "--zoom", "6,4"}
        << QStringList{"--rotate", "YZ=-17.5"} << QStringList{"--matrix", RotationMatrixOption(1, 2, -17.5)};
    // The matrix turns after every --rotate, wherever it stands.
    QTest::newRow("after the --rotate turns")
        << QStringList{"--gradient"} << QStringList{"--rotate", "XY=20", "--rotate", "ZW=45"}
        << QStringList{"--matrix", RotationMatrixOption(3, 2, 45), "--rotate", "XY=20"};
    // The matrices are applied in the order given, like the turns they stand for. The first uses
    // the joined form of the option and the second the separate one.
    QTest::newRow("two matrices in order")
        << QStringList{} << QStringList{"--rotate", "XZ=60", "--rotate", "YW=-35"}
        << QStringList{"--matrix=" + RotationMatrixOption(2, 0, 60), "--matrix", RotationMatrixOption(3, 1, -35)};
}

// --matrix of a rotation draws, pixel for pixel, what --rotate of it draws.
void tst_RenderCli::matrixOfARotationIsTheRotation()
{
    QFETCH(QStringList, view);
    QFETCH(QStringList, rotated);
    QFETCH(QStringList, matrix);
    // The scene comes from the source tree, which the test finds through this environment
    // variable; without it the path would begin at /data and the first run would fail.
    const QString input = QString(qgetenv("QUADRALIS_SOURCE_DIR")) + "/data/24-cell.4d";
    const QString byRotate = QString::fromStdString(fixtures.path("by-rotate.png"));
    const QString byMatrix = QString::fromStdString(fixtures.path("by-matrix.png"));
    const QString unturned = QString::fromStdString(fixtures.path("unturned.png"));
    CliResult r = RunCli(QStringList{"render", input, "-o", byRotate} + view + rotated);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    r = RunCli(QStringList{"render", input, "-o", byMatrix} + view + matrix);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // The third picture has the same view options but no turn, as the measure for the last check.
    QCOMPARE(RunCli(QStringList{"render", input, "-o", unturned} + view).exitCode, 0);
    const QImage a(byRotate), b(byMatrix), still(unturned);
    // Makes sure that there is a drawing to compare before equality is taken as a result.
    QVERIFY(litCount(a) > 100);
    QCOMPARE(b, a);
    QVERIFY(b != still);  // the matrix did turn the scene
}

// Lets Qt Test keep a ViewState in a data column and fetch it again. The macro specialises a
// template of Qt, so it must stand outside any other namespace and ahead of the first use of the
// type as a column.
Q_DECLARE_METATYPE(ViewState)

void tst_RenderCli::optionsOfAViewDrawIt_data()
{
    QTest::addColumn<ViewState>("view");
    // One object is changed step by step and each row stores a copy, so a later row keeps the
    // earlier settings unless it sets them again. The last row, for example, still has the turn,
    // the gradient and the depth of -12.5.
    ViewState view = StartView();
    QTest::newRow("the start view") << view;
    view.Orientation = *MakeRotationMatrix(0, 3, 33);
    view.Translation = MakeVector4(0.25, -0.5, 0.125, 0.75);
    view.ZoomZ = 7;
    view.ZoomW = 3.5;
    // A third of 100 degrees has no finite decimal form, so the option's text must carry enough
    // digits to give the same pixels after it is read back.
    view.FieldOfView = 100.0 / 3 * kDegreesToRadians;
    view.ColorW = true;
    view.PenWidth = 2;
    QTest::newRow("turned, moved, zoomed, coloured") << view;
    view.ProjectionKind = ProjectionMode::Stereographic;
    view.Stereo = true;
    view.StereoKind = StereoMode::CrossEyed;
    view.Gradient = true;
    view.StereoDepth = -12.5;
    QTest::newRow("stereographic, cross-eyed") << view;
    view.ProjectionKind = ProjectionMode::Orthographic;
    view.StereoKind = StereoMode::RedBlue;
    // Switches off what the second row switched on, so the last row draws with the gradient but
    // without the colouring by W.
    view.ColorW = false;
    view.Section.On = true;
    view.Section.Plane = SectionPlane{3, 0.5};
    view.Section.Style = SectionStyle::Only;
    QTest::newRow("orthographic pair, the section alone") << view;
}

// The options RenderOptionsOf gives for a view draw what the renderer draws
// of the loaded scene turned by the view's orientation in one turn.
void tst_RenderCli::optionsOfAViewDrawIt()
{
    QFETCH(ViewState, view);
    // The 24-cell with its faces and cells, which the cross-section cuts.
    const QString input = QString::fromStdString(fixtures.path("24-cell.off"));
    // The generated scene goes to standard output, which is sent straight into the file that both
    // drawings then load.
    CliOptions toFile;
    toFile.standardOutputFile = input;
    const CliResult generated = RunCli({"generate", "24-cell", "--format", "4off"}, toFile);
    QVERIFY2(generated.exitCode == 0, generated.err.constData());
    GlobalVariables gv;
    // The start values are set before the scene is loaded and before anything is drawn from these
    // variables.
    SetViewStartValues(gv);
    CollectingFrontend frontend;
    QVERIFY(OpenSceneFile(gv, input.toStdString(), frontend));
    // Without faces the row that shows the section alone would have nothing to cut, and the
    // comparison would lose its point.
    QVERIFY(!gv.Faces.empty());
    // The orientation is applied here to the loaded points, in a single turn, while the program
    // has to reach it through its options.
    TransformAll(gv, view.Orientation);
    // The renderer gets two surfaces to draw on, and DrawBuffer tells afterwards which of them
    // holds the frame. The size must match the --size given to the program below.
    RasterCanvas surface0(500, 300), surface1(500, 300);
    // The pen width is set on the surfaces here, on both, since either may turn out to be the one
    // compared.
    surface0.SetPenWidth(view.PenWidth);
    surface1.SetPenWidth(view.PenWidth);
    FrameRenderer(surface0, surface1, nullptr).RenderScene(gv, view);
    const QImage expected = (gv.DrawBuffer == 0 ? surface0 : surface1).image();

    const QString output = QString::fromStdString(fixtures.path("view.png"));
    QStringList args{"render", input, "-o", output, "--size", "500x300"};
    for (const std::string &option : RenderOptionsOf(view))
        args << QString::fromStdString(option);
    const CliResult r = RunCli(args);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // Equality of QImages takes the pixel format into account, so the decoded PNG is brought into
    // a fixed format before it is compared.
    const QImage drawn = QImage(output).convertToFormat(QImage::Format_RGB32);
    QVERIFY(litCount(drawn) > 100);
    QVERIFY(drawn == expected);
}

// Each row is one fault added to a command line that is otherwise complete, together with the
// option that the message must name.
void tst_RenderCli::badOptions_data()
{
    QTest::addColumn<QStringList>("options");  // after "render SCENE -o OUT"
    QTest::addColumn<QByteArray>("named");

    QTest::newRow("size 0") << QStringList{"--size", "0x480"} << QByteArray("--size");
    QTest::newRow("size without x") << QStringList{"--size", "640"} << QByteArray("--size");
    QTest::newRow("size fraction") << QStringList{"--size", "64.5x48"} << QByteArray("--size");
    QTest::newRow("size missing value") << QStringList{"--size"} << QByteArray("--size");
    QTest::newRow("width 11") << QStringList{"--width", "11"} << QByteArray("--width");
    QTest::newRow("width 0") << QStringList{"--width", "0"} << QByteArray("--width");
    // The width is a whole number: 1.5 is refused although it lies between widths that are
    // accepted.
    QTest::newRow("width 1.5") << QStringList{"--width", "1.5"} << QByteArray("--width");
    QTest::newRow("fov 0") << QStringList{"--fov", "0"} << QByteArray("--fov");
    QTest::newRow("fov 181") << QStringList{"--fov", "181"} << QByteArray("--fov");
    QTest::newRow("fov text") << QStringList{"--fov", "wide"} << QByteArray("--fov");
    QTest::newRow("rotate unknown plane") << QStringList{"--rotate", "XX=3"} << QByteArray("--rotate");
    QTest::newRow("rotate no angle") << QStringList{"--rotate", "XY"} << QByteArray("--rotate");
    // A decimal comma must not be read as 1 with the rest ignored.
    QTest::newRow("rotate bad angle") << QStringList{"--rotate", "XY=1,5"} << QByteArray("--rotate");
    QTest::newRow("matrix of 15 numbers") << QStringList{"--matrix", "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0"}
                                          << QByteArray("--matrix");
    QTest::newRow("matrix of 17 numbers") << QStringList{"--matrix", "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1,0"}
                                          << QByteArray("--matrix");
    QTest::newRow("matrix with a word") << QStringList{"--matrix", "1,0,0,0,0,1,0,0,0,0,one,0,0,0,0,1"}
                                        << QByteArray("--matrix");
    // There are 16 fields here, the eleventh of them empty. It must count neither as 0 nor as
    // absent.
    QTest::newRow("matrix with an empty element") << QStringList{"--matrix", "1,0,0,0,0,1,0,0,0,0,,0,0,0,0,1"}
                                                  << QByteArray("--matrix");
    // The largest finite double is about 1.8e308, so 1e400 overflows, and the matrix must be
    // refused and not filled with infinity.
    QTest::newRow("matrix beyond a double") << QStringList{"--matrix", "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1e400"}
                                            << QByteArray("--matrix");
    QTest::newRow("matrix missing value") << QStringList{"--matrix"} << QByteArray("--matrix");
    QTest::newRow("translate three numbers") << QStringList{"--translate", "1,2,3"} << QByteArray("--translate");
    // Many number parsers accept the word inf; a translation has to be finite.
    QTest::newRow("translate inf") << QStringList{"--translate", "1,2,3,inf"} << QByteArray("--translate");
    QTest::newRow("zoom one number") << QStringList{"--zoom", "1"} << QByteArray("--zoom");
    QTest::newRow("depth text") << QStringList{"--depth", "-"} << QByteArray("--depth");
    QTest::newRow("flag with a value") << QStringList{"--stereo=1"} << QByteArray("--stereo");
    QTest::newRow("unknown projection") << QStringList{"--projection", "fisheye"} << QByteArray("--projection");
    QTest::newRow("projection missing value") << QStringList{"--projection"} << QByteArray("--projection");
    QTest::newRow("unknown stereo mode") << QStringList{"--stereo-mode", "anaglyph"} << QByteArray("--stereo-mode");
    // The names of the stereo modes are matched in small letters only, unlike the planes of
    // --rotate and the names for --format.
    QTest::newRow("stereo mode in capitals") << QStringList{"--stereo-mode", "PARALLEL"}
                                             << QByteArray("--stereo-mode");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << QByteArray("--bogus");
    QTest::newRow("second scene") << QStringList{"other.4d"} << QByteArray("other.4d");
    // Added after the valid -o of the command line, so the later one is also checked and not
    // passed over for the first.
    QTest::newRow("output without a known extension") << QStringList{"-o", "out.jpg"} << QByteArray("-o");
    QTest::newRow("output without any extension") << QStringList{"-o", "picture"} << QByteArray("-o");
    QTest::newRow("unknown format") << QStringList{"--format", "gif"} << QByteArray("--format");
    QTest::newRow("format missing value") << QStringList{"--format"} << QByteArray("--format");
}

void tst_RenderCli::badOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, named);
    const QString input = QString::fromStdString(fixtures.write("ok.4d", "[1,0,0,0]"));
    const QString output = QString::fromStdString(fixtures.path("bad.png"));
    const CliResult r = RunCli(QStringList{"render", input, "-o", output} + options);
    // Exit code 2 stands for a fault in the command line, while a file that cannot be read or
    // written gives 1.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("quadralis-cli render: " + named + ":"), r.err.constData());
    // The fault must be found before any output is created. No other test writes to this name, so
    // a file found here could only come from these rows.
    QVERIFY(!QFileInfo::exists(output));
}

void tst_RenderCli::loadFailures_data()
{
    QTest::addColumn<QByteArray>("scene");  // empty: no file at all
    QTest::addColumn<QByteArray>("message");  // %1 = the path

    QTest::newRow("missing file") << QByteArray() << QByteArray("File does not exist: %1\n");
    // Five coordinates are one too many for a point. The message is compared to the letter, with
    // its double spaces.
    QTest::newRow("parse error 3") << QByteArray("[1,2,3,4,5]") << QByteArray("Error  3 in input file near line  1\n");
    // The file can be parsed but has only a line between points that do not exist, so it fails
    // after reading and not during it.
    QTest::newRow("no points") << QByteArray("(1-2)") << QByteArray("File has no valid point data: %1\n");
}

void tst_RenderCli::loadFailures()
{
    QFETCH(QByteArray, scene);
    QFETCH(QByteArray, message);
    // An empty scene selects a name that is never written, which makes the file truly missing and
    // not merely empty.
    const QString input = scene.isEmpty() ? QString::fromStdString(fixtures.path("absent.4d"))
                                          : QString::fromStdString(fixtures.write("broken.4d", scene));
    const QString output = QString::fromStdString(fixtures.path("never.png"));
    const CliResult r = RunCli({"render", input, "-o", output});
    QCOMPARE(r.exitCode, 1);
    // The path is put in with replace() because one of the messages has no place for it, and
    // QString::arg() would print a warning there.
    QCOMPARE(r.err, "quadralis-cli render: " + QString::fromLatin1(message).replace("%1", input).toUtf8());
    QVERIFY(!QFileInfo::exists(output));

    // Missing arguments are usage faults, not load faults.
    QCOMPARE(RunCli({"render", input}).exitCode, 2);
    QCOMPARE(RunCli({"render", "-o", output}).exitCode, 2);
}

void tst_RenderCli::unwritableOutput()
{
    // Checks only that the fault is reported as a failure to write; the exact text for each format
    // is left to outputFailures.
    const QString input = QString::fromStdString(fixtures.write("ok.4d", "[1,0,0,0]"));
    const QString output = QString::fromStdString(fixtures.path("no/such/folder/out.png"));
    const CliResult r = RunCli({"render", input, "-o", output});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("cannot write"), r.err.constData());
}

// Each failure names the target and the system's reason, exits 1 and leaves
// nothing behind: no picture and no temporary file beside it.
void tst_RenderCli::outputFailures_data()
{
    QTest::addColumn<QString>("target");  // %1 = the fixture folder
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("reason");

    // The same three faults are tried for each format, so every way of writing a picture has to
    // report them alike.
    for (const QString format : {"png", "svg", "pdf"}) {
        QTest::addRow("%s: missing folder", qPrintable(format))
            << QString("%1/no/such/folder/out") << format << QByteArray("No such file or directory");
        // The name ends in .png but belongs to a folder which the test creates before the run.
        QTest::addRow("%s: a folder", qPrintable(format)) << QString("%1/folder.png") << format
                                                          << QByteArray("Is a directory");
        // This Linux device can be opened but refuses each write for lack of space, so the fault
        // appears only while the picture is being written.
        QTest::addRow("%s: a full device", qPrintable(format))
            << QString("/dev/full") << format << QByteArray("No space left on device");
    }
}

void tst_RenderCli::outputFailures()
{
    QFETCH(QString, target);
    QFETCH(QString, format);
    QFETCH(QByteArray, reason);
    // A new folder for each row, so that the listing at the end shows what this run left and
    // nothing older.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("folder.png"));
    target = target.arg(folder.path());
    if (target.startsWith("/dev/") && !QFileInfo(target).exists())
        QSKIP("no such device here");
    const QString input = QString::fromStdString(fixtures.write("ok.4d", "[1,0,0,0]"));
    const CliResult r = RunCli({"render", input, "-o", target, "--format", format});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, "quadralis-cli render: cannot write '" + target.toUtf8() + "': " + reason + "\n");
    // Only the folder made above may remain. This covers a partly written picture as well as a
    // folder created on the way to a missing one.
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"folder.png"});
}

// A file system that takes only part of the picture (a file size limit, as a
// full disk would): exit 1 with the system's reason, and the picture already
// at the target stays as it was, with no temporary file left beside it.
void tst_RenderCli::fullDiskKeepsThePicture_data()
{
    QTest::addColumn<double>("share");  // of the whole picture that still fits; 1 fits it all
    QTest::newRow("no room") << 0.0;
    QTest::newRow("half the picture") << 0.5;
    // A negative share is a marker and not a fraction: the test turns it into a limit of one byte
    // less than the picture.
    QTest::newRow("all but the last byte") << -1.0;
    QTest::newRow("room for all") << 1.0;
}

void tst_RenderCli::fullDiskKeepsThePicture()
{
    // First renders without a limit to learn the size and bytes of the picture, then renders again
    // over an older file with the limit for this row, and compares what stands at the target.
    QFETCH(double, share);
    const QString input = QString::fromStdString(
        qEnvironmentVariable("QUADRALIS_SOURCE_DIR").toStdString() + "/data/600-cell.4d");
    QTemporaryDir folder;
    const QString whole = folder.filePath("whole.png");
    QCOMPARE(RunCli({"render", input, "-o", whole}).exitCode, 0);
    QFile wholeFile(whole);
    QVERIFY(wholeFile.open(QIODevice::ReadOnly));
    const QByteArray picture = wholeFile.readAll();
    // Keeps the rows apart: with a tiny picture, half of it and all but its last byte would be
    // nearly the same limit.
    QVERIFY(picture.size() > 1000);
    // Removed so that the listing further down has to show the target alone.
    QFile::remove(whole);

    const QString target = folder.filePath("picture.png");
    const QByteArray old("the picture from before");
    QFile oldFile(target);
    // The file is closed before the run, so the old bytes are on the file system and not in a
    // buffer of this process.
    QVERIFY(oldFile.open(QIODevice::WriteOnly) && oldFile.write(old) == old.size());
    oldFile.close();
    // For a picture of 5000 bytes the four rows give limits of 0, 2500, 4999 and 5000.
    const rlim_t room = share < 0 ? rlim_t(picture.size() - 1) : rlim_t(share * double(picture.size()));
    // RLIMIT_FSIZE bounds the size of a file that the child may write. A write beyond it raises
    // SIGXFSZ, which ends a process by default, so the exit code and message expected below need
    // that signal not to take effect.
    const CliResult r = RunCli({"render", input, "-o", target}, LimitedRun(LimitInChild(RLIMIT_FSIZE, room)));

    QFile after(target);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // Hidden files are listed as well, because a temporary file may have a name that begins with a
    // dot.
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{"picture.png"});
    if (share == 1.0) {
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // A limit of exactly the picture's size is enough, and the second run gives the same bytes
        // as the first, so the old file is replaced whole.
        QCOMPARE(after.readAll(), picture);
        return;
    }
    QCOMPARE(r.exitCode, 1);
    // This is the system's text for EFBIG, the error of a write beyond the limit; a disk that is
    // really full gives another reason.
    QCOMPARE(QString::fromUtf8(r.err), "quadralis-cli render: cannot write '" + target + "': File too large\n");
    QCOMPARE(after.readAll(), old);
}

// The format comes from --format when given, otherwise from OUT's extension
// in any case; the file holds that format whatever its name.
void tst_RenderCli::formatByNameOrExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("magic");

    // Only the first bytes are compared. The hex escape ends before the P, which is not a hex
    // digit.
    QTest::newRow("png") << "out.png" << QStringList{} << QByteArray("\x89PNG\r\n");
    QTest::newRow("svg") << "out.svg" << QStringList{} << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ");
    QTest::newRow("pdf") << "out.Pdf" << QStringList{} << QByteArray("%PDF-");
    // The name says PNG and the option says SVG; the content must follow the option.
    QTest::newRow("--format svg over .png") << "out.png" << QStringList{"--format", "svg"} << QByteArray("<?xml");
    QTest::newRow("PNG upper case") << "out.PNG" << QStringList{} << QByteArray("\x89PNG\r\n");
    QTest::newRow("--format png without extension") << "picture" << QStringList{"--format", "png"}
                                                    << QByteArray("\x89PNG\r\n");
    QTest::newRow("--format=PNG over another extension") << "picture.data" << QStringList{"--format=PNG"}
                                                         << QByteArray("\x89PNG\r\n");
}

void tst_RenderCli::formatByNameOrExtension()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, magic);
    const QString input = QString::fromStdString(fixtures.write("ok.4d", "[1,0,0,0]"));
    const QString output = QString::fromStdString(fixtures.path(name));
    // Several rows write out.png, in different formats, so an old file could otherwise supply the
    // expected first bytes.
    QFile::remove(output);
    const CliResult r = RunCli(QStringList{"render", input, "-o", output} + options);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(magic.size()), magic);
}

// Under an address-space limit of what a small picture needs and 128 MiB
// more, a surface of 8192 x 8192 (256 MiB) cannot be had: render and animate
// say so and write nothing, instead of drawing into no memory.
void tst_RenderCli::pictureWithoutMemory_data()
{
    QTest::addColumn<QStringList>("command");  // FILE and OUT follow
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");  // %1: OUT
    QTest::newRow("render, PNG") << QStringList{"render"} << "picture.png"
                                 << "quadralis-cli render: cannot write '%1': out of memory for a picture of 8192 x "
                                    "8192 pixels\n";
    QTest::newRow("animate, APNG") << QStringList{"animate", "--spin", "XW=90", "--frames", "2"} << "turn.png"
                                   << "quadralis-cli animate: out of memory for a picture of 8192 x 8192 pixels\n";
    QTest::newRow("animate, WebP") << QStringList{"animate", "--spin", "XW=90", "--frames", "2"} << "turn.webp"
                                   << "quadralis-cli animate: cannot write '%1': out of memory for a picture of 8192 "
                                      "x 8192 pixels\n";
}

void tst_RenderCli::pictureWithoutMemory()
{
    QFETCH(QStringList, command);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // AddressSanitizer reserves a huge range of addresses for its shadow memory, far more than the
    // limit set here.
    if (kAddressSanitizer)
        QSKIP("AddressSanitizer cannot run under an address-space limit");
    const QString input = qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/120-cell.4d";
    QTemporaryDir folder;
    const QString target = folder.filePath(out);
    // The same command with a tiny picture. Its need covers the program, its libraries and the
    // scene, so the large run can fail only for the surface.
    const QStringList small = command + QStringList{input, "-o", target, "--size", "64x48"};
    // The sizes passed are 16 MiB, 1 GiB and 256 KiB. A result of 0 must stop the test, since 128
    // MiB alone would be a limit that measures nothing.
    const rlim_t needed = SmallestAddressSpace(small, rlim_t(16) << 20, rlim_t(1) << 30, 256 << 10);
    QVERIFY(needed > 0);
    // The small runs wrote to the same target, and the listing at the end expects an empty folder.
    QFile::remove(target);
    // The surface takes 8192 * 8192 * 4 bytes = 256 MiB, twice the 128 MiB that are left over, so
    // it cannot be had even if the measured need is somewhat too high.
    const CliResult r = RunCli(command + QStringList{input, "-o", target, "--size", "8192x8192"},
                               LimitedRun(LimitInChild(RLIMIT_AS, needed + (rlim_t(128) << 20))));
    // The message is compared before the exit code, so that a failure shows what the program said.
    QCOMPARE(QString::fromUtf8(r.err), err.arg(target));
    QCOMPARE(r.exitCode, 1);  // not ended by a signal
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
}

// Where not one more thread can start (less than the 8 MiB of a thread's
// stack beyond what one thread needs), the drawing goes on with the threads
// there are, says so, and gives the same picture.
void tst_RenderCli::threadsThatCannotStart_data()
{
    QTest::addColumn<QStringList>("oneThread");  // FILE and OUT follow
    QTest::addColumn<QStringList>("moreThreads");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("note");
    QTest::newRow("render on the renderer's threads")
        << QStringList{"render", "--size", "800x600"} << QStringList{"render", "--size", "800x600"} << "picture.png"
        << "quadralis-cli render: only 1 of 8 drawing threads could be started; the picture was drawn on those\n";
    // Here the number of threads comes from the command line, while the row for render leaves it
    // to the environment variable that the test sets.
    QTest::newRow("animate, frames at once")
        << QStringList{"animate", "--spin", "XW=360", "--frames", "16", "--threads", "1"}
        << QStringList{"animate", "--spin", "XW=360", "--frames", "16", "--threads", "8"} << "turn.png"
        << "quadralis-cli animate: only 1 of 8 frame threads could be started; the frames were drawn on those\n";
}

void tst_RenderCli::threadsThatCannotStart()
{
    QFETCH(QStringList, oneThread);
    QFETCH(QStringList, moreThreads);
    QFETCH(QString, out);
    QFETCH(QString, note);
    if (kAddressSanitizer)
        QSKIP("AddressSanitizer cannot run under an address-space limit");
    // A scene large enough for the renderer to hand its parts to the threads.
    const CliResult made = RunCli({"generate", "clifford-torus", "64", "64"});
    QCOMPARE(made.exitCode, 0);
    const QString input = QString::fromStdString(fixtures.write("torus.4d", made.out));
    QTemporaryDir folder;
    // Only the runs made while the need is measured write this file, and they use one thread, so
    // it is the picture that the limited run must match.
    const QString reference = folder.filePath("reference-" + out);
    const QString target = folder.filePath(out);
    // The need is measured with one thread; otherwise the stacks of the others would be part of it
    // and the limit would leave room for them.
    const QStringList one = {"QUADRALIS_THREADS=1"};
    const QStringList eight = {"QUADRALIS_THREADS=8"};
    const rlim_t needed =
        SmallestAddressSpace(oneThread + QStringList{input, "-o", reference}, rlim_t(16) << 20, rlim_t(1) << 30, 256 << 10, one);
    QVERIFY(needed > 0);
    // 2 MiB more: no thread's stack fits. (From about 5 MiB more a frame
    // thread may start and then find no memory for its frames, which is not
    // what this looks at.)
    CliOptions limited = LimitedRun(LimitInChild(RLIMIT_AS, needed + (rlim_t(2) << 20)));
    // Asks for eight threads in the limited run, which is the number that the note for render must
    // name.
    limited.environment = eight;
    const CliResult r = RunCli(moreThreads + QStringList{input, "-o", target}, limited);
    QCOMPARE(QString::fromUtf8(r.err), note);
    // Too few threads slow the work down but do not spoil it, so the program reports the shortage
    // and still succeeds.
    QCOMPARE(r.exitCode, 0);
    QFile a(reference), b(target);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The files are compared byte for byte, so neither the pixels nor the encoding may depend on
    // how many threads did the work.
    QCOMPARE(b.readAll(), a.readAll());
}

// Runs the tests with a QCoreApplication, so no display is needed. The include below is required
// because a class with Q_OBJECT is defined in a .cpp file and its generated code has to be
// compiled along with it.
QTEST_GUILESS_MAIN(tst_RenderCli)
#include "tst_render_cli.moc"
