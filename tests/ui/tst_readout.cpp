// The point readout, driven by mouse moves over the real display: which point
// is marked, what the status line says, and when a frame is drawn.

#include "geometry/Item.h"
#include "ui/main/DisplaySurface.h"
#include "ui/main/HoldButton.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/RunEventLoop.h"
#include "ui/main/StartupSequence.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <cmath>

using namespace quadralis;

namespace {

// Points 2 and 5 coincide; point 10 lies about two pixels from point 8.
const QByteArray kScene = "# readout fixture\r\n"
                          "[0,0,0,0]\r\n"
                          "[0.5,0.5,0,0]\r\n"
                          "[1,-1,0.5,0]\r\n"
                          "[-1,0.5,0,0]\r\n"
                          "[0.5,0.5,0,0]\r\n"
                          "[0,-1,0,0.5]\r\n"
                          "[-0.5,-0.5,0.25,0]\r\n"
                          "[1,1,-0.5,0]\r\n"
                          "[-0.25,1,0,-0.5]\r\n"
                          "[1.02,1,-0.5,0]\r\n";

// Point 1 at the centre on a line along X that runs through the marker's ring.
// With Color W the line, at the largest W, is drawn without blue.
const QByteArray kLineScene = "[0,0,0,0]\r\n[-2,0,0,1]\r\n[2,0,0,1]\r\n(2-3)\r\n";

// The mouse moved over the display with no button down, to a position in
// fractions of a pixel, as a fine pointer reports it.
void hover(QWidget *surface, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
}

struct ChangedPixel {
    QPoint at;
    QRgb before;
    QRgb after;
};

QList<ChangedPixel> changedPixels(const QImage &before, const QImage &after)
{
    QList<ChangedPixel> changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed.append({QPoint(x, y), before.pixel(x, y), after.pixel(x, y)});
    return changed;
}

struct Started : MainWindowFixture {
    explicit Started(const std::string &scene)
    {
        RunStartup(*window, gv, {scene}, "/nowhere");
        window->show();
    }
    DisplaySurface *front() const { return window->display(gv.DrawBuffer); }
    QString status() const { return find<QLabel>("lblStatus")->text(); }
    // Where point i is drawn: its projection times ViewScale plus half the
    // size of picDisp(1), halved in single precision.
    QPointF pixelOf(int i) const
    {
        const QSize size = window->display(1)->size();
        const Vector4 &s = Item(gv.ScreenPoints, i);
        return {s.X * gv.ViewScale + float(size.width()) / 2, s.Y * gv.ViewScale + float(size.height()) / 2};
    }
    QImage frontImage() const { return front()->canvas().image().copy(); }
};

}  // namespace

class tst_Readout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reach_data();
    void reach();
    void statusText_data();
    void statusText();
    void loadedCoordinatesAfterRotation();
    void samePixelShowsLowerNumber();
    void nearestWinsOverLowerNumber();
    void movingBetweenPointsAndIntoEmptySpace();
    void markerRing_data();
    void markerRing();
    void otherFrameRemovesMarkerUntilAnotherPoint();
    void noReadoutWhileButtonHeld_data();
    void noReadoutWhileButtonHeld();
    void noSceneFindsNothing();
    void pointerLeavingDisplayClearsStatus();
    void anotherSceneClearsStatus_data();
    void anotherSceneClearsStatus();

private:
    std::string scene() { return fixtures.write("readout.4d", kScene); }
    FixtureDir fixtures;
};

void tst_Readout::initTestCase()
{
    Started f(scene());
    QCOMPARE(int(f.gv.NumPoints), 10);
    // The fixture's points lie apart, apart from the two pairs meant to be close.
    for (int i = 1; i <= 10; ++i)
        for (int j = i + 1; j <= 10; ++j) {
            const QPointF d = f.pixelOf(i) - f.pixelOf(j);
            const double distance = std::hypot(d.x(), d.y());
            if ((i == 2 && j == 5) || (i == 8 && j == 10))
                QVERIFY(distance < 3);
            else
                QVERIFY2(distance > 15, qPrintable(QString("%1 %2").arg(i).arg(j)));
        }
}

void tst_Readout::reach_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("marked");
    QTest::newRow("on the point") << QPointF(0, 0) << true;
    QTest::newRow("5 px right") << QPointF(5, 0) << false;
    QTest::newRow("5 px up") << QPointF(0, -5) << false;
    QTest::newRow("3 right 4 down: 5 px") << QPointF(3, 4) << false;
    QTest::newRow("4 left 3 up: 5 px") << QPointF(-4, -3) << false;
    QTest::newRow("4.9 px right") << QPointF(4.9, 0) << true;
    QTest::newRow("4.9 px down") << QPointF(0, 4.9) << true;
    QTest::newRow("3 left 3.9 up: 4.92 px") << QPointF(-3, -3.9) << true;
}

void tst_Readout::reach()
{
    QFETCH(QPointF, offset);
    QFETCH(bool, marked);
    Started f(scene());
    const QPointF centre = f.pixelOf(1);
    // Point 1 is the origin: it is drawn exactly at the centre.
    QCOMPARE(centre, QPointF(f.window->display(1)->width() / 2.0, f.window->display(1)->height() / 2.0));
    const QImage before = f.frontImage();
    const long long frames = f.frames();
    hover(f.front(), centre + offset);
    QCOMPARE(f.status(), marked ? QString("Point  1 [  0,  0,  0,  0]") : QString());
    QCOMPARE(f.gv.HoverShown, marked);
    QCOMPARE(f.frames(), frames + (marked ? 1 : 0));
    QCOMPARE(changedPixels(before, f.frontImage()).isEmpty(), !marked);
}

void tst_Readout::statusText_data()
{
    QTest::addColumn<int>("point");
    QTest::addColumn<QString>("text");
    QTest::newRow("3") << 3 << "Point  3 [  1, -1,  .5,  0]";
    QTest::newRow("4") << 4 << "Point  4 [ -1,  .5,  0,  0]";
    QTest::newRow("7") << 7 << "Point  7 [ -.5, -.5,  .25,  0]";
    QTest::newRow("9") << 9 << "Point  9 [ -.25,  1,  0, -.5]";
    QTest::newRow("10") << 10 << "Point  10 [  1.02,  1, -.5,  0]";
}

void tst_Readout::statusText()
{
    QFETCH(int, point);
    QFETCH(QString, text);
    Started f(scene());
    hover(f.front(), f.pixelOf(point));
    QCOMPARE(f.status(), text);
    QCOMPARE(f.gv.HoverPoint, point);
}

void tst_Readout::loadedCoordinatesAfterRotation()
{
    Started f(scene());
    HoldButton *xy = f.find<HoldButton>("cmdRotate(0)");
    const long long before = f.frames();
    QTest::mousePress(xy, Qt::MiddleButton);
    QVERIFY(runUntil([&] { return f.frames() >= before + 4; }));
    QTest::mouseRelease(xy, Qt::MiddleButton);
    QVERIFY(f.gv.RotatedPoints[3] != f.gv.Points[3]);
    hover(f.front(), f.pixelOf(3));  // where point 3 is drawn now
    QCOMPARE(f.status(), QString("Point  3 [  1, -1,  .5,  0]"));
}

void tst_Readout::samePixelShowsLowerNumber()
{
    Started f(scene());
    QCOMPARE(f.pixelOf(5), f.pixelOf(2));
    hover(f.front(), f.pixelOf(5) + QPointF(1, -1));
    QCOMPARE(f.status(), QString("Point  2 [  .5,  .5,  0,  0]"));
}

void tst_Readout::nearestWinsOverLowerNumber()
{
    Started f(scene());
    const QPointF eight = f.pixelOf(8), ten = f.pixelOf(10);
    const QPointF apart = ten - eight;
    // Both within reach, point 10 nearer: a quarter of the way from it to 8.
    hover(f.front(), ten - apart / 4);
    QCOMPARE(f.gv.HoverPoint, 10);
    hover(f.front(), eight + apart / 4);
    QCOMPARE(f.gv.HoverPoint, 8);
    QCOMPARE(f.status(), QString("Point  8 [  1,  1, -.5,  0]"));
}

void tst_Readout::movingBetweenPointsAndIntoEmptySpace()
{
    Started f(scene());
    const QImage unmarked = f.frontImage();
    long long frames = f.frames();
    hover(f.front(), f.pixelOf(4));
    QCOMPARE(f.frames(), ++frames);
    QCOMPARE(f.gv.HoverPoint, 4);

    hover(f.front(), f.pixelOf(9));  // straight from point 4 to point 9
    QCOMPARE(f.frames(), ++frames);
    QCOMPARE(f.status(), QString("Point  9 [ -.25,  1,  0, -.5]"));
    // Only the marker around point 9 is on the picture.
    const QList<ChangedPixel> marker = changedPixels(unmarked, f.frontImage());
    QVERIFY(!marker.isEmpty());
    for (const ChangedPixel &p : marker) {
        const QPointF d = QPointF(p.at) - f.pixelOf(9);
        QVERIFY(std::hypot(d.x(), d.y()) < 9);
    }
    hover(f.front(), f.pixelOf(9) + QPointF(2, 1));  // still point 9
    QCOMPARE(f.frames(), frames);

    // Into empty space: cleared with one frame, then nothing more.
    const QPointF empty = f.pixelOf(1) + QPointF(0, 12);
    hover(f.front(), empty);
    QCOMPARE(f.frames(), ++frames);
    QCOMPARE(f.status(), QString());
    QVERIFY(!f.gv.HoverShown);
    QCOMPARE(f.frontImage(), unmarked);
    for (int i = 1; i <= 5; ++i)
        hover(f.front(), empty + QPointF(i * 3, 0));
    hover(f.front(), empty + QPointF(15, 0));  // the same place again
    QCOMPARE(f.frames(), frames);
    QCOMPARE(f.gv.HoverPoint, 9);  // the last one marked
}

void tst_Readout::markerRing_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("width 1") << 1;
    QTest::newRow("width 3") << 3;
}

void tst_Readout::markerRing()
{
    QFETCH(int, width);
    Started f(fixtures.write("line.4d", kLineScene));
    QCheckBox *colorW = f.find<QCheckBox>("chkColorW");
    QTest::mouseClick(colorW, Qt::LeftButton, {}, QPoint(8, colorW->height() / 2));
    QVERIFY(colorW->isChecked());
    QScrollBar *bar = f.find<QScrollBar>("hscLineWidth");
    for (int w = 1; w < width; ++w)
        QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(f.front()->canvas().PenWidth(), width);
    const QImage before = f.frontImage();
    const QPointF centre = f.pixelOf(1);
    // The pixel whose centre is nearest, as the canvas picks it.
    const QRgb onLine = before.pixel(int(std::nearbyint(centre.x() + 7)), int(std::nearbyint(centre.y())));
    QVERIFY((onLine & 0xFFFFFF) != 0 && qBlue(onLine) == 0);
    hover(f.front(), centre);
    QCOMPARE(f.window->display(f.gv.DrawBuffer)->canvas().PenWidth(), width);
    const QList<ChangedPixel> ring = changedPixels(before, f.frontImage());
    QVERIFY(!ring.isEmpty());
    double nearest = 1e9, farthest = 0;
    int overLine = 0;
    for (const ChangedPixel &p : ring) {
        // Pure blue ORed onto what the frame drew there.
        QCOMPARE(p.after & 0xFFFFFF, (p.before | 0x0000FF) & 0xFFFFFF);
        overLine += (p.before & 0xFFFFFF) != 0;
        const QPointF d = QPointF(p.at) - centre;
        nearest = std::min(nearest, std::hypot(d.x(), d.y()));
        farthest = std::max(farthest, std::hypot(d.x(), d.y()));
    }
    QVERIFY(overLine > 0);  // where it crosses the line the colours mix
    QVERIFY2(nearest >= 7 - width / 2.0 - 1 && farthest <= 7 + width / 2.0 + 1,
             qPrintable(QString("%1..%2").arg(nearest).arg(farthest)));
    QVERIFY2(farthest - nearest >= width - 1, qPrintable(QString("%1..%2").arg(nearest).arg(farthest)));
    // The ring runs all the way round: pixels in every quadrant.
    int quadrants = 0;
    for (int q = 0; q < 4; ++q)
        quadrants += std::any_of(ring.begin(), ring.end(), [&](const ChangedPixel &p) {
            const QPointF d = QPointF(p.at) - centre;
            return (d.x() > 0) == (q & 1) && (d.y() > 0) == ((q & 2) != 0) && d.x() != 0 && d.y() != 0;
        });
    QCOMPARE(quadrants, 4);
}

void tst_Readout::otherFrameRemovesMarkerUntilAnotherPoint()
{
    Started f(scene());
    const QImage unmarked = f.frontImage();
    hover(f.front(), f.pixelOf(1));
    QVERIFY(f.frontImage() != unmarked);
    // A typed value draws a frame of its own: the marker goes, the text stays.
    QTest::keyClick(f.find<QLineEdit>("txtTrans(0)"), Qt::Key_End);
    QTest::keyClicks(f.find<QLineEdit>("txtTrans(0)"), ".0");
    QCOMPARE(f.frontImage(), unmarked);
    QCOMPARE(f.status(), QString("Point  1 [  0,  0,  0,  0]"));
    QVERIFY(f.gv.HoverShown);
    const long long frames = f.frames();
    hover(f.front(), f.pixelOf(1) + QPointF(1, 0));  // the same point: nothing redrawn
    QCOMPARE(f.frames(), frames);
    QCOMPARE(f.frontImage(), unmarked);
    hover(f.front(), f.pixelOf(3));  // another point brings the marker back
    QCOMPARE(f.frames(), frames + 1);
    QVERIFY(f.frontImage() != unmarked);
}

void tst_Readout::noReadoutWhileButtonHeld_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<int>("framesDrawn");
    QTest::newRow("right: turns by 0") << Qt::RightButton << Qt::KeyboardModifiers() << 1;
    QTest::newRow("shift ctrl left: no motion")
        << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << 0;
}

void tst_Readout::noReadoutWhileButtonHeld()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(int, framesDrawn);
    Started f(scene());
    const QImage unmarked = f.frontImage();
    const QPoint onPoint = f.pixelOf(3).toPoint();
    const long long frames = f.frames();
    DisplaySurface *surface = f.front();
    QTest::mousePress(surface, button, keys, onPoint + QPoint(1, 0));
    QTest::mouseEvent(QTest::MouseMove, surface, Qt::NoButton, keys, onPoint);  // 1 px: rounds to no turn
    QVERIFY(runUntil([&] { return !f.gv.Rotating; }));
    QCOMPARE(f.status(), QString());
    QVERIFY(!f.gv.HoverShown);
    QCOMPARE(f.frames(), frames + framesDrawn);
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);
    QCOMPARE(f.frontImage(), unmarked);  // no marker
    QTest::mouseRelease(surface, button, keys, onPoint);
    hover(f.front(), f.pixelOf(3));  // once up, the readout works
    QCOMPARE(f.status(), QString("Point  3 [  1, -1,  .5,  0]"));
}

void tst_Readout::noSceneFindsNothing()
{
    MainWindowFixture f;
    RunStartup(*f.window, f.gv, {}, fixtures.dir.path().toStdString());  // no hypercube.4d there
    f.window->show();
    QCOMPARE(int(f.gv.NumPoints), 0);
    DisplaySurface *surface = f.window->display(1);
    for (QPointF at : {QPointF(surface->width() / 2.0, surface->height() / 2.0), QPointF(0, 0), QPointF(3, 4)})
        hover(surface, at);
    QCOMPARE(f.find<QLabel>("lblStatus")->text(), QString());
    QVERIFY(!f.gv.HoverShown);
    QCOMPARE(f.frames(), 0LL);
}

void tst_Readout::pointerLeavingDisplayClearsStatus()
{
    Started f(scene());
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // The pointer itself moves here, so the window sees it enter and leave.
    QTest::mouseMove(f.front(), f.pixelOf(3).toPoint());
    QCOMPARE(f.status(), QString("Point  3 [  1, -1,  .5,  0]"));
    const QImage unmarked = [&] {
        f.window->RenderScene();
        return f.frontImage();
    }();
    // Another frame brings the other surface to the front under the pointer:
    // still on the display, the status stays.
    QTest::mouseMove(f.front(), f.pixelOf(3).toPoint() + QPoint(1, 0));
    runFor(5);
    QCOMPARE(f.status(), QString("Point  3 [  1, -1,  .5,  0]"));
    QVERIFY(f.gv.HoverShown);

    // Marked afresh, then onto a panel: the status empties and the marker is drawn away.
    QTest::mouseMove(f.front(), QPoint(2, 2));
    QCOMPARE(f.status(), QString());
    QTest::mouseMove(f.front(), f.pixelOf(3).toPoint());
    QVERIFY(f.frontImage() != unmarked);
    const long long frames = f.frames();
    QTest::mouseMove(f.find<QWidget>("fraRotation"));
    QVERIFY(runUntil([&] { return f.status().isEmpty(); }));
    QVERIFY(!f.gv.HoverShown);
    QCOMPARE(f.frames(), frames + 1);
    QCOMPARE(f.frontImage(), unmarked);

    // Back on the same point, it is marked and named again.
    QTest::mouseMove(f.front(), f.pixelOf(3).toPoint());
    QCOMPARE(f.status(), QString("Point  3 [  1, -1,  .5,  0]"));
    QCOMPARE(f.gv.HoverPoint, 3);
    QCOMPARE(f.frames(), frames + 2);
}

void tst_Readout::anotherSceneClearsStatus_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("File > Reload") << "mnuFileReload";
    QTest::newRow("another file") << "load";
    QTest::newRow("Sphere Creator") << "cmdCreate";
}

void tst_Readout::anotherSceneClearsStatus()
{
    QFETCH(QString, how);
    Started f(scene());
    hover(f.front(), f.pixelOf(3));
    QCOMPARE(f.status(), QString("Point  3 [  1, -1,  .5,  0]"));
    if (how == "load") {
        f.window->LoadSceneFile(fixtures.write("other.4d", "[0,0,0,0]\r\n[1,-1,0.5,0]\r\n[0,0,0,1]\r\n"));
    } else if (how == "cmdCreate") {
        f.find<QAction>("mnuToolsSphere")->trigger();
        QWidget *creator = f.window->findChild<QWidget *>("frmSphereCreator");
        QVERIFY(creator);
        QTest::mouseClick(creator->findChild<QPushButton *>("cmdCreate"), Qt::LeftButton);
    } else {
        f.find<QAction>(how)->trigger();
    }
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(f.status(), QString());
    QVERIFY(!f.gv.HoverShown);
    QCOMPARE(f.gv.HoverPoint, 0);
    if (how != "cmdCreate") {
        // Where the new scene has a point under the pointer, it is named at once.
        const int point = how == "load" ? 2 : 3;
        hover(f.front(), f.pixelOf(point));
        QCOMPARE(f.status(), QString("Point  %1 [  1, -1,  .5,  0]").arg(point));
    }
}

QTEST_MAIN(tst_Readout)
#include "tst_readout.moc"
