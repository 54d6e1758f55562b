// Quoting offending text in messages: at most 40 characters, whole UTF-8
// characters, every control byte and broken sequence escaped.

#include "core/QuotedText.h"

#include <QtTest>

using namespace quadralis;

// Excerpt makes the shown text and QuotedExcerpt sets single quotes around it, so the table rows
// serve both. The last test walks the output with Utf8SequenceLength, which gives 0 where no
// well-formed sequence starts.
class tst_QuotedText : public QObject {
    Q_OBJECT
private slots:
    void excerpt_data();
    void excerpt();
    void longTextIsCut();
    void escapesCountAsOneCharacter();
    void noRawControlByteOrBrokenSequenceSurvives();
};

void tst_QuotedText::excerpt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << QByteArray("COFF") << QByteArray("COFF");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("ESC and BEL") << QByteArray("a\x1b]0;title\x07z") << QByteArray("a\\x1B]0;title\\x07z");
    // The explicit size 8 keeps the NUL inside the text; without it the array would end after "a".
    QTest::newRow("NUL, tab, CR, DEL") << QByteArray("a\0b\tc\rd\x7f", 8) << QByteArray("a\\x00b\\x09c\\x0Dd\\x7F");
    // A backslash is doubled, so a typed \x41 can't be mistaken for an escaped byte.
    QTest::newRow("a backslash") << QByteArray("a\\x41") << QByteArray("a\\\\x41");
    QTest::newRow("UTF-8 kept whole") << QByteArray("\xc3\xb6 \xe2\x82\xac \xf0\x9f\x98\x80")
                                      << QByteArray("\xc3\xb6 \xe2\x82\xac \xf0\x9f\x98\x80");
    QTest::newRow("C1 control (CSI) as a code point") << QByteArray("a\xc2\x9b" "2J") << QByteArray("a\\u009B2J");
    QTest::newRow("half a sequence at the end") << QByteArray("x\xc3") << QByteArray("x\\xC3");
    QTest::newRow("a lone continuation byte") << QByteArray("\x80y") << QByteArray("\\x80y");
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray("\\xC0\\xAF");
    QTest::newRow("overlong in three bytes") << QByteArray("\xe0\x80\xaf") << QByteArray("\\xE0\\x80\\xAF");
    QTest::newRow("a surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("\\xED\\xA0\\x80");
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QByteArray("\\xF4\\x90\\x80\\x80");
    // E2 82 still needs a continuation byte, but C3 starts a new character: the two stranded bytes
    // are escaped and the whole character after them is kept.
    QTest::newRow("a sequence cut by another lead") << QByteArray("\xe2\x82\xc3\xb6")
                                                   << QByteArray("\\xE2\\x82\xc3\xb6");
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9") << QByteArray("caf\\xE9");
}

void tst_QuotedText::excerpt()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(Excerpt(text.toStdString())), shown);
    QCOMPARE(QByteArray::fromStdString(QuotedExcerpt(text.toStdString())), "'" + shown + "'");
}

void tst_QuotedText::longTextIsCut()
{
    const std::string forty(40, 'a');
    QCOMPARE(Excerpt(forty), forty);
    // The limit applies to the text alone: the ellipsis U+2026 (E2 80 A6) comes as a 41st
    // character.
    QCOMPARE(Excerpt(forty + "b"), forty + "\xE2\x80\xA6");
    // A 100 MB token gives a message of a few dozen bytes.
    const std::string huge(100'000'000, '7');
    QCOMPARE(QuotedExcerpt(huge), "'" + std::string(40, '7') + "\xE2\x80\xA6'");
    // Forty characters of two bytes each, then the cut: never inside a sequence.
    std::string umlauts;
    // 41 characters are 82 bytes; the first 40 make the 80 bytes kept.
    for (int i = 0; i < 41; ++i)
        umlauts += "\xc3\xb6";
    QCOMPARE(Excerpt(umlauts), umlauts.substr(0, 80) + "\xE2\x80\xA6");
}

void tst_QuotedText::escapesCountAsOneCharacter()
{
    // The limit counts characters of the source, not of the output: 40 bells become 160 characters
    // of escapes before the ellipsis.
    const std::string bells(41, '\x07');
    std::string shown;
    for (int i = 0; i < 40; ++i)
        shown += "\\x07";
    QCOMPARE(Excerpt(bells), shown + "\xE2\x80\xA6");
    QCOMPARE(Excerpt("abc", 2), std::string("ab\xE2\x80\xA6"));
}

void tst_QuotedText::noRawControlByteOrBrokenSequenceSurvives()
{
    // Every byte value, alone and after each lead byte: what comes out is
    // well-formed UTF-8 without a control character.
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string text{static_cast<char>(first), static_cast<char>(second)};
            const std::string out = Excerpt(text);
            for (size_t i = 0; i < out.size();) {
                const size_t length = Utf8SequenceLength(std::string_view(out).substr(i));
                // A zero length must end the test here, or i would stop advancing and the loop
                // would never end.
                QVERIFY2(length > 0, qPrintable(QString("bytes %1 %2").arg(first).arg(second)));
                const unsigned char c = static_cast<unsigned char>(out[i]);
                QVERIFY2(length > 1 || (c >= 0x20 && c != 0x7F), qPrintable(QString("bytes %1 %2").arg(first).arg(second)));
                // C2 80 to C2 9F encode the control characters U+0080 to U+009F, which the
                // one-byte check above lets through.
                QVERIFY(!(length == 2 && c == 0xC2 && static_cast<unsigned char>(out[i + 1]) < 0xA0));
                i += length;
            }
        }
    }
}

QTEST_GUILESS_MAIN(tst_QuotedText)
#include "tst_quoted_text.moc"
