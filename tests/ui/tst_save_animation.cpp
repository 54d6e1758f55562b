// File > Save Animation, driven as a user drives it: the animation is what
// 'quadralis-cli animate' makes of the scene and view taken at OK, drawn on
// threads of its own while the window goes on (turned, or showing another
// file); a progress dialog counts the frames; cancelled, failed or cut short
// by closing the window, nothing is left behind.

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/ui/FileMenuFixture.h"
#include "ui/main/AnimationRun.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressDialog>
#include <QRadioButton>
#include <QtTest>

using namespace quadralis;

namespace {

// Drives the Save Animation dialog and checks what it leaves on disk, mostly byte for byte against
// the command line. An AnimationRequest describes one save: saveAnimation types it into the
// dialog, and animateArgs turns the same request into the equivalent command. As the frames are
// drawn in the background, tests poll running() before they look at messages or files. The failure
// tests list the shared fixture folder before and after. heavy_, generated in initTestCase, keeps
// a run going long enough to be interrupted.
QStringList entries(const QString &folder)
{
    // Hidden entries count too, so a temporary file with a leading dot would be noticed. Sorting
    // by name lets two listings be compared directly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct AnimationRequest {
    QString path;
    int frames = 6;
    QSize size{160, 120};
    bool alsoYZ = false;  // a second plane: YZ by 90 degrees beside XW by 360
    QString format{};     // chosen in the format box after the name is typed; empty: by the name
};

// Fills in Save Animation and presses OK.
void saveAnimation(FileMenuFixture &f, const AnimationRequest &r)
{
    QDialog *dialog = f.openDialog("mnuFileSaveAnimation", "frmSaveAnimation");
    // On failure QVERIFY returns from this helper only; the calling test goes on.
    QVERIFY(dialog);
    // animateArgs always asks for XW=360, so the dialog has to start with that spin or the
    // reference would show another animation.
    QVERIFY(dialog->findChild<QCheckBox *>("chkSpin(3)")->isChecked());  // XW by 360 at first
    FileMenuFixture::typeInto(dialog, "txtPath", r.path);
    if (!r.format.isEmpty()) {
        auto *box = dialog->findChild<QComboBox *>("cboFormat");
        // The entry is found by the start of its text. Without a match findText gives -1, which
        // would leave the box with nothing chosen.
        box->setCurrentIndex(box->findText(r.format, Qt::MatchStartsWith));
    }
    FileMenuFixture::typeInto(dialog, "txtFrames", QString::number(r.frames));
    // The reference gets its --size from r.size, so the dialog must be switched to the typed size
    // as well.
    QTest::mouseClick(dialog->findChild<QRadioButton *>("optTypedSize"), Qt::LeftButton);
    FileMenuFixture::typeInto(dialog, "txtWidth", QString::number(r.size.width()));
    FileMenuFixture::typeInto(dialog, "txtHeight", QString::number(r.size.height()));
    if (r.alsoYZ) {
        QTest::mouseClick(dialog->findChild<QCheckBox *>("chkSpin(1)"), Qt::LeftButton);
        FileMenuFixture::typeInto(dialog, "txtSpin(1)", "90");
    }
    FileMenuFixture::click(dialog, "cmdOK");
}

QProgressDialog *progress(const FileMenuFixture &f)
{
    // Null when the window has no such dialog, so the tests that use it check running() first.
    return f.window->findChild<QProgressDialog *>("dlgAnimationProgress");
}

// Until its threads are done and it has said how it ended.
bool running(const FileMenuFixture &f)
{
    // The run is a child object of the window, and its absence is the signal that it has ended.
    // Tests read f.messages straight afterwards, so a run must report before it disappears.
    return f.window->findChild<AnimationRun *>() != nullptr;
}

// What 'animate' writes for the same scene, view and request.
QStringList animateArgs(const FileMenuFixture &f, const QString &scene, const AnimationRequest &r, const QString &out)
{
    // The orientation is read when this is called, not when OK was pressed. A caller whose view
    // has turned since then must replace the value after --matrix.
    QStringList args{"animate", scene, "-o", out, "--matrix", f.orientation(), "--spin", "XW=360",
                     "--frames", QString::number(r.frames), "--size", f.sizeOption(r.size)};
    if (r.alsoYZ)
        args << "--spin" << "YZ=90";
    return args;
}

}  // namespace

class tst_SaveAnimation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void equalsCommandLine_data();
    void equalsCommandLine();
    void windowGoesOnMeanwhile_data();
    void windowGoesOnMeanwhile();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void closingWindowLeavesNothing();
    void fullDiskLeavesNothing();
    void targetThatCannotBeWritten();
    void progressText();

private:
    QString small() const { return qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/hypercube.4d"; }
    QString out(const QString &name) const { return QString::fromStdString(fixtures.path(name)); }
    QString heavy_;  // a scene that takes a while to draw
    // One folder serves the whole class, so output of earlier tests may still be in it. That is
    // why the tests compare with a listing taken beforehand instead of expecting an empty folder.
    FixtureDir fixtures;
};

void tst_SaveAnimation::initTestCase()
{
    QVERIFY(CliBuilt());
    heavy_ = out("omnitruncated-120-cell.4d");
    CliOptions options;
    // The generator prints the scene to standard output, which goes into the file that heavy_
    // names.
    options.standardOutputFile = heavy_;
    QCOMPARE(RunCli({"generate", "omnitruncated-120-cell"}, options).exitCode, 0);
}

void tst_SaveAnimation::equalsCommandLine_data()
{
    QTest::addColumn<QString>("name");  // what is typed
    QTest::addColumn<bool>("alsoYZ");
    QTest::newRow("APNG") << "turn.png" << false;
    QTest::newRow("WebP, two planes") << "turn.webp" << true;
    QTest::newRow("a new frame folder, by the format box") << "frames" << false;
}

void tst_SaveAnimation::equalsCommandLine()
{
    QFETCH(QString, name);
    QFETCH(bool, alsoYZ);
    FileMenuFixture f(small().toStdString());
    f.turnOnce();
    // Only the typed name is searched for a dot, since the path of the folder around it could
    // contain one.
    const bool folder = !name.contains('.');
    const AnimationRequest r{out(name), 6, {160, 120}, alsoYZ, folder ? "FRAMES" : ""};
    saveAnimation(f, r);
    QVERIFY(QTest::qWaitFor([&] { return !running(f); }, 30000));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    // "turn.webp" gives "reference.webp", so the command sees the same extension. The slash after
    // "reference-frames" is also needed below, where frame names are appended directly.
    const QString reference = out(folder ? "reference-frames/" : "reference." + name.section('.', -1));
    QCOMPARE(RunCli(animateArgs(f, small(), r, reference)).exitCode, 0);
    if (!folder) {
        // Two empty files would compare equal, so emptiness is ruled out first.
        QVERIFY(!FileBytes(r.path).isEmpty());
        QCOMPARE(FileBytes(r.path), FileBytes(reference));
        return;
    }
    QCOMPARE(entries(r.path), entries(reference));
    // Equal listings could both be empty; the count ties them to the six frames requested.
    QCOMPARE(entries(r.path).size(), 6);
    for (const QString &frame : entries(reference))
        QCOMPARE(FileBytes(r.path + "/" + frame), FileBytes(reference + frame));
}

void tst_SaveAnimation::windowGoesOnMeanwhile_data()
{
    QTest::addColumn<bool>("loadAnother");
    QTest::newRow("turned meanwhile") << false;
    QTest::newRow("another file opened meanwhile") << true;
}

void tst_SaveAnimation::windowGoesOnMeanwhile()
{
    QFETCH(bool, loadAnother);
    FileMenuFixture f(heavy_.toStdString());
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.turnOnce();
    const QString orientationAtOk = f.orientation();
    const AnimationRequest r{out(loadAnother ? "while-loading.webp" : "while-turning.webp"), 40, {640, 480}};
    saveAnimation(f, r);
    QVERIFY(running(f));
    QVERIFY(progress(f)->isVisible());
    QVERIFY(progress(f)->labelText().startsWith("Frame "));
    QVERIFY(!f.action("mnuFileSaveAnimation")->isEnabled());  // one at a time
    // Counted after the run has started, so a higher number later proves that the window drew
    // while the animation was being made.
    const long long frames = f.frames();
    if (loadAnother) {
        f.window->OpenSceneFile(small().toStdString());
        // A hypercube has 16 vertices: the new scene is in place at once, although the run still
        // draws the old one.
        QCOMPARE(int(f.gv.NumPoints), 16);
    } else {
        // A held rotate button goes on turning the scene on show.
        QTest::mousePress(f.find<QPushButton>("cmdRotate(3)"), Qt::LeftButton);
        QVERIFY(runUntil([&] { return f.frames() >= frames + 3; }));
        QTest::mouseRelease(f.find<QPushButton>("cmdRotate(3)"), Qt::LeftButton);
    }
    QVERIFY(f.frames() > frames);
    // Without this check a run that finished early would let the test pass with no overlap at all.
    QVERIFY2(running(f), "the animation ended before the window went on: make it longer");
    QVERIFY(QTest::qWaitFor([&] { return !running(f); }, 60000));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    QVERIFY(f.action("mnuFileSaveAnimation")->isEnabled());
    // The scene and view of the moment OK was pressed, not of now.
    QVERIFY(f.orientation() != orientationAtOk || loadAnother);
    QStringList args = animateArgs(f, heavy_, r, out("reference.webp"));
    // animateArgs took the orientation of now; the element after "--matrix" is put back to the one
    // at OK. The scene stays heavy_, even when another file is on show.
    args[args.indexOf("--matrix") + 1] = orientationAtOk;
    QCOMPARE(RunCli(args).exitCode, 0);
    QCOMPARE(FileBytes(r.path), FileBytes(out("reference.webp")));
}

void tst_SaveAnimation::cancelLeavesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folderThere");  // with a file of its own, which stays
    QTest::newRow("WebP file") << "cancelled.webp" << false;
    QTest::newRow("new frame folder") << "new-frames/" << false;
    QTest::newRow("frame folder already there") << "old-frames/" << true;
}

void tst_SaveAnimation::cancelLeavesNothing()
{
    QFETCH(QString, name);
    QFETCH(bool, folderThere);
    if (folderThere) {
        QVERIFY(QDir(fixtures.dir.path()).mkdir(name));
        fixtures.write(name + "notes.txt", "mine");
    }
    // Listed after the folder is made, so that "old-frames" belongs to what must remain.
    const QStringList before = entries(fixtures.dir.path());
    // The outer listing shows only the folder's name, so its contents need a listing of their own.
    const QStringList inFolderBefore = folderThere ? entries(out(name)) : QStringList();
    FileMenuFixture f(heavy_.toStdString());
    saveAnimation(f, {out(name), 300, {640, 480}});
    QVERIFY(running(f));
    // Waiting for the first finished frame makes sure the cancel arrives in the middle of the
    // work, not before it.
    QVERIFY(runUntil([&] { return progress(f)->value() >= 1; }, 30000));
    QTest::mouseClick(progress(f)->findChild<QPushButton *>(), Qt::LeftButton);  // Cancel
    QVERIFY(QTest::qWaitFor([&] { return !running(f); }, 30000));
    QVERIFY(f.messages.isEmpty());  // cancelled is no failure
    QCOMPARE(entries(fixtures.dir.path()), before);
    if (folderThere)
        QCOMPARE(entries(out(name)), inFolderBefore);
    QVERIFY(f.action("mnuFileSaveAnimation")->isEnabled());
}

void tst_SaveAnimation::closingWindowLeavesNothing()
{
    const QStringList before = entries(fixtures.dir.path());
    FileMenuFixture f(heavy_.toStdString());
    saveAnimation(f, {out("closed.webp"), 300, {640, 480}});
    QVERIFY(running(f));
    // Nothing waits between closing and listing the folder, so close() must have stopped the run
    // and removed its files by the time it returns.
    f.window->close();
    QCOMPARE(f.programEnds, 1);
    QCOMPARE(entries(fixtures.dir.path()), before);
}

void tst_SaveAnimation::fullDiskLeavesNothing()
{
    const QStringList before = entries(fixtures.dir.path());
    FileMenuFixture f(heavy_.toStdString());
    // Stays in force to the end of the function, because the run goes on writing after
    // saveAnimation has returned.
    const FileSizeLimit limit(50000);  // a frame or two, then the disk is full
    saveAnimation(f, {out("full.png"), 30, {320, 240}});
    QVERIFY(QTest::qWaitFor([&] { return !running(f); }, 60000));
    // Comparing the whole list also proves that the failure is reported just once.
    QCOMPARE(f.messages, QStringList{"Animation not saved: cannot write '" + out("full.png") + "': File too large"});
    QCOMPARE(entries(fixtures.dir.path()), before);
}

void tst_SaveAnimation::targetThatCannotBeWritten()
{
    FileMenuFixture f(small().toStdString());
    saveAnimation(f, {"/nowhere/at/all/turn.webp", 6, {64, 48}});
    // There is no waiting here: a target that cannot be opened has to be reported before the click
    // on OK returns.
    QVERIFY(!running(f));
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].startsWith("Animation not saved: cannot write '/nowhere/at/all/turn.webp': "),
             qPrintable(f.messages[0]));
}

void tst_SaveAnimation::progressText()
{
    // The arguments are frames done, frames in all and seconds elapsed. With no frame done there
    // is no pace to estimate from, so no time is given.
    QCOMPARE(AnimationRun::progressText(0, 120, 0), QString("Frame 0 of 120"));
    // 12 frames in 1 s leave 108 frames, at 12 a second 9 s.
    QCOMPARE(AnimationRun::progressText(12, 120, 1.0), QString("Frame 12 of 120, about 9 s left"));
    // 299 frames at 2.5 s each are 747.5 s, or 12.46 minutes, which is rounded up to 13.
    QCOMPARE(AnimationRun::progressText(1, 300, 2.5), QString("Frame 1 of 300, about 13 min left"));
    // With no frame left the estimate is dropped rather than shown as 0 s.
    QCOMPARE(AnimationRun::progressText(120, 120, 10), QString("Frame 120 of 120"));
}

QTEST_MAIN(tst_SaveAnimation)
#include "tst_save_animation.moc"
