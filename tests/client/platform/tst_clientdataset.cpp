// Client dataset: cursor, locate, local edits, loads and their failures, control
// notifications, display formats under Turkish settings, field classes.
#include "tablebuilder.h"

#include <clientdataset.h>
#include <displayformat.h>
#include <exception.h>

#include <testmain.h>

#include <QSignalSpy>

#include <limits>
#include <typeinfo>

using wire::ColumnType;

namespace {

wire::Table stockTable()
{
    return makeTable({{"STOK_STOKNO", ColumnType::Int32},
                      {"ADI", ColumnType::String},
                      {"FIYAT", ColumnType::Double},
                      {"KUR", ColumnType::Currency},
                      {"TARIH", ColumnType::Date}},
                     {{10, QStringLiteral("Fren Balatası"), 1234.5, 2.5, QDate(2026, 1, 31)},
                      {42, QStringLiteral("ışık müşürü"), 5.0, QVariant(), QDate(2026, 2, 1)},
                      {7, QStringLiteral("Yağ Filtresi"), QVariant(), 1.0, QVariant()}});
}

} // namespace

class TestClientDataSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cursorWalk()
    {
        TClientDataSet ds;
        ds.LoadFromTable(stockTable());
        // A load puts the cursor on the first record, so Bof is already true before any move, and
        // RecNo counts from 1.
        QCOMPARE(ds.RecordCount(), 3);
        QVERIFY(ds.Bof());
        QVERIFY(!ds.Eof());
        QCOMPARE(ds.RecNo(), 1);

        QList<int> seen;
        // Eof only turns true when Next is called on the last record, so the loop body reads all
        // three rows before it stops.
        for (ds.First(); !ds.Eof(); ds.Next())
            seen << ds.FieldByName("STOK_STOKNO")->AsInteger();
        QCOMPARE(seen, (QList<int>{10, 42, 7}));
        QCOMPARE(ds.RecNo(), 3); // Next past the end stays on the last record

        seen.clear();
        // This mirrors the forward walk: Prior on the first record sets Bof and leaves RecNo at 1,
        // so the loop reads the rows in reverse, 7, 42 and then 10.
        for (ds.Last(); !ds.Bof(); ds.Prior())
            seen << ds.FieldByName("STOK_STOKNO")->AsInteger();
        QCOMPARE(seen, (QList<int>{7, 42, 10}));
        QCOMPARE(ds.RecNo(), 1);

        // EmptyDataSet drops the rows but keeps the dataset open with its fields, so Bof and Eof
        // are both true and RecNo falls to 0.
        ds.EmptyDataSet();
        QVERIFY(ds.Active());
        QVERIFY(ds.Bof() && ds.Eof());
        QCOMPARE(ds.RecNo(), 0);
        QVERIFY(ds.FieldByName("ADI")->IsNull()); // no record reads as null
        // A null field reads as an empty QString here rather than throwing.
        QCOMPARE(ds.FieldByName("ADI")->AsString(), QString());

        // Close, unlike EmptyDataSet, makes the dataset inactive; after it the row count is 0 and
        // a cursor move throws platform::Exception.
        ds.Close();
        QVERIFY(!ds.Active());
        QCOMPARE(ds.RecordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(platform::Exception, ds.First());
    }

    void fieldByNameNamesTheMissingField()
    {
        TClientDataSet ds;
        ds.LoadFromTable(stockTable());
        QCOMPARE(ds.FieldByName("adi")->FieldName(), QStringLiteral("ADI")); // case-insensitive
        // FindField returns null for an unknown name, while FieldByName throws, and the message
        // must carry the requested name so a failure can be traced.
        QVERIFY(!ds.FindField("YOK_BOYLE"));
        try {
            ds.FieldByName("YOK_BOYLE");
            QFAIL("no exception");
        } catch (const platform::Exception &e) {
            QVERIFY2(e.Message().contains(u"YOK_BOYLE"), qPrintable(e.Message()));
        }
        // FieldNames keeps the column order of the loaded table.
        QCOMPARE(ds.FieldNames(), (QStringList{"STOK_STOKNO", "ADI", "FIYAT", "KUR", "TARIH"}));
        // The row-indexed readers check the index against the three loaded rows: 3 is one past the
        // last row and -1 is below the first, so both throw.
        QVERIFY_THROWS_EXCEPTION(platform::Exception, ds.FieldByName("ADI")->AsStringAt(3));
        QVERIFY_THROWS_EXCEPTION(platform::Exception, ds.FieldByName("ADI")->ValueAt(-1));
    }

    // Each row gives a field name, the value to find, a TLocateOptions bit mask and the expected
    // 1-based record, where 0 means a miss.
    void locate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("recNo"); // 0: not found

        const int ci = int(TLocateOption::CaseInsensitive);
        const int partial = int(TLocateOption::PartialKey);
        QTest::newRow("integer") << "STOK_STOKNO" << QVariant(42) << 0 << 2;
        // The search value is converted to the field's type before comparing: the text "7" finds
        // record 3 and the real 10.0 finds record 1.
        QTest::newRow("integer given as text") << "STOK_STOKNO" << QVariant("7") << 0 << 3;
        QTest::newRow("integer given as real") << "STOK_STOKNO" << QVariant(10.0) << 0 << 1;
        QTest::newRow("text exact") << "ADI" << QVariant(QStringLiteral("Yağ Filtresi")) << 0 << 3;
        // Without CaseInsensitive the lower-case text misses; the next row passes the same text
        // with the flag and finds record 3.
        QTest::newRow("text case differs") << "ADI" << QVariant(QStringLiteral("yağ filtresi")) << 0 << 0;
        QTest::newRow("text case-insensitive") << "ADI" << QVariant(QStringLiteral("yağ filtresi")) << ci << 3;
        // PartialKey compares only a prefix of the stored text, so "Fren" finds record 1.
        QTest::newRow("text partial") << "ADI" << QVariant(QStringLiteral("Fren")) << partial << 1;
        QTest::newRow("float") << "FIYAT" << QVariant(5.0) << 0 << 2;
        // An invalid QVariant matches a null value, and record 3 is the only row with a null
        // FIYAT.
        QTest::newRow("null") << "FIYAT" << QVariant() << 0 << 3;
        QTest::newRow("date") << "TARIH" << QVariant(QDate(2026, 2, 1)) << 0 << 2;
        QTest::newRow("absent value") << "STOK_STOKNO" << QVariant(99) << 0 << 0;
        // Text that cannot be converted to the integer field counts as a miss and raises no
        // exception.
        QTest::newRow("text for number") << "STOK_STOKNO" << QVariant("abc") << 0 << 0;
    }

    void locate()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, options);
        QFETCH(int, recNo);
        TClientDataSet ds;
        ds.LoadFromTable(stockTable());
        // Starting on the last record means a hit on record 1 or 2 has to move the cursor, while a
        // miss has to leave it on 3.
        ds.Last();
        const bool found = ds.Locate(field, value, TLocateOptions(options));
        QCOMPARE(found, recNo != 0);
        QCOMPARE(ds.RecNo(), found ? recNo : 3); // a miss leaves the cursor where it was
    }

    void editPostCancel()
    {
        TClientDataSet ds;
        ds.LoadFromTable(stockTable());
        // RecordChanged is expected for a posted edit of one existing record, and DataSetChanged
        // for a change to the row set such as an appended record.
        QSignalSpy records(&ds, &TClientDataSet::RecordChanged);
        QSignalSpy whole(&ds, &TClientDataSet::DataSetChanged);
        TField *price = ds.FieldByName("FIYAT");

        // Field setters need Edit or Append state; in Browse they throw.
        QVERIFY_THROWS_EXCEPTION(platform::Exception, price->SetAsFloat(1)); // not in edit state

        // This is record 2, whose FIYAT holds 5.0.
        ds.Next();
        ds.Edit();
        price->SetAsFloat(99.5);
        QCOMPARE(price->AsFloat(), 99.5); // the buffer is read while editing
        // Cancel throws away the edit buffer, so the stored 5.0 comes back and no RecordChanged is
        // sent.
        ds.Cancel();
        QCOMPARE(price->AsFloat(), 5.0);
        QCOMPARE(records.count(), 0);

        ds.Edit();
        price->SetAsString(QStringLiteral("12,75")); // typed in the user's locale
        ds.FieldByName("ADI")->Clear();
        // Post writes the buffer into the row, returns to Browse and sends RecordChanged once; its
        // argument is 1 for this second record, while RecNo reads 2.
        ds.Post();
        QCOMPARE(ds.State(), TDataSetState::Browse);
        QCOMPARE(price->AsFloat(), 12.75);
        QVERIFY(ds.FieldByName("ADI")->IsNull());
        QCOMPARE(records.count(), 1);
        QCOMPARE(records.at(0).at(0).toInt(), 1);
        QCOMPARE(whole.count(), 0);

        // Values that do not fit are refused and the buffer keeps its old value.
        ds.Edit();
        QVERIFY_THROWS_EXCEPTION(platform::ConvertError, ds.FieldByName("STOK_STOKNO")->SetAsString("abc"));
        // The value 2^40 does not fit the 32-bit integer field, so it is refused like the text
        // "abc".
        QVERIFY_THROWS_EXCEPTION(platform::ConvertError, ds.FieldByName("STOK_STOKNO")->SetAsLargeInt(qint64(1) << 40));
        // A date text that names no real day is refused as well.
        QVERIFY_THROWS_EXCEPTION(platform::ConvertError, ds.FieldByName("TARIH")->SetAsString("31 şubat"));
        // After the three refused sets, the buffer still holds the old 42.
        QCOMPARE(ds.FieldByName("STOK_STOKNO")->AsInteger(), 42);
        ds.Cancel();

        // Moving the cursor posts a pending edit, as the windows rely on.
        ds.Edit();
        ds.FieldByName("STOK_STOKNO")->SetAsInteger(43);
        ds.Next();
        ds.Prior();
        // Next posted the pending 43 before it moved, so coming back shows it.
        QCOMPARE(ds.FieldByName("STOK_STOKNO")->AsInteger(), 43);

        // Append adds a record at the end; posting it raises the count to 4, leaves the cursor on
        // it, and sends DataSetChanged rather than RecordChanged.
        ds.Append();
        ds.FieldByName("STOK_STOKNO")->SetAsInteger(8);
        ds.Post();
        QCOMPARE(ds.RecordCount(), 4);
        QCOMPARE(ds.RecNo(), 4);
        QCOMPARE(whole.count(), 1);
    }

    void loadReplacesFieldsAndRows()
    {
        TClientDataSet ds;
        ds.LoadFromTable(stockTable());
        // This display format belongs to the old FIYAT field, and the next load discards it with
        // that field.
        ds.FieldByName("FIYAT")->SetDisplayFormat("#,###,##0.00");
        ds.Last();

        // A second load replaces the field list and the rows outright, and it puts the cursor back
        // on record 1 even though it stood on record 3.
        ds.LoadFromTable(makeTable({{"CARINO", ColumnType::Int64}, {"CARIADI", ColumnType::String}},
                                   {{1, "Ahmet"}, {2, "Ayşe"}}));
        QCOMPARE(ds.FieldNames(), (QStringList{"CARINO", "CARIADI"}));
        QCOMPARE(ds.RecordCount(), 2);
        QCOMPARE(ds.RecNo(), 1);
        QVERIFY(!ds.FindField("FIYAT"));
        QCOMPARE(ds.FieldByName("CARIADI")->AsString(), QStringLiteral("Ahmet"));
        // An Int64 column becomes a TLargeintField.
        QCOMPARE(typeid(*ds.FieldByName("CARINO")), typeid(TLargeintField));

        // A reader is copied: the source stays usable.
        const wire::Table reader = stockTable();
        // CopyFromReader rebuilds the fields from the reader's columns, as LoadFromTable does, so
        // the ADI field exists again afterwards.
        ds.CopyFromReader(reader);
        QCOMPARE(reader.rowCount(), 3);
        QCOMPARE(reader.text(0, 1), QStringLiteral("Fren Balatası"));
        QCOMPARE(ds.RecordCount(), 3);
        QCOMPARE(ds.FieldByName("ADI")->AsString(), QStringLiteral("Fren Balatası"));
    }

    void repeatedColumnNamesStayReachable()
    {
        TClientDataSet ds;
        // When two columns share a name, the second gets a numeric suffix, here IDNO_1, so both
        // stay reachable by name.
        ds.LoadFromTable(makeTable({{"IDNO", ColumnType::Int32}, {"IDNO", ColumnType::Int32}}, {{1, 2}}));
        QCOMPARE(ds.FieldNames(), (QStringList{"IDNO", "IDNO_1"}));
        QCOMPARE(ds.FieldByName("IDNO_1")->AsInteger(), 2);
    }

    // Report rows into fields declared by code: the declared types stay whatever the
    // reader's types; a reader that does not fit leaves the previous rows.
    void copyIntoDeclaredFields_data()
    {
        QTest::addColumn<wire::Table>("reader");
        QTest::addColumn<bool>("fits");
        // Columns are matched to fields by name, in any order and any case; EXTRA has no field and
        // is dropped, and the DateTime column fills the Date field.
        QTest::newRow("other types, extra column, other case")
            << makeTable({{"EXTRA", ColumnType::String},
                          {"tarih", ColumnType::DateTime},
                          {"CARINO", ColumnType::Int64},
                          {"IDNO", ColumnType::Int32},
                          {"ADI", ColumnType::String}},
                         {{"x", QDateTime(QDate(2026, 3, 4), QTime(13, 5)), 7, 42, "Bir"},
                          {"y", QVariant(), 8, 43, QVariant()}})
            << true;
        // Numbers and ISO dates that arrive as text are converted to the declared field types.
        QTest::newRow("numbers and dates as text")
            << makeTable({{"IDNO", ColumnType::String},
                          {"CARINO", ColumnType::String},
                          {"TARIH", ColumnType::String},
                          {"ADI", ColumnType::String}},
                         {{"42", "7", "2026-03-04", "Bir"}, {"43", "8", QVariant(), QVariant()}})
            << true;
        // The reader has no TARIH column, so it cannot fill every declared field.
        QTest::newRow("missing column") << makeTable({{"IDNO", ColumnType::Double},
                                                      {"CARINO", ColumnType::Int32},
                                                      {"ADI", ColumnType::String}},
                                                     {{1.0, 1, "a"}})
                                        << false;
        // "on iki" cannot be parsed as a number for the Float field IDNO.
        QTest::newRow("text that is no number") << makeTable({{"IDNO", ColumnType::String},
                                                              {"CARINO", ColumnType::Int32},
                                                              {"TARIH", ColumnType::Date},
                                                              {"ADI", ColumnType::String}},
                                                             {{"on iki", 1, QDate(2026, 1, 1), "a"}})
                                                << false;
        // 2^40 does not fit CARINO, which was declared as a 32-bit Integer field.
        QTest::newRow("integer out of range") << makeTable({{"IDNO", ColumnType::Double},
                                                            {"CARINO", ColumnType::Int64},
                                                            {"TARIH", ColumnType::Date},
                                                            {"ADI", ColumnType::String}},
                                                           {{1.0, qint64(1) << 40, QDate(2026, 1, 1), "a"}})
                                              << false;
    }

    void copyIntoDeclaredFields()
    {
        QFETCH(wire::Table, reader);
        QFETCH(bool, fits);
        TClientDataSet ds;
        // Fields declared before CreateDataSet fix the types, and CopyIntoFields fills them
        // without replacing them.
        ds.AddField("IDNO", TFieldType::Float);
        ds.AddField("CARINO", TFieldType::Integer);
        ds.AddField("TARIH", TFieldType::Date);
        ds.AddField("ADI", TFieldType::String, 50);
        ds.CreateDataSet();
        // A single known row is loaded first, so a refused copy can be checked against it.
        ds.CopyIntoFields(makeTable({{"IDNO", ColumnType::Double},
                                     {"CARINO", ColumnType::Int32},
                                     {"TARIH", ColumnType::Date},
                                     {"ADI", ColumnType::String}},
                                    {{1.5, 1, QDate(2025, 1, 1), "eski"}}));
        QCOMPARE(ds.RecordCount(), 1);

        if (!fits) {
            // A reader that does not fit throws, and the "eski" row stays in place.
            QVERIFY_THROWS_EXCEPTION(platform::Exception, ds.CopyIntoFields(reader));
            QCOMPARE(ds.RecordCount(), 1);
            QCOMPARE(ds.FieldByName("ADI")->AsString(), QStringLiteral("eski"));
        } else {
            // A fitting copy replaces the old row rather than adding to it, so the count is 2, not
            // 3.
            ds.CopyIntoFields(reader);
            QCOMPARE(ds.RecordCount(), 2);
            QCOMPARE(ds.FieldByName("IDNO")->AsFloat(), 42.0);
            QCOMPARE(ds.FieldByName("CARINO")->AsInteger(), 7);
            // The Date field keeps only the day of the reader's 13:05 DateTime, so it reads back
            // at midnight.
            QCOMPARE(ds.FieldByName("TARIH")->AsDateTime(), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
            ds.Next();
            QVERIFY(ds.FieldByName("TARIH")->IsNull());
            QVERIFY(ds.FieldByName("ADI")->IsNull());
        }
        // In both cases the declared order, the field classes and the 50-character size survive
        // the copy.
        QCOMPARE(ds.FieldNames(), (QStringList{"IDNO", "CARINO", "TARIH", "ADI"}));
        QCOMPARE(typeid(*ds.FieldByName("IDNO")), typeid(TFloatField));
        QCOMPARE(typeid(*ds.FieldByName("CARINO")), typeid(TIntegerField));
        QCOMPARE(typeid(*ds.FieldByName("TARIH")), typeid(TDateField));
        QCOMPARE(ds.FieldByName("ADI")->Size(), 50);
    }

    // Each number selects one way to spoil an otherwise valid two-row table, as the switch in the
    // test slot shows.
    void failedLoadKeepsContent_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("unknown column type") << 0;
        QTest::newRow("column shorter than the table") << 1;
        QTest::newRow("value beyond 32 bits") << 2;
        QTest::newRow("storage of the wrong kind") << 3;
        QTest::newRow("day beyond the calendar") << 4;
    }

    void failedLoadKeepsContent()
    {
        QFETCH(int, fault);
        TClientDataSet ds;
        ds.LoadFromTable(stockTable());
        ds.Next();
        // The spy is created after the good load, so it only counts signals from the failing one.
        QSignalSpy changed(&ds, &TClientDataSet::DataSetChanged);

        wire::Table bad = makeTable({{"A", ColumnType::Int32}, {"B", ColumnType::String}}, {{1, "x"}, {2, "y"}});
        switch (fault) {
        // The cases, in order: a type tag outside the enum, column B one entry short, an integer
        // past 32 bits, B's text storage emptied, and an integer too large to be a day count once
        // column A is read as Date.
        case 0: bad.columnData(1).info.type = ColumnType(99); break;
        case 1: bad.columnData(1).nulls.pop_back(), bad.columnData(1).texts.pop_back(); break;
        case 2: bad.columnData(0).ints[1] = qint64(1) << 35; break;
        case 3: bad.columnData(1).texts.clear(); break;
        case 4:
            bad.columnData(0).info.type = ColumnType::Date;
            bad.columnData(0).ints[1] = std::numeric_limits<qint64>::max();
            break;
        }
        try {
            ds.LoadFromTable(std::move(bad));
            QFAIL("no exception");
        } catch (const platform::Exception &e) {
            QVERIFY(!e.Message().isEmpty());
        }
        // The failed load leaves everything as it was: three rows, the cursor on record 2, five
        // fields, the old values, and no DataSetChanged.
        QCOMPARE(ds.RecordCount(), 3);
        QCOMPARE(ds.RecNo(), 2);
        QCOMPARE(ds.FieldCount(), 5);
        QCOMPARE(ds.FieldByName("ADI")->AsString(), QStringLiteral("ışık müşürü"));
        QCOMPARE(changed.count(), 0);
    }

    void disableEnableSendsOneRefresh()
    {
        TClientDataSet ds;
        ds.LoadFromTable(stockTable());
        QSignalSpy whole(&ds, &TClientDataSet::DataSetChanged);
        QSignalSpy records(&ds, &TClientDataSet::RecordChanged);

        // DisableControls nests by count, and signals stay held back until the count drops to
        // zero.
        ds.DisableControls();
        ds.DisableControls(); // nested, as a load inside a disabled block does
        ds.LoadFromTable(stockTable());
        ds.Edit();
        ds.FieldByName("FIYAT")->SetAsFloat(1);
        ds.Post();
        ds.EmptyDataSet();
        // The first EnableControls only brings the count down to 1, so nothing is sent yet and the
        // controls remain disabled.
        ds.EnableControls();
        QCOMPARE(whole.count(), 0);
        QVERIFY(ds.ControlsDisabled());
        // Reaching zero sends one DataSetChanged covering the whole block, and the RecordChanged
        // that the Post would have sent never arrives.
        ds.EnableControls();
        QCOMPARE(whole.count(), 1);
        QCOMPARE(records.count(), 0);
        ds.EnableControls(); // unbalanced extra call is harmless
        QCOMPARE(whole.count(), 1);
    }

    // The expected texts use the Turkish separators, a dot for thousands and a comma for decimals.
    void displayFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("thousands, two decimals") << "#,###,##0.00" << 1234.5 << "1.234,50";
        QTest::newRow("millions") << "#,###,##0.00" << 1234567.891 << "1.234.567,89";
        QTest::newRow("negative") << "#,###,##0.00" << -1234.5 << "-1.234,50";
        QTest::newRow("zero") << "#,###,##0.00" << 0.0 << "0,00";
        // 2.675 has no exact binary form and lies just below 2.675, yet it must still round up to
        // 2,68.
        QTest::newRow("half rounds away from zero") << "#,###,##0.00" << 2.675 << "2,68";
        QTest::newRow("negative half") << "#,###,##0.00" << -0.125 << "-0,13";
        QTest::newRow("carry into thousands") << "#,###,##0.00" << 999.995 << "1.000,00";
        // -0.001 rounds to zero and is shown without a minus sign.
        QTest::newRow("tiny negative loses its sign") << "#,###,##0.00" << -0.001 << "0,00";
        QTest::newRow("two integer digits") << "#,###,##00.00" << 5.0 << "05,00";
        QTest::newRow("two integer digits, large") << "#,###,##00.00" << 12345.0 << "12.345,00";
        // The sections split by ';' are the positive and the negative formats; a leading comma
        // turns on thousands grouping, and " TL" is literal text.
        QTest::newRow("currency text positive") << ",0.00 TL;-,0.00 TL" << 1500.0 << "1.500,00 TL";
        QTest::newRow("currency text negative") << ",0.00 TL;-,0.00 TL" << -3.0 << "-3,00 TL";
        QTest::newRow("no integer digit") << "#,###,##.00" << 0.5 << ",50";
        // The third section is used for zero, and its quoted text replaces the number.
        QTest::newRow("zero section") << "0.00;-0.00;'yok'" << 0.0 << "yok";
        QTest::newRow("optional decimals") << "0.##" << 1.5 << "1,5";
        // An empty format gives plain text with a decimal comma and no grouping.
        QTest::newRow("no format") << "" << 1234.5 << "1234,5";
        QTest::newRow("fifteen digits") << "#,##0.00" << 123456789012.345 << "123.456.789.012,35";
        QTest::newRow("beyond fifteen digits") << "#,##0" << 1e20 << "100.000.000.000.000.000.000";
        // Only fifteen significant digits are kept: 213644244132180 followed by 5 rounds up to
        // 213644244132181, and the dropped place becomes 0.
        QTest::newRow("halfway at the fifteenth digit goes up") << "0" << 2136442441321805.0 << "2136442441321810";
        QTest::newRow("small, rounds to zero") << "0.00" << 1.5e-7 << "0,00";
        QTest::newRow("small, shown") << "0.000000##" << 1.25e-7 << "0,00000013";
        // 9.96 rounded to one decimal carries through every digit and adds an integer place,
        // giving 10,0.
        QTest::newRow("carry past every digit") << "0.0" << 9.96 << "10,0";
        // The minus sign goes before the quoted literal prefix, not after it.
        QTest::newRow("minus before the literal") << "'TL '0.00" << -2.5 << "-TL 2,50";
    }

    void displayFormats()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, expected);
        // The formatter is checked on its own first, then through a Float field with the same
        // format.
        QCOMPARE(platform::FormatFloat(format, value), expected);

        TClientDataSet ds;
        ds.AddField("TUTAR", TFieldType::Float);
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName("TUTAR")->SetAsFloat(value);
        ds.Post();
        ds.FieldByName("TUTAR")->SetDisplayFormat(format);
        QCOMPARE(ds.FieldByName("TUTAR")->DisplayText(), expected);
        // What a grid paints: the same text, written into the painter's buffer.
        platform::TextBuffer buffer(3, u'x');
        QCOMPARE(ds.FieldByName("TUTAR")->DisplayTextAt(0, buffer), expected);
    }

    void onlyPlainFloatFieldsAreFloatClass()
    {
        // What the amount-formatting helper relies on: the float class is exactly one class.
        TClientDataSet ds;
        ds.AddField("ADET", TFieldType::Integer);
        ds.AddField("FIYAT", TFieldType::Float);
        ds.AddField("KUR", TFieldType::Currency);
        ds.AddField("ORAN", TFieldType::BCD);
        ds.CreateDataSet();
        ds.Append();
        for (int i = 0; i < ds.FieldCount(); ++i)
            ds.Fields(i)->SetAsFloat(1234.5);
        ds.Post();
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (typeid(*ds.Fields(i)) == typeid(TFloatField))
                ds.Fields(i)->SetDisplayFormat("#,###,##0.00");

        QVERIFY(dynamic_cast<TFloatField *>(ds.FieldByName("KUR"))); // currency is a float variant
        QCOMPARE(ds.FieldByName("ADET")->DisplayText(), QStringLiteral("1235")); // rounded, no separators
        QCOMPARE(ds.FieldByName("FIYAT")->DisplayText(), QStringLiteral("1.234,50"));
        // KUR has no display format of its own, yet it still shows grouped text with two decimals.
        QCOMPARE(ds.FieldByName("KUR")->DisplayText(), QStringLiteral("1.234,50"));
        // The BCD field is not of the float class, so it shows plain text.
        QCOMPARE(ds.FieldByName("ORAN")->DisplayText(), QStringLiteral("1234,5"));
        QVERIFY(ds.FieldByName("KUR")->DisplayFormat().isEmpty());
    }

    // An asFloat of -1 marks a field whose AsFloat must throw ConvertError.
    void conversions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<double>("asFloat");
        // AsString uses the decimal comma for numbers and the dd.MM.yyyy form for dates.
        QTest::newRow("integer") << "STOK_STOKNO" << "10" << 10.0;
        QTest::newRow("float") << "FIYAT" << "1234,5" << 1234.5;
        QTest::newRow("currency") << "KUR" << "2,5" << 2.5;
        QTest::newRow("date") << "TARIH" << "31.01.2026" << -1.0;
    }

    void conversions()
    {
        QFETCH(QString, field);
        QFETCH(QString, asString);
        QFETCH(double, asFloat);
        TClientDataSet ds;
        ds.LoadFromTable(stockTable());
        TField *f = ds.FieldByName(field);
        QCOMPARE(f->AsString(), asString);
        if (asFloat < 0)
            QVERIFY_THROWS_EXCEPTION(platform::ConvertError, f->AsFloat());
        else
            QCOMPARE(f->AsFloat(), asFloat);
    }

    void textToNumberFailsNamingTheField()
    {
        TClientDataSet ds;
        ds.LoadFromTable(stockTable());
        try {
            // ADI holds "Fren Balatası", which is not a number, so AsInteger raises ConvertError
            // whose message names the field.
            ds.FieldByName("ADI")->AsInteger();
            QFAIL("no exception");
        } catch (const platform::ConvertError &e) {
            QVERIFY2(e.Message().contains(u"ADI"), qPrintable(e.Message()));
        }
    }

    void dateTimesKeepTheirWallClock()
    {
        TClientDataSet ds;
        const QDateTime when(QDate(2026, 3, 29), QTime(2, 30, 15, 250)); // a DST gap in many zones
        ds.LoadFromTable(makeTable({{"SAAT", ColumnType::DateTime}}, {{when}}));
        QCOMPARE(ds.FieldByName("SAAT")->AsDateTime().date(), when.date());
        // The minute stays 30 even where that wall-clock time does not exist in the local zone.
        QCOMPARE(ds.FieldByName("SAAT")->AsDateTime().time().minute(), 30);
        const wire::Table back = ds.ToTable();
        QCOMPARE(back.rowCount(), 1);
        // Two conversions of the same row give the same raw integers.
        QCOMPARE(back.columnData(0).ints, ds.ToTable().columnData(0).ints);
        ds.Edit();
        // A DateTime field also accepts ISO text without a zone.
        ds.FieldByName("SAAT")->SetAsString("2026-01-02T03:04:05");
        ds.Post();
        QCOMPARE(ds.FieldByName("SAAT")->AsDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    }
};

KORVEL_TEST_MAIN(TestClientDataSet)
#include "tst_clientdataset.moc"
