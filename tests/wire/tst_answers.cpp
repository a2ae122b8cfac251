/*
 * Tests the wire codec's JSON handling of byte streams, call answers and scalar values.
 * Data-driven cases feed malformed input to the stream and answer decoders and check, through
 * decodeFailure, that the DecodeError message contains the expected fragment. splitsCallAnswer
 * builds a result array from entries of each kind and checks that splitting gives back each
 * entry's exact bytes, which then decode one by one.
 */
#include "baglantiu.h"
#include "codec.h"
#include "decodefailure.h"
#include "testmain.h"

using wire::ColumnType;

class AnswersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void streamRoundTrip();
    void rejectsBadStreams_data();
    void rejectsBadStreams();
    void splitsCallAnswer();
    void rejectsBadAnswers_data();
    void rejectsBadAnswers();
    void scalarValues();
};

void AnswersTest::streamRoundTrip()
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.append(char(i * 7));
    const QJsonArray array = wire::streamToJson(bytes);
    QCOMPARE(array.size(), 1000);
    QCOMPARE(array.at(1).toInt(), 7);
    QCOMPARE(array.at(37).toInt(), 259 % 256);
    QCOMPARE(wire::streamFromJson(array), bytes);
    // The stream also survives a trip through serialized JSON text.
    QCOMPARE(wire::streamFromJsonBytes(wire::valueToJsonBytes(array)), bytes);
    // Blanks around an empty array are accepted and give an empty stream.
    QCOMPARE(wire::streamFromJsonBytes(" [ ] "), QByteArray());
    QCOMPARE(wire::streamFromJson(QJsonArray()), QByteArray());
}

void AnswersTest::rejectsBadStreams_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    // Messages are matched as substrings; the number is the 1-based position of the bad element.
    QTest::newRow("256") << QByteArray("[1,256]") << "2. öğe 0-255 aralığında";
    QTest::newRow("negative") << QByteArray("[-1]") << "1. öğe 0-255 aralığında";
    QTest::newRow("fraction") << QByteArray("[0.5]") << "1. öğe 0-255 aralığında";
    QTest::newRow("text") << QByteArray("[\"1\"]") << "1. öğe";
    QTest::newRow("null element") << QByteArray("[1,null]") << "2. öğe";
    QTest::newRow("object") << QByteArray("{}") << "bayt dizisi bekleniyordu";
    QTest::newRow("truncated") << QByteArray("[1,2") << "Geçersiz JSON";
}

void AnswersTest::rejectsBadStreams()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    const QString fromText = decodeFailure([&] { wire::streamFromJsonBytes(json); });
    QVERIFY2(fromText.contains(message), qPrintable(fromText));
    // Wrapping the input in an array lets each case also reach streamFromJson as a parsed value;
    // input that does not parse, such as the truncated case, is checked only as text.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + json + "]");
    if (!doc.isNull()) {
        const QString fromValue = decodeFailure([&] { wire::streamFromJson(doc.array().at(0)); });
        QVERIFY2(fromValue.contains(message), qPrintable(fromValue));
    }
}

void AnswersTest::splitsCallAnswer()
{
    // Out parameter (stream length), then a table, as a method with a stream or table answers.
    wire::Table table;
    table.addColumn({QStringLiteral("ADI"), ColumnType::String, 50, true});
    table.setText(table.appendRow(), 0, QStringLiteral("ŞANZIMAN YAĞI"));
    TSonucBilgisi record;
    record.SetCARINO(12);

    // One entry of each kind: a number, a table, a record, a null record and a string.
    const QList<QByteArray> sent = {"3", wire::tableToJsonBytes(table), wire::recordToJsonBytes(&record), "null",
                                    wire::valueToJsonBytes(QStringLiteral("Tamam"))};
    const QByteArray answer = wire::resultToJsonBytes(sent);
    const QList<QByteArray> entries = wire::splitResultArray(answer);
    // Splitting must return each entry's bytes unchanged, not re-encoded.
    QCOMPARE(entries, sent);
    QCOMPARE(wire::valueFromJsonBytes(entries[0]).toInt(), 3);
    QCOMPARE(wire::tableFromJsonBytes(entries[1]).text(0, 0), QStringLiteral("ŞANZIMAN YAĞI"));
    QCOMPARE(wire::decodeRecord<TSonucBilgisi>(wire::valueFromJsonBytes(entries[2]))->CARINO(), 12);
    // A null entry decodes to no record.
    QVERIFY(!wire::decodeRecord<TSonucBilgisi>(wire::valueFromJsonBytes(entries[3])));
    QCOMPARE(wire::valueFromJsonBytes(entries[4]).toString(), QStringLiteral("Tamam"));

    // White space, other keys and an empty result.
    QCOMPARE(wire::splitResultArray(" { \"x\" : [ {} ] , \"result\" : [ 1 , [2] ] } "),
             (QList<QByteArray>{"1", "[2]"}));
    QVERIFY(wire::splitResultArray("{\"result\":[]}").isEmpty());
    QCOMPARE(wire::resultToJsonBytes({}), QByteArray("{\"result\":[]}"));
}

void AnswersTest::rejectsBadAnswers_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("error answer") << QByteArray("{\"error\":\"Metot bulunamadı\"}") << "Cevapta 'result' yok";
    QTest::newRow("not array") << QByteArray("{\"result\":{}}") << "'result' dizi değil";
    // A repeated "result" key is refused, not resolved in favour of one copy.
    QTest::newRow("twice") << QByteArray("{\"result\":[],\"result\":[]}") << "iki kez";
    QTest::newRow("array") << QByteArray("[1]") << "JSON nesnesi değil";
    QTest::newRow("truncated entry") << QByteArray("{\"result\":[{\"table\":[") << "Geçersiz JSON";
    // Any data after the closing brace is refused.
    QTest::newRow("trailing") << QByteArray("{\"result\":[]}]") << "fazladan veri";
    QTest::newRow("HTML") << QByteArray("<html>502</html>") << "JSON nesnesi değil";
}

void AnswersTest::rejectsBadAnswers()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    const QString failure = decodeFailure([&] { wire::splitResultArray(json); });
    QVERIFY2(failure.contains(message), qPrintable(failure));
}

void AnswersTest::scalarValues()
{
    // The lowest 32-bit integer comes back exactly as a 64-bit value.
    QCOMPARE(wire::valueFromJsonBytes("-2147483648").toInteger(), Q_INT64_C(-2147483648));
    QCOMPARE(wire::valueFromJsonBytes(" true ").toBool(), true);
    QCOMPARE(wire::valueToJsonBytes(QJsonValue(2.5)), QByteArray("2.5"));
    // The quote is escaped while the non-ASCII letter is written as raw UTF-8.
    QCOMPARE(wire::valueToJsonBytes(QStringLiteral("İ\"")), QByteArray("\"İ\\\"\""));
    // Two values separated by a comma, empty input and an array where an object is expected are
    // each refused.
    QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::valueFromJsonBytes("1,2"));
    QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::valueFromJsonBytes(""));
    QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::parseObject("[1]"));
    QCOMPARE(wire::parseObject("{\"a\":1}").value(QLatin1String("a")).toInt(), 1);
}

KORVEL_TEST_MAIN(AnswersTest)
#include "tst_answers.moc"
