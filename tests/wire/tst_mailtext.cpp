/*
 * Data-driven checks of the wire text helpers: splitting a body into lines, joining those lines
 * into comma text with quoting, splitting comma text back, and accepting or rejecting mail
 * addresses. Each commaText row is checked three ways, so the line split, the join and the
 * re-split must all agree on the same data.
 */
#include "mailtext.h"
#include "testmain.h"

class MailTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commaText_data();
    void commaText();
    void readsForeignCommaText_data();
    void readsForeignCommaText();
    void mailAddress_data();
    void mailAddress();
};

void MailTextTest::commaText_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");
    // Rows are body, expected lines, expected comma text. Per these rows, a field is quoted when
    // it holds a blank, a quote, a comma or a tab, or is empty, and an inner quote is doubled: 5"
    // jant becomes "5"" jant". Bare words and Turkish letters stay unquoted.
    QTest::newRow("blank quotes") << "iki adet\nacil" << QStringList{"iki adet", "acil"} << "\"iki adet\",acil";
    QTest::newRow("one bare") << "tek" << QStringList{"tek"} << "tek";
    QTest::newRow("quote doubled") << "5\" jant" << QStringList{"5\" jant"} << "\"5\"\" jant\"";
    QTest::newRow("empty line") << "a\n\nb" << QStringList{"a", "", "b"} << "a,\"\",b";
    QTest::newRow("comma") << "a,b" << QStringList{"a,b"} << "\"a,b\"";
    QTest::newRow("tab") << "a\tb" << QStringList{"a\tb"} << "\"a\tb\"";
    QTest::newRow("turkish") << "şçğüöıİ" << QStringList{"şçğüöıİ"} << "şçğüöıİ";
    // One trailing line break, CR LF or LF alone, adds no empty line. A second break leaves one
    // empty line, which is written as a quoted empty field.
    QTest::newRow("break at end") << "a\r\nb\r\n" << QStringList{"a", "b"} << "a,b";
    QTest::newRow("two breaks at end") << "a\n\n" << QStringList{"a", ""} << "a,\"\"";
}

void MailTextTest::commaText()
{
    QFETCH(QString, body);
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    QCOMPARE(wire::textLines(body), lines);
    QCOMPARE(wire::commaTextOfText(body), expected);
    // Splitting the expected comma text must give the lines back, so the joined form survives a
    // round trip.
    QCOMPARE(wire::splitCommaText(expected), lines);
}

void MailTextTest::readsForeignCommaText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    // Input that commaTextOfText never writes: empty text gives no items, a trailing comma gives
    // an empty last item, an unclosed quote runs to the end, and text after a closing quote joins
    // the same item.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("trailing comma") << "a," << QStringList{"a", ""};
    QTest::newRow("unclosed quote") << "\"a,b" << QStringList{"a,b"};
    QTest::newRow("text after quote") << "\"a\"b,c" << QStringList{"ab", "c"};
}

void MailTextTest::readsForeignCommaText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(wire::splitCommaText(text), items);
}

void MailTextTest::mailAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "ali@korveloto.example" << true;
    QTest::newRow("dots and plus") << "ali.veli+b2b@x.com.tr" << true;
    QTest::newRow("trimmed") << "  ali@x.com " << true;
    QTest::newRow("no domain") << "ali@" << false;
    QTest::newRow("no local part") << "@x.com" << false;
    QTest::newRow("blank inside") << "ali veli@x.com" << false;
    QTest::newRow("domain without dot") << "ali@x" << false;
    QTest::newRow("two at signs") << "ali@@x.com" << false;
    QTest::newRow("empty label") << "ali@x..com" << false;
    QTest::newRow("not ascii") << "şule@x.com" << false;
    // A CR LF followed by a second header line must not count as one address.
    QTest::newRow("line break") << "ali@x.com\r\nBcc: y@z.com" << false;
    // Builds a 254-character address. Sixty a's and '@' make 61 characters, and the loop adds
    // ten-character labels until the length reaches 251. left(250) drops the last dot, and "c.tr"
    // brings the total to 254.
    QString longest = QString(60, u'a') + u'@';
    while (longest.size() < 250)
        longest += QStringLiteral("bbbbbbbbb.");
    longest = longest.left(250) + QStringLiteral("c.tr");
    QTest::newRow("at the limit") << longest << true;
    // Inserting one more b right after the '@' gives 255 characters, one past the accepted length.
    QTest::newRow("255 characters") << QString(longest).insert(61, u'b') << false;
}

void MailTextTest::mailAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(wire::isMailAddress(address), valid);
}

KORVEL_TEST_MAIN(MailTextTest)
#include "tst_mailtext.moc"
