/*
 * Checks the generated wire records: their defaults, Kopyala copies, JSON round trips in value and
 * byte form, field names and written order, numbering of nested records, null handling, rejection
 * of malformed input and tolerance of unknown fields. The helpers walk a record's fields() list
 * and use each FieldRef's kind to cast its untyped value pointer. That lets the same fill and
 * compare code serve every record type. Table-driven tests take a Factory from each data row and
 * call it whenever they need a fresh record.
 */
#include "baglantiu.h"
#include "codec.h"
#include "decodefailure.h"
#include "mobilstokunit.h"
#include "testmain.h"

#include <QRegularExpression>

#include <cstring>

#include <functional>
#include <limits>
#include <memory>

using wire::FieldKind;
using wire::FieldRef;
using wire::Record;

namespace {

using Factory = std::function<std::unique_ptr<Record>()>;

} // namespace
// Q_DECLARE_METATYPE has to appear at global scope, hence the anonymous namespace is closed around
// it and reopened. Registering the type lets a Factory be a QTest data column.
Q_DECLARE_METATYPE(Factory)
namespace {

// Returns a callable that makes a default T behind a Record pointer, so one data row can create as
// many fresh records as a test needs.
template <class T>
Factory factory()
{
    return [] { return std::unique_ptr<Record>(std::make_unique<T>()); };
}

// Fills every scalar field with a value that depends on `seed`: Turkish text with
// characters JSON must escape, the ends of the 32-bit range, awkward doubles.
void fill(Record &r, int seed)
{
    static const QString texts[] = {QStringLiteral("ĞÜŞİÖÇ ğüşıöç \"tırnak\" \\ /\n\t€ 𝄞"),
                                    QStringLiteral("YAĞ FİLTRESİ"), QString()};
    static const qint32 ints[] = {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), -1, 0};
    static const double reals[] = {-1.7976931348623157e308, 4.9406564584124654e-324, 0.1, -1234567.891};
    // The counter starts at seed and rises once per field, so neighbouring fields and different
    // seeds pick different table entries. Appending the number keeps every string non-empty, even
    // when the empty entry is chosen.
    int i = seed;
    for (const FieldRef &f : r.fields()) {
        ++i;
        switch (f.kind) {
        case FieldKind::String:
            *static_cast<QString *>(f.value) = texts[i % 3] + QString::number(i);
            break;
        case FieldKind::Integer:
            *static_cast<qint32 *>(f.value) = ints[i % 4];
            break;
        case FieldKind::Double:
            *static_cast<double *>(f.value) = reals[i % 4];
            break;
        case FieldKind::Boolean:
            *static_cast<bool *>(f.value) = i % 2;
            break;
        // Each list field gets three nested records filled with seed, seed+1 and seed+2,
        // recursively by the same rules.
        case FieldKind::RecordArray: {
            auto *items = static_cast<wire::RecordArrayAccess *>(f.value);
            for (int k = 0; k < 3; ++k)
                fill(items->append(), seed + k);
            break;
        }
        }
    }
}

// Field-by-field equality through the field lists (doubles compared bit for bit).
bool sameFields(const Record &a, const Record &b, QString *where)
{
    // Both records are of the same type in these tests, so fields line up by index. A size
    // mismatch returns false without setting where.
    const QList<FieldRef> fa = a.fields(), fb = b.fields();
    if (fa.size() != fb.size())
        return false;
    for (qsizetype i = 0; i < fa.size(); ++i) {
        bool same = true;
        switch (fa[i].kind) {
        case FieldKind::String:
            same = *static_cast<QString *>(fa[i].value) == *static_cast<QString *>(fb[i].value);
            break;
        case FieldKind::Integer:
            same = *static_cast<qint32 *>(fa[i].value) == *static_cast<qint32 *>(fb[i].value);
            break;
        case FieldKind::Double:
            // memcmp tells -0.0 from 0.0, which == would treat as equal.
            same = std::memcmp(fa[i].value, fb[i].value, sizeof(double)) == 0;
            break;
        case FieldKind::Boolean:
            same = *static_cast<bool *>(fa[i].value) == *static_cast<bool *>(fb[i].value);
            break;
        case FieldKind::RecordArray: {
            auto *x = static_cast<wire::RecordArrayAccess *>(fa[i].value);
            auto *y = static_cast<wire::RecordArrayAccess *>(fb[i].value);
            same = x->count() == y->count();
            for (int k = 0; same && k < x->count(); ++k)
                same = sameFields(x->at(k), y->at(k), where);
            break;
        }
        }
        if (!same) {
            *where = QString::fromLatin1(fa[i].name);
            return false;
        }
    }
    return true;
}

QStringList fieldNamesInJson(const QByteArray &json)
{
    // Keys directly inside "fields" of the outer record, in the order written.
    const int start = json.indexOf("\"fields\":{") + 10;
    QStringList names;
    static const QRegularExpression key(QStringLiteral("\"(F\\w+)\":"));
    auto it = key.globalMatch(QString::fromUtf8(json.mid(start)));
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

// Expected written order of TSonucBilgisi's fields, which is not alphabetical. It is used by the
// order test.
const QStringList sonucBilgisiFields = {
    "FBILGISAYARID", "FSaticiMail", "FSirano", "FCariAdi", "FSIFRE", "FSaticiNo", "FCARINO",
    "FAKTIF", "FKullanicimail", "FADI", "FSaticiTelefon", "Fcarikod", "FVarmi", "FSaticiAdi",
    "FBilgiSayarAdi", "FDisip", "FIcip", "FBilgisayarKullanici", "FMusteriTipi", "FVersion"};

} // namespace

class RecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newRecordDefaults();
    void kopyalaMakesIndependentCopy();
    void roundTrip_data();
    void roundTrip();
    void fieldNamesAndOrder_data();
    void fieldNamesAndOrder();
    void nestedRecordsNumberedInWriteOrder();
    void nullRecord();
    void rejectsMalformed_data();
    void rejectsMalformed();
    void ignoresUnknownExtraFields();
};

void RecordsTest::newRecordDefaults()
{
    // MusteriTipi and Version start at 1, and the loop skips them. Any field kind other than
    // string, integer or boolean fails the test.
    const TSonucBilgisi s;
    QCOMPARE(s.MusteriTipi(), 1);
    QCOMPARE(s.Version(), 1);
    // Everything else starts empty, zero or false.
    for (const FieldRef &f : s.fields()) {
        const QByteArray name(f.name);
        if (name == "FMusteriTipi" || name == "FVersion")
            continue;
        switch (f.kind) {
        case FieldKind::String: QVERIFY2(static_cast<QString *>(f.value)->isEmpty(), f.name); break;
        case FieldKind::Integer: QVERIFY2(*static_cast<qint32 *>(f.value) == 0, f.name); break;
        case FieldKind::Boolean: QVERIFY2(!*static_cast<bool *>(f.value), f.name); break;
        default: QFAIL(f.name);
        }
    }
    QCOMPARE(TTusSonuclari().Goruldu(), 0);
    QCOMPARE(TMobilCariBilgisi().TLBAKIYE(), 0.0);
    QCOMPARE(TAcilisEkran().SiraNo(), 0);
    QVERIFY(TAcilisEkranlariki().Ekranlar().isEmpty());
}

void RecordsTest::kopyalaMakesIndependentCopy()
{
    TSonucBilgisi source;
    fill(source, 0);
    // A distinct CARINO makes the later independence check mean something, whatever fill wrote.
    source.SetCARINO(4711);
    TSonucBilgisi copy;
    copy.Kopyala(source);
    QString where;
    QVERIFY2(sameFields(source, copy, &where), qPrintable(where));

    // Changing the copy must leave the source untouched, so Kopyala must not leave the two records
    // sharing values.
    copy.SetCARINO(99);
    copy.SetCariAdi(QStringLiteral("BAŞKA CARİ"));
    QCOMPARE(source.CARINO(), 4711);
    QVERIFY(source.CariAdi() != copy.CariAdi());

    // The other records with Kopyala copy every field as well.
    TMobilCariBilgisi card, cardCopy;
    fill(card, 3);
    cardCopy.Kopyala(card);
    QVERIFY2(sameFields(card, cardCopy, &where), qPrintable(where));
    TSiparisDipAyrinti footer, footerCopy;
    fill(footer, 5);
    footerCopy.Kopyala(footer);
    QVERIFY2(sameFields(footer, footerCopy, &where), qPrintable(where));
    TTusSonuclari counts, countsCopy;
    fill(counts, 1);
    countsCopy.Kopyala(counts);
    QVERIFY2(sameFields(counts, countsCopy, &where), qPrintable(where));

    // A copied opening-screen list has its own elements and its own field access.
    TAcilisEkranlariki screens;
    fill(screens, 2);
    // The list record is copied with its copy constructor. Clearing the copy's list through its
    // own fields() must leave the source's three elements in place.
    TAcilisEkranlariki screensCopy(screens);
    QVERIFY2(sameFields(screens, screensCopy, &where), qPrintable(where));
    static_cast<wire::RecordArrayAccess *>(screensCopy.fields().first().value)->clear();
    QCOMPARE(screens.Ekranlar().size(), 3);
}

void RecordsTest::roundTrip_data()
{
    QTest::addColumn<Factory>("make");
    QTest::newRow("TSonucBilgisi") << factory<TSonucBilgisi>();
    QTest::newRow("TSiparisDipAyrinti") << factory<TSiparisDipAyrinti>();
    QTest::newRow("TTusSonuclari") << factory<TTusSonuclari>();
    QTest::newRow("TMobilCariBilgisi") << factory<TMobilCariBilgisi>();
    QTest::newRow("TAcilisEkran") << factory<TAcilisEkran>();
    QTest::newRow("TAcilisEkranlariki") << factory<TAcilisEkranlariki>();
}

void RecordsTest::roundTrip()
{
    QFETCH(Factory, make);
    // Four seeds shift which entry of fill's tables each field receives.
    for (int seed = 0; seed < 4; ++seed) {
        const std::unique_ptr<Record> source = make();
        fill(*source, seed);
        QString where;

        const std::unique_ptr<Record> viaValue = make();
        // Round trip through an in-memory QJsonValue.
        wire::recordFromJson(wire::recordToJson(source.get()), *viaValue);
        QVERIFY2(sameFields(*source, *viaValue, &where), qPrintable(where));

        // The ordered text form, as it goes over the wire.
        const std::unique_ptr<Record> viaBytes = make();
        wire::recordFromJson(wire::valueFromJsonBytes(wire::recordToJsonBytes(source.get())), *viaBytes);
        QVERIFY2(sameFields(*source, *viaBytes, &where), qPrintable(where));
    }
}

void RecordsTest::fieldNamesAndOrder_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("names");

    // Each row gives the qualified type name and the field names in the order recordToJsonBytes
    // writes them.
    QTest::newRow("TSonucBilgisi") << factory<TSonucBilgisi>() << "baglantiu.TSonucBilgisi" << sonucBilgisiFields;
    QTest::newRow("TSiparisDipAyrinti")
        << factory<TSiparisDipAyrinti>() << "baglantiu.TSiparisDipAyrinti"
        << QStringList{"FSizinMesaj", "FDurumu", "FVeren", "FKargo", "FBizimMesaj", "FTeslimCinsi", "FKargoCinsi",
                       "FSaticiNotu"};
    QTest::newRow("TTusSonuclari") << factory<TTusSonuclari>() << "baglantiu.TTusSonuclari"
                                   << QStringList{"FAlindi", "FOnaylandi", "FParcaliHazirlandi", "FSevkEdildi",
                                                  "FHazirlandi", "FGoruldu"};
    QTest::newRow("TMobilCariBilgisi")
        << factory<TMobilCariBilgisi>() << "mobilstokunit.TMobilCariBilgisi"
        << QStringList{"FBILGISAYARID", "FSEHIR", "FFAX1", "FSATICIMAIL", "FSATICIADI", "FCARIADI",
                       "FEMAIL", "FVERGIDAIRESI", "FYETKILI", "FAltGrup", "FTEL2", "FSIFRE",
                       "FGSM", "FTEL1", "FADRES2", "FTLBORC", "FTLALACAK", "FADRES1",
                       "FULKE", "FAnaGrup", "FCARINO", "FTLBAKIYE", "FVERGINO", "FMAIL",
                       "FOzelKod", "FKULLANICIADI", "FSATICITELEFON", "FCARIKOD", "FFAX2", "FILCE"};
    QTest::newRow("TAcilisEkran") << factory<TAcilisEkran>() << "mobilstokunit.TAcilisEkran"
                                  << QStringList{"FSiraNo", "FResim", "FBaslik", "FArama"};
    QTest::newRow("TAcilisEkranlariki") << factory<TAcilisEkranlariki>() << "mobilstokunit.TAcilisEkranlariki"
                                        << QStringList{"FEkranlar"};
}

void RecordsTest::fieldNamesAndOrder()
{
    QFETCH(Factory, make);
    QFETCH(QString, type);
    QFETCH(QStringList, names);

    const std::unique_ptr<Record> r = make();
    QCOMPARE(r->typeName(), type);
    const QByteArray json = wire::recordToJsonBytes(r.get());
    // The byte form must open with type, then id 1 for the outer record, then the fields object.
    QVERIFY2(json.startsWith(QByteArray("{\"type\":\"" + type.toLatin1() + "\",\"id\":1,\"fields\":{")), json.constData());
    QCOMPARE(fieldNamesInJson(json), names);
    // The object form carries the same names (QJsonObject keeps them sorted).
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(wire::recordToJson(r.get()).toObject().value(QLatin1String("fields")).toObject().keys(), sorted);
}

void RecordsTest::nestedRecordsNumberedInWriteOrder()
{
    TAcilisEkranlariki screens;
    TAcilisEkran a, b;
    a.SetBaslik(QStringLiteral("Kampanya"));
    b.SetSiraNo(2);
    screens.SetEkranlar({a, b});
    const QJsonObject json = wire::recordToJson(&screens).toObject();
    // Ids follow write order: the outer record takes 1, and the list elements take 2 and 3.
    QCOMPARE(json.value(QLatin1String("id")).toInt(), 1);
    const QJsonArray list = json.value(QLatin1String("fields")).toObject().value(QLatin1String("FEkranlar")).toArray();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).toObject().value(QLatin1String("id")).toInt(), 2);
    QCOMPARE(list.at(1).toObject().value(QLatin1String("id")).toInt(), 3);
    // In the byte form each nested element also opens with type, then id.
    QVERIFY(wire::recordToJsonBytes(&screens).contains("\"FEkranlar\":[{\"type\":\"mobilstokunit.TAcilisEkran\",\"id\":2,"));
}

void RecordsTest::nullRecord()
{
    QVERIFY(wire::recordToJson(nullptr).isNull());
    QCOMPARE(wire::recordToJsonBytes(nullptr), QByteArray("null"));
    // A JSON null decodes to an empty result rather than an error, both from a value and from the
    // bytes "null".
    QVERIFY(!wire::decodeRecord<TSonucBilgisi>(QJsonValue(QJsonValue::Null)));
    QVERIFY(!wire::decodeRecord<TSonucBilgisi>(wire::valueFromJsonBytes("null")));
    // Anything but null must be a whole record.
    QVERIFY_THROWS_EXCEPTION(wire::DecodeError, wire::decodeRecord<TSonucBilgisi>(QJsonValue(0)));
}

void RecordsTest::rejectsMalformed_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");

    // A good TSonucBilgisi with one field replaced by %1 (the whole "FCARINO":... pair).
    TSonucBilgisi good;
    const QByteArray base = wire::recordToJsonBytes(&good);
    // Replaces the whole FCARINO pair. Renaming it to FCARINOX both removes the field and adds an
    // unknown key.
    auto with = [&](const QByteArray &carino) {
        QByteArray j = base;
        return j.replace("\"FCARINO\":0", carino);
    };

    // Each row pairs bad JSON with a fragment that the failure message must contain. The fragments
    // match the decoder's wording as written, so they change whenever it does.
    QTest::newRow("array") << QByteArray("[1]") << "kayıt nesnesi bekleniyordu, dizi geldi";
    QTest::newRow("other type") << QByteArray(base).replace("baglantiu.TSonucBilgisi", "baglantiu.TTusSonuclari")
                                << "'baglantiu.TSonucBilgisi' türü bekleniyordu, 'baglantiu.TTusSonuclari' geldi";
    QTest::newRow("no type") << QByteArray(base).replace("\"type\"", "\"tip\"") << "'type' metni eksik";
    QTest::newRow("no fields") << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1})") << "'fields' nesnesi eksik";
    QTest::newRow("missing field") << with("\"FCARINOX\":0") << "FCARINO: alan eksik";
    QTest::newRow("string for integer") << with("\"FCARINO\":\"12\"") << "FCARINO: tamsayı bekleniyordu, metin geldi";
    QTest::newRow("fraction") << with("\"FCARINO\":1.5") << "FCARINO: tamsayı bekleniyordu, kesirli sayı geldi";
    // 2147483648 is one past the qint32 maximum and -2147483649 one below the minimum. 1e300 must
    // be reported as out of range, not clamped.
    QTest::newRow("above 32 bit") << with("\"FCARINO\":2147483648") << "FCARINO: sayı 32 bit tamsayı aralığının dışında";
    QTest::newRow("below 32 bit") << with("\"FCARINO\":-2147483649") << "FCARINO: sayı 32 bit";
    QTest::newRow("huge") << with("\"FCARINO\":1e300") << "FCARINO: sayı 32 bit";
    QTest::newRow("null field") << with("\"FCARINO\":null") << "FCARINO: tamsayı bekleniyordu, null geldi";
    QTest::newRow("number for string") << QByteArray(base).replace("\"FADI\":\"\"", "\"FADI\":5")
                                       << "FADI: metin bekleniyordu, sayı geldi";
    QTest::newRow("number for boolean") << QByteArray(base).replace("\"FVarmi\":false", "\"FVarmi\":0")
                                        << "FVarmi: true ya da false bekleniyordu";
    // These two rows carry the TAcilisEkranlariki type name, which rejectsMalformed searches for
    // to choose the target record.
    QTest::newRow("element of wrong type")
        << QByteArray(R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":[)"
                      R"({"type":"baglantiu.TTusSonuclari","id":2,"fields":{}}]}})")
        << "FEkranlar[0]: 'mobilstokunit.TAcilisEkran' türü bekleniyordu";
    QTest::newRow("element list not array")
        << QByteArray(R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":{}}})")
        << "FEkranlar: kayıt dizisi bekleniyordu, nesne geldi";
}

void RecordsTest::rejectsMalformed()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);

    // The target type is picked by searching the JSON text for the list type name.
    const bool listRecord = json.contains("TAcilisEkranlariki");
    std::unique_ptr<Record> target = listRecord ? factory<TAcilisEkranlariki>()() : factory<TSonucBilgisi>()();
    // Target and before get identical fills, so any change a failed decode leaves behind shows up
    // as a difference.
    fill(*target, 1);
    const std::unique_ptr<Record> before = listRecord ? factory<TAcilisEkranlariki>()() : factory<TSonucBilgisi>()();
    fill(*before, 1);

    // The failure text captured by decodeFailure must contain the row's fragment.
    const QString failure = decodeFailure([&] { wire::recordFromJson(wire::valueFromJsonBytes(json), *target); });
    QVERIFY2(failure.contains(message), qPrintable(failure));
    // Nothing of the bad value reached the target.
    QString where;
    QVERIFY2(sameFields(*before, *target, &where), qPrintable(where));
}

void RecordsTest::ignoresUnknownExtraFields()
{
    TTusSonuclari counts;
    counts.SetGoruldu(7);
    QByteArray json = wire::recordToJsonBytes(&counts);
    // Inserts an unknown key holding an array and a nested object before FAlindi. Decoding must
    // skip it and still read Goruldu as 7.
    json.replace("\"FAlindi\"", "\"FYeniAlan\":[1,{\"a\":null}],\"FAlindi\"");
    TTusSonuclari decoded;
    wire::recordFromJson(wire::valueFromJsonBytes(json), decoded);
    QCOMPARE(decoded.Goruldu(), 7);
}

KORVEL_TEST_MAIN(RecordsTest)
#include "tst_records.moc"
