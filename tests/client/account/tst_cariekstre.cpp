// The statement's rules without a window: the running balance with its side marker, and
// which window a movement's type name opens.
#include "cariekstre.h"
#include "exception.h"
#include "table.h"
#include "testmain.h"

#include <QTest>
#include <optional>

namespace {

using Tutar = std::optional<double>; // nullopt: a null cell

struct Satir {
    Tutar borc, alacak;
    double sunucuBakiyesi = 0;
};

// Builds a statement table with the seven statement columns, leaving out any named in eksik, and
// appends one row per Satir. Every row gets the same movement name and the marker "X", which is
// not one the balance pass writes, so a marker left unchanged fails the comparison.
wire::Table ekstre(const QList<Satir> &satirlar, const QStringList &eksik = {})
{
    using T = wire::ColumnType;
    wire::Table t;
    const QList<wire::ColumnInfo> kolonlar{
        {QStringLiteral("CARINO"), T::Int32},  {QStringLiteral("TURADI"), T::String, 50},
        {QStringLiteral("BORC"), T::Double},   {QStringLiteral("ALACAK"), T::Double},
        {QStringLiteral("BAKIYE"), T::Double}, {QStringLiteral("D"), T::String, 1},
        {QStringLiteral("IDNO"), T::Int32}};
    // Columns keep this fixed order, so dropping one named column leaves the others where they
    // were.
    for (const auto &k : kolonlar)
        if (!eksik.contains(k.name))
            t.addColumn(k);
    for (const Satir &s : satirlar) {
        const int r = t.appendRow();
        // Looks up the column by name and skips it when it was dropped, so the same row filling
        // serves the missing-column cases.
        const auto yaz = [&](const char *ad, const QVariant &v) {
            const int c = t.indexOf(QString::fromLatin1(ad));
            if (c >= 0)
                t.setValue(r, c, v);
        };
        yaz("TURADI", QStringLiteral("Satış Faturası"));
        // A nullopt becomes an invalid QVariant, which is the null cell the pass must count as 0.
        yaz("BORC", s.borc ? QVariant(*s.borc) : QVariant());
        yaz("ALACAK", s.alacak ? QVariant(*s.alacak) : QVariant());
        yaz("BAKIYE", s.sunucuBakiyesi);
        yaz("D", QStringLiteral("X"));
    }
    return t;
}

} // namespace

class TestCariEkstre : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bakiye_data();
    void bakiye();
    void eksikKolon_data();
    void eksikKolon();
    void evrakTuru_data();
    void evrakTuru();
};

// Each row lists the movements, the expected running balance per row and the expected marker per
// row. The balance is the previous one plus debit minus credit, marked "B" above zero, "A" below
// and a space at zero. For "both sides": 100 gives 100 "B", then minus 100 gives 0 " ", minus 50
// gives -50 "A", plus 20 gives -30 "A".
void TestCariEkstre::bakiye_data()
{
    QTest::addColumn<QList<Satir>>("satirlar");
    QTest::addColumn<QList<double>>("bakiyeler");
    QTest::addColumn<QStringList>("isaretler");
    QTest::newRow("both sides") << QList<Satir>{{100.0, 0.0}, {0.0, 100.0}, {0.0, 50.0}, {20.0, 0.0}}
                                << QList<double>{100, 0, -50, -30} << QStringList{"B", " ", "A", "A"};
    // Only the pass's own sum counts: 40 - 15 = 25, whatever the 999 sent.
    QTest::newRow("server balance ignored")
        << QList<Satir>{{40.0, 15.0, 999.0}} << QList<double>{25} << QStringList{"B"};
    // Float noise of a raw sum would leave 5.6e-17 and a "B" beside 0,00.
    QTest::newRow("cents settle to zero") << QList<Satir>{{0.10, 0.0}, {0.20, 0.0}, {0.0, 0.30}}
                                          << QList<double>{0.10, 0.30, 0} << QStringList{"B", "B", " "};
    // 70 with a null credit gives 70; a null debit with 90 credit gives 70 - 90 = -20.
    QTest::newRow("null counts as 0") << QList<Satir>{{70.0, std::nullopt}, {std::nullopt, 90.0}}
                                      << QList<double>{70, -20} << QStringList{"B", "A"};
    // An empty table must pass through the balance pass without an exception, and the loop below
    // checks nothing.
    QTest::newRow("no rows") << QList<Satir>{} << QList<double>{} << QStringList{};
}

void TestCariEkstre::bakiye()
{
    QFETCH(QList<Satir>, satirlar);
    QFETCH(QList<double>, bakiyeler);
    QFETCH(QStringList, isaretler);
    wire::Table t = ekstre(satirlar);
    EkstreBakiyeHesapla(t);
    // The row count is compared first, so a pass that adds or drops rows fails before the indices
    // below are used.
    QCOMPARE(t.rowCount(), bakiyeler.size());
    const int bakiye = t.indexOf(QStringLiteral("BAKIYE")), d = t.indexOf(QStringLiteral("D"));
    for (int r = 0; r < t.rowCount(); ++r) {
        QCOMPARE(t.realValue(r, bakiye), bakiyeler[r]);
        QCOMPARE(t.text(r, d), isaretler[r]);
    }
}

// Each of six columns is removed in turn; CARINO stays in every case.
void TestCariEkstre::eksikKolon_data()
{
    QTest::addColumn<QString>("kolon");
    for (const char *k : {"BORC", "ALACAK", "BAKIYE", "D", "TURADI", "IDNO"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

void TestCariEkstre::eksikKolon()
{
    QFETCH(QString, kolon);
    wire::Table t = ekstre({{10.0, 0.0}}, {kolon});
    // The pass must throw platform::Exception for each missing column, including TURADI and IDNO,
    // not only the amount columns.
    QVERIFY_THROWS_EXCEPTION(platform::Exception, EkstreBakiyeHesapla(t));
}

// By this data, exactly "Tahsilat" or "Tediye" gives 1 and a name with "Fatura" gives 2. Lower
// case, a leading space or a longer name gives 0. "Tahsilat Faturası" giving 2 shows the invoice
// match wins, and "satış faturası" giving 0 shows that match is case-sensitive.
void TestCariEkstre::evrakTuru_data()
{
    QTest::addColumn<QString>("ad");
    QTest::addColumn<int>("tur");
    for (const char *ad : {"Tahsilat", "Tediye"})
        QTest::newRow(ad) << QString::fromUtf8(ad) << 1;
    for (const char *ad : {"tahsilat", "Tahsilat Makbuzu", " Tediye", "satış faturası", "Devir Bakiyesi", ""})
        QTest::newRow(ad) << QString::fromUtf8(ad) << 0;
    for (const char *ad : {"Fatura", "Satış Faturası", "Fatura İadesi", "Tahsilat Faturası"})
        QTest::newRow(ad) << QString::fromUtf8(ad) << 2;
}

void TestCariEkstre::evrakTuru()
{
    QFETCH(QString, ad);
    QFETCH(int, tur);
    QCOMPARE(EvrakTuru(ad), tur);
}

KORVEL_TEST_MAIN(TestCariEkstre)
#include "tst_cariekstre.moc"
