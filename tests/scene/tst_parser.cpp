/*
 * Checks how scene text becomes points and lines, from single numbers up to whole scenes. The
 * first table runs ReadNumberRule alone, down to the rounding of its last bit; the others send
 * text through ParseSceneText into a GlobalVariables and compare the outcome, the messages caught
 * by a RecordingFrontend and the arrays left behind. Several tests first put a scene in place,
 * because what survives a refused text depends on the kind of refusal: a syntax or range error
 * empties the scene, a text without points only zeroes the counts, and too many records change
 * nothing.
 */
#include "scene/NumberRule.h"
#include "tests/support/RecordingFrontend.h"
#include "scene/SceneParser.h"

#include <QtTest>

using namespace quadralis;

// Scene texts in these tables use "~" for a CR LF pair, to keep them readable.
static std::string crlf(const QString &text)
{
    // The text leaves as UTF-8, so a table row cannot carry a lone byte above 0x7F; a test that
    // needs one has to build its bytes itself.
    std::string s = text.toStdString();
    std::string out;
    for (char c : s) {
        if (c == '~')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// A decimal exactly halfway between two neighbouring doubles.
static const QString kHalfway = QStringLiteral("1.71054924364740490450031984437373466789722442626953125");
// Doubles between 1 and 2 lie 2^-52 apart, about 2.2e-16, so these two differ only in the last
// bit.
static constexpr double kBelow = 1.7105492436474048;
static constexpr double kAbove = 1.710549243647405;

using Points = QList<QList<double>>;
// addColumn and QFETCH pass values by metatype, which this nested list needs as well.
Q_DECLARE_METATYPE(Points)

class tst_Parser : public QObject {
    Q_OBJECT
private slots:
    void numberRule_data();
    void numberRule();
    void examples_data();
    void examples();
    void errors_data();
    void errors();
    void noPoints_data();
    void noPoints();
    void errorEmptiesScene();
    void tooManyRecordsLeavesScene_data();
    void tooManyRecordsLeavesScene();
    void numberOutOfRange();
    void secondParseReplacesFirst();
    void fourDTextLeavesNoFaces_data();
    void fourDTextLeavesNoFaces();
};

void tst_Parser::numberRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("outOfRange");
    QTest::newRow("empty") << "" << 0.0 << false;
    QTest::newRow("integer") << "42" << 42.0 << false;
    QTest::newRow("blank between digits") << "1 2" << 12.0 << false;
    // LF is skipped like a blank, even between the sign and the digits, whereas CR ends the number
    // (see "stops at CR").
    QTest::newRow("tab and LF skipped") << "\t-\n1.5" << -1.5 << false;
    QTest::newRow("plus sign") << "+7" << 7.0 << false;
    QTest::newRow("exponent E") << "2e1" << 20.0 << false;
    QTest::newRow("exponent D") << "1.5D2" << 150.0 << false;
    QTest::newRow("exponent negative") << "25e-1" << 2.5 << false;
    QTest::newRow("exponent without digits") << "3e" << 3.0 << false;
    QTest::newRow("stops at letter") << "3abc" << 3.0 << false;
    QTest::newRow("stops at dash") << "1-2" << 1.0 << false;
    QTest::newRow("second point") << "1.2.3" << 1.2 << false;
    QTest::newRow("stops at CR") << "\r\n2" << 0.0 << false;
    QTest::newRow("stops at hash") << " # note\r\n2" << 0.0 << false;
    QTest::newRow("no digit") << "x" << 0.0 << false;
    QTest::newRow("lone sign") << "-" << 0.0 << false;
    QTest::newRow("leading point") << ".25" << 0.25 << false;
    QTest::newRow("many leading zeros") << "0000000000000000000000000.5" << 0.5 << false;
    QTest::newRow("hex") << "&HFF" << 255.0 << false;
    QTest::newRow("hex lower case") << "&hff" << 255.0 << false;
    // The digit 2 and 13 zeros make 2 * 16^13 = 2^53.
    QTest::newRow("hex 2^53") << "&H20000000000000" << 9007199254740992.0 << false;
    QTest::newRow("octal") << "&O17" << 15.0 << false;
    QTest::newRow("octal stops at 8") << "&o78" << 7.0 << false;
    QTest::newRow("ampersand alone") << "&" << 0.0 << false;
    // The & prefix counts only at the start; after a sign it is a character that ends the number
    // before any digit.
    QTest::newRow("sign before hex reads 0") << "-&H10" << 0.0 << false;
    // Too small is not out of range: the value becomes 0 and the flag stays false. Only overflow
    // sets it.
    QTest::newRow("underflow") << "1e-400" << 0.0 << false;
    QTest::newRow("max double") << "1.7976931348623157e308" << 1.7976931348623157e308 << false;
    QTest::newRow("beyond double") << "1e400" << 0.0 << true;
    QTest::newRow("beyond double by digits") << QString(400, '9') << 0.0 << true;
    // 300 hex digits F come to nearly 2^1200, past the double limit of about 2^1024.
    QTest::newRow("hex beyond double") << "&H" + QString(300, 'F') << 0.0 << true;
    // The 1 stands at decimal place 501, so the value is 1e-501 * 1e900 = 1e399. Neither the zeros
    // nor the exponent decides alone; the range has to be judged on both together.
    QTest::newRow("many fraction zeros, then beyond double") << "0." + QString(500, '0') + "1e900" << 0.0 << true;
    QTest::newRow("smallest subnormal") << "4.9406564584124654e-324" << 4.9406564584124654e-324 << false;
    // Half of the smallest subnormal is about 2.47e-324: 2.5e-324 lies above it and rounds up,
    // 2.4e-324 in the next row lies below it and rounds to 0.
    QTest::newRow("above half the smallest subnormal") << "2.5e-324" << 4.9406564584124654e-324 << false;
    QTest::newRow("below half the smallest subnormal") << "2.4e-324" << 0.0 << false;

    // kHalfway lies exactly halfway between the doubles kBelow (even) and
    // kAbove: a tie goes to kBelow, and any further non-zero digit, however
    // far out, to kAbove.
    QTest::newRow("halfway") << kHalfway << kBelow << false;
    QTest::newRow("halfway, zeros after") << kHalfway + QString(2000, '0') << kBelow << false;
    // kHalfway has 54 significant digits; 765 zeros bring that to 819, so the 1 is digit 820. With
    // 4945 zeros, in the next row, it is digit 5000.
    QTest::newRow("halfway, a 1 at digit 820") << kHalfway + QString(765, '0') + "1" << kAbove << false;
    QTest::newRow("halfway, a 1 at digit 5000") << kHalfway + QString(4945, '0') + "1" << kAbove << false;
    // Blanks are skipped here too and do not count as digits: after 819 digits come 0, 0, 1, 2, so
    // the first non-zero one is digit 822.
    QTest::newRow("halfway, blanks and digits past 800")
        << kHalfway + QString(765, '0') + " 0 0 1 2" + QString(100, '9') << kAbove << false;
    QTest::newRow("halfway negated, a 1 at digit 820") << "-" + kHalfway + QString(765, '0') + "1" << -kAbove << false;
    // Without its point the text is an 820-digit whole number, and e-819 puts the point back after
    // the first digit, giving the same value as the "digit 820" row.
    QTest::newRow("halfway as a whole number, a 1 at digit 820, exponent")
        << QString(kHalfway).remove('.') + QString(765, '0') + "1e-819" << kAbove << false;
    // The final 5 of kHalfway becomes 4, followed by 900 nines: a value 1e-953 short of the tie,
    // which must not round up to kAbove.
    QTest::newRow("below halfway by a digit past 800")
        << QString(kHalfway).replace("125", "124") + QString(900, '9') << kBelow << false;
}

void tst_Parser::numberRule()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, outOfRange);
    const std::string bytes = text.toStdString();
    const NumberRuleResult r = ReadNumberRule(bytes);
    QCOMPARE(r.outOfRange, outOfRange);
    // 17 significant digits tell any two doubles apart, while QCOMPARE on doubles accepts a
    // relative difference of about 1e-12.
    if (!outOfRange)  // exactly: QCOMPARE alone would let neighbouring doubles pass
        QCOMPARE(QByteArray::number(r.value, 'g', 17), QByteArray::number(value, 'g', 17));
}

void tst_Parser::examples_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Points>("points");
    QTest::addColumn<Points>("lines");
    QTest::newRow("[1,2]") << "[1,2]" << Points{{1, 2, 0, 0}} << Points{};
    QTest::newRow("[] and [ ]") << "[] and [ ]" << Points{{0, 0, 0, 0}, {0, 0, 0, 0}} << Points{};
    QTest::newRow("[1] [2]") << "[1] [2]" << Points{{1, 0, 0, 0}, {2, 0, 0, 0}} << Points{};
    // Each field follows the number rule: "1 0" reads as 10, and "x", having no digit, as 0.
    QTest::newRow("signs exponents blanks") << "[-1.5, 2e1, 1 0, x]" << Points{{-1.5, 20, 10, 0}} << Points{};
    QTest::newRow("stops") << "[3abc, 1-2, 1.2.3]" << Points{{3, 1, 1.2, 0}} << Points{};
    // The field starts with a CR, which ends the number at once, so Y is 0 and the 2 on the next
    // line is lost. In the next row the break comes after the digits and does no harm.
    QTest::newRow("Y begins with CR") << "[1,~2,3,4]" << Points{{1, 0, 3, 4}} << Points{};
    QTest::newRow("break before comma") << "[1,2~,3,4]" << Points{{1, 2, 3, 4}} << Points{};
    QTest::newRow("comment after value") << "[1, 2 # note~, 3, 4]" << Points{{1, 2, 3, 4}} << Points{};
    // The # ends the number before any digit, so this field is 0 although a 2 follows on the next
    // line.
    QTest::newRow("comment before value") << "[1, # note~2, 3, 4]" << Points{{1, 0, 3, 4}} << Points{};
    QTest::newRow("line before points") << "(1-2)[5]" << Points{{5, 0, 0, 0}} << Points{{1, 2, 0, 0}};
    QTest::newRow("fractional line") << "[0](2.5-3.5)" << Points{{0, 0, 0, 0}} << Points{{2.5, 3.5, 0, 0}};
    // A value is stored when a delimiter closes it. The text ends after the 3, so Z stays 0, yet
    // the opened point still counts.
    QTest::newRow("open point at end") << "[1,2,3" << Points{{1, 2, 0, 0}} << Points{};
    QTest::newRow("open line at end") << "[1](1-2" << Points{{1, 0, 0, 0}} << Points{{1, 0, 0, 0}};
    QTest::newRow("no final CR LF after ]") << "[1]~[2]" << Points{{1, 0, 0, 0}, {2, 0, 0, 0}} << Points{};
    QTest::newRow("last line a comment") << "[1]~# end" << Points{{1, 0, 0, 0}} << Points{};
    QTest::newRow("bracket in comment not counted") << "[1] # [2] (1-2)~" << Points{{1, 0, 0, 0}} << Points{};
    // A dash outside any record is ignored, unlike a stray comma or closing bracket, which the
    // errors table expects to fail.
    QTest::newRow("outside characters ignored") << "abc 12 - [7] xyz" << Points{{7, 0, 0, 0}} << Points{};
    QTest::newRow("four values") << "[1,2,3,4]" << Points{{1, 2, 3, 4}} << Points{};
    // The text column stays empty because these bytes are not valid UTF-8; examples() recognises
    // the row by its tag and supplies them.
    QTest::newRow("8-bit bytes are ordinary") << "" << Points{{1, 2, 0, 0}} << Points{};
}

void tst_Parser::examples()
{
    QFETCH(QString, text);
    QFETCH(Points, points);
    QFETCH(Points, lines);
    GlobalVariables gv;
    RecordingFrontend frontend;
    std::string bytes = crlf(text);
    // currentDataTag returns a plain char pointer; the QByteArray makes this a comparison of
    // contents, not of addresses.
    if (QTest::currentDataTag() == QByteArray("8-bit bytes are ordinary"))
        bytes = std::string("\xa0[1\xe9,2\xff]\x80");
    QCOMPARE(ParseSceneText(gv, bytes, frontend), ParseOutcome::ParseOk);
    QVERIFY(frontend.messages.empty());
    QCOMPARE(int(gv.NumPoints), int(points.size()));
    QCOMPARE(int(gv.NumLines), int(lines.size()));
    // The arrays count from 1, with an unused zero entry at index 0, hence one entry more than
    // there are points. Record i of the table is therefore compared with entry i + 1 below.
    QCOMPARE(gv.Points.size(), size_t(points.size() + 1));
    QCOMPARE(gv.ScreenPoints.size(), size_t(points.size() + 1));
    QCOMPARE(gv.StereoScreenPoints.size(), size_t(points.size() + 1));
    QCOMPARE(gv.Lines.size(), size_t(lines.size() + 1));
    QCOMPARE(gv.Points[0], Vector4{});
    for (int i = 0; i < points.size(); ++i) {
        const Vector4 expected{points[i][0], points[i][1], points[i][2], points[i][3]};
        QCOMPARE(gv.Points[size_t(i + 1)], expected);
    }
    for (int i = 0; i < lines.size(); ++i) {
        // A line is held in a Vector4 too: its two point numbers in X and Y, with Z and W at 0.
        const Vector4 expected{lines[i][0], lines[i][1], lines[i][2], lines[i][3]};
        QCOMPARE(gv.Lines[size_t(i + 1)], expected);
    }
}

void tst_Parser::errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The fourth comma is still accepted and the error comes at the closing bracket; a fifth
    // comma, as in the next row, fails by itself with its own number.
    QTest::newRow("fifth value closed") << "[1,2,3,4,5]" << "Error  3 in input file near line  1";
    QTest::newRow("fifth comma") << "[1,2,3,4,5,6]" << "Error  4 in input file near line  1";
    QTest::newRow("empty fifth") << "[1,2,3,4,]" << "Error  3 in input file near line  1";
    QTest::newRow("(1)") << "[0](1)" << "Error  7 in input file near line  1";
    QTest::newRow("(1-2-3)") << "[0](1-2-3)" << "Error  6 in input file near line  1";
    // Inside a line the dash is the separator and not a sign, so this text has one dash too many,
    // just like (1-2-3).
    QTest::newRow("(-1-2)") << "[0](-1-2)" << "Error  6 in input file near line  1";
    QTest::newRow("(1,2)") << "[0](1,2)" << "Error  8 in input file near line  1";
    QTest::newRow("(1-2]") << "[0](1-2]" << "Error  8 in input file near line  1";
    QTest::newRow("((") << "[0]((" << "Error  5 in input file near line  1";
    QTest::newRow("( in point") << "[0(" << "Error  5 in input file near line  1";
    QTest::newRow("[[") << "[[" << "Error  2 in input file near line  1";
    QTest::newRow("(1-[") << "(1-[" << "Error  2 in input file near line  1";
    QTest::newRow(") outside") << "[0])" << "Error  7 in input file near line  1";
    QTest::newRow("] outside") << "[0]]" << "Error  3 in input file near line  1";
    QTest::newRow(", outside") << "[0]," << "Error  4 in input file near line  1";
    QTest::newRow("third CR LF line") << "[1]~[2]~]" << "Error  3 in input file near line  3";
    QTest::newRow("LF breaks do not count") << "[1]\n[2]\n]" << "Error  3 in input file near line  1";
    QTest::newRow("lone CR does not count") << "[1]\r[2]\r]" << "Error  3 in input file near line  1";
    QTest::newRow("comment hides delimiter") << "[1] # ]]]~[2]~ )" << "Error  7 in input file near line  3";
    QTest::newRow("line 12") << "~~~~~~~~~~~[1" + QString("]]") << "Error  3 in input file near line  12";
}

void tst_Parser::errors()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    GlobalVariables gv;
    RecordingFrontend frontend;
    QCOMPARE(ParseSceneText(gv, crlf(text), frontend), ParseOutcome::ParseFailed);
    QCOMPARE(frontend.messages.size(), size_t(1));
    QCOMPARE(QString::fromStdString(frontend.messages[0]), message);
    QCOMPARE(int(gv.NumPoints), 0);
    QCOMPARE(int(gv.NumLines), 0);
    // Only the unused entry 0 is left, even where complete points came before the error.
    QCOMPARE(gv.Points.size(), size_t(1));
    QCOMPARE(gv.Lines.size(), size_t(1));
}

void tst_Parser::noPoints_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks and comments") << "  # [1,2]~# x~";
    QTest::newRow("lines only") << "(1-2)(2-3)";
    // Having no points is decided before the limit on lines, so this gives ParseNoPoints without a
    // message, not "Too many lines".
    QTest::newRow("lines only, more than a scene holds") << QString("(1-2)").repeated(kMaxSceneCount + 1);
    // An LF alone does not end a comment, so the # on the first line hides the whole text, points
    // included.
    QTest::newRow("LF text with a comment on line 1") << "# scene\n[1,2]\n[3]\n";
}

void tst_Parser::noPoints()
{
    QFETCH(QString, text);
    GlobalVariables gv;
    // Stands in for an earlier scene: the counts must drop to 0, while the four entries of Points
    // (0 to 3) must keep their contents.
    gv.NumPoints = 3;
    gv.NumLines = 2;
    SizeArray(gv.Points, 3);
    gv.Points[1] = {7, 7, 7, 7};
    RecordingFrontend frontend;
    QCOMPARE(ParseSceneText(gv, crlf(text), frontend), ParseOutcome::ParseNoPoints);
    QVERIFY(frontend.messages.empty());
    QCOMPARE(int(gv.NumPoints), 0);
    QCOMPARE(int(gv.NumLines), 0);
    QCOMPARE(gv.Points.size(), size_t(4));  // arrays untouched
    QCOMPARE(gv.Points[1], (Vector4{7, 7, 7, 7}));
}

void tst_Parser::errorEmptiesScene()
{
    GlobalVariables gv;
    RecordingFrontend frontend;
    QCOMPARE(ParseSceneText(gv, "[1][2][3](1-2)", frontend), ParseOutcome::ParseOk);
    // Gives RotatedPoints its four entries from the three points. A parse does not touch that
    // array, as the last check shows; resetting it is left to the caller.
    ResetRotation(gv);
    QCOMPARE(ParseSceneText(gv, "[1][2]]", frontend), ParseOutcome::ParseFailed);
    QCOMPARE(gv.Points.size(), size_t(1));
    QCOMPARE(gv.Lines.size(), size_t(1));
    // The screen arrays are sized from a count made before the records are read, so they already
    // fit the new text when its stray ] is met.
    QCOMPARE(gv.ScreenPoints.size(), size_t(3));  // sized for the failed text's 2 points
    QCOMPARE(gv.RotatedPoints.size(), size_t(4));  // the previous scene's
}

void tst_Parser::tooManyRecordsLeavesScene_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("points") << QByteArray("[1]") << 40000 << "Too many points in input file: 40000 (at most 32767)";
    QTest::newRow("lines") << QByteArray("(1-1)") << 32768 << "Too many lines in input file: 32768 (at most 32767)";
}

void tst_Parser::tooManyRecordsLeavesScene()
{
    QFETCH(QByteArray, record);
    QFETCH(int, count);
    QFETCH(QString, message);
    GlobalVariables gv;
    RecordingFrontend frontend;
    QCOMPARE(ParseSceneText(gv, "[4,5](1-1)", frontend), ParseOutcome::ParseOk);
    // The lines row needs a point in front, or the text would end as ParseNoPoints before the
    // limit is reported.
    std::string text = "[0]";
    for (int i = 0; i < count; ++i)
        text += record.toStdString();
    // For the points row the leading "[0]" would be one point more and the message would say
    // 40001, so it is taken off again.
    if (record.startsWith('['))
        text.erase(0, 3);
    QCOMPARE(ParseSceneText(gv, text, frontend), ParseOutcome::ParseFailed);
    QCOMPARE(frontend.messages.size(), size_t(1));
    QCOMPARE(QString::fromStdString(frontend.messages[0]), message);
    // Unlike a syntax error, this refusal comes before anything is replaced, so the scene parsed
    // first is still complete.
    QCOMPARE(int(gv.NumPoints), 1);
    QCOMPARE(int(gv.NumLines), 1);
    QCOMPARE(gv.Points[1], (Vector4{4, 5, 0, 0}));
}

void tst_Parser::numberOutOfRange()
{
    GlobalVariables gv;
    RecordingFrontend frontend;
    QCOMPARE(ParseSceneText(gv, crlf("[1]~[2, 1e400]"), frontend), ParseOutcome::ParseFailed);
    QCOMPARE(QString::fromStdString(frontend.messages.at(0)), "Number out of range in input file near line  2");
    QCOMPARE(int(gv.NumPoints), 0);
    QCOMPARE(gv.Points.size(), size_t(1));
}

void tst_Parser::secondParseReplacesFirst()
{
    GlobalVariables gv;
    RecordingFrontend frontend;
    QCOMPARE(ParseSceneText(gv, "[1,1,1,1][2,2,2,2](1-2)(2-1)", frontend), ParseOutcome::ParseOk);
    QCOMPARE(ParseSceneText(gv, "[5]", frontend), ParseOutcome::ParseOk);
    QCOMPARE(int(gv.NumPoints), 1);
    QCOMPARE(int(gv.NumLines), 0);
    QCOMPARE(gv.Points[1], (Vector4{5, 0, 0, 0}));
    QCOMPARE(gv.Lines.size(), size_t(1));
}

void tst_Parser::fourDTextLeavesNoFaces_data()
{
    // Whatever replaces or empties the points drops the faces and cells of
    // the scene before (an imported one); too many records leave it whole.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("points");  // after it
    QTest::addColumn<bool>("facesStay");
    QTest::newRow("a scene") << "[5](1-1)" << 1 << false;
    QTest::newRow("a parse error") << "[1][2]]" << 0 << false;
    QTest::newRow("a number out of range") << "[1e400]" << 0 << false;
    QTest::newRow("no points") << "(1-2)" << 0 << false;
    // One record over the limit is refused before the old scene is touched, so its 3 points stay
    // along with the face and the cell.
    QTest::newRow("too many points") << QString("[0]").repeated(kMaxSceneCount + 1) << 3 << true;
}

void tst_Parser::fourDTextLeavesNoFaces()
{
    QFETCH(QString, text);
    QFETCH(int, points);
    QFETCH(bool, facesStay);
    GlobalVariables gv;
    RecordingFrontend frontend;
    QCOMPARE(ParseSceneText(gv, "[0,0][1,0][0,1](1-2)(2-3)(3-1)", frontend), ParseOutcome::ParseOk);
    // The face and the cell are added by hand, after the parse, since parsing itself would drop
    // them.
    gv.Faces.add({1, 2, 3});
    gv.Cells.add({1});
    // The outcome is not compared because it differs between the rows; only what remains in gv
    // matters here.
    ParseSceneText(gv, text.toStdString(), frontend);
    QCOMPARE(gv.Faces.size(), facesStay ? 1 : 0);
    QCOMPARE(gv.Cells.size(), facesStay ? 1 : 0);
    QCOMPARE(int(gv.NumPoints), points);
}

QTEST_GUILESS_MAIN(tst_Parser)
#include "tst_parser.moc"
