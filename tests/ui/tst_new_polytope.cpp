// File > New Polytope, driven as a user drives it: every named uniform
// polychoron listed by family with its counts, the grids with their
// parameters, a Coxeter-Dynkin diagram read as it is typed; OK shows exactly
// the scene 'quadralis-cli generate' writes for the same choice.

#include "core/Frontend.h"
#include "scene/SceneParser.h"
#include "tests/support/TempDir.h"
#include "tests/ui/FileMenuFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

using namespace quadralis;

namespace {

// Four points and four edges, with edge ends numbered from 1. Later tests take NumPoints == 4 as
// the sign that this scene is still loaded, or loaded again.
const QByteArray kSquare = "[1,0,0,1]\r\n[-1,0,0,1]\r\n[-1,0,0,-1]\r\n[1,0,0,-1]\r\n(1-2) (2-3) (3-4) (4-1)\r\n";

QTreeWidgetItem *findItem(QTreeWidget *list, const QString &text)
{
    // The polychora sit under family rows, so a search without MatchRecursive would see the top
    // level only. The default column 0 is searched, and a missing name gives a null pointer for
    // the caller to check.
    const QList<QTreeWidgetItem *> found = list->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks the row of `item`, as the mouse does.
void clickItem(QTreeWidget *list, QTreeWidgetItem *item)
{
    // visualItemRect answers in viewport coordinates for the current scroll position, so the row
    // has to be scrolled into view first or the click would land outside the visible list.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The scene 'quadralis-cli generate ARGS' writes, read as a file is.
GlobalVariables generated(const QStringList &args)
{
    GlobalVariables gv;
    const CliResult r = RunCli(QStringList{"generate"} + args);
    CollectingFrontend frontend;
    // When the command fails, nothing is parsed and the caller gets a scene as
    // default-constructed.
    if (r.exitCode == 0)
        ParseSceneText(gv, r.out.toStdString(), frontend);
    return gv;
}

}  // namespace

// The tests share one pattern: start a window on a scene, open the dialog, work its widgets by
// object name, then compare the window's gv with what the command line tool produces or with fixed
// values. Each test builds its own FileMenuFixture, so no scene carries over from one to the next.
class tst_NewPolytope : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listsEveryNamedPolychoron();
    void namedEqualsGenerate_data();
    void namedEqualsGenerate();
    void gridEqualsGenerate();
    void diagramReadAtOnce_data();
    void diagramReadAtOnce();
    void diagramEqualsGenerate();
    void tooLargeGridRefused();
    void cancelChangesNothing();
    void reloadAfterPolytope();
    void polytopeWithoutFileBefore();

private:
    QDialog *open(FileMenuFixture &f) { return f.openDialog("mnuFileNewPolytope", "frmNewPolytope"); }
    // Writes the square and returns its path. The directory belongs to the test object, so the
    // file is still there when a test reloads it.
    std::string square() { return fixtures.write("square.4d", kSquare); }
    FixtureDir fixtures;
};

void tst_NewPolytope::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the other test functions, so without the
    // command line tool there is one failure here and not one in each comparison.
    QVERIFY(CliBuilt());
}

void tst_NewPolytope::listsEveryNamedPolychoron()
{
    FileMenuFixture f(square());
    QDialog *dialog = open(f);
    QVERIFY(dialog);
    QVERIFY(dialog->isModal() || dialog->windowModality() != Qt::NonModal);
    auto *list = dialog->findChild<QTreeWidget *>("lstPolytopes");
    // The expected rows come from the tool's own JSON, so a polychoron added there but not to the
    // dialog fails here. The check runs in that direction only: an extra row in the dialog goes
    // unnoticed.
    const QJsonArray members =
        QJsonDocument::fromJson(RunCli({"generate", "--list", "--json"}).out).object()["polychora"].toArray();
    // Output that failed to parse gives an empty array, and the loop below would then pass without
    // checking anything.
    QVERIFY(members.size() >= 40);
    for (const QJsonValue &value : members) {
        const QJsonObject m = value.toObject();
        QTreeWidgetItem *item = findItem(list, m["name"].toString());
        QVERIFY2(item, qPrintable(m["name"].toString()));
        QCOMPARE(item->parent()->text(0), m["family"].toString());
        QCOMPARE(item->text(1), m["diagram"].toString());
        QCOMPARE(item->text(2), QString::number(m["points"].toInt()));
        QCOMPARE(item->text(3), QString::number(m["lines"].toInt()));
    }
    // These rows are only looked up, without counts, since their size depends on the parameters
    // entered.
    for (const char *grid : {"duoprism P Q", "clifford-torus N M", "3-sphere N"})
        QVERIFY2(findItem(list, grid), grid);
}

void tst_NewPolytope::namedEqualsGenerate_data()
{
    // One string serves as the row's text, the argument to 'generate' and the end of the window
    // title, so all three have to stay the same.
    QTest::addColumn<QString>("name");
    QTest::newRow("24-cell, a regular one") << "24-cell";
    QTest::newRow("truncated tesseract") << "truncated-tesseract";
    QTest::newRow("snub 24-cell") << "snub-24-cell";
    QTest::newRow("grand antiprism") << "grand-antiprism";
}

void tst_NewPolytope::namedEqualsGenerate()
{
    QFETCH(QString, name);
    FileMenuFixture f(square());
    QDialog *dialog = open(f);
    auto *list = dialog->findChild<QTreeWidget *>("lstPolytopes");
    clickItem(list, findItem(list, name));
    const QTreeWidgetItem *item = findItem(list, name);
    // The label must agree with the row's own columns: 2 holds the vertices and 3 the edges.
    QVERIFY2(dialog->findChild<QLabel *>("lblResult")->text().contains(item->text(2) + " vertices, " + item->text(3) + " edges"),
             qPrintable(dialog->findChild<QLabel *>("lblResult")->text()));
    FileMenuFixture::click(dialog, "cmdOK");
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
    const GlobalVariables expected = generated({name});
    // Guards against comparing with the empty scene that generated() returns when the command
    // fails.
    QVERIFY(expected.NumPoints > 0);
    QCOMPARE(f.gv.NumPoints, expected.NumPoints);
    QCOMPARE(f.gv.Points, expected.Points);
    QCOMPARE(f.gv.Lines, expected.Lines);
    // The new scene starts unrotated.
    QCOMPARE(f.gv.RotatedPoints, f.gv.Points);
    // With the faces and cells 'generate --format 4off' writes.
    QByteArrayList counts;  // the header's V F E C: the first line of four numbers
    // Only the first match is kept, because a triangle's line, a 3 followed by three indices, can
    // also be four numbers. For the 24-cell the header is 24 96 96 24: index 1 gives 96 faces and
    // index 3 gives 24 cells.
    for (const QByteArray &line : RunCli({"generate", name, "--format", "4off"}).out.split('\n'))
        if (counts.isEmpty() && QRegularExpression("^[0-9]+ [0-9]+ [0-9]+ [0-9]+$").match(QString::fromLatin1(line)).hasMatch())
            counts = line.split(' ');
    // Has to come before counts[1] and counts[3] are read: QCOMPARE leaves the test if no header
    // was found.
    QCOMPARE(counts.size(), 4);
    QCOMPARE(f.gv.Faces.size(), counts[1].toInt());
    QCOMPARE(f.gv.Cells.size(), counts[3].toInt());
    QCOMPARE(f.window->windowTitle(), "Quadralis: " + name);
    QVERIFY(f.gv.FileLoaded);
}

void tst_NewPolytope::gridEqualsGenerate()
{
    FileMenuFixture f(square());
    QDialog *dialog = open(f);
    auto *list = dialog->findChild<QTreeWidget *>("lstPolytopes");
    clickItem(list, findItem(list, "duoprism P Q"));
    QVERIFY(dialog->findChild<QSpinBox *>("txtParam(0)")->isVisible());
    QVERIFY(dialog->findChild<QSpinBox *>("txtParam(1)")->isVisible());
    // A duoprism takes two parameters, so the third box must be hidden.
    QVERIFY(!dialog->findChild<QSpinBox *>("txtParam(2)")->isVisible());
    FileMenuFixture::typeInto(dialog, "txtParam(0)", "4");
    FileMenuFixture::typeInto(dialog, "txtParam(1)", "6");
    // 4 x 6 gives 24 vertices; four edges meet at each, and every edge has two ends, so 24 x 4 / 2
    // = 48 edges.
    QCOMPARE(dialog->findChild<QLabel *>("lblResult")->text(), QString("OK makes: 4,6-duoprism: 24 vertices, 48 edges."));
    FileMenuFixture::click(dialog, "cmdOK");
    QVERIFY(f.messages.isEmpty());
    const GlobalVariables expected = generated({"duoprism", "4", "6"});
    QCOMPARE(f.gv.Points, expected.Points);
    QCOMPARE(f.gv.Lines, expected.Lines);
    QCOMPARE(f.window->windowTitle(), QString("Quadralis: duoprism 4 6"));
}

void tst_NewPolytope::diagramReadAtOnce_data()
{
    QTest::addColumn<QString>("typed");
    // Holds only the beginning of the expected message, as it is compared with startsWith. A row
    // can therefore stop before the counts or the detailed reason.
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("ok");
    QTest::newRow("truncated 24-cell")
        << "x3x4o3o" << "OK makes: Truncated 24-cell (x3x4o3o): 192 vertices, 384 edges." << true;
    QTest::newRow("a prism") << "x3o3o2x" << "OK makes: " << true;
    // Positions count from 1 and include the branch numbers: x is 1, 3 is 2 and q is 3.
    QTest::newRow("not a node") << "x3q" << "Cannot be made: diagram 'x3q': 'q' at position 3 is not a node" << false;
    QTest::newRow("no ringed node") << "o3o3o3o" << "Cannot be made: diagram 'o3o3o3o'" << false;
    QTest::newRow("hyperbolic") << "x3x4o4o" << "Cannot be made: diagram 'x3x4o4o' has an infinite reflection group"
                                << false;
    QTest::newRow("half typed") << "x3x" << "Cannot be made: " << false;
}

void tst_NewPolytope::diagramReadAtOnce()
{
    QFETCH(QString, typed);
    QFETCH(QString, says);
    QFETCH(bool, ok);
    FileMenuFixture f(square());
    QDialog *dialog = open(f);
    FileMenuFixture::typeInto(dialog, "txtDiagram", typed);
    // Typing chose the diagram.
    auto *list = dialog->findChild<QTreeWidget *>("lstPolytopes");
    // No row was clicked, so the current item can only have moved there through the typing.
    QVERIFY(list->currentItem()->text(0).startsWith(QString::fromUtf8("Coxeter\u2013Dynkin")));
    const QString result = dialog->findChild<QLabel *>("lblResult")->text();
    QVERIFY2(result.startsWith(says), qPrintable(result));
    QCOMPARE(dialog->findChild<QPushButton *>("cmdOK")->isEnabled(), ok);
}

void tst_NewPolytope::diagramEqualsGenerate()
{
    FileMenuFixture f(square());
    QDialog *dialog = open(f);
    FileMenuFixture::typeInto(dialog, "txtDiagram", "o3x3x3o");
    FileMenuFixture::click(dialog, "cmdOK");
    QVERIFY(f.messages.isEmpty());
    const GlobalVariables expected = generated({"wythoff", "o3x3x3o"});
    QCOMPARE(f.gv.Points, expected.Points);
    QCOMPARE(f.gv.Lines, expected.Lines);
    QCOMPARE(f.window->windowTitle(), QString("Quadralis: wythoff o3x3x3o"));
}

void tst_NewPolytope::tooLargeGridRefused()
{
    FileMenuFixture f(square());
    QDialog *dialog = open(f);
    auto *list = dialog->findChild<QTreeWidget *>("lstPolytopes");
    clickItem(list, findItem(list, "3-sphere N"));
    FileMenuFixture::typeInto(dialog, "txtParam(0)", "40");
    // Both counts exceed the limit of 32767, and the refusal already shows in the label, before OK
    // is tried.
    QCOMPARE(dialog->findChild<QLabel *>("lblResult")->text(),
             QString("Cannot be made: '3-sphere 40' would make 60920 points and 185720 lines; a scene holds at most "
                     "32767 of each"));
    QVERIFY(!dialog->findChild<QPushButton *>("cmdOK")->isEnabled());
    QTest::keyClick(dialog, Qt::Key_Return);  // nothing to make: the dialog stays
    QVERIFY(dialog->isVisible());
    QCOMPARE(int(f.gv.NumPoints), 4);
}

void tst_NewPolytope::cancelChangesNothing()
{
    FileMenuFixture f(square());
    // Taken before the dialog opens, so the comparison covers opening it as well as cancelling.
    const QString caption = f.window->windowTitle();
    QDialog *dialog = open(f);
    FileMenuFixture::click(dialog, "cmdCancel");
    QVERIFY(!dialog->isVisible() || QTest::qWaitFor([&] { return !f.window->findChild<QDialog *>("frmNewPolytope"); }));
    QCOMPARE(f.window->windowTitle(), caption);
    QCOMPARE(int(f.gv.NumPoints), 4);
    QVERIFY(f.messages.isEmpty());
}

void tst_NewPolytope::reloadAfterPolytope()
{
    const std::string file = square();
    FileMenuFixture f(file);
    QDialog *dialog = open(f);
    // No row is clicked first: the dialog must open with an entry already chosen for OK to work.
    FileMenuFixture::click(dialog, "cmdOK");  // the first entry, the 5-cell
    QCOMPARE(f.window->windowTitle(), QString("Quadralis: 5-cell"));
    QCOMPARE(int(f.gv.NumPoints), 5);
    QCOMPARE(f.gv.CurrentFile, file);  // no file: the last file stays
    // Reload goes by CurrentFile, which the polytope left alone, so the point count returns from 5
    // to the square's 4.
    f.action("mnuFileReload")->trigger();
    QCOMPARE(f.window->windowTitle(), QString::fromStdString("Quadralis: " + file));
    QCOMPARE(int(f.gv.NumPoints), 4);
}

void tst_NewPolytope::polytopeWithoutFileBefore()
{
    FileMenuFixture f({}, fixtures.dir.path().toStdString());  // no hypercube.4d there
    // Drops whatever starting without a scene reported, so that the check at the end sees only
    // messages from the dialog and the reload.
    f.messages.clear();
    QVERIFY(!f.gv.FileLoaded);
    const long long frames = f.frames();
    QDialog *dialog = open(f);
    FileMenuFixture::click(dialog, "cmdOK");
    QVERIFY(f.gv.FileLoaded);  // shown as loading a file shows it
    QVERIFY(f.frames() > frames);
    // With no file to go back to, Reload must neither complain nor disturb the 5-cell, whose five
    // points stay.
    f.action("mnuFileReload")->trigger();  // and there is no file to load again
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(int(f.gv.NumPoints), 5);
}

QTEST_MAIN(tst_NewPolytope)
#include "tst_new_polytope.moc"
