// quadralis-cli render to SVG and PDF: the SVG holds one shape per dot and
// segment of the frame in the raster picture's colours, and the files drawn
// by other programs (rsvg-convert, pdftoppm) light the pixels the PNG lights.
// The tests that need those programs skip where they are not installed.

#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

#include <map>

using namespace quadralis;

namespace {

QString hypercube()
{
    return qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/hypercube.4d";
}

int brightness(const QImage &image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return 0;
    const QRgb p = image.pixel(x, y);
    return std::max({qRed(p), qGreen(p), qBlue(p)});
}

// How many pixels of `a` brighter than `threshold` (or than nothing, with
// threshold -1: half of `b`'s pixel there) have no pixel in `b` within one
// pixel that is at least `share` of their brightness (or lit at all, share 0).
int farFrom(const QImage &a, int threshold, const QImage &b, double share)
{
    int far = 0, lit = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int v = brightness(a, x, y);
            if (v <= threshold)
                continue;
            ++lit;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = brightness(b, x + dx, y + dy) > 0 && brightness(b, x + dx, y + dy) >= share * v;
            far += !near;
        }
    return lit == 0 ? -1 : far;  // nothing lit at all fails too
}

bool isMagenta(const QImage &image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && (image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
}

// Runs `program` with `args`; false when it fails.
bool run(const QString &program, const QStringList &args, QByteArray &errors)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        errors = "timeout";
        return false;
    }
    errors = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Shape {
    QString view;
    QString tag;
    QString colour;
    double x = 0, y = 0;  // a point inside: a dot's centre, a line's middle
};

// The shapes of the views of an SVG file; `error` set when it does not parse.
std::vector<Shape> readSvgShapes(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot open " + path;
        return {};
    }
    QXmlStreamReader xml(&file);
    std::vector<Shape> shapes;
    QString view;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        auto number = [&a](const char *name) { return a.value(QLatin1String(name)).toDouble(); };
        if (xml.name() == u"g" && a.hasAttribute("id"))
            view = a.value("id").toString();
        else if (xml.name() == u"rect" && !view.isEmpty())
            shapes.push_back({view, "rect", a.value("fill").toString(), number("x") + number("width") / 2,
                              number("y") + number("height") / 2});
        else if (xml.name() == u"line")
            shapes.push_back({view, "line", a.value("stroke").toString(), (number("x1") + number("x2")) / 2,
                              (number("y1") + number("y2")) / 2});
    }
    if (xml.hasError())
        error = xml.errorString();
    return shapes;
}

}  // namespace

class tst_VectorCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void svgShapes_data();
    void svgShapes();
    void pdfOpens_data();
    void pdfOpens();
    void svgRendersLikeThePng_data();
    void svgRendersLikeThePng();
    void pdfViewsLighten_data();
    void pdfViewsLighten();
    void farOffSegmentWhereThePngIs_data();
    void farOffSegmentWhereThePngIs();

private:
    // Renders the scene (the hypercube by default) to `name` with `options`;
    // the path, or empty.
    QString render(const QString &name, const QStringList &options, const QString &scene = hypercube());
    FixtureDir fixtures;
};

void tst_VectorCli::initTestCase()
{
    QVERIFY2(CliBuilt(), qPrintable(CliPath()));
    QVERIFY(QFileInfo::exists(hypercube()));
}

QString tst_VectorCli::render(const QString &name, const QStringList &options, const QString &scene)
{
    const QString path = QString::fromStdString(fixtures.path(name));
    QFile::remove(path);
    const CliResult r = RunCli(QStringList{"render", scene, "-o", path} + options);
    if (r.exitCode != 0 || !r.err.isEmpty()) {
        qWarning("%s", r.err.constData());
        return {};
    }
    return path;
}

namespace {
void pictureRows()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("plain") << QStringList{"--rotate", "XW=30", "--rotate", "YZ=20"};
    QTest::newRow("stereo") << QStringList{"--stereo", "--rotate", "XW=30", "--rotate", "YZ=20"};
    QTest::newRow("stereo, color W and gradient, pen 3")
        << QStringList{"--stereo", "--color-w", "--gradient", "--width", "3", "--rotate", "XZ=40"};
}
}  // namespace

void tst_VectorCli::svgShapes_data()
{
    pictureRows();
}

// 16 dots and 32 segments a view; every shape's colour is what the PNG
// shows at that place (or-ed into, where other shapes cross it).
void tst_VectorCli::svgShapes()
{
    QFETCH(QStringList, options);
    const QString svgPath = render("picture.svg", options);
    const QString pngPath = render("picture.png", options);
    QVERIFY(!svgPath.isEmpty() && !pngPath.isEmpty());
    QString error;
    const std::vector<Shape> shapes = readSvgShapes(svgPath, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    std::map<std::pair<QString, QString>, int> counts;
    for (const Shape &s : shapes)
        ++counts[{s.view, s.tag}];
    const bool stereo = options.contains("--stereo");
    std::map<std::pair<QString, QString>, int> expected = {{{"first-view", "rect"}, 16}, {{"first-view", "line"}, 32}};
    if (stereo) {
        expected[{"second-view", "rect"}] = 16;
        expected[{"second-view", "line"}] = 32;
    }
    QCOMPARE(counts, expected);

    const QImage png(pngPath);
    for (const Shape &s : shapes) {
        const QRgb colour = QColor::fromString(s.colour).rgb() & 0xFFFFFF;
        if (s.view == "first-view" && s.tag == "rect" && !stereo)
            QCOMPARE(colour, QRgb(0x0000FF));
        // The pixel holding the shape's middle, or one beside it where the
        // raster's rounding moved the line.
        bool shown = false;
        const int px = int(std::floor(s.x)), py = int(std::floor(s.y));
        for (int dy = -1; dy <= 1 && !shown; ++dy)
            for (int dx = -1; dx <= 1 && !shown; ++dx)
                shown = (png.pixel(px + dx, py + dy) & colour) == colour;
        QVERIFY2(shown, qPrintable(QString("%1 %2 at %3,%4").arg(s.tag, s.colour).arg(s.x).arg(s.y)));
    }
}

void tst_VectorCli::pdfOpens_data()
{
    pictureRows();
}

// pdftoppm at 96 dots per inch gives a picture of the PNG's size whose lit
// pixels lie within one pixel of the PNG's, and the other way round.
void tst_VectorCli::pdfOpens()
{
    QFETCH(QStringList, options);
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const QString pdfPath = render("picture.pdf", options);
    const QString pngPath = render("picture.png", options);
    QVERIFY(!pdfPath.isEmpty() && !pngPath.isEmpty());
    QFile pdf(pdfPath);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().startsWith("%PDF-"));

    const QString drawn = QString::fromStdString(fixtures.path("from-pdf"));
    QByteArray errors;
    QVERIFY2(run(pdftoppm, {"-r", "96", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdfPath, drawn}, errors),
             errors.constData());
    const QImage fromPdf(drawn + ".png");
    const QImage png(pngPath);
    QCOMPARE(fromPdf.size(), png.size());
    QCOMPARE(farFrom(fromPdf, 0, png, 0), 0);
    QCOMPARE(farFrom(png, 0, fromPdf, 0), 0);
}

void tst_VectorCli::svgRendersLikeThePng_data()
{
    pictureRows();
}

// rsvg-convert draws the SVG with smoothing: its pixels brighter than an
// eighth lie within one pixel of the PNG's lit pixels, and every lit pixel of
// the PNG has one within a pixel at least half as bright.
void tst_VectorCli::svgRendersLikeThePng()
{
    QFETCH(QStringList, options);
    const QString rsvg = QStandardPaths::findExecutable("rsvg-convert");
    if (rsvg.isEmpty())
        QSKIP("rsvg-convert (librsvg2-bin) is not installed");
    const QString svgPath = render("picture.svg", options);
    const QString pngPath = render("picture.png", options);
    QVERIFY(!svgPath.isEmpty() && !pngPath.isEmpty());
    const QString drawn = QString::fromStdString(fixtures.path("from-svg.png"));
    QByteArray errors;
    QVERIFY2(run(rsvg, {svgPath, "-o", drawn}, errors), errors.constData());
    const QImage fromSvg(drawn);
    const QImage png(pngPath);
    QCOMPARE(fromSvg.size(), png.size());
    QCOMPARE(farFrom(fromSvg, 32, png, 0), 0);
    QCOMPARE(farFrom(png, 0, fromSvg, 0.5), 0);
}

void tst_VectorCli::pdfViewsLighten_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("coincide");  // the two views lie on each other
    const QString cell24 = qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/24-cell.4d";
    QTest::newRow("one place, pen 1") << cell24 << QStringList{"--stereo", "--depth", "0"} << true;
    QTest::newRow("one place, pen 3") << cell24 << QStringList{"--stereo", "--depth", "0", "--width", "3"} << true;
    QTest::newRow("crossing views") << hypercube() << QStringList{"--stereo", "--rotate", "XW=30", "--rotate", "YZ=20"}
                                    << false;
}

// The views lighten each other as in the SVG: where the blue and the red view
// meet, pdftoppm's picture is magenta, as the PNG's OR is, not the red of
// the second view painted over the first.
void tst_VectorCli::pdfViewsLighten()
{
    QFETCH(QString, scene);
    QFETCH(QStringList, options);
    QFETCH(bool, coincide);
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const QString pdfPath = render("views.pdf", options, scene);
    const QString pngPath = render("views.png", options, scene);
    QVERIFY(!pdfPath.isEmpty() && !pngPath.isEmpty());
    const QString drawn = QString::fromStdString(fixtures.path("views-from-pdf"));
    QByteArray errors;
    QVERIFY2(run(pdftoppm, {"-r", "96", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdfPath, drawn}, errors),
             errors.constData());
    const QImage fromPdf = QImage(drawn + ".png").convertToFormat(QImage::Format_RGB32);
    const QImage png = QImage(pngPath).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(fromPdf.size(), png.size());
    // pdftoppm strokes a line of one pixel about two pixels wide, so its
    // crossings are larger: every magenta pixel of the PNG has one within a
    // pixel, and where the views are one nothing else is lit.
    int magenta = 0, missing = 0, otherLit = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x) {
            otherLit += !isMagenta(fromPdf, x, y) && (fromPdf.pixel(x, y) & 0xFFFFFF) != 0;
            if (!isMagenta(png, x, y))
                continue;
            ++magenta;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = isMagenta(fromPdf, x + dx, y + dy);
            missing += !near;
        }
    QVERIFY(magenta > 0);
    QCOMPARE(missing, 0);
    if (coincide)
        QCOMPARE(otherLit, 0);
}

void tst_VectorCli::farOffSegmentWhereThePngIs_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("reach");  // X of the ends, Y two fifths of it
    for (const char *format : {"svg", "pdf"})
        for (const char *reach : {"1e16", "1e17", "1e18"})
            QTest::addRow("%s, %s", format, reach) << format << reach;
}

// A segment between two points far off on either side of the scene, whose
// ends lie beyond the surface by far more than double precision can cut: the
// vector picture's line runs where the PNG's pixels are (each lit pixel of
// either has one of the other within a pixel), across the same columns;
// where the ends are too far off for the raster canvas to place the line,
// neither picture shows it.
void tst_VectorCli::farOffSegmentWhereThePngIs()
{
    QFETCH(QString, format);
    QFETCH(QString, reach);
    const QString drawer = QStandardPaths::findExecutable(format == "svg" ? "rsvg-convert" : "pdftoppm");
    if (drawer.isEmpty())
        QSKIP("rsvg-convert (librsvg2-bin) or pdftoppm (poppler-utils) is not installed");
    const double x = reach.toDouble(), y = 0.4 * x;
    const QString scene = QString::fromStdString(fixtures.write(
        "far.4d", QString("[%1,%2,0,0]\r\n[%3,%4,0,0]\r\n(1-2)\r\n").arg(x).arg(y).arg(-x).arg(-y).toLatin1()));
    const QStringList size = {"--size", "200x150"};
    const QString vectorPath = render("far." + format, size, scene);
    const QString pngPath = render("far.png", size, scene);
    QVERIFY(!vectorPath.isEmpty() && !pngPath.isEmpty());
    const QString drawn = QString::fromStdString(fixtures.path("far-drawn"));
    QByteArray errors;
    const QStringList args = format == "svg" ? QStringList{vectorPath, "-o", drawn + ".png"}
                                             : QStringList{"-r", "96", "-aa", "no", "-aaVector", "no", "-png",
                                                           "-singlefile", vectorPath, drawn};
    QVERIFY2(run(drawer, args, errors), errors.constData());
    const QImage fromVector = QImage(drawn + ".png").convertToFormat(QImage::Format_RGB32);
    const QImage png(pngPath);
    QCOMPARE(fromVector.size(), png.size());
    const auto litColumns = [](const QImage &image, int threshold) {
        int first = image.width(), last = -1;
        for (int py = 0; py < image.height(); ++py)
            for (int px = 0; px < image.width(); ++px)
                if (brightness(image, px, py) > threshold) {
                    first = std::min(first, px);
                    last = std::max(last, px);
                }
        return std::pair(first, last);
    };
    const auto [first, last] = litColumns(png, 0);
    if (last < 0) {  // not drawn: the ends lie too far off to be placed
        QCOMPARE(litColumns(fromVector, 32).second, -1);
        return;
    }
    QVERIFY2(last - first > 150, "the PNG's line crosses the picture");
    QCOMPARE(farFrom(fromVector, 32, png, 0), 0);
    QCOMPARE(farFrom(png, 0, fromVector, 0.5), 0);
    const auto [vectorFirst, vectorLast] = litColumns(fromVector, 32);
    QVERIFY2(std::abs(vectorFirst - first) <= 1 && std::abs(vectorLast - last) <= 1,
             qPrintable(QString("columns %1..%2 against %3..%4").arg(vectorFirst).arg(vectorLast).arg(first).arg(last)));
}

QTEST_GUILESS_MAIN(tst_VectorCli)
#include "tst_vector_cli.moc"
