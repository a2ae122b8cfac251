// The promotional pages' pure functions: picture text, announcement actions, the
// announcement rows, the caption texts and the column fit of the new-items view.
#include "clientdataset.h"
#include "exception.h"
#include "gridview.h"
#include "iceriksekmeleri.h"
#include "kolontanimi.h"
#include "mobilstokunit.h"
#include "table.h"
#include "testmain.h"

// Registers TDuyuruEylemi with Qt's meta-type system, so that duyuruEylemi_data can declare it as
// a column type and duyuruEylemi can QFETCH it.
Q_DECLARE_METATYPE(TDuyuruEylemi)

namespace {

// Builds one announcement from its picture text, title and search text; the announcement tests
// hand lists of these to DuyuruTablosu.
TAcilisEkran duyuru(const QString &resim, const QString &baslik, const QString &arama)
{
    TAcilisEkran e;
    e.SetResim(resim);
    e.SetBaslik(baslik);
    e.SetArama(arama);
    return e;
}

// Builds a counters table with the Int32 columns SEPET, YENI, KAMPANYA and DUYURU, followed by the
// Double column BAKIYE. Each list given becomes one row whose values fill columns 0 to 4 in that
// order, and any column past the list's length is not written.
wire::Table balon(std::initializer_list<QVariantList> rows)
{
    wire::Table t;
    for (const char *name : {"SEPET", "YENI", "KAMPANYA", "DUYURU"})
        t.addColumn({QString::fromLatin1(name), wire::ColumnType::Int32, 0, true});
    t.addColumn({QStringLiteral("BAKIYE"), wire::ColumnType::Double, 0, true});
    for (const QVariantList &values : rows) {
        // An empty initializer list leaves a table that has its five columns but zero rows, which
        // balonWithoutRowsWritesNothing relies on.
        const int r = t.appendRow();
        for (int c = 0; c < values.size(); ++c)
            t.setValue(r, c, values.at(c));
    }
    return t;
}

// A few new items, enough for best fit to have something to measure.
wire::Table yeniStoklar()
{
    wire::Table t;
    const char *names[] = {"BARKOD", "ADI",         "FINISHKOD", "BIRIM",       "MARKA",    "MODEL",
                           "K",      "LISTEFIYAT1", "KAMPFIYAT", "INDIRIMYAZI", "NETFIYAT", "KDVDAHIL"};
    for (const char *n : names) {
        // The type is chosen by name, and the K test comes first: K is Int32, any name containing
        // FIYAT and the name KDVDAHIL are Double, and everything else is String. For example,
        // LISTEFIYAT1 is Double and BARKOD is String.
        const bool number = QByteArray(n).contains("FIYAT") || QByteArray(n) == "KDVDAHIL";
        t.addColumn({QString::fromLatin1(n),
                     QByteArray(n) == "K" ? wire::ColumnType::Int32
                                          : (number ? wire::ColumnType::Double : wire::ColumnType::String),
                     60, true});
    }
    // The values are listed in the same order as names. One row has a long name and filled prices,
    // and the other has short, empty or zero values, so best fit sees texts of different lengths
    // in the columns.
    const QVariantList rows[] = {
        {"8691234500011", "YAĞ FİLTRESİ UZUN AÇIKLAMALI BİR KALEM", "YF-100", "ADET", "VARNA", "KORSA 1.6", 1, 120.5,
         99.9, "%10", 89.91, 107.89},
        {"8691234500028", "HAVA FİLTRESİ", "HF-2", "AD", "TEMBO", "LIRA", 0, 45.0, 0.0, "", 45.0, 54.0},
    };
    for (const QVariantList &values : rows) {
        const int r = t.appendRow();
        for (int c = 0; c < values.size(); ++c)
            t.setValue(r, c, values.at(c));
    }
    return t;
}

} // namespace

class TestIcerikSekmeleri : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hexCoz_data();
    void hexCoz();
    void hexCozRefusesNonHexDigits_data();
    void hexCozRefusesNonHexDigits();
    void duyuruEylemi_data();
    void duyuruEylemi();
    void announcementRowsAreRebuiltAndKeepTheirActions();
    void nullAnnouncementListIsEmpty();
    void balonCaptions_data();
    void balonCaptions();
    void balonWithoutRowsWritesNothing();
    void balonRefusesShortReader();
    void columnFit_data();
    void columnFit();
};

void TestIcerikSekmeleri::hexCoz_data()
{
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QByteArray>("bytes");
    // Upper-case, lower-case and mixed-case digits all decode to the same bytes that
    // QByteArray::fromHex gives.
    QTest::newRow("png signature") << "89504E47" << QByteArray::fromHex("89504E47");
    QTest::newRow("lower case") << "0a" << QByteArray("\x0a", 1);
    QTest::newRow("mixed case") << "fFaB" << QByteArray::fromHex("FFAB");
    QTest::newRow("empty") << "" << QByteArray();
    // A last single digit is a number of its own: "ABC" is AB then 0C, not AB C0.
    QTest::newRow("odd length") << "ABC" << QByteArray::fromHex("AB0C");
    QTest::newRow("single digit") << "7" << QByteArray("\x07", 1);
    // Zero bytes are real data here: "0000" must give two bytes, not an empty array.
    QTest::newRow("zero bytes kept") << "0000" << QByteArray(2, '\0');
}

void TestIcerikSekmeleri::hexCoz()
{
    QFETCH(QString, metin);
    QFETCH(QByteArray, bytes);
    QCOMPARE(HexCoz(metin), bytes);
}

void TestIcerikSekmeleri::hexCozRefusesNonHexDigits_data()
{
    QTest::addColumn<QString>("metin");
    // Every row holds at least one character outside 0-9, A-F and a-f, in the middle, at the odd
    // last digit, or at the front.
    QTest::newRow("letter beyond F") << "89G0";
    QTest::newRow("blank between pairs") << "89 50";
    QTest::newRow("bad last single digit") << "ABz";
    QTest::newRow("sign") << "+A";
    // A full-width digit is a Unicode digit but not a hexadecimal one, so it must be refused like
    // the rest.
    QTest::newRow("full-width digit") << QStringLiteral("０1");
}

void TestIcerikSekmeleri::hexCozRefusesNonHexDigits()
{
    QFETCH(QString, metin);
    // The call must throw platform::ConvertError rather than return the bytes decoded before the
    // bad character.
    QVERIFY_THROWS_EXCEPTION(platform::ConvertError, HexCoz(metin));
}

void TestIcerikSekmeleri::duyuruEylemi_data()
{
    QTest::addColumn<QString>("arama");
    QTest::addColumn<TDuyuruEylemi>("eylem");
    // Empty or blank-only text means no action. Any other text that is not exactly a keyword
    // becomes a search.
    QTest::newRow("empty") << "" << TDuyuruEylemi::Hicbiri;
    QTest::newRow("blanks only") << "   " << TDuyuruEylemi::Hicbiri;
    QTest::newRow("campaign keyword") << "#KAMPANYA#" << TDuyuruEylemi::Kampanyali;
    // The new-items keyword matches only with the dotted capital İ; the dotless spelling is
    // checked below to fall through to search text.
    QTest::newRow("new-items keyword, dotted capital I") << QStringLiteral("#YENİ#") << TDuyuruEylemi::Yeniler;
    // A keyword counts only when it is the whole string, so a blank on either side makes it plain
    // search text.
    QTest::newRow("keyword after a blank is text") << " #KAMPANYA#" << TDuyuruEylemi::Arama;
    QTest::newRow("keyword before a blank is text") << "#KAMPANYA# " << TDuyuruEylemi::Arama;
    QTest::newRow("lower-case keyword is text") << "#yeni#" << TDuyuruEylemi::Arama;
    QTest::newRow("dotless capital I is text") << "#YENI#" << TDuyuruEylemi::Arama;
    QTest::newRow("search text") << QStringLiteral("YAĞ FİLTRESİ") << TDuyuruEylemi::Arama;
}

void TestIcerikSekmeleri::duyuruEylemi()
{
    QFETCH(QString, arama);
    QFETCH(TDuyuruEylemi, eylem);
    QCOMPARE(DuyuruEylemi(arama), eylem);
}

void TestIcerikSekmeleri::announcementRowsAreRebuiltAndKeepTheirActions()
{
    TGridView view;
    // The columns looked up below carry the view's object name as their prefix, so the name is set
    // before DuyuruGorunumuKur builds them.
    view.setObjectName(QStringLiteral("cxGridduyuruBandedDuyuru"));
    DuyuruGorunumuKur(view);
    QVERIFY(view.ColumnByName(QStringLiteral("cxGridduyuruBandedDuyuruduyuru")));
    // The title column cannot be offered for customization and the search column is hidden; the
    // search text stays readable through DuyuruArama.
    QVERIFY(!view.ColumnByName(QStringLiteral("cxGridduyuruBandedDuyurubaslik"))->VisibleForCustomization());
    QVERIFY(!view.ColumnByName(QStringLiteral("cxGridduyuruBandedDuyuruarama"))->Visible());

    TAcilisEkranlariki liste;
    // Three rows: lower-case hex picture text, no picture, and text that is not hexadecimal. Each
    // row carries a different action.
    liste.SetEkranlar({duyuru(QStringLiteral("89504e47"), QStringLiteral("Birinci"), QStringLiteral("#KAMPANYA#")),
                       duyuru(QString(), QStringLiteral("Resimsiz"), QStringLiteral("FREN BALATASI")),
                       duyuru(QStringLiteral("89ZZ"), QStringLiteral("Bozuk"), QStringLiteral("#YENİ#"))});
    TClientDataSet duyurular;
    // DuyuruTablosu turns the list into a wire table, the dataset loads it, and DuyurulariGoster
    // copies the dataset's rows into the view.
    duyurular.LoadFromTable(DuyuruTablosu(&liste));
    DuyurulariGoster(view, duyurular);

    QCOMPARE(view.RowCount(), 3);
    TGridColumn *resim = view.Columns(0);
    QCOMPARE(view.Value(0, resim).toByteArray(), QByteArray::fromHex("89504E47"));
    // No picture, and a picture text that is not hexadecimal: the row and its action stay.
    QVERIFY(view.Value(1, resim).toByteArray().isEmpty());
    // HexCoz on its own throws for text such as "89ZZ", yet this load still finishes, leaving that
    // one row with an empty picture.
    QVERIFY(view.Value(2, resim).toByteArray().isEmpty());
    QCOMPARE(DuyuruArama(view, 0), QStringLiteral("#KAMPANYA#"));
    QCOMPARE(DuyuruArama(view, 1), QStringLiteral("FREN BALATASI"));
    QCOMPARE(DuyuruArama(view, 2), QStringLiteral("#YENİ#"));
    QCOMPARE(view.Value(1, view.Columns(1)).toString(), QStringLiteral("Resimsiz"));
    // Asking for a row past the end gives an empty string instead of failing.
    QCOMPARE(DuyuruArama(view, 3), QString());

    // A second load replaces the rows instead of adding to them.
    liste.SetEkranlar({duyuru(QStringLiteral("0a"), QStringLiteral("Tek"), QStringLiteral(" ARA "))});
    duyurular.LoadFromTable(DuyuruTablosu(&liste));
    DuyurulariGoster(view, duyurular);
    QCOMPARE(view.RowCount(), 1);
    // The column pointer taken before the reload still reads the new row, so the reload replaces
    // rows and keeps the view's columns.
    QCOMPARE(view.Value(0, resim).toByteArray(), QByteArray("\x0a", 1));
    QCOMPARE(DuyuruArama(view, 0), QStringLiteral(" ARA "));
}

void TestIcerikSekmeleri::nullAnnouncementListIsEmpty()
{
    TGridView view;
    DuyuruGorunumuKur(view);
    TAcilisEkranlariki liste;
    liste.SetEkranlar({duyuru(QString(), QStringLiteral("Eski"), QStringLiteral("X"))});
    TClientDataSet duyurular;
    duyurular.LoadFromTable(DuyuruTablosu(&liste));
    DuyurulariGoster(view, duyurular);
    QCOMPARE(view.RowCount(), 1);

    // A null list gives a table with zero rows, and loading it clears the single row shown before.
    const wire::Table bos = DuyuruTablosu(nullptr);
    QCOMPARE(bos.rowCount(), 0);
    duyurular.LoadFromTable(bos);
    DuyurulariGoster(view, duyurular);
    QCOMPARE(view.RowCount(), 0);
}

void TestIcerikSekmeleri::balonCaptions_data()
{
    QTest::addColumn<double>("bakiye");
    QTest::addColumn<QString>("bakiyeler");
    // Balance formatting: a decimal comma, no thousands grouping, no decimals for whole numbers,
    // and a leading minus sign.
    QTest::newRow("whole number") << 4.0 << "4=Bakiyeler";
    QTest::newRow("decimal comma") << 2.5 << "2,5=Bakiyeler";
    QTest::newRow("no grouping") << 1234567.25 << "1234567,25=Bakiyeler";
    QTest::newRow("negative") << -12.75 << "-12,75=Bakiyeler";
    // In double arithmetic 0.1 + 0.2 is 0.30000000000000004, and it must still print as "0,3".
    QTest::newRow("binary noise dropped") << 0.1 + 0.2 << "0,3=Bakiyeler";
    QTest::newRow("zero") << 0.0 << "0=Bakiyeler";
}

void TestIcerikSekmeleri::balonCaptions()
{
    QFETCH(double, bakiye);
    QFETCH(QString, bakiyeler);
    // One counters row of 3, 12, 0 and 1250 plus the balance. Each caption is the number, "=",
    // then the page title, and 1250 is printed without grouping.
    const QList<TBalonBasliklari> satirlar = BalonSatirlari(balon({{3, 12, 0, 1250, bakiye}}));
    QCOMPARE(satirlar.size(), 1);
    QCOMPARE(satirlar[0].Sepet, QStringLiteral("3=Sepet"));
    QCOMPARE(satirlar[0].YeniStoklar, QStringLiteral("12=Yeni Stoklar"));
    QCOMPARE(satirlar[0].Kampanyali, QStringLiteral("0=Kampanyalı"));
    QCOMPARE(satirlar[0].Duyurular, QStringLiteral("1250=Duyurular"));
    QCOMPARE(satirlar[0].Bakiyeler, bakiyeler);
}

void TestIcerikSekmeleri::balonWithoutRowsWritesNothing()
{
    // With no rows the result is an empty list, not one entry with empty captions.
    QVERIFY(BalonSatirlari(balon({})).isEmpty());
}

void TestIcerikSekmeleri::balonRefusesShortReader()
{
    // The table has only SEPET and lacks the four columns after it that balon() supplies, so
    // reading a row must throw platform::Exception.
    wire::Table t;
    t.addColumn({QStringLiteral("SEPET"), wire::ColumnType::Int32, 0, true});
    t.setInt(t.appendRow(), 0, 5);
    QVERIFY_THROWS_EXCEPTION(platform::Exception, BalonSatirlari(t));
}

void TestIcerikSekmeleri::columnFit_data()
{
    QTest::addColumn<int>("ekran");
    QTest::addColumn<bool>("agirlikli");
    // The switch from best fit to weights lies between these two screen widths: 1152 px keeps best
    // fit and 1153 px uses the weights.
    QTest::newRow("1152 px: best fit") << 1152 << false;
    QTest::newRow("1153 px: weights") << 1153 << true;
}

void TestIcerikSekmeleri::columnFit()
{
    QFETCH(int, ekran);
    QFETCH(bool, agirlikli);
    TClientDataSet veri;
    veri.LoadFromTable(yeniStoklar());
    TDataSource source(&veri);
    // The new-items view as a kind-4 user sees it: K and KAMPFIYAT hidden leave weights of 20.
    auto setUp = [&source](TGridView &v) {
        YeniStokGorunumuKur(v);
        v.SetDataSource(&source);
        v.ColumnByFieldName(QStringLiteral("K"))->Hide();
        v.ColumnByFieldName(QStringLiteral("KAMPFIYAT"))->Hide();
        v.resize(1030, 400);
    };
    TGridView view;
    setUp(view);
    int sum = 0;
    for (const TGridColumn *c : view.VisibleColumns())
        sum += c->Tag();
    // The visible Tag weights sum to 20, which at 50 px per unit is 1000 px.
    QCOMPARE(sum, 20);

    kolon::KolonlariYay(view, ekran, 1030);
    if (agirlikli) {
        for (const TGridColumn *c : view.VisibleColumns())
            QCOMPARE(c->Width(), c->Tag() * 50);
        return;
    }
    TGridView bestFit;
    setUp(bestFit);
    bestFit.ApplyBestFit();
    bool weighted = true;
    for (int i = 0; i < view.ColumnCount(); ++i) {
        // Every column, hidden or shown, must have exactly the width best fit gives it.
        QCOMPARE(view.Columns(i)->Width(), bestFit.Columns(i)->Width());
        if (view.Columns(i)->Visible() && view.Columns(i)->Width() != view.Columns(i)->Tag() * 50)
            weighted = false;
    }
    // At least one visible column must differ from its weighted width, so the best-fit result
    // cannot pass by matching the weights by chance.
    QVERIFY(!weighted);
}

KORVEL_TEST_MAIN(TestIcerikSekmeleri)
#include "tst_iceriksekmeleri.moc"
