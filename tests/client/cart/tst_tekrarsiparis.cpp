// An earlier order's lines put into the cart again, against a stand-in server: today's
// price, whole packages, a cart line raised instead of doubled, items no longer sold, a
// refused line, a lost connection, stopping, and the whole run from the question to the
// report, also when its end comes inside the progress dialog's own update.
#include "anapencere.h"
#include "clientdataset.h"
#include "dialogs.h"
#include "exception.h"
#include "modaldialog.h"
#include "sqlconnection.h"
#include "table.h"
#include "tekrarsiparis.h"
#include "testmain.h"

#include <QMutex>
#include <QProgressDialog>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

namespace {

using T = wire::ColumnType;

// A catalogue entry of the fake server. Left out of the initializer, koli is 1 and satista is
// true, so only item 4 in katalogKur is off sale.
struct Stok {
    int stokno;
    QString kod, barkod;
    double fiyat;
    int koli = 1;
    bool satista = true;
};

// State shared by the test and SahteSunucu. Each server method takes lock before reading or
// changing it, so the test can set it up first and read it after the run.
struct Durum {
    QMutex lock;
    QList<Stok> katalog;
    QHash<int, THizliSepetSatiri> sepet;
    // Holds one text line for each cart call the server accepted. A refused call or a lost
    // connection throws before the append, so neither shows up here.
    QStringList cagrilar;
    QSet<int> reddet;                    // stock numbers whose cart call the server refuses
    int kopma = -1;                      // the cart call after which the connection is lost
    std::atomic<bool> *vazgec = nullptr; // pressed during the first cart call
};

// Implements IHizliSunucu over a Durum held by reference, so the Durum must outlive the server.
// Searches and package sizes come from katalog, the cart from sepet, and cart calls are checked
// and logged through sepetCagrisi.
class SahteSunucu : public IHizliSunucu {
public:
    explicit SahteSunucu(Durum &d) : m_d(d) {}
    // Builds the search answer. STOK_STOKNO is typed Int32, and FIYAT, KDV and IND1 are typed
    // Double.
    wire::Table Ara(const QString &kod) override
    {
        QMutexLocker l(&m_d.lock);
        wire::Table t;
        for (const char *c : {"STOK_STOKNO", "FINISHKOD", "BARKOD", "ADI", "FIYAT", "KDV", "IND1"})
            t.addColumn({QString::fromLatin1(c), c == QByteArray("STOK_STOKNO")                          ? T::Int32
                                                 : QByteArray(c).size() <= 4 || c == QByteArray("FIYAT") ? T::Double
                                                                                                         : T::String});
        // The search lists only items on sale.
        for (const Stok &s : m_d.katalog) {
            // An exact match on either the code or the barcode is enough. This is how the row
            // built with the code "ESKI" still finds item 3 through its barcode "B3".
            if (!s.satista || (s.kod != kod && s.barkod != kod))
                continue;
            const int r = t.appendRow();
            t.setInt(r, 0, s.stokno);
            t.setText(r, 1, s.kod);
            t.setText(r, 2, s.barkod);
            t.setText(r, 3, QStringLiteral("Parça ") + s.kod);
            t.setReal(r, 4, s.fiyat);
            // Every row gets KDV 20 and IND1 5. Going by the expected texts, the 5 that ends each
            // "Ekle" line is this IND1 arriving as Oranlar[0].
            t.setReal(r, 5, 20);
            t.setReal(r, 6, 5);
        }
        return t;
    }
    // Returns the package size of a stock number, and 1 for a number that is not in the catalogue.
    int Koli(int stokno) override
    {
        QMutexLocker l(&m_d.lock);
        for (const Stok &s : m_d.katalog)
            if (s.stokno == stokno)
                return s.koli;
        return 1;
    }
    // Hands back a copy of the cart keyed by stock number, taken under the lock.
    QHash<int, THizliSepetSatiri> Sepet() override
    {
        QMutexLocker l(&m_d.lock);
        return m_d.sepet;
    }
    // Logs the stock number, the quantity, the candidate's price and its first rate. The test
    // compares these against the expected strings.
    void Ekle(const THizliAday &a, double miktar) override
    {
        sepetCagrisi(a.StokNo,
                     QStringLiteral("Ekle %1 %2 @%3 %4").arg(a.StokNo).arg(miktar).arg(a.Fiyat).arg(a.Oranlar[0]));
    }
    // Logs the cart line's SiraNo, not its stock number. That is why calis puts 71 into reddet to
    // refuse item 1 when item 1 is already in the cart.
    void Guncelle(const THizliSepetSatiri &s, double miktar) override
    {
        sepetCagrisi(s.SiraNo, QStringLiteral("Guncelle %1 %2 @%3").arg(s.SiraNo).arg(miktar).arg(s.Fiyat));
    }

private:
    // The order matters. vazgec is set before any check, so a cancel lands even on a call that
    // then fails. kopma counts the calls already logged: with kopma 1, the first call passes and
    // the second throws. A refused number throws RemoteError with the text "x", which the result
    // reports as "B1 - Ad1: x".
    void sepetCagrisi(int no, const QString &cagri)
    {
        QMutexLocker l(&m_d.lock);
        if (m_d.vazgec)
            *m_d.vazgec = true;
        if (m_d.kopma >= 0 && m_d.cagrilar.size() >= m_d.kopma)
            throw platform::Exception(QStringLiteral("Bağlantı koptu"));
        if (m_d.reddet.contains(no))
            throw platform::RemoteError(QStringLiteral("x"), 500);
        m_d.cagrilar << cagri;
    }
    Durum &m_d;
};

// Three items on sale, one taken out of the catalogue; item 2 comes in packages of 6.
void katalogKur(Durum &d)
{
    // The fields are stokno, kod, barkod, fiyat, koli and satista. Item 2 has koli 6, and item 4
    // has satista false.
    d.katalog = {{1, "K1", "B1", 12.5}, {2, "K2", "B2", 40, 6}, {3, "K3", "B3", 7}, {4, "K4", "B4", 9, 1, false}};
}

// Builds an old order line with the code "K<n>", the barcode "B<n>" and the name "Ad<n>". Only a
// null kod falls back to the default, so a non-null empty string would be kept as it is.
TTekrarSatiri satir(int stokno, double miktar, const QString &kod = {})
{
    const QString n = QString::number(stokno);
    return {stokno, kod.isNull() ? QStringLiteral("K") + n : kod, QStringLiteral("B") + n, QStringLiteral("Ad") + n,
            miktar};
}

// Records what the page asks of the window; only the cart reload matters here.
class Pencere : public IAnaPencere {
public:
    // Any call to Oturum aborts the test process. These tests therefore need the page never to ask
    // the window for the session.
    TOturum &Oturum() override { std::abort(); }
    bool SekmeyeGec(const QString &) override { return false; }
    void SekmeBasligiYaz(QWidget *, const QString &) override {}
    // Counts cart reloads. The tests expect exactly one after a run that was accepted.
    void SepetYenile() override { ++yenileme; }
    void StokAyrintisiAc(TGridView &, TClientDataSet &, TAyrintiListesi) override {}
    void Ara(const QString &) override {}
    void AramaKutusunaDon() override {}
    QString ExcelDosyasiSor() override { return {}; }
    void HizliSiparisAc(const QString &) override {}
    void SiparisHareketleriGoster(int) override {}
    void StokHareketleriAc(wire::Table &&) override {}
    void BakiyeSiparisleriGoster() override {}
    int yenileme = 0;
};

// The progress timer of a modal progress dialog calls setValue, which processes events:
// the end of the run may be handled inside that call. Holding the first tick until the
// run is over makes that happen every time; the dialog must outlive the call.
class IlkTikTutucu : public QObject {
public:
    explicit IlkTikTutucu(QSemaphore &serbest) : m_serbest(serbest) {}
    // Fires only on the first Timer event from a timer with an interval above zero whose parent is
    // a QProgressDialog. It releases the semaphore so the connection lambda can return, then
    // sleeps on the GUI thread while the run finishes. Returning false still delivers the tick.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const auto *t = qobject_cast<QTimer *>(o);
        if (!m_tuttu && e->type() == QEvent::Timer && t && t->interval() > 0 &&
            qobject_cast<QProgressDialog *>(t->parent())) {
            m_tuttu = true;
            m_serbest.release();
            QThread::msleep(150); // the run ends and queues its end meanwhile
        }
        return false;
    }
    bool tuttu() const { return m_tuttu; }

private:
    QSemaphore &m_serbest;
    // Once set, this flag stops any later tick from being held. The test reads it back to show
    // that the hold actually happened.
    bool m_tuttu = false;
};

} // namespace

using Satirlar = QList<TTekrarSatiri>;

class TestTekrarSiparis : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Replaces the beep hook with a no-op so that warnings stay silent during the run.
        platform::SetBeepHook([](unsigned) {});
    }
    void calis_data();
    void calis();
    void vazgecIlkSatiriTutar();
    void satirlarBirlesir();
    void soruVeRapor();
    void bitisIlerlemeCagrisindaGelir();
};

// Each row gives the old order's lines, the cart setup and the failure mode, followed by the
// expected cart calls, the count added, the unsold texts, the count refused and whether a break
// was reported.
void TestTekrarSiparis::calis_data()
{
    QTest::addColumn<Satirlar>("satirlar");
    QTest::addColumn<bool>("sepette"); // item 1 already in the cart (line 71, 3 pieces at 10)
    QTest::addColumn<int>("durum");    // 0 as is, 1 the cart call of item 1 refused, 2 connection lost at the 2nd call
    QTest::addColumn<QStringList>("cagrilar");
    QTest::addColumn<int>("eklenen");
    QTest::addColumn<QStringList>("satilmayan");
    QTest::addColumn<int>("reddedilen");
    QTest::addColumn<bool>("kesinti");

    // Today's price and rates, not the old order's.
    QTest::newRow("new line") << Satirlar{satir(1, 2)} << false << 0 << QStringList{"Ekle 1 2 @12.5 5"} << 1
                              << QStringList{} << 0 << false;
    QTest::newRow("in the cart: the line grows")
        << Satirlar{satir(1, 2)} << true << 0 << QStringList{"Guncelle 71 5 @10"} << 1 << QStringList{} << 0 << false;
    // Item 4 is off sale, so the search does not list it. It is reported as "B4 - Ad4", and item 3
    // is still added.
    QTest::newRow("no longer sold") << Satirlar{satir(4, 1), satir(3, 1)} << false << 0 << QStringList{"Ekle 3 1 @7 5"}
                                    << 1 << QStringList{"B4 - Ad4"} << 0 << false;
    // 7 pieces of item 2, which comes in packages of 6, are rounded up to 12, that is two whole
    // packages.
    QTest::newRow("whole packages") << Satirlar{satir(2, 7)} << false << 0 << QStringList{"Ekle 2 12 @40 5"} << 1
                                    << QStringList{} << 0 << false;
    QTest::newRow("code gone, barcode found") << Satirlar{satir(3, 1, QStringLiteral("ESKI"))} << false << 0
                                              << QStringList{"Ekle 3 1 @7 5"} << 1 << QStringList{} << 0 << false;
    QTest::newRow("refused line, the others go in") << Satirlar{satir(1, 1), satir(3, 2)} << true << 1
                                                    << QStringList{"Ekle 3 2 @7 5"} << 1 << QStringList{} << 1 << false;
    // The first call is logged and the second throws. The run stops with Kesinti set and only one
    // line processed.
    QTest::newRow("connection lost ends the run") << Satirlar{satir(1, 1), satir(2, 6), satir(3, 1)} << false << 2
                                                  << QStringList{"Ekle 1 1 @12.5 5"} << 1 << QStringList{} << 0 << true;
}

void TestTekrarSiparis::calis()
{
    QFETCH(Satirlar, satirlar);
    QFETCH(bool, sepette);
    QFETCH(int, durum);
    QFETCH(QStringList, cagrilar);
    QFETCH(int, eklenen);
    QFETCH(QStringList, satilmayan);
    QFETCH(int, reddedilen);
    QFETCH(bool, kesinti);
    Durum d;
    katalogKur(d);
    if (sepette)
        d.sepet.insert(1, {71, 3, QStringLiteral("B1"), QStringLiteral("Ad1"), 20, 10, {}});
    // Refusing 71, the cart line number that Guncelle sends, is what makes item 1's update fail.
    if (durum == 1)
        d.reddet << 71;
    // With kopma 1, only the first cart call succeeds.
    if (durum == 2)
        d.kopma = 1;
    SahteSunucu s(d);
    TTekrarSonucu sonuc;
    std::atomic<bool> vazgec{false};
    std::atomic<int> islenen{0};
    TekrarSiparisCalis(satirlar, s, sonuc, vazgec, islenen);
    QCOMPARE(d.cagrilar, cagrilar);
    QCOMPARE(sonuc.Eklenen, eklenen);
    QCOMPARE(sonuc.Satilmayan, satilmayan);
    QCOMPARE(sonuc.Reddedilen.size(), reddedilen);
    if (reddedilen)
        QCOMPARE(sonuc.Reddedilen.value(0), QStringLiteral("B1 - Ad1: x"));
    QCOMPARE(!sonuc.Kesinti.isEmpty(), kesinti);
    // The progress counter shared with the caller must end on the same count as the result.
    QCOMPARE(islenen.load(), sonuc.Islenen);
    // After a lost connection only the first line counts. Otherwise every line is counted,
    // including lines that were unsold or refused.
    QCOMPARE(sonuc.Islenen, kesinti ? 1 : int(satirlar.size()));
}

// The fake server sets vazgec during the first cart call, and that call is still logged. The run
// then stops before the second line, and the report text says that 1 of 3 lines was processed.
void TestTekrarSiparis::vazgecIlkSatiriTutar()
{
    Durum d;
    katalogKur(d);
    std::atomic<bool> vazgec{false};
    d.vazgec = &vazgec; // pressed while the first line is being sent
    SahteSunucu s(d);
    TTekrarSonucu sonuc;
    std::atomic<int> islenen{0};
    TekrarSiparisCalis({satir(1, 1), satir(2, 6), satir(3, 1)}, s, sonuc, vazgec, islenen);
    QCOMPARE(d.cagrilar, QStringList{"Ekle 1 1 @12.5 5"});
    QVERIFY(sonuc.Durduruldu);
    QCOMPARE(sonuc.Islenen, 1);
    QVERIFY(TekrarSonucMetni(sonuc, 3).contains(QStringLiteral("İşlem durduruldu: 3 satırın 1 tanesi işlendi.")));
}

// Rows with the same stock number are merged and their quantities summed. Stock 5 becomes 2 + 3 =
// 5 and keeps its code "K5" and its first place, and stock 6 keeps 1.
void TestTekrarSiparis::satirlarBirlesir()
{
    wire::Table t;
    t.addColumn({QStringLiteral("STOK_STOKNO"), T::Int32});
    t.addColumn({QStringLiteral("FINISHKOD"), T::String, 10});
    t.addColumn({QStringLiteral("MIKTAR"), T::Double});
    const QList<QPair<int, double>> satirlar{{5, 2}, {6, 1}, {5, 3}};
    for (const auto &[no, miktar] : satirlar) {
        const int r = t.appendRow();
        t.setInt(r, 0, no);
        t.setText(r, 1, QStringLiteral("K%1").arg(no));
        t.setReal(r, 2, miktar);
    }
    TClientDataSet d;
    d.LoadFromTable(t);
    const QList<TTekrarSatiri> r = TekrarSatirlari(d);
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].StokNo, 5);
    QCOMPARE(r[0].Miktar, 5.0);
    QCOMPARE(r[0].FinishKod, QStringLiteral("K5"));
    QCOMPARE(r[1].Miktar, 1.0);
}

void TestTekrarSiparis::soruVeRapor()
{
    Durum d;
    katalogKur(d);
    d.reddet << 3;
    Pencere ana;
    QWidget pencere;
    // Runs the body at once against a fresh fake server over the shared Durum and reports success,
    // so every call from the page lands in d.
    const THizliBaglanti baglanti = [&d](const std::function<void(IHizliSunucu &)> &govde) {
        SahteSunucu s(d);
        govde(s);
        return true;
    };
    testsupport::ModalDialogHelper dialogs(20000);
    // "Hayır" sends nothing.
    dialogs.expect(QStringLiteral("Hayır"), QStringLiteral("Soru"),
                   QStringLiteral("Bu siparişin satırları sepete eklensin mi ?"));
    TekrarSiparisVer(ana, &pencere, {satir(1, 1)}, baglanti);
    KORVEL_VERIFY_DIALOGS(dialogs);
    // Answering "Hayır" must leave the server with no cart call at all.
    QVERIFY(d.cagrilar.isEmpty());

    dialogs.expect(QStringLiteral("Evet"), QStringLiteral("Soru"),
                   QStringLiteral("Bu siparişin satırları sepete eklensin mi ?"));
    // One line was added, item 4 is listed as unsold, and item 3, refused through reddet, is
    // listed with the server's text "x".
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Bilgi"),
                   QStringLiteral("1 satır sepete eklendi.\n\nArtık satılmadığı için eklenmeyen ürünler:\nB4 - Ad4\n\n"
                                  "Sunucunun eklemediği satırlar:\nB3 - Ad3: x"));
    TekrarSiparisVer(ana, &pencere, {satir(1, 1), satir(4, 1), satir(3, 1)}, baglanti);
    KORVEL_VERIFY_DIALOGS(dialogs);
    QCOMPARE(d.cagrilar, QStringList{"Ekle 1 1 @12.5 5"});
    // The cart is reloaded once after the run, and the progress dialog is gone by the time
    // TekrarSiparisVer returns.
    QCOMPARE(ana.yenileme, 1);
    QVERIFY(!pencere.findChild<QProgressDialog *>());
}

void TestTekrarSiparis::bitisIlerlemeCagrisindaGelir()
{
    Durum d;
    katalogKur(d);
    Pencere ana;
    QWidget pencere;
    QSemaphore serbest;
    // The body runs first, then the lambda blocks on serbest. It can only return after
    // IlkTikTutucu has released the semaphore at the progress dialog's first tick, so the run's
    // end is handled inside that tick's setValue.
    const THizliBaglanti baglanti = [&d, &serbest](const std::function<void(IHizliSunucu &)> &govde) {
        SahteSunucu s(d);
        govde(s);
        serbest.acquire();
        return true;
    };
    IlkTikTutucu tutucu(serbest);
    // Installed on the application so that it sees timer events of every object, including the
    // progress dialog's own timer.
    qApp->installEventFilter(&tutucu);
    testsupport::ModalDialogHelper dialogs(20000);
    dialogs.expect(QStringLiteral("Evet"), QStringLiteral("Soru"),
                   QStringLiteral("Bu siparişin satırları sepete eklensin mi ?"));
    dialogs.expect(QStringLiteral("Tamam"), QStringLiteral("Bilgi"), QStringLiteral("1 satır sepete eklendi."));
    TekrarSiparisVer(ana, &pencere, {satir(1, 1)}, baglanti);
    KORVEL_VERIFY_DIALOGS(dialogs);
    // Removed before the stack-held filter object goes out of scope.
    qApp->removeEventFilter(&tutucu);
    QVERIFY(tutucu.tuttu());
    // QTRY_VERIFY keeps processing events until the progress dialog is no longer a child of the
    // window.
    QTRY_VERIFY(!pencere.findChild<QProgressDialog *>());
    QCOMPARE(ana.yenileme, 1);
}

KORVEL_TEST_MAIN(TestTekrarSiparis)
#include "tst_tekrarsiparis.moc"
