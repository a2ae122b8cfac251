/*
 * Checks the wire table format: a JSON object whose "table" array holds 13-item column
 * descriptors, plus one value array per column name. It covers round trips through the byte writer
 * and the QJsonObject writer, and freedom in key order. It also checks the exact written bytes,
 * the typed accessors and their conversions, row editing and the shared-buffer TextColumn. Further
 * cases cover rejection of malformed text and TableTextWriter, whose streamed output must equal
 * tableToJsonBytes of an equivalent Table. sampleTable supplies one column of each type, and
 * compareTables checks columns and cells pair by pair.
 */
#include "codec.h"
#include "decodefailure.h"
#include "table.h"
#include "tablewriter.h"
#include "testmain.h"

#include <cmath>
#include <limits>

using wire::ColumnType;
using wire::Table;

namespace {

// One column of every type, rows of extreme values, Turkish text and nulls.
Table sampleTable()
{
    // Each column is name, type, size and nullable. Only ADI has a size, and STOK_STOKNO alone is
    // not nullable.
    Table t;
    t.addColumn({QStringLiteral("STOK_STOKNO"), ColumnType::Int32, 0, false});
    t.addColumn({QStringLiteral("HAREKETNO"), ColumnType::Int64, 0, true});
    t.addColumn({QStringLiteral("SEC"), ColumnType::Boolean, 0, true});
    t.addColumn({QStringLiteral("FIYAT"), ColumnType::Double, 0, true});
    t.addColumn({QStringLiteral("TUTAR"), ColumnType::Currency, 0, true});
    t.addColumn({QStringLiteral("ADI"), ColumnType::String, 100, true});
    t.addColumn({QStringLiteral("TARIH"), ColumnType::Date, 0, true});
    t.addColumn({QStringLiteral("KAYITZAMANI"), ColumnType::DateTime, 0, true});
    t.addColumn({QStringLiteral("RESIM"), ColumnType::Binary, 0, true});

    // Every byte value from 0 to 255 in order, for the binary column.
    QByteArray allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes.append(char(b));

    struct Row {
        // Both integers are qint64 so one struct can hold the 32-bit and 64-bit extremes. The flag
        // also goes through setInt below.
        qint64 i32, i64;
        bool flag;
        double real, money;
        QString text;
        QDate date;
        QDateTime stamp;
        QByteArray blob;
    };
    // Rows hold the extremes: the smallest and largest qint32 and qint64, the largest negative and
    // the smallest subnormal double, years 1 and 9999, a leap day, and times one millisecond from
    // midnight. Text includes quotes, a backslash, controls and characters outside the BMP.
    const Row rows[] = {
        {std::numeric_limits<qint32>::min(), std::numeric_limits<qint64>::min(), true, -1.7976931348623157e308, 0.1,
         QStringLiteral("YAĞ FİLTRESİ \"özel\" \\ / \n\t\x01 ışık"), QDate(1, 1, 1),
         QDateTime(QDate(1899, 12, 30), QTime(0, 0)), allBytes},
        {std::numeric_limits<qint32>::max(), std::numeric_limits<qint64>::max(), false, 4.9406564584124654e-324,
         123456789.12, QStringLiteral("𝄞 emoji ve € işareti ") + QChar(0xD800) /* lone surrogate */, QDate(9999, 12, 31),
         QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)), QByteArray()},
        {0, 0, false, -0.5, -1e-7, QString(), QDate(1969, 12, 31), QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 1)),
         QByteArray("\x00", 1)},
    };
    for (const Row &r : rows) {
        const int i = t.appendRow();
        t.setInt(i, 0, r.i32);
        t.setInt(i, 1, r.i64);
        t.setInt(i, 2, r.flag);
        t.setReal(i, 3, r.real);
        t.setReal(i, 4, r.money);
        t.setText(i, 5, r.text);
        t.setDate(i, 6, r.date);
        t.setDateTime(i, 7, r.stamp);
        t.setBlob(i, 8, r.blob);
    }
    // A row of nulls (except the one non-nullable column).
    const int last = t.appendRow();
    t.setInt(last, 0, 7);
    return t;
}

void compareTables(const Table &a, const Table &b)
{
    // A failing QCOMPARE returns from this helper, not from the calling test. QVERIFY2 below names
    // the column and row of a bad cell.
    QCOMPARE(b.columnCount(), a.columnCount());
    QCOMPARE(b.rowCount(), a.rowCount());
    for (int c = 0; c < a.columnCount(); ++c) {
        QCOMPARE(b.column(c).name, a.column(c).name);
        QCOMPARE(b.column(c).type, a.column(c).type);
        QCOMPARE(b.column(c).size, a.column(c).size);
        QCOMPARE(b.column(c).nullable, a.column(c).nullable);
        for (int r = 0; r < a.rowCount(); ++r) {
            const QByteArray where = a.column(c).name.toLatin1() + " row " + QByteArray::number(r);
            // Null state is compared separately, then the value.
            QVERIFY2(a.isNull(r, c) == b.isNull(r, c), where);
            QVERIFY2(a.value(r, c) == b.value(r, c), where);
        }
    }
}

// The eleven descriptor items after name and type. Position 6 of a descriptor is the size and
// position 9 is nullable, as wireForm's expected bytes show, so this tail means size 0 and
// nullable.
const QByteArray descriptorTail = ",0,0,0,0,0,0,true,false,0,false,false]";

QByteArray oneColumn(int type, const QByteArray &values)
{
    // Builds a one-column document with column A, the given type code and the raw value array
    // text. For example, oneColumn(6, "[1]") gives {"table":[["A",6,...]],"A":[1]}.
    return "{\"table\":[[\"A\"," + QByteArray::number(type) + descriptorTail + "],\"A\":" + values + "}";
}

} // namespace

class TablesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripEveryType();
    void keyOrderDoesNotMatter();
    void wireForm();
    void accessorsConvert();
    void buildingAndEditing();
    void textCellsThroughEdits();
    void rejectsMalformed_data();
    void rejectsMalformed();
    void rowWriterWritesTheSameText_data();
    void rowWriterWritesTheSameText();
};

void TablesTest::roundTripEveryType()
{
    const Table t = sampleTable();
    // Three value rows plus the null row.
    QCOMPARE(t.rowCount(), 4);
    compareTables(t, wire::tableFromJsonBytes(wire::tableToJsonBytes(t)));
    compareTables(t, wire::tableFromJson(wire::tableToJson(t)));
    // Both writers produce the same document.
    QCOMPARE(QJsonDocument::fromJson(wire::tableToJsonBytes(t)).object(), wire::tableToJson(t));
    // An empty table writes only an empty descriptor array, and reading that back gives no
    // columns.
    QCOMPARE(wire::tableToJsonBytes(Table()), QByteArray("{\"table\":[]}"));
    QCOMPARE(wire::tableFromJsonBytes("{\"table\":[]}").columnCount(), 0);
}

void TablesTest::keyOrderDoesNotMatter()
{
    // Value arrays may come before the descriptors and unknown keys are skipped.
    const QByteArray json = "{\"B\":[\"Ç\",null],\"x\":{\"y\":[1,2]},\"A\":[1,2],\"table\":[[\"A\",6" + descriptorTail
        + ",[\"B\",26" + descriptorTail + "]}";
    const Table t = wire::tableFromJsonBytes(json);
    QCOMPARE(t.rowCount(), 2);
    QCOMPARE(t.indexOf(QStringLiteral("B")), 1);
    QCOMPARE(t.text(0, 1), QStringLiteral("Ç"));
    // A JSON null in a text column is a null cell, not empty text.
    QVERIFY(t.isNull(1, 1));
    QCOMPARE(t.intValue(1, 0), 2);
}

void TablesTest::wireForm()
{
    Table t;
    t.addColumn({QStringLiteral("STOK_STOKNO"), ColumnType::Int32, 4, false});
    t.addColumn({QStringLiteral("ADI"), ColumnType::String, 100, true});
    t.addColumn({QStringLiteral("TARIH"), ColumnType::DateTime, 0, true});
    const int r = t.appendRow();
    t.setInt(r, 0, 101);
    t.setText(r, 1, QStringLiteral("YAĞ FİLTRESİ"));
    t.setDateTime(r, 2, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 40)));
    t.appendRow();
    // Size 4 and size 100 sit in position 6 of the descriptors and nullable in position 9. The
    // untouched second row writes null in every column, the non-nullable STOK_STOKNO included. A
    // DateTime is written with a space and three-digit milliseconds.
    QCOMPARE(wire::tableToJsonBytes(t),
             QByteArray("{\"table\":[[\"STOK_STOKNO\",6,0,0,0,4,0,0,false,false,0,false,false],"
                        "[\"ADI\",26,0,0,0,100,0,0,true,false,0,false,false],"
                        "[\"TARIH\",11,0,0,0,0,0,0,true,false,0,false,false]],"
                        "\"STOK_STOKNO\":[101,null],\"ADI\":[\"YAĞ FİLTRESİ\",null],"
                        "\"TARIH\":[\"2024-03-05 09:07:03.040\",null]}"));
    // A value too small for a double reads as zero; only overflow is an error.
    QCOMPARE(wire::tableFromJsonBytes(oneColumn(7, "[1e-400]")).realValue(0, 0), 0.0);
    // Negative zero keeps its sign however it is written.
    for (const QByteArray &zero : {QByteArray("-0"), QByteArray("-0e300"), QByteArray("-0.0")}) {
        const wire::Table t = wire::tableFromJsonBytes(oneColumn(7, "[" + zero + "]"));
        QVERIFY2(std::signbit(t.realValue(0, 0)), zero.constData());
        // Every spelling of negative zero is written back as -0.
        QCOMPARE(wire::tableToJsonBytes(t), oneColumn(7, "[-0]"));
    }
}

void TablesTest::accessorsConvert()
{
    // Under the Turkish default locale, text() still writes '.' as the decimal point.
    const Table t = sampleTable();
    QCOMPARE(t.text(0, 4), QStringLiteral("0.1"));
    QCOMPARE(t.text(1, 4), QStringLiteral("123456789.12"));
    QCOMPARE(t.text(0, 6), QStringLiteral("0001-01-01"));
    QCOMPARE(t.text(1, 7), QStringLiteral("2024-02-29 23:59:59.999"));
    // Boolean text is True with a capital T.
    QCOMPARE(t.text(0, 2), QStringLiteral("True"));
    QCOMPARE(t.text(3, 5), QString());
    // intValue of a currency cell drops the fraction, so 123456789.12 reads as 123456789.
    QCOMPARE(t.intValue(1, 4), 123456789);
    QCOMPARE(t.realValue(0, 0), -2147483648.0);
    QCOMPARE(t.date(1, 7), QDate(2024, 2, 29));
    QCOMPARE(t.dateTime(2, 7), QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 1)));
    // value() reports Int for Int32, LongLong for Int64 and QDate for Date columns.
    QCOMPARE(t.value(0, 0).typeId(), int(QMetaType::Int));
    QCOMPARE(t.value(0, 1).typeId(), int(QMetaType::LongLong));
    QCOMPARE(t.value(0, 6).typeId(), int(QMetaType::QDate));
    QCOMPARE(t.blob(0, 8).size(), 256);
    // A null cell gives an invalid QVariant, and intValue reads it as 0.
    QVERIFY(!t.value(3, 3).isValid());
    QCOMPARE(t.intValue(3, 3), 0);
}

void TablesTest::buildingAndEditing()
{
    Table t;
    t.addColumn({QStringLiteral("MIKTAR"), ColumnType::Double, 0, true});
    t.addColumn({QStringLiteral("SEC"), ColumnType::Int32, 0, true});
    t.addColumn({QStringLiteral("TARIH"), ColumnType::Date, 0, true});
    for (int i = 0; i < 3; ++i) {
        const int r = t.appendRow();
        // setValue converts what it gets: the text "2.5" is stored in the Double column as 2.5,
        // while the int and QDate are stored as given.
        t.setValue(r, 0, QVariant(QStringLiteral("2.5")));
        t.setValue(r, 1, QVariant(i));
        t.setValue(r, 2, QVariant(QDate(2024, 1, i + 1)));
    }
    t.setValue(1, 1, QVariant(QStringLiteral("iki")));   // not a number: null, not 0
    // An invalid QVariant makes the cell null.
    t.setValue(2, 0, QVariant());
    QCOMPARE(t.realValue(0, 0), 2.5);
    QVERIFY(t.isNull(1, 1));
    QVERIFY(t.isNull(2, 0));
    // Removing row 0 moves the others up, so the 2 January row becomes row 0.
    t.removeRow(0);
    QCOMPARE(t.rowCount(), 2);
    QCOMPARE(t.date(0, 2), QDate(2024, 1, 2));
    compareTables(t, wire::tableFromJsonBytes(wire::tableToJsonBytes(t)));
    // clearRows drops the rows but keeps all three columns.
    t.clearRows();
    QCOMPARE(t.rowCount(), 0);
    QCOMPARE(t.columnCount(), 3);
}

// Text cells share one UTF-8 buffer: repeats share bytes, edits leave garbage that is
// compacted away, a lone surrogate is kept aside. A plain list of strings is the reference.
void TablesTest::textCellsThroughEdits()
{
    wire::TextColumn column;
    std::vector<QString> expected;
    const QString lone = QStringLiteral("yarım ") + QChar(0xDC00);
    const auto check = [&](int step) {
        QCOMPARE(column.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(column.at(i) == expected[i], qPrintable(QStringLiteral("step %1 cell %2").arg(step).arg(i)));
    };
    quint32 seed = 7;
    // A linear congruential generator with a fixed seed, so every run performs the same 3000
    // operations. Dividing by 65536 keeps the higher bits before the modulo.
    const auto next = [&seed](quint32 n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
    for (int step = 0; step < 3000; ++step) {
        // With no cells, op 0 (append text) is forced. The index draws below then never call next
        // with 0, which would divide by zero.
        const quint32 op = expected.empty() ? 0 : next(7);
        // repeated takes 0 to 3 copies, so the text is sometimes empty. arg fills %1 in every copy
        // with the step.
        const QString text = QStringLiteral("ŞANZIMAN YAĞI %1 ").repeated(int(next(4))).arg(step);
        if (op == 0) {
            const QByteArray bytes = text.toUtf8();
            column.pushUtf8(std::string_view(bytes.constData(), size_t(bytes.size())));
            expected.push_back(text);
        } else if (op == 1) {
            // pushRepeat appends the same text as the last cell, which expected mirrors with
            // back().
            column.pushRepeat();
            expected.push_back(expected.back());
        } else if (op == 2) {
            column.emplace_back();
            expected.emplace_back();
        } else if (op == 3) {
            // One push in five uses the lone-surrogate text.
            const QString t = next(5) ? text : lone;
            column.push_back(t);
            expected.push_back(t);
        } else if (op == 4 || op == 5) {
            const size_t i = next(quint32(expected.size()));
            // Sets mostly use a text eight times longer, so edits leave unused bytes behind in the
            // buffer. One set in nine uses the lone surrogate instead.
            const QString t = next(9) ? text.repeated(8) : lone;
            column.set(i, t);
            expected[i] = t;
        } else {
            const size_t i = next(quint32(expected.size()));
            column.erase(i);
            expected.erase(expected.begin() + std::ptrdiff_t(i));
        }
        // The column is compared every 250 steps and once more at the end.
        if (step % 250 == 0)
            check(step);
    }
    check(-1);
    std::string_view bytes;
    // utf8() yields no bytes for a cell holding a lone surrogate. For an ordinary cell it yields
    // its UTF-8 bytes, here C3 87 for Ç.
    column.set(0, lone);
    QVERIFY(!column.utf8(0, bytes));
    column.set(0, QStringLiteral("Ç"));
    QVERIFY(column.utf8(0, bytes));
    QCOMPARE(bytes, std::string_view("\xc3\x87"));

    // The decoder shares a repeated text only with the text just before it, not across a null.
    const QByteArray cells = "[\"A\",\"A\",null,\"B\",\"B\",\"\",\"A\"]";
    const Table t = wire::tableFromJsonBytes(oneColumn(26, cells));
    const char *const texts[] = {"A", "A", "", "B", "B", "", "A"};
    for (int r = 0; r < 7; ++r)
        QCOMPARE(t.text(r, 0), QString::fromLatin1(texts[r]));
    QVERIFY(t.isNull(2, 0) && !t.isNull(5, 0));
    // Writing the table back gives the same cells text, so null and empty stay distinct and the
    // shared repeats are not visible.
    QCOMPARE(wire::tableToJsonBytes(t), oneColumn(26, cells));
}

void TablesTest::rejectsMalformed_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("syntax"); // a rule about the JSON text rather than the table

    // A valid nullable Int32 descriptor for column A.
    const QByteArray a6 = "[\"A\",6" + descriptorTail;
    QTest::newRow("not JSON") << QByteArray("{\"table\":[}") << "Geçersiz JSON" << true;
    QTest::newRow("truncated") << oneColumn(26, "[\"YAĞ").left(40) << "Geçersiz JSON" << true;
    // Empty input is reported as a missing table object, not as a JSON syntax error.
    QTest::newRow("empty") << QByteArray() << "tablo nesnesi bekleniyordu" << true;
    QTest::newRow("array") << QByteArray("[]") << "tablo nesnesi bekleniyordu" << false;
    QTest::newRow("no descriptors") << QByteArray("{\"A\":[1]}") << "'table' sütun tanımları eksik" << false;
    // A descriptor must have exactly 13 items, no fewer and no more.
    QTest::newRow("short descriptor") << QByteArray("{\"table\":[[\"A\",6,0]],\"A\":[]}") << "13 öğe bekleniyordu, 3 geldi" << false;
    QTest::newRow("long descriptor") << QByteArray("{\"table\":[[\"A\",6,0,0,0,0,0,0,true,false,0,false,false,0]],\"A\":[]}")
                                     << "13 öğeden fazla" << false;
    QTest::newRow("unknown type code") << oneColumn(99, "[]") << "bilinmeyen sütun türü 99" << false;
    QTest::newRow("nullable not bool") << QByteArray("{\"table\":[[\"A\",6,0,0,0,0,0,0,1,false,0,false,false]],\"A\":[]}")
                                       << "'nullable' true ya da false olmalı" << false;
    QTest::newRow("duplicate column") << "{\"table\":[" + a6 + "," + a6 + "],\"A\":[]}" << "'A' sütunu iki kez tanımlı" << false;
    // A column defined twice is a table rule. A key written twice is flagged as syntax, so it is
    // not also tried through QJsonDocument.
    QTest::newRow("duplicate key") << "{\"table\":[" + a6 + "],\"A\":[],\"A\":[]}" << "'A' anahtarı iki kez geçiyor" << true;
    QTest::newRow("missing values") << "{\"table\":[" + a6 + "]}" << "'A' sütununun değerleri eksik" << false;
    QTest::newRow("ragged") << "{\"table\":[" + a6 + ",[\"B\",6" + descriptorTail + "],\"A\":[1,2],\"B\":[1]}"
                            << "sütunların uzunlukları farklı: 'A' 2 değer, 'B' 1 değer" << false;
    QTest::newRow("values not array") << oneColumn(6, "5") << "'A' sütununun değerleri dizi olmalı" << false;
    // Row numbers in messages count from 1; the bad value here is the second one.
    QTest::newRow("int32 overflow") << oneColumn(6, "[1,2147483648]") << "satır 2: sayı sütun türünün aralığı dışında" << false;
    QTest::newRow("int64 overflow") << oneColumn(18, "[9223372036854775808]") << "aralığı dışında" << false;
    QTest::newRow("fraction in int") << oneColumn(6, "[1.5]") << "kesirli sayı geldi" << false;
    QTest::newRow("text in int") << oneColumn(6, "[\"1\"]") << "tamsayı bekleniyordu" << false;
    QTest::newRow("number in text") << oneColumn(26, "[1]") << "metin bekleniyordu" << false;
    QTest::newRow("number in bool") << oneColumn(4, "[1]") << "true ya da false bekleniyordu" << false;
    // 1e999 overflows a double and is rejected, whereas 1e-400 reads as zero in wireForm.
    QTest::newRow("huge double") << oneColumn(7, "[1e999]") << "sayı aralık dışında" << true;
    QTest::newRow("byte 256") << oneColumn(33, "[[0,256]]") << "0-255 aralığında değil" << false;
    QTest::newRow("byte -1") << oneColumn(33, "[[-1]]") << "0-255 aralığında değil" << false;
    QTest::newRow("byte fraction") << oneColumn(33, "[[1.5]]") << "0-255 aralığında değil" << false;
    QTest::newRow("impossible date") << oneColumn(2, "[\"2023-02-29\"]") << "geçersiz tarih '2023-02-29'" << false;
    QTest::newRow("date with time") << oneColumn(2, "[\"2024-01-01 10:00\"]") << "geçersiz tarih" << false;
    QTest::newRow("date-time without time") << oneColumn(11, "[\"2024-01-01\"]") << "geçersiz tarih-saat" << false;
    QTest::newRow("date-time hour 24") << oneColumn(11, "[\"2024-01-01 24:00:00.000\"]") << "geçersiz tarih-saat" << false;
    QTest::newRow("invalid UTF-8") << oneColumn(26, "[\"\xC3\x28\"]") << "geçersiz UTF-8" << true;
    QTest::newRow("overlong UTF-8") << oneColumn(26, "[\"\xC0\xAF\"]") << "geçersiz UTF-8" << true;
    QTest::newRow("raw control char") << oneColumn(26, "[\"a\nb\"]") << "denetim karakteri" << true;
    QTest::newRow("bad escape") << oneColumn(26, "[\"\\x\"]") << "geçersiz kaçış" << true;
    QTest::newRow("trailing data") << oneColumn(6, "[1]") + "x" << "fazladan veri" << true;
    // JSON numbers may not have leading zeros.
    QTest::newRow("leading zero") << oneColumn(6, "[01]") << "Geçersiz JSON" << true;
    QTest::newRow("point without digits") << oneColumn(7, "[1.]") << "ondalık noktadan sonra rakam yok" << true;
    QTest::newRow("exponent without digits") << oneColumn(7, "[2e+]") << "üs rakamı yok" << true;
    // Values under unknown keys are still checked for syntax in full, down to lone signs, empty
    // fractions and exponents, and nesting depth.
    QTest::newRow("minus alone in skipped key") << QByteArray("{\"x\":[0,-]}") << "sayı bekleniyordu" << true;
    QTest::newRow("point without digits in skipped key")
        << QByteArray("{\"x\":-0.e1}") << "ondalık noktadan sonra rakam yok" << true;
    QTest::newRow("exponent without digits in skipped key") << QByteArray("{\"x\":1E}") << "üs rakamı yok" << true;
    QTest::newRow("deep nesting in skipped key")
        << "{\"x\":" + QByteArray(100000, '[') + "}" << "iç içe geçme çok derin" << true;
}

void TablesTest::rejectsMalformed()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    QFETCH(bool, syntax);
    const QString failure = decodeFailure([&] { wire::tableFromJsonBytes(json); });
    QVERIFY2(failure.contains(message), qPrintable(failure));
    // The QJsonValue entry point follows the same rules for the table itself.
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    // Syntax rows are left to the byte reader. Every other row must also throw from tableFromJson
    // whenever QJsonDocument parses the text to an object.
    if (!syntax && doc.isObject())
        QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::tableFromJson(doc.object()));
}

void TablesTest::rowWriterWritesTheSameText_data()
{
    // Texts given to the row writer as UTF-8 bytes, and what a QString cell holds for them.
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QByteArray("KRV-1001") << QStringLiteral("KRV-1001");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("Turkish") << QByteArray("YAĞ FİLTRESİ ŞÇÖÜı") << QStringLiteral("YAĞ FİLTRESİ ŞÇÖÜı");
    QTest::newRow("quotes, backslash, controls")
        << QByteArray("a\"b\\c\n\t\x01\x7f", 10) << QString::fromUtf8("a\"b\\c\n\t\x01\x7f", 10);
    QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x9A\x97") << QString::fromUtf8("\xF0\x9F\x9A\x97");
    // Invalid and truncated bytes must come out as QString::fromUtf8 makes them, so the writer and
    // the QString path replace bad sequences alike.
    QTest::newRow("invalid UTF-8") << QByteArray("x\xC3\x28\xED\xA0\x80y") << QString::fromUtf8("x\xC3\x28\xED\xA0\x80y");
    QTest::newRow("truncated sequence") << QByteArray("\xE2\x82") << QString::fromUtf8("\xE2\x82");
}

void TablesTest::rowWriterWritesTheSameText()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, text);
    // KOD is not nullable, yet row 1 gets null in it, on both the Table side and the writer side.
    std::vector<wire::ColumnInfo> columns{{QStringLiteral("NO"), ColumnType::Int32, 0, true},
                                          {QStringLiteral("FIYAT"), ColumnType::Double, 0, true},
                                          {QStringLiteral("ADI"), ColumnType::String, 50, true},
                                          {QStringLiteral("KOD"), ColumnType::String, 20, false}};
    Table expected;
    for (const wire::ColumnInfo &c : columns)
        expected.addColumn(c);
    // The writer gets the same column list and is fed cells in column order, row after row, with
    // no row-end call. rowCount must still report 3.
    wire::TableTextWriter writer(columns);
    // Negative zero, a repeating fraction and a very large value exercise the double text.
    const double prices[] = {-0.0, 1.0 / 3, 1e300};
    for (int r = 0; r < 3; ++r) {
        const int row = expected.appendRow();
        expected.setInt(row, 0, r - 1);
        expected.setReal(row, 1, prices[r]);
        expected.setText(row, 2, text);
        if (r != 1)
            expected.setText(row, 3, QStringLiteral("K%1").arg(r));
        writer.addInt(r - 1);
        writer.addReal(prices[r]);
        writer.addUtf8(utf8.constData(), utf8.size());
        if (r != 1)
            writer.addText(QStringLiteral("K%1").arg(r));
        else
            writer.addNull();
    }
    QCOMPARE(writer.rowCount(), 3);
    const QByteArray json = writer.finish();
    // The streamed bytes must equal tableToJsonBytes of the Table exactly, and they must also
    // decode back to the same cells.
    QCOMPARE(json, wire::tableToJsonBytes(expected));
    compareTables(wire::tableFromJsonBytes(json), expected);
}

KORVEL_TEST_MAIN(TablesTest)
#include "tst_tables.moc"
