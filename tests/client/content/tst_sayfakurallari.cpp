// The pages on their own, with a stand-in for the main window: an announcement whose page
// the window refuses, and role rules applied one after another (the real window applies
// one kind per run, so it cannot show a rule that sticks).
#include "clientdataset.h"
#include "duyurularsayfasi.h"
#include "gridview.h"
#include "kampanyalisayfasi.h"
#include "oturum.h"
#include "testmain.h"
#include "yenistoklarsayfasi.h"

#include <QStringList>
#include <memory>

namespace {

// Records what a page asks of the window and refuses every tab switch, as for a user
// whose role hides the page.
class RefusingWindow : public IAnaPencere {
public:
    TOturum &Oturum() override
    {
        if (!session)
            session = std::make_unique<TOturum>();
        return *session;
    }
    bool SekmeyeGec(const QString &name) override
    {
        calls << QStringLiteral("SekmeyeGec ") + name;
        return false;
    }
    void SekmeBasligiYaz(QWidget *, const QString &caption) override
    {
        calls << QStringLiteral("SekmeBasligiYaz ") + caption;
    }
    void SepetYenile() override { calls << QStringLiteral("SepetYenile"); }
    void StokAyrintisiAc(TGridView &, TClientDataSet &, TAyrintiListesi) override
    {
        calls << QStringLiteral("StokAyrintisiAc");
    }
    void Ara(const QString &text) override { calls << QStringLiteral("Ara ") + text; }
    void AramaKutusunaDon() override { calls << QStringLiteral("AramaKutusunaDon"); }
    QString ExcelDosyasiSor() override
    {
        calls << QStringLiteral("ExcelDosyasiSor");
        return {};
    }
    void HizliSiparisAc(const QString &) override { calls << QStringLiteral("HizliSiparisAc"); }
    void SiparisHareketleriGoster(int stokno) override { calls << QStringLiteral("SiparisHareketleri %1").arg(stokno); }
    void StokHareketleriAc(wire::Table &&) override { calls << QStringLiteral("StokHareketleri"); }
    void BakiyeSiparisleriGoster() override { calls << QStringLiteral("BakiyeSiparisleri"); }

    QStringList calls;

private:
    std::unique_ptr<TOturum> session;
};

using ColumnStates = QList<QPair<bool, bool>>; // (visible, offered) in view order

ColumnStates columnStates(const TGridView &v)
{
    ColumnStates states;
    for (int i = 0; i < v.ColumnCount(); ++i)
        states.append({v.Columns(i)->Visible(), v.Columns(i)->VisibleForCustomization()});
    return states;
}

bool shownAndOffered(const TGridView &v, const char *field, bool expected)
{
    const TGridColumn *c = v.ColumnByFieldName(QString::fromLatin1(field));
    return c && c->Visible() == expected && c->VisibleForCustomization() == expected;
}

} // namespace

class TestSayfaKurallari : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void announcementWhoseTargetIsRefused_data();
    void announcementWhoseTargetIsRefused();
    void roleRulesDoNotStick_data();
    void roleRulesDoNotStick();
};

void TestSayfaKurallari::announcementWhoseTargetIsRefused_data()
{
    QTest::addColumn<QString>("arama"); // null: the view has no row
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("no row") << QString() << QStringList();
    // A refused keyword is not searched for instead.
    QTest::newRow("campaign page hidden")
        << QStringLiteral("#KAMPANYA#") << QStringList{QStringLiteral("SekmeyeGec skampanyali")};
    QTest::newRow("new-items page hidden")
        << QStringLiteral("#YENİ#") << QStringList{QStringLiteral("SekmeyeGec syeniler")};
}

void TestSayfaKurallari::announcementWhoseTargetIsRefused()
{
    QFETCH(QString, arama);
    QFETCH(QStringList, calls);
    RefusingWindow window;
    TDuyurularSayfasi page(window, nullptr);
    TGridView *v = page.cxGridduyuruBandedDuyuru;
    if (!arama.isNull()) {
        v->SetValue(v->AppendRecord(), v->Columns(2), arama);
        v->SetFocusedRow(0);
    }
    Q_EMIT v->DblClick();
    QCOMPARE(window.calls, calls);
}

void TestSayfaKurallari::roleRulesDoNotStick_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("kind");
    QTest::newRow("staff, then customer") << 1 << 0;
    QTest::newRow("kind 4, then customer") << 4 << 0;
    QTest::newRow("kind 4, then staff") << 4 << 2;
    QTest::newRow("customer, then kind 4") << 0 << 4;
}

void TestSayfaKurallari::roleRulesDoNotStick()
{
    QFETCH(int, before);
    QFETCH(int, kind);
    RefusingWindow window;
    const TGridStyles styles;
    TYeniStoklarSayfasi yeniler(window, nullptr, styles);
    TKampanyaliSayfasi kampanyali(window, nullptr, styles);
    for (TSekmeSayfasi *p : std::initializer_list<TSekmeSayfasi *>{&yeniler, &kampanyali}) {
        p->MusteriTipineGoreAyarla(before);
        p->MusteriTipineGoreAyarla(kind);
    }

    const bool staff = kind == 1 || kind == 2;
    for (const TGridView *v : {yeniler.cxGridDBTableView5, kampanyali.cxGridDBTableViewkampanyali})
        for (const char *field : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"})
            QVERIFY2(shownAndOffered(*v, field, staff), field);
    for (const char *field : {"K", "KAMPFIYAT"})
        QVERIFY2(shownAndOffered(*yeniler.cxGridDBTableView5, field, kind != 4), field);
    // The campaign flag of the campaign view is not a kind-4 rule.
    QVERIFY(shownAndOffered(*kampanyali.cxGridDBTableViewkampanyali, "K", true));

    // Every column as on pages that only ever saw the last kind.
    TYeniStoklarSayfasi freshYeniler(window, nullptr, styles);
    TKampanyaliSayfasi freshKampanyali(window, nullptr, styles);
    freshYeniler.MusteriTipineGoreAyarla(kind);
    freshKampanyali.MusteriTipineGoreAyarla(kind);
    QCOMPARE(columnStates(*yeniler.cxGridDBTableView5), columnStates(*freshYeniler.cxGridDBTableView5));
    QCOMPARE(columnStates(*kampanyali.cxGridDBTableViewkampanyali),
             columnStates(*freshKampanyali.cxGridDBTableViewkampanyali));
    QVERIFY(window.calls.isEmpty());
}

KORVEL_TEST_MAIN(TestSayfaKurallari)
#include "tst_sayfakurallari.moc"
