// The cross-section on the command line as a user runs it: render --slice
// (over the dimmed wireframe, alone), animate --sweep against render --slice
// frame by frame, export --slice as an OBJ solid and as STL, and the refusals.

#include "tests/support/CliRunner.h"
#include "tests/support/PictureTally.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <QtTest>

#include <cmath>
#include <map>
#include <set>

using namespace quadralis;

namespace {

// Converting to RGB32 puts pictures from different runs in one pixel format, so that comparing two
// of them compares size and colours. A file that cannot be loaded gives a null image, not an
// error.
QImage picture(const std::string &path)
{
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// How many pixels hold any green, any blue.
struct Solid {
    // In file order; the numbers in faces index this list.
    std::vector<std::array<double, 3>> points;
    std::vector<std::vector<int>> faces;  // from 0
};

// Takes only the "v" and "f" records and passes over the rest; a blank line splits into one empty
// word, so w[0] is there to read. A face's words have to be bare integers: for "3/1" toInt gives
// 0, which would become index -1.
Solid readObj(const QByteArray &text)
{
    Solid s;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w[0] == "v")
            s.points.push_back({w[1].toDouble(), w[2].toDouble(), w[3].toDouble()});
        if (w[0] == "f") {
            std::vector<int> face;
            // OBJ counts points from 1, so "f 1 2 3" becomes {0, 1, 2}.
            for (int i = 1; i < w.size(); ++i)
                face.push_back(w[i].toInt() - 1);
            s.faces.push_back(face);
        }
    }
    return s;
}

// Empty when the faces close a solid that they bound with one orientation:
// each side met twice, once each way, and V - E + F = 2.
QString solidFault(const Solid &s)
{
    // Counts each side in the direction its face runs along it. The modulo closes the loop: face
    // {0, 1, 2, 3} gives 0-1, 1-2, 2-3 and 3-0.
    std::map<std::pair<int, int>, int> directed;
    for (const auto &face : s.faces)
        for (size_t i = 0; i < face.size(); ++i)
            ++directed[{face[i], face[(i + 1) % face.size()]}];
    std::set<std::pair<int, int>> sides;
    for (const auto &[side, count] : directed) {
        // A count of 2 means that two faces run along the side the same way; a missing reverse
        // means an open border. The reverse is only looked up here, since its own count is checked
        // when the loop reaches it.
        if (count != 1 || directed.count({side.second, side.first}) != 1)
            return QString("side %1-%2 is not met once each way").arg(side.first).arg(side.second);
        // The smaller index goes first so that both directions fall on one entry: a cube's 24
        // directed sides make 12.
        sides.insert({std::min(side.first, side.second), std::max(side.first, side.second)});
    }
    // Cast to signed before subtracting, as the unsigned difference could wrap. A cube gives 8 -
    // 12 + 6 = 2. A point that no face uses still counts in V and so breaks the sum.
    const long long euler = static_cast<long long>(s.points.size()) - static_cast<long long>(sides.size()) +
                            static_cast<long long>(s.faces.size());
    return euler == 2 ? QString() : QString("V - E + F = %1").arg(euler);
}

}  // namespace

// QtTest runs initTestCase first, then each slot once for every row of its _data twin. The tests
// share nothing but the two scene files and the fixture directory.
class tst_SectionCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void renderDrawsTheSection();
    void sweepFramesAreSlices_data();
    void sweepFramesAreSlices();
    void exportObjIsAClosedSolid_data();
    void exportObjIsAClosedSolid();
    void exportStl();
    void movedThroughTheHyperplane();
    void refusals_data();
    void refusals();

private:
    FixtureDir fixtures;
    // Paths of the generated 4off files, set by initTestCase before any test uses them.
    QString tesseract, cell24;
};

void tst_SectionCli::initTestCase()
{
    // A failure in initTestCase keeps QtTest from running the tests, so a missing program is
    // reported once, with its path.
    QVERIFY2(CliBuilt(), qPrintable(CliPath()));
    // Each name is paired with the address of the member that receives its path.
    for (const auto &[name, path] : {std::pair{"tesseract", &tesseract}, std::pair{"24-cell", &cell24}}) {
        const CliResult made = RunCli({"generate", name, "--format", "4off"});
        QCOMPARE(made.exitCode, 0);
        *path = QString::fromStdString(fixtures.write(QString(name) + ".off", made.out));
    }
}

void tst_SectionCli::renderDrawsTheSection()
{
    // All four pictures share this view, otherwise their pixel counts could not be compared.
    const QStringList view{"--rotate", "XW=30", "--rotate", "YZ=20", "--size", "320x240"};
    const std::string plain = fixtures.path("plain.png"), over = fixtures.path("over.png"),
                      alone = fixtures.path("alone.png"), miss = fixtures.path("miss.png");
    QCOMPARE(RunCli(QStringList{"render", tesseract, "-o", QString::fromStdString(plain)} + view).exitCode, 0);
    QCOMPARE(RunCli(QStringList{"render", tesseract, "-o", QString::fromStdString(over), "--slice", "W=0.2"} + view)
                 .exitCode,
             0);
    // The axis is in lower case here and in upper case above; the equal green counts below show
    // that both mean the same hyperplane.
    QCOMPARE(RunCli(QStringList{"render", tesseract, "-o", QString::fromStdString(alone), "--slice", "w=0.2",
                                "--section-only"} +
                    view)
                 .exitCode,
             0);
    // A slice that misses the scene still succeeds with exit code 0.
    QCOMPARE(RunCli(QStringList{"render", tesseract, "-o", QString::fromStdString(miss), "--slice", "W=5"} + view)
                 .exitCode,
             0);
    const PictureTally p = TallyPicture(picture(plain)), o = TallyPicture(picture(over)), a = TallyPicture(picture(alone)), m = TallyPicture(picture(miss));
    // The plain picture: the blue wireframe, no green.
    QCOMPARE(p.green, 0);
    QVERIFY(p.fullBlue > 500);
    // Over the wireframe: the section in green, the wireframe dimmed.
    QVERIFY(o.green > 300);
    // Together with the next check: the wireframe is still there, but none of it at full blue.
    QCOMPARE(o.fullBlue, 0);
    QVERIFY(o.blue > 500);
    // Alone: the same green, no wireframe at all.
    QCOMPARE(a.green, o.green);
    QCOMPARE(a.blue, 0);
    // A hyperplane beyond the scene: the dimmed wireframe alone.
    QCOMPARE(m.green, 0);
    // Equal counts also show that drawing the section takes no wireframe pixel away.
    QCOMPARE(m.blue, o.blue);
}

void tst_SectionCli::sweepFramesAreSlices_data()
{
    QTest::addColumn<QStringList>("motion");
    QTest::newRow("sweep") << QStringList{"--sweep", "W=-2:2"};
    // A sweep may run downwards: five frames give 1.5, 0.75, 0, -0.75, -1.5.
    QTest::newRow("sweep and spin") << QStringList{"--sweep", "X=1.5:-1.5", "--spin", "YZ=90"};
}

void tst_SectionCli::sweepFramesAreSlices()
{
    // Frame k of N is render --slice AXIS=A+(B-A)k/(N-1), after the frame's spins.
    QFETCH(QStringList, motion);
    const QString frames = QString::fromStdString(fixtures.path("frames/"));
    const QStringList view{"--size", "160x120", "--rotate", "XW=20"};
    QCOMPARE(RunCli(QStringList{"animate", cell24, "-o", frames, "--frames", "5"} + motion + view).exitCode, 0);
    const bool spin = motion.contains("--spin");
    // Relies on a one-letter axis and on the sweep being the first option of the row: "W=-2:2"
    // splits into "W", -2 and 2.
    const QString axis = motion[1].left(1);
    const double from = motion[1].mid(2).section(':', 0, 0).toDouble(), to = motion[1].section(':', 1).toDouble();
    for (int k = 0; k < 5; ++k) {
        // Divided by N - 1 = 4, so the last frame lands on the end of the sweep.
        const double depth = from + (to - from) * k / 4;
        const std::string still = fixtures.path(QString("still%1.png").arg(k));
        // 17 significant digits carry a double through text unchanged, so the still is cut at
        // exactly this depth.
        QStringList args{"render", cell24, "-o", QString::fromStdString(still), "--slice",
                         axis + "=" + QString::number(depth, 'g', 17)};
        // The spin divides by N = 5, not 4: YZ is 0, 18, 36, 54, 72 and stops short of 90. It
        // comes after the view's own XW turn, and the order matters because rotations do not
        // commute.
        if (spin)
            args += QStringList{"--rotate", "XW=20", "--rotate", "YZ=" + QString::number(90.0 * k / 5, 'g', 17),
                                "--size", "160x120"};
        else
            args += view;
        QCOMPARE(RunCli(args).exitCode, 0);
        // One digit after "frame000" fits only while there are at most ten frames.
        const QImage frame = picture(frames.toStdString() + "frame000" + std::to_string(k) + ".png");
        // Two null images compare equal, so without this check a frame and a still that both
        // failed to load would pass.
        QVERIFY(!frame.isNull());
        QCOMPARE(frame, picture(still));
    }
}

void tst_SectionCli::exportObjIsAClosedSolid_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QStringList>("view");
    // -1 leaves the number of faces unchecked; the other checks still apply.
    QTest::addColumn<int>("faces");
    QTest::newRow("tesseract across W: a cube") << "tesseract" << QStringList{"--slice", "W=0.5"} << 6;
    QTest::newRow("tesseract turned, across X") << "tesseract"
                                                << QStringList{"--rotate", "XW=33", "--rotate", "XZ=12", "--slice",
                                                               "X=0.1"}
                                                << -1;
    QTest::newRow("24-cell middle: rhombic dodecahedron") << "24-cell" << QStringList{"--slice", "W=0"} << 12;
    QTest::newRow("24-cell between: 18 faces") << "24-cell" << QStringList{"--slice", "W=0.5"} << 18;
}

void tst_SectionCli::exportObjIsAClosedSolid()
{
    QFETCH(QString, scene);
    QFETCH(QStringList, view);
    QFETCH(int, faces);
    // The row names the scene; the member holds the path of its file.
    const CliResult r = RunCli(QStringList{"export", scene == "tesseract" ? tesseract : cell24, "--format", "obj"} + view);
    QCOMPARE(r.exitCode, 0);
    const Solid s = readObj(r.out);
    QVERIFY(!s.faces.empty());
    if (faces > 0)
        QCOMPARE(int(s.faces.size()), faces);
    QVERIFY2(solidFault(s).isEmpty(), qPrintable(solidFault(s)));
    QVERIFY(!r.out.contains("\nl "));  // every edge a side of a face
    // Turned outwards: the solid's signed volume (sum over face fans) is positive.
    double volume = 0;
    // Face {0, 1, 2, 3} is cut into triangles 0-1-2 and 0-2-3, and each adds the signed volume of
    // its tetrahedron with the origin. The sum is the solid's volume wherever the origin lies, but
    // only for a closed, evenly oriented surface, which solidFault has just established.
    for (const auto &face : s.faces)
        for (size_t i = 1; i + 1 < face.size(); ++i) {
            const auto &a = s.points[size_t(face[0])], &b = s.points[size_t(face[i])], &c = s.points[size_t(face[i + 1])];
            volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                       a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
        }
    QVERIFY2(volume > 0, qPrintable(QString::number(volume)));
    if (scene == "tesseract" && faces == 6)
        QVERIFY(std::abs(volume - 8) < 1e-9);  // the cube of edge 2
}

void tst_SectionCli::exportStl()
{
    // The rhombic dodecahedron: 12 rhombi, 24 triangles, each normal outwards.
    const CliResult r = RunCli({"export", cell24, "--format", "stl", "--slice", "W=0"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("solid Exported from "));
    QVERIFY(r.out.endsWith("endsolid\n"));
    QCOMPARE(int(r.out.count("facet normal")), 24);
    QCOMPARE(int(r.out.count("endfacet")), 24);
    const QList<QByteArray> lines = r.out.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].trimmed().startsWith("facet normal"))
            continue;
        // Splits into "facet", "normal", x, y, z, so the components are words 2 to 4.
        const QList<QByteArray> n = lines[i].trimmed().split(' ');
        double centre[3] = {0, 0, 0};
        for (int v = 0; v < 3; ++v) {
            // The line after the normal opens the loop; the three vertex lines follow, with
            // "vertex" as word 0.
            const QList<QByteArray> w = lines[i + 2 + v].trimmed().split(' ');
            for (int c = 0; c < 3; ++c)
                centre[c] += w[c + 1].toDouble() / 3;
        }
        // The sign tells outwards from inwards because this solid is convex and lies around the
        // origin; a section moved off the origin would need its own centre subtracted.
        const double outwards = n[2].toDouble() * centre[0] + n[3].toDouble() * centre[1] + n[4].toDouble() * centre[2];
        QVERIFY(outwards > 0);
        // The tolerance is finer than single precision, so the normals must be written with double
        // digits.
        QVERIFY(std::abs(std::hypot(n[2].toDouble(), n[3].toDouble(), n[4].toDouble()) - 1) < 1e-12);
    }
}

void tst_SectionCli::movedThroughTheHyperplane()
{
    // Taken after the translation: moved 0.5 along W, the shape meets W = 1
    // where it met W = 0.5 unmoved; moved along X, its section's own
    // coordinates move with it.
    const auto body = [](const QByteArray &obj) { return obj.mid(obj.indexOf('\n') + 1); };
    const CliResult moved = RunCli({"export", cell24, "--format", "obj", "--translate", "0,0,0,0.5", "--slice", "W=1"});
    const CliResult still = RunCli({"export", cell24, "--format", "obj", "--slice", "W=0.5"});
    QCOMPARE(moved.exitCode, 0);
    // The first line is left out of the comparison; all the rest must match byte for byte, the
    // order of points and faces included.
    QCOMPARE(body(moved.out), body(still.out));
    const Solid across = readObj(RunCli({"export", cell24, "--format", "obj", "--translate", "3,0,0,0", "--slice",
                                         "W=0.5"}).out);
    const Solid here = readObj(still.out);
    QCOMPARE(across.points.size(), here.points.size());
    // Points are paired by index, so the translation must not reorder them. QCOMPARE on doubles
    // allows for the rounding of the added 3.
    for (size_t i = 0; i < here.points.size(); ++i)
        QCOMPARE(across.points[i][0], here.points[i][0] + 3);
}

void tst_SectionCli::refusals_data()
{
    QTest::addColumn<QStringList>("args");  // %1: the tesseract file
    QTest::addColumn<QString>("message");
    QTest::newRow("an axis of no kind") << QStringList{"render", "%1", "-o", "x.png", "--slice", "V=1"}
                                        << "quadralis-cli render: --slice: expected AXIS=D";
    QTest::newRow("no depth") << QStringList{"render", "%1", "-o", "x.png", "--slice", "W="}
                              << "quadralis-cli render: --slice: expected AXIS=D";
    QTest::newRow("section only without a section") << QStringList{"render", "%1", "-o", "x.png", "--section-only"}
                                                    << "quadralis-cli render: --section-only: needs the cross-section";
    // Each option is well formed by itself; the pair is what is refused.
    QTest::newRow("sweep and slice") << QStringList{"animate", "%1", "-o", "x.png", "--sweep", "W=0:1", "--slice", "W=0"}
                                     << "quadralis-cli animate: --slice: --sweep moves the cross-section";
    QTest::newRow("sweep of no kind") << QStringList{"animate", "%1", "-o", "x.png", "--sweep", "W=0"}
                                      << "quadralis-cli animate: --sweep: expected AXIS=A:B";
    QTest::newRow("nothing moves") << QStringList{"animate", "%1", "-o", "x.png"}
                                   << "quadralis-cli animate: --spin: missing: nothing would move";
    QTest::newRow("stl without a slice") << QStringList{"export", "%1", "--format", "stl"}
                                         << "quadralis-cli export: --slice: missing: the stl format writes the "
                                            "cross-section";
    QTest::newRow("skel with a slice") << QStringList{"export", "%1", "--format", "skel", "--slice", "W=0"}
                                       << "quadralis-cli export: --slice: the skel format is written without the view";
}

void tst_SectionCli::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // The rows hold "%1" in place of the path, which is filled in here on the fetched copy.
    args.replaceInStrings("%1", tesseract);
    const CliResult r = RunCli(args);
    QCOMPARE(r.exitCode, 2);
    // Only the start is compared, so the program may add detail after the message.
    QVERIFY2(QString::fromUtf8(r.err).startsWith(message), r.err.constData());
    // Nothing may reach standard output, where a redirected export would take it for the result.
    QVERIFY(r.out.isEmpty());
}

// Runs without a GUI application, so no display is needed; QImage works without one.
QTEST_GUILESS_MAIN(tst_SectionCli)
#include "tst_section_cli.moc"
