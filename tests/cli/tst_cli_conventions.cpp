// What every command of quadralis-cli shares, as a script sees it: the
// version, short usage faults with a hint and the nearest name, messages that
// name their command, "--", "-" for standard input and output, the JSON
// summaries, the note on LF line ends and the QUADRALIS_THREADS check.

#include "tests/formats/FormatSamples.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace quadralis;

namespace {

QString sourceData(const QString &name)
{
    return qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data/" + name;
}

// A file that cannot be opened gives the same empty result as an empty one, so two missing files
// would compare equal. Callers that compare two files should first check that one has content, as
// outputHasALongName and standardInput do.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CliResult runWithInput(const QStringList &args, const QByteArray &input)
{
    CliOptions options;
    options.standardInput = input;
    return RunCli(args, options);
}

// The entry is one "NAME=value" string, as in "QUADRALIS_THREADS=4".
CliResult runWithEnvironment(const QStringList &args, const QString &entry)
{
    CliOptions options;
    options.environment = {entry};
    return RunCli(args, options);
}

// A text without its first `lines` lines (the comments that name the source).
QByteArray withoutLines(const QByteArray &text, int lines)
{
    // Each round moves to the character after the next line end. For "# a\n# b\n[1]" and 2 lines
    // the position goes from 0 to 4 to 8, which leaves "[1]". The text must hold at least that
    // many line ends.
    qsizetype at = 0;
    for (int i = 0; i < lines && at >= 0; ++i)
        at = text.indexOf('\n', at) + 1;
    return text.mid(at);
}

}  // namespace

// Each test starts the program as a script would and judges only exit code, streams and written
// files. RunCli does most of this; QProcess is used directly where standard output must be a given
// file, where a shell pipe feeds the input and where the viewer is run instead. Many tests run a
// command twice, by two routes that must agree, and compare the bytes, so few expected outputs are
// stored here.
class tst_CliConventions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void version();
    void usageFaults_data();
    void usageFaults();
    void loadMessagesNameTheCommand_data();
    void loadMessagesNameTheCommand();
    void helpAnywhereInACommand();
    void topLevelUsageIsAligned();
    void doubleDashEndsOptions();
    void outputHasALongName();
    void standardInput_data();
    void standardInput();
    void standardOutput_data();
    void standardOutput();
    void systemNamesOfStandardOutput_data();
    void systemNamesOfStandardOutput();
    void generateIntoRender();
    void standardInputKeepsTheBound();
    void checkJson();
    void listJson();
    void lineEndNote_data();
    void lineEndNote();
    void threadsVariable_data();
    void threadsVariable();
    void viewerReportsTheThreadsVariable();

private:
    // The folder is shared by all slots and rows. never.png may only be given to commands that are
    // expected to fail, because usageFaults checks that it does not exist.
    FixtureDir fixtures;
};

void tst_CliConventions::initTestCase()
{
    QVERIFY2(CliBuilt(), qPrintable(CliPath()));
}

void tst_CliConventions::version()
{
    const CliResult option = RunCli({"--version"});
    QCOMPARE(option.exitCode, 0);
    QVERIFY2(option.err.isEmpty(), option.err.constData());
    // The pattern takes two or three numbers, such as 1.4 or 1.4.2, and the line end, so a script
    // can read the version without knowing the number itself.
    QVERIFY2(QRegularExpression("^quadralis-cli \\d+\\.\\d+(\\.\\d+)?\n$").match(QString(option.out)).hasMatch(),
             option.out.constData());
    const CliResult command = RunCli({"version"});
    QCOMPARE(command.exitCode, 0);
    // The command and the option have to give the same bytes, so the pattern above covers both.
    QCOMPARE(command.out, option.out);
    const CliResult extra = RunCli({"version", "now"});
    QCOMPARE(extra.exitCode, 2);
    QCOMPARE(extra.err, QByteArray("quadralis-cli version: now: takes no arguments\ntry 'quadralis-cli version --help'\n"));
}

// A usage fault is one line of what is wrong and one of where to look, on
// stderr, with exit 2; never the whole option list.
void tst_CliConventions::usageFaults_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("line");  // the first line; the hint follows
    QTest::addColumn<QString>("hint");
    // The scene exists and would load, so what is refused in these rows can only be the arguments.
    const QString scene = sourceData("hypercube.4d");
    const QString out = QString::fromStdString(fixtures.path("never.png"));
    const QString top = "try 'quadralis-cli --help'";
    QTest::newRow("no command") << QStringList{} << "quadralis-cli: missing the command" << top;
    QTest::newRow("a typo of a command") << QStringList{"rendr", scene}
                                         << "quadralis-cli: unknown command 'rendr' (did you mean 'render'?)" << top;
    // Swapping two neighbours counts as two changes when letters are only replaced one by one, so
    // this row makes sure the search for a near name reaches that far.
    QTest::newRow("two letters swapped") << QStringList{"cehck"}
                                         << "quadralis-cli: unknown command 'cehck' (did you mean 'check'?)" << top;
    // The whole line is compared, so a far-fetched suggestion added after the name would fail this
    // row.
    QTest::newRow("nothing near") << QStringList{"frobnicate"} << "quadralis-cli: unknown command 'frobnicate'" << top;
    // The name is refused although a valid value follows it, and the hint points to the help of
    // the command, not to the top-level help as for an unknown command.
    QTest::newRow("a typo of an option") << QStringList{"render", scene, "-o", out, "--rotat", "XW=3"}
                                         << "quadralis-cli render: --rotat: unknown option (did you mean '--rotate'?)"
                                         << "try 'quadralis-cli render --help'";
    QTest::newRow("a value missing at the end") << QStringList{"animate", scene, "-o", out, "--spin"}
                                                << "quadralis-cli animate: --spin: needs a value (PLANE=DEG)"
                                                << "try 'quadralis-cli animate --help'";
    QTest::newRow("check without a file") << QStringList{"check"} << "quadralis-cli check: FILE: missing the scene file"
                                          << "try 'quadralis-cli check --help'";
    QTest::newRow("check with two files") << QStringList{"check", scene, scene}
                                          << "quadralis-cli check: " + scene + ": only one scene file can be checked"
                                          << "try 'quadralis-cli check --help'";
    QTest::newRow("check with an option it lacks") << QStringList{"check", "--jsn", scene}
                                                   << "quadralis-cli check: --jsn: unknown option (did you mean "
                                                      "'--json'?)"
                                                   << "try 'quadralis-cli check --help'";
    QTest::newRow("a flag given a value") << QStringList{"check", "--json=yes", scene}
                                          << "quadralis-cli check: --json: takes no value"
                                          << "try 'quadralis-cli check --help'";
    // With a file name the extension picks the format. "-" has none, so --format becomes
    // necessary.
    QTest::newRow("standard output without a format") << QStringList{"render", scene, "-o", "-"}
                                                      << "quadralis-cli render: -o: standard output has no extension to "
                                                         "tell the format by: give --format png, svg or pdf"
                                                      << "try 'quadralis-cli render --help'";
    // A format is given here, so the row above does not apply. Frames are refused because each is
    // a file of its own and one stream cannot hold several.
    QTest::newRow("frames to standard output")
        << QStringList{"animate", scene, "-o", "-", "--format", "frames", "--spin", "XW=90"}
        << "quadralis-cli animate: -o: frames are files of their own: give a folder or a name with %d, not standard "
           "output"
        << "try 'quadralis-cli animate --help'";
    QTest::newRow("list with another option") << QStringList{"generate", "--list", "--xml"}
                                              << "quadralis-cli generate: --xml: --list takes only --json"
                                              << "try 'quadralis-cli generate --help'";
}

void tst_CliConventions::usageFaults()
{
    QFETCH(QStringList, args);
    QFETCH(QString, line);
    QFETCH(QString, hint);
    const CliResult r = RunCli(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    // The text is compared whole, so anything printed beyond the two lines fails, the option list
    // included.
    QCOMPARE(QString::fromUtf8(r.err), line + '\n' + hint + '\n');
    // The arguments have to be judged before the target is opened; otherwise a usage fault would
    // leave an empty or partial picture behind.
    QVERIFY(!QFileInfo::exists(QString::fromStdString(fixtures.path("never.png"))));
}

// The loader's own words, after the command's name, for every command that loads.
void tst_CliConventions::loadMessagesNameTheCommand_data()
{
    QTest::addColumn<QStringList>("args");  // FILE stands for the broken scene
    QTest::addColumn<QString>("command");
    // The name has no picture extension. The render and animate rows add .png to pick their
    // format, while export is told its format by an option.
    const QString out = QString::fromStdString(fixtures.path("never.out"));
    QTest::newRow("check") << QStringList{"check", "FILE"} << "check";
    QTest::newRow("render") << QStringList{"render", "FILE", "-o", out + ".png"} << "render";
    QTest::newRow("animate") << QStringList{"animate", "FILE", "-o", out + ".png", "--spin", "XW=9"} << "animate";
    QTest::newRow("export") << QStringList{"export", "FILE", "--format", "skel", "-o", out} << "export";
}

void tst_CliConventions::loadMessagesNameTheCommand()
{
    QFETCH(QStringList, args);
    QFETCH(QString, command);
    const QString broken = QString::fromStdString(fixtures.write("broken.4d", "[1]\r\n[2,3,4,5,6]"));
    // replaceInStrings() changes args itself, so after this call FILE is gone from the list and
    // the path of the broken scene stands in its place.
    const CliResult r = RunCli(args.replaceInStrings("FILE", broken));
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(QString::fromUtf8(r.err), "quadralis-cli " + command + ": Error  3 in input file near line  2\n");
    const QString missing = QString::fromStdString(fixtures.path("absent.4d"));
    // For that reason the second run replaces the broken path and not FILE. Searching for FILE
    // again would change nothing and load the broken scene a second time.
    const CliResult absent = RunCli(args.replaceInStrings(broken, missing));
    QCOMPARE(absent.exitCode, 1);
    QCOMPARE(QString::fromUtf8(absent.err), "quadralis-cli " + command + ": File does not exist: " + missing + '\n');
}

void tst_CliConventions::helpAnywhereInACommand()
{
    // No -o is given, and --help comes after the file name. Help still has to win, with exit 0 and
    // the text on standard output.
    const CliResult r = RunCli({"render", sourceData("hypercube.4d"), "--help"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("Usage: quadralis-cli render FILE -o OUT [options]\n"));
    // The line break and the two blanks tie the match to the option list, since the usage line
    // above it also contains "-o".
    QVERIFY(r.out.contains("\n  -o, --output OUT "));
}

// The commands and their summaries stand in two columns.
void tst_CliConventions::topLevelUsageIsAligned()
{
    const CliResult r = RunCli({"--help"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split('\n');
    const qsizetype start = lines.indexOf("Commands:");
    // indexOf() gives -1 when no line is exactly "Commands:", and 0 would mean that no usage line
    // comes before it. Both fail.
    QVERIFY(start > 0);
    QStringList names;
    qsizetype column = -1;
    // The list of commands ends at the first blank line.
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
        // The second group is the padding, so its end is where the summary starts. In "  check
        // Reads" the name ends at 7 and five blanks follow, which puts the summary at column 12.
        const QRegularExpressionMatch m = QRegularExpression("^  (\\S+)( +)\\S").match(lines[i]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
        names << m.captured(1);
        const qsizetype at = m.capturedEnd(2);
        // The first row sets the column, which is -1 until then, and every later row has to match
        // it.
        QVERIFY2(column < 0 || at == column, qPrintable(lines[i]));
        column = at;
    }
    // The order counts as well as the names, so a new command has to be added here in the place
    // where the help shows it.
    QCOMPARE(names, (QStringList{"check", "render", "animate", "generate", "import", "export", "version"}));
    for (const char *section : {"Options:", "Exit status:", "Environment:"})
        QVERIFY2(lines.contains(section), qPrintable(section));
}

void tst_CliConventions::doubleDashEndsOptions()
{
    // The name has to begin with '-' to look like an option. The scene is a copy of square.4d,
    // whose four points are what the first run looks for.
    fixtures.write("-scene.4d", contents(sourceData("square.4d")));
    CliOptions options;
    // The program has to run inside the folder, since a path with a folder in front would no
    // longer begin with '-'.
    options.workingDirectory = fixtures.dir.path();
    const CliResult ended = RunCli({"check", "--", "-scene.4d"}, options);
    QCOMPARE(ended.exitCode, 0);
    QVERIFY(ended.out.startsWith("points 4\n"));
    // The same name without "--" is taken for an option, which shows that the run above succeeded
    // because of the "--" and not because the file exists.
    const CliResult taken = RunCli({"check", "-scene.4d"}, options);
    QCOMPARE(taken.exitCode, 2);
    QVERIFY2(taken.err.startsWith("quadralis-cli check: -scene.4d: unknown option"), taken.err.constData());
    // An option before "--" still counts, and "--help" after it is a file.
    const CliResult json = RunCli({"check", "--json", "--", "-scene.4d"}, options);
    QCOMPARE(json.exitCode, 0);
    QVERIFY(json.out.startsWith("{"));
    // Exit 1 and the missing file's message show that "--help" was looked up as a file, where
    // printed help would give exit 0.
    const CliResult help = RunCli({"check", "--", "--help"}, options);
    QCOMPARE(help.exitCode, 1);
    QCOMPARE(help.err, QByteArray("quadralis-cli check: File does not exist: --help\n"));
}

void tst_CliConventions::outputHasALongName()
{
    const QString shortName = QString::fromStdString(fixtures.path("short.png"));
    const QString longName = QString::fromStdString(fixtures.path("long.png"));
    QCOMPARE(RunCli({"render", sourceData("hypercube.4d"), "-o", shortName}).exitCode, 0);
    QCOMPARE(RunCli({"render", sourceData("hypercube.4d"), "--output", longName}).exitCode, 0);
    // The third spelling writes to long.png.png, a name of its own, so its result cannot be
    // mistaken for the file of the second run.
    QCOMPARE(RunCli({"render", sourceData("hypercube.4d"), "--output=" + longName + ".png"}).exitCode, 0);
    // This comes first because contents() is empty for a missing file, and the two comparisons
    // below would then hold for files that were never written.
    QVERIFY(!contents(shortName).isEmpty());
    QCOMPARE(contents(longName), contents(shortName));
    QCOMPARE(contents(longName + ".png"), contents(shortName));
}

// "-" as FILE reads standard input and gives what the file gives.
void tst_CliConventions::standardInput_data()
{
    QTest::addColumn<QStringList>("args");  // FILE: the input; OUT: a file to compare (or stdout when absent)
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("sourceLines");  // leading lines that name the input, left out of the comparison
    const QString scene = sourceData("24-cell.4d");
    QTest::newRow("check") << QStringList{"check", "FILE"} << scene << 0;
    QTest::newRow("check --json") << QStringList{"check", "--json", "FILE"} << scene << 2;
    QTest::newRow("render png") << QStringList{"render", "FILE", "-o", "OUT.png", "--stereo"} << scene << 0;
    QTest::newRow("render svg") << QStringList{"render", "FILE", "-o", "OUT.svg", "--color-w"} << scene << 0;
    QTest::newRow("animate") << QStringList{"animate", "FILE", "-o", "OUT.png", "--spin", "XW=90", "--frames", "3"}
                             << scene << 0;
    QTest::newRow("import") << QStringList{"import", "FILE"} << SamplePath("tesseract.off") << 2;
    QTest::newRow("export obj") << QStringList{"export", "FILE", "--format", "obj"} << scene << 1;
}

void tst_CliConventions::standardInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, input);
    QFETCH(int, sourceLines);
    const QString fromFile = QString::fromStdString(fixtures.path("from-file"));
    const QString fromInput = QString::fromStdString(fixtures.path("from-input"));
    // Each run edits its own copy of the arguments, because replaceInStrings() works in place and
    // FILE and OUT are needed twice.
    QStringList fileArgs = args;
    // Only the matching part of each argument is replaced, so "OUT.svg" becomes the path of
    // from-file with .svg after it, and the extension still picks the format.
    fileArgs.replaceInStrings("FILE", input).replaceInStrings("OUT", fromFile);
    QStringList inputArgs = args;
    inputArgs.replaceInStrings("FILE", "-").replaceInStrings("OUT", fromInput);
    const CliResult file = RunCli(fileArgs);
    const CliResult piped = runWithInput(inputArgs, contents(input));
    QCOMPARE(file.exitCode, 0);
    QCOMPARE(piped.exitCode, 0);
    // A row without OUT prints its result, so the two standard outputs are compared, less the
    // lines that name the source. Otherwise the two written files are compared.
    if (args.filter("OUT").isEmpty()) {
        QVERIFY(!file.out.isEmpty());
        QCOMPARE(withoutLines(piped.out, sourceLines), withoutLines(file.out, sourceLines));
    } else {
        // mid(3) cuts off "OUT", so "OUT.png" leaves ".png", the ending both files were given
        // above.
        const QString suffix = args.filter("OUT").first().mid(3);
        QVERIFY(!contents(fromFile + suffix).isEmpty());
        QCOMPARE(contents(fromInput + suffix), contents(fromFile + suffix));
    }
    // The comparison left out the lines that name the source, so this checks separately that piped
    // input is called "standard input" there.
    if (sourceLines > 0)
        QVERIFY2(piped.out.contains("standard input"), piped.out.left(200).constData());
}

// "-o -" writes to standard output the bytes the file would hold.
void tst_CliConventions::standardOutput_data()
{
    QTest::addColumn<QStringList>("args");  // OUT: the target
    // The file needs the extension that goes with --format, which for an animated PNG is .png as
    // well.
    QTest::addColumn<QString>("extension");
    const QString scene = sourceData("hypercube.4d");
    QTest::newRow("render png") << QStringList{"render", scene, "-o", "OUT", "--format", "png"} << ".png";
    QTest::newRow("render svg") << QStringList{"render", scene, "-o", "OUT", "--format", "svg", "--stereo"} << ".svg";
    QTest::newRow("render pdf") << QStringList{"render", scene, "-o", "OUT", "--format", "pdf"} << ".pdf";
    QTest::newRow("animate apng") << QStringList{"animate", scene, "-o", "OUT", "--format", "apng", "--spin", "XW=90",
                                                 "--frames", "4"}
                                  << ".png";
    QTest::newRow("animate webp") << QStringList{"animate", scene, "-o", "OUT", "--format", "webp", "--spin", "XW=90",
                                                 "--frames", "4"}
                                  << ".webp";
    QTest::newRow("export skel") << QStringList{"export", scene, "--format", "skel", "-o", "OUT"} << ".skel";
    QTest::newRow("import") << QStringList{"import", SamplePath("5-cell.off"), "-o", "OUT"} << ".4d";
}

void tst_CliConventions::standardOutput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, extension);
    // The first run writes this file and the second prints the same result, so the file serves as
    // the expected output.
    const QString target = QString::fromStdString(fixtures.path("target")) + extension;
    QStringList toFile = args;
    QCOMPARE(RunCli(toFile.replaceInStrings("OUT", target)).exitCode, 0);
    QStringList toOutput = args;
    const CliResult r = RunCli(toOutput.replaceInStrings("OUT", "-"));
    QCOMPARE(r.exitCode, 0);
    QVERIFY(!r.out.isEmpty());
    if (args.first() == "export") {  // its first comment repeats the command
        // The two runs differ in their -o argument, so the command repeated at the top differs
        // too. Both texts lose their first two lines before they are compared.
        QCOMPARE(withoutLines(r.out, 2), withoutLines(contents(target), 2));
        return;
    }
    QCOMPARE(r.out, contents(target));
    // A program that took "-" for an ordinary name would leave a file called "-" behind.
    QVERIFY(!QFileInfo::exists("-"));
}

// /dev/stdout and its aliases are written into as "-" is: a file that
// standard output appends to keeps what it held (a rename would replace it).
void tst_CliConventions::systemNamesOfStandardOutput_data()
{
    QTest::addColumn<QStringList>("args");  // OUT: the target
    QTest::addColumn<QString>("name");
    const QString scene = sourceData("hypercube.4d");
    QTest::newRow("render to /dev/stdout") << QStringList{"render", scene, "-o", "OUT", "--format", "png"} << "/dev/stdout";
    QTest::newRow("render to /dev/fd/1") << QStringList{"render", scene, "-o", "OUT", "--format", "png"} << "/dev/fd/1";
    QTest::newRow("import to /proc/self/fd/1") << QStringList{"import", SamplePath("5-cell.off"), "-o", "OUT"}
                                               << "/proc/self/fd/1";
}

void tst_CliConventions::systemNamesOfStandardOutput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, name);
    QStringList toOutput = args;
    // The output through "-" is the reference that the system's names for the stream have to
    // match.
    const CliResult direct = RunCli(toOutput.replaceInStrings("OUT", "-"));
    QCOMPARE(direct.exitCode, 0);
    const QString log = QString::fromStdString(fixtures.path("appended.log"));
    QFile::remove(log);
    {
        // The inner block closes the file, and so writes its line to disk, before the program is
        // started.
        QFile earlier(log);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier output\n");
    }
    QProcess cli;
    // Append mode keeps the line already in the file. QProcess is set up by hand here because the
    // program's standard output has to be this very file and not a pipe that the test reads.
    cli.setStandardOutputFile(log, QIODevice::Append);
    QStringList named = args;
    cli.start(CliPath(), named.replaceInStrings("OUT", name));
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    // Both parts count. Truncating or replacing the file would lose the first line, and a message
    // mixed into the stream would change the rest.
    QCOMPARE(contents(log), "earlier output\n" + direct.out);
}

void tst_CliConventions::generateIntoRender()
{
    const CliResult generated = RunCli({"generate", "600-cell"});
    QCOMPARE(generated.exitCode, 0);
    const QString piped = QString::fromStdString(fixtures.path("piped.png"));
    // The generated text goes in exactly as it was printed, so this stands for "generate 600-cell
    // | render -".
    const CliResult render = runWithInput({"render", "-", "-o", piped}, generated.out);
    QCOMPARE(render.exitCode, 0);
    QVERIFY2(render.err.isEmpty(), render.err.constData());
    const QString direct = QString::fromStdString(fixtures.path("direct.png"));
    QCOMPARE(RunCli({"render", sourceData("600-cell.4d"), "-o", direct}).exitCode, 0);
    // The second picture is drawn from the 600-cell.4d in the data folder, so a generator that
    // drifts from that file in a way the picture shows fails here too.
    QCOMPARE(contents(piped), contents(direct));
}

// Standard input is read within the bound of a scene file, and refused past it.
void tst_CliConventions::standardInputKeepsTheBound()
{
    QProcess shell;
    // The argument after the script becomes $0 in the shell, so the program's path needs no
    // quoting of its own. head sends 256 MiB plus one byte, the smallest amount past the bound,
    // and the pipe keeps it out of the test's memory. The exit code of a pipeline is that of its
    // last command, here the check.
    shell.start("/bin/sh", {"-c", "head -c 268435457 /dev/zero | \"$0\" check -", CliPath()});
    QVERIFY(shell.waitForFinished(120000));
    QCOMPARE(shell.exitCode(), 1);
    // A stream has no size to ask for, so the message says "more than" the bound, where the
    // message for a file gives the exact size.
    QCOMPARE(shell.readAllStandardError(),
             QByteArray("quadralis-cli check: File too large: standard input (more than 268435456 bytes)\n"));
    QVERIFY(shell.readAllStandardOutput().isEmpty());

    // Empty input can be read without trouble but holds no point, so it ends like a file without
    // points: exit 1 and not a usage fault.
    const CliResult empty = runWithInput({"check", "-"}, {});
    QCOMPARE(empty.exitCode, 1);
    QCOMPARE(empty.err, QByteArray("quadralis-cli check: File has no valid point data: standard input\n"));
}

void tst_CliConventions::checkJson()
{
    // The empty brackets make a third point with all coordinates 0. Z is 3, 0.5 and 0, so its
    // lowest value is 0 and not 0.5, which shows that this point counts towards the bounds.
    const QString path = QString::fromStdString(fixtures.write("spread.4d", "[1,-2,3,-4]\r\n[-5,6,0.5,7](1-2)\r\n[]"));
    const CliResult r = RunCli({"check", path, "--json"});
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(r.out, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const QJsonObject o = document.object();
    // keys() returns the names sorted, so this checks which members exist and not the order in
    // which they are printed.
    QCOMPARE(o.keys(), (QStringList{"bounds", "cells", "faces", "file", "format", "lines", "points", "w"}));
    QCOMPARE(o["file"].toString(), path);
    QCOMPARE(o["format"].toString(), QString("4d"));
    QCOMPARE(o["points"].toInt(), 3);
    QCOMPARE(o["lines"].toInt(), 1);
    QCOMPARE(o["faces"].toInt(), 0);
    QCOMPARE(o["cells"].toInt(), 0);
    // Column by column, X runs over 1, -5, 0, Y over -2, 6, 0, Z over 3, 0.5, 0 and W over -4, 7,
    // 0, which gives these lowest values and the highest ones below.
    QCOMPARE(o["bounds"].toObject()["min"].toArray(), QJsonArray({-5, -2, 0, -4}));
    QCOMPARE(o["bounds"].toObject()["max"].toArray(), QJsonArray({1, 6, 3, 7}));
    // The w object repeats the fourth entry of both bounds, so the two places have to agree.
    QCOMPARE(o["w"].toObject()["min"].toDouble(), -4.0);
    QCOMPARE(o["w"].toObject()["max"].toDouble(), 7.0);

    // A path with a quote and a backslash still makes valid JSON.
    const QString odd = QString::fromStdString(fixtures.path("odd\"\\name.4d"));
    QVERIFY(QFile::copy(path, odd));
    const CliResult quoted = RunCli({"check", "--json", odd});
    // Reading the path back undoes the escapes, so equality shows that the quote and the backslash
    // were written correctly.
    QCOMPARE(QJsonDocument::fromJson(quoted.out, &error).object()["file"].toString(), odd);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));

    // An imported file: the importer's format, its faces and cells.
    const QString off = qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/tests/formats/samples/tesseract.off";
    const QJsonObject imported = QJsonDocument::fromJson(RunCli({"check", off, "--json"}).out).object();
    QCOMPARE(imported["format"].toString(), QString("4OFF"));
    // A tesseract has 16 corners, 32 edges, 24 squares and 8 cubes.
    QCOMPARE(imported["points"].toInt(), 16);
    QCOMPARE(imported["lines"].toInt(), 32);
    QCOMPARE(imported["faces"].toInt(), 24);
    QCOMPARE(imported["cells"].toInt(), 8);
}

// The same members and counts as the text list, in its order.
void tst_CliConventions::listJson()
{
    const CliResult text = RunCli({"generate", "--list"});
    const CliResult json = RunCli({"generate", "--list", "--json"});
    QCOMPARE(json.exitCode, 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(json.out, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(root.keys(), QStringList{"polychora"});
    const QJsonArray members = root["polychora"].toArray();
    // A missing member would give an empty array, and the loop below would then pass without
    // checking anything.
    QVERIFY(members.size() > 40);
    for (const QJsonValue &value : members) {
        const QJsonObject m = value.toObject();
        QCOMPARE(m.keys(), (QStringList{"cells", "diagram", "faces", "family", "lines", "name", "points"}));
        const QString name = m["name"].toString();
        // The name is escaped because it may hold characters with a meaning in a pattern. The line
        // break before it and the blanks after it keep a name from matching as part of a longer
        // one.
        const QRegularExpression row("\n  " + QRegularExpression::escape(name) +
                                     " +(\\S+) +(\\d+) vertices +(\\d+) edges +(\\d+) faces +(\\d+) cells");
        const QRegularExpressionMatch match = row.match(QString::fromUtf8(text.out));
        QVERIFY2(match.hasMatch(), qPrintable(name));
        // An empty diagram is shown as "-" in the text, which keeps its column filled and the
        // pattern above matching.
        QCOMPARE(m["diagram"].toString().isEmpty() ? QString("-") : m["diagram"].toString(), match.captured(1));
        QCOMPARE(m["points"].toInt(), match.captured(2).toInt());
        QCOMPARE(m["lines"].toInt(), match.captured(3).toInt());
        QCOMPARE(m["faces"].toInt(), match.captured(4).toInt());
        QCOMPARE(m["cells"].toInt(), match.captured(5).toInt());
        // In the text the family is a heading on a line of its own, the name followed by a colon.
        QVERIFY(text.out.contains("\n" + m["family"].toString().toUtf8() + ":\n"));
    }
}

void tst_CliConventions::lineEndNote_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");  // %1: the path
    // The rows below fix when the note appears: the command is check, the load failed, and no line
    // of the file ends in CR LF. If one of these does not hold, only the error itself is printed,
    // or nothing at all.
    const QByteArray note = "quadralis-cli check: note: this file's lines end in LF; a '#' comment runs to the next "
                            "CR LF\n";
    QTest::newRow("LF, a comment hides the rest") << "check" << QByteArray("# corners\n[1,0]\n[0,1]\n(1-2)\n") << 1
                                                  << "quadralis-cli check: File has no valid point data: %1\n" + note;
    QTest::newRow("LF, a parse error") << "check" << QByteArray("[1,0]\n[1,2,3,4,5]\n") << 1
                                       << "quadralis-cli check: Error  3 in input file near line  1\n" + note;
    // A file that loads gets no note, although its line ends are the same.
    QTest::newRow("LF, loads") << "check" << QByteArray("[1,0]\n[0,1]\n") << 0 << QByteArray();
    QTest::newRow("CR LF, fails") << "check" << QByteArray("# corners\r\n(1-2)\r\n") << 1
                                  << QByteArray("quadralis-cli check: File has no valid point data: %1\n");
    // One CR LF is enough to leave the note out. The comment ends there, having hidden the line
    // with it.
    QTest::newRow("mixed, fails") << "check" << QByteArray("# corners\n(1-2)\r\n") << 1
                                  << QByteArray("quadralis-cli check: File has no valid point data: %1\n");
    QTest::newRow("render gives no note") << "render" << QByteArray("# corners\n[1,0]\n") << 1
                                          << QByteArray("quadralis-cli render: File has no valid point data: %1\n");
}

void tst_CliConventions::lineEndNote()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, text);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    const QString path = QString::fromStdString(fixtures.write("lines.4d", text));
    QStringList args{command, path};
    // render needs a target to get as far as loading the scene. The load fails in its row, so the
    // file is not written.
    if (command == "render")
        args << "-o" << QString::fromStdString(fixtures.path("never.png"));
    const CliResult r = RunCli(args);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(QString::fromUtf8(r.err), QString::fromUtf8(err).replace("%1", path));
}

void tst_CliConventions::threadsVariable_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");
    // 0 and 33 lie just outside the range. A sign, a leading blank or trailing letters are refused
    // rather than skipped, and the last value is too large for a 64-bit integer, so an overflow
    // must not wrap round to an accepted number.
    for (const char *bad : {"0", "33", "-2", "+3", " 3", "2x", "abc", "99999999999999999999"})
        QTest::newRow(bad) << bad << true;
    // 1 and 32 are the ends of the range. An empty value counts as not set, and its row takes the
    // name "empty" because the value itself would give a blank one.
    for (const char *good : {"1", "4", "32", ""})
        QTest::newRow(*good ? good : "empty") << good << false;
}

void tst_CliConventions::threadsVariable()
{
    QFETCH(QString, value);
    QFETCH(bool, refused);
    const QString out = QString::fromStdString(fixtures.path("threads.png"));
    // An accepted value leaves a picture behind, so it is removed here. Otherwise the check that a
    // refused value writes nothing could find the file of another row.
    QFile::remove(out);
    const CliResult r = runWithEnvironment({"render", sourceData("hypercube.4d"), "-o", out}, "QUADRALIS_THREADS=" + value);
    if (!refused) {
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        return;
    }
    // A bad setting ends like a usage fault, with exit 2, but the message is a single line without
    // the hint to --help.
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(QString::fromUtf8(r.err),
             "quadralis-cli render: QUADRALIS_THREADS must be a whole number from 1 to 32, not '" + value + "'\n");
    QVERIFY(!QFileInfo::exists(out));
    // Asking for help or the version still works.
    QCOMPARE(runWithEnvironment({"render", "--help"}, "QUADRALIS_THREADS=" + value).exitCode, 0);
    QCOMPARE(runWithEnvironment({"--version"}, "QUADRALIS_THREADS=" + value).exitCode, 0);
}

// The viewer says the same on stderr and opens its window all the same.
void tst_CliConventions::viewerReportsTheThreadsVariable()
{
    const QString viewer = qEnvironmentVariable("QUADRALIS_VIEWER");
    // QUADRALIS_VIEWER has to hold the path of the built viewer; unset, the path is empty and the
    // test fails here.
    QVERIFY2(QFileInfo(viewer).isExecutable(), qPrintable(viewer));
    QProcess p;
    // The process gets exactly the environment it is given, so the entries are added to a copy of
    // the current one to keep the rest.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUADRALIS_THREADS", "lots");
    // Qt's offscreen platform opens windows without a display, so the test also runs where there
    // is none.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // A configuration folder inside the fixtures keeps the user's own settings from being read or
    // changed.
    environment.insert("XDG_CONFIG_HOME", fixtures.dir.filePath("config"));
    p.setProcessEnvironment(environment);
    p.setWorkingDirectory(qEnvironmentVariable("QUADRALIS_SOURCE_DIR") + "/data");
    p.start(viewer);
    QVERIFY(p.waitForStarted());
    QByteArray err;
    QDeadlineTimer deadline(20000);
    // The viewer does not end by itself, so the loop stops at the first whole line, after 20
    // seconds or when the process ends, whichever comes first. The short wait inside lets it look
    // at all three again every 200 ms.
    while (!err.contains('\n') && !deadline.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(200);
        err += p.readAllStandardError();
    }
    // This has to be read before kill(), since afterwards the process has ended in any case and a
    // viewer that gave up by itself could not be told apart.
    const bool stillRunning = p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished();
    // The text stops before the number, because the default is not fixed here.
    QVERIFY2(err.startsWith("quadralis: QUADRALIS_THREADS must be a whole number from 1 to 32, not 'lots'; using the "
                            "default of "),
             err.constData());
    QVERIFY2(stillRunning, "the viewer ended instead of going on with the default");
}

// Even the viewer test needs no GUI here, because the viewer runs as a process of its own.
QTEST_GUILESS_MAIN(tst_CliConventions)
#include "tst_cli_conventions.moc"
