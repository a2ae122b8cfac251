// The quick-order window against a stand-in server: matching in the background, package
// rounding, cart marks, adding with per-line failures, double presses, İptal, the scanner
// and the export of the lines not found.
#include "anapencere.h"
#include "clientdataset.h"
#include "exception.h"
#include "gridview.h"
#include "hizlisiparis.h"
#include "oturum.h"
#include "stoklistesisayfasi.h"
#include "table.h"
#include "testmain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

using T = wire::ColumnType;

namespace {

struct Stok {
    int stokno;
    QString kod, oem, barkod;
    int koli;
    double fiyat;
};

// The catalogue, the cart and every write, shared by the workers' connections.
struct Durum {
    QMutex lock;
    QList<Stok> katalog;
    QHash<int, THizliSepetSatiri> sepet;
    QStringList aramalar;
    QStringList yazilanlar;      // "ekle <stokno> <miktar>" / "guncelle <sirano> <miktar>"
    QSet<int> bozuk;             // stock numbers whose add fails
    QSemaphore *bekle = nullptr; // when set, every add waits for a release
    bool baglanmaz = false;
};

class SahteSunucu : public IHizliSunucu {
public:
    explicit SahteSunucu(Durum &d) : m_d(d) {}
    wire::Table Ara(const QString &kod) override
    {
        QMutexLocker l(&m_d.lock);
        m_d.aramalar << kod;
        wire::Table t;
        for (const char *c : {"STOK_STOKNO", "FINISHKOD", "OEMNO", "BARKOD", "ADI", "NETFIYAT", "KDVDAHIL"})
            t.addColumn({QString::fromLatin1(c), QByteArray(c).startsWith("STOK") ? T::Int32
                                                 : QByteArray(c).endsWith("FIYAT") || QByteArray(c) == "KDVDAHIL"
                                                     ? T::Double
                                                     : T::String});
        // The server's search is by word prefix; the window must keep only exact matches.
        const QString a = HizliKodAnahtari(kod);
        for (const Stok &s : m_d.katalog) {
            if (!HizliKodAnahtari(s.kod).startsWith(a) && !HizliKodAnahtari(s.oem).startsWith(a) &&
                !HizliKodAnahtari(s.barkod).startsWith(a))
                continue;
            const int r = t.appendRow();
            t.setInt(r, 0, s.stokno);
            t.setText(r, 1, s.kod);
            t.setText(r, 2, s.oem);
            t.setText(r, 3, s.barkod);
            t.setText(r, 4, QStringLiteral("Parça ") + s.kod);
            t.setReal(r, 5, s.fiyat);
            t.setReal(r, 6, s.fiyat * 1.2);
        }
        return t;
    }
    int Koli(int stokno) override
    {
        QMutexLocker l(&m_d.lock);
        for (const Stok &s : m_d.katalog)
            if (s.stokno == stokno)
                return s.koli;
        throw platform::Exception(QStringLiteral("Stok bulunamadı."));
    }
    QHash<int, THizliSepetSatiri> Sepet() override
    {
        QMutexLocker l(&m_d.lock);
        return m_d.sepet;
    }
    void Ekle(const THizliAday &a, double miktar) override
    {
        if (m_d.bekle)
            m_d.bekle->acquire();
        QMutexLocker l(&m_d.lock);
        m_d.yazilanlar << QStringLiteral("ekle %1 %2").arg(a.StokNo).arg(miktar);
        if (m_d.bozuk.contains(a.StokNo))
            throw platform::Exception(QStringLiteral("Stok satışa kapalı."));
    }
    void Guncelle(const THizliSepetSatiri &s, double miktar) override
    {
        QMutexLocker l(&m_d.lock);
        m_d.yazilanlar << QStringLiteral("guncelle %1 %2").arg(s.SiraNo).arg(miktar);
    }

private:
    Durum &m_d;
};

class AnaPencere : public IAnaPencere {
public:
    TOturum &Oturum() override
    {
        if (!oturum)
            oturum = std::make_unique<TOturum>();
        return *oturum;
    }
    bool SekmeyeGec(const QString &) override { return false; }
    void SekmeBasligiYaz(QWidget *, const QString &) override {}
    void SepetYenile() override { ++sepetYenile; }
    void StokAyrintisiAc(TGridView &, TClientDataSet &, TAyrintiListesi) override {}
    void Ara(const QString &) override {}
    void AramaKutusunaDon() override {}
    QString ExcelDosyasiSor() override { return excelDosyasi; }
    void HizliSiparisAc(const QString &metin) override { yapistirilan << metin; }
    void SiparisHareketleriGoster(int) override {}
    void StokHareketleriAc(wire::Table &&) override {}
    void BakiyeSiparisleriGoster() override {}

    int sepetYenile = 0;
    QStringList yapistirilan;
    QString excelDosyasi;

private:
    std::unique_ptr<TOturum> oturum;
};

struct Kurulum {
    Durum durum;
    AnaPencere ana;
    THizliSiparis pencere{ana};
    Kurulum()
    {
        durum.katalog = {{1, QStringLiteral("AB-1"), {}, QStringLiteral("8690001"), 5, 10},
                         {2, QStringLiteral("AB-10"), {}, QStringLiteral("8690002"), 1, 20},
                         {3, QStringLiteral("ÇİFT"), {}, {}, 1, 30},
                         {4, QStringLiteral("X-4"), QStringLiteral("çift"), {}, 1, 40},
                         {5, QStringLiteral("C-5"), {}, {}, 2, 50},
                         {6, QStringLiteral("C-6"), {}, {}, 1, 60},
                         {7, QStringLiteral("C-7"), {}, {}, 1, 70}};
        pencere.SetBaglantiUretici([this] {
            return THizliBaglanti([this](const std::function<void(IHizliSunucu &)> &govde) {
                if (durum.baglanmaz)
                    return false;
                SahteSunucu s(durum);
                govde(s);
                return true;
            });
        });
    }
    // Runs the event loop until the window's background pass has ended.
    bool bekle()
    {
        return QTest::qWaitFor([this] { return !pencere.Calisiyor(); }, 10000);
    }
    QString durumlar() const
    {
        QStringList d;
        for (const THizliSiparisSatiri &s : pencere.Satirlar())
            d << QStringLiteral("%1:%2:%3%4")
                     .arg(s.Kod)
                     .arg(int(s.Durum))
                     .arg(s.Duzeltilmis())
                     .arg(s.Sepette ? QStringLiteral(":S") : QString());
        return d.join(QLatin1Char('|'));
    }
};

const int Bulundu = int(THizliDurum::Bulundu);
const int BirdenFazla = int(THizliDurum::BirdenFazla);
const int Bulunamadi = int(THizliDurum::Bulunamadi);
const int Hatali = int(THizliDurum::Hatali);

} // namespace

class TestHizliSiparis : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each distinct code is looked up once; exact matches only; the package rounding and
    // the cart mark are shown.
    void eslesme()
    {
        Kurulum k;
        k.durum.sepet.insert(1, {77, 3, QStringLiteral("8690001"), QStringLiteral("Parça AB-1"), 20, 10, {}});
        QVERIFY(k.pencere.MetinEkle(QStringLiteral("AB-1;3\nAB;1\nçift;2\n8690002\nab-1;6\nC-5;0")));
        QVERIFY(k.bekle());
        QCOMPARE(k.durumlar(), QStringLiteral("AB-1:%1:5:S|AB:%2:1|çift:%3:2|8690002:%1:1|ab-1:%1:10:S|C-5:%4:1")
                                   .arg(Bulundu)
                                   .arg(Bulunamadi)
                                   .arg(BirdenFazla)
                                   .arg(Hatali));
        QStringList aramalar = k.durum.aramalar;
        aramalar.sort();
        QCOMPARE(aramalar, (QStringList{"8690002", "AB", "AB-1", "çift"}));
        QCOMPARE(k.pencere.Satirlar()[2].Adaylar.size(), 2);
        QCOMPARE(k.pencere.BulunamayanlarMetni(), QStringLiteral("AB\t1"));
        // The preview shows the adjusted quantity beside the asked one.
        QCOMPARE(k.pencere.onizleme->Value(0, QStringLiteral("ISTENEN")).toInt(), 3);
        QCOMPARE(k.pencere.onizleme->Value(0, QStringLiteral("MIKTAR")).toInt(), 5);
        QVERIFY(k.pencere.toplaml->text().contains(QStringLiteral("Toplam: 170,00")));
    }

    // An item in the cart raises its line, lines of one item go as one call, and items
    // not in the cart are added.
    void sepetteOlanGuncellenir()
    {
        Kurulum k;
        k.durum.sepet.insert(1, {77, 3, QStringLiteral("8690001"), QStringLiteral("Parça AB-1"), 20, 10, {}});
        QVERIFY(k.pencere.MetinEkle(QStringLiteral("AB-1;3\nC-6;2\n8690001;6")));
        QVERIFY(k.bekle());
        k.pencere.btnSepeteEkle->click();
        QVERIFY(k.bekle());
        QCOMPARE(k.durum.yazilanlar, (QStringList{"guncelle 77 18", "ekle 6 2"}));
        QVERIFY(k.pencere.Satirlar().isEmpty());
        QCOMPARE(k.ana.sepetYenile, 1);
    }

    // The server refusing line 3 of 5: the others are added, line 3 stays with its error.
    void hataliSatirKalir()
    {
        Kurulum k;
        k.durum.bozuk = {5};
        QVERIFY(k.pencere.MetinEkle(QStringLiteral("AB-10;1\nC-6;1\nC-5;2\nC-7;1\nX-4;1")));
        QVERIFY(k.bekle());
        k.pencere.btnSepeteEkleClick();
        QVERIFY(k.bekle());
        QCOMPARE(k.durum.yazilanlar, (QStringList{"ekle 2 1", "ekle 6 1", "ekle 5 2", "ekle 7 1", "ekle 4 1"}));
        QCOMPARE(k.pencere.Satirlar().size(), 1);
        QCOMPARE(k.pencere.Satirlar()[0].Kod, QStringLiteral("C-5"));
        QCOMPARE(k.pencere.Satirlar()[0].Durum, THizliDurum::Eklenemedi);
        QCOMPARE(k.pencere.Satirlar()[0].Mesaj, QStringLiteral("Stok satışa kapalı."));
        QCOMPARE(k.pencere.durumlabel->text(), QStringLiteral("4 satır sepete eklendi. 1 satır eklenemedi."));
        QCOMPARE(k.ana.sepetYenile, 1);
        // Once the fault is gone, the line that stayed is sent again, alone.
        k.durum.bozuk.clear();
        k.durum.yazilanlar.clear();
        k.pencere.btnSepeteEkleClick();
        QVERIFY(k.bekle());
        QCOMPARE(k.durum.yazilanlar, QStringList{"ekle 5 2"});
        QVERIFY(k.pencere.Satirlar().isEmpty());
    }

    // A second press while adding sends nothing; İptal stops after the line in hand and
    // what was added leaves the list.
    void ciftBasmaVeIptal()
    {
        Kurulum k;
        QSemaphore kapi;
        k.durum.bekle = &kapi;
        QVERIFY(k.pencere.MetinEkle(QStringLiteral("C-6\nC-7\nX-4")));
        QVERIFY(k.bekle());
        k.pencere.btnSepeteEkleClick();
        QVERIFY(!k.pencere.btnSepeteEkle->isEnabled());
        k.pencere.btnSepeteEkleClick();
        QVERIFY(k.pencere.btnIptal->isVisible() || !k.pencere.isVisible());
        kapi.release();
        QVERIFY(QTest::qWaitFor([&] {
            QMutexLocker l(&k.durum.lock);
            return k.durum.yazilanlar.size() == 1;
        }));
        k.pencere.btnIptalClick();
        kapi.release(10);
        QVERIFY(k.bekle());
        // The line in hand when İptal came may still have gone; never a line twice.
        QVERIFY(k.durum.yazilanlar.size() <= 2);
        QCOMPARE(k.durum.yazilanlar.removeDuplicates(), 0);
        QCOMPARE(k.pencere.Satirlar().size(), 3 - k.durum.yazilanlar.size());
        QCOMPARE(k.ana.sepetYenile, 1);
        QCOMPARE(k.pencere.Satirlar().last().Kod, QStringLiteral("X-4"));
        QCOMPARE(k.pencere.Satirlar().last().Durum, THizliDurum::Bulundu);
    }

    // The scanner: the same code again is one package more on its line.
    void okutucu()
    {
        Kurulum k;
        k.pencere.okutedit->setText(QStringLiteral("AB-1"));
        k.pencere.okuteditReturn();
        k.pencere.KodOkut(QStringLiteral("ab-1"));
        k.pencere.KodOkut(QStringLiteral("C-6"));
        QVERIFY(k.bekle());
        k.pencere.KodOkut(QStringLiteral("AB-1 "));
        QCOMPARE(k.durumlar(), QStringLiteral("AB-1:%1:15|C-6:%1:1").arg(Bulundu));
        QVERIFY(k.pencere.okutedit->text().isEmpty());
    }

    void baglantiYok()
    {
        Kurulum k;
        k.durum.baglanmaz = true;
        QVERIFY(k.pencere.MetinEkle(QStringLiteral("AB-1")));
        QVERIFY(k.bekle());
        QCOMPARE(k.pencere.Satirlar()[0].Durum, THizliDurum::Bekliyor);
        QCOMPARE(k.pencere.durumlabel->text(), QStringLiteral("Sunucuya bağlanılamadı; kodlar aranamadı."));
        QCOMPARE(k.pencere.Satirlar()[0].Mesaj, QStringLiteral("Sunucuya bağlanılamadı"));
        k.durum.baglanmaz = false;
        k.pencere.btnTekrarAra->click();
        QVERIFY(k.bekle());
        QCOMPARE(k.pencere.Satirlar()[0].Durum, THizliDurum::Bulundu);
    }

    // A paste of several lines into the search box opens the quick order with them; a
    // single line stays a search text.
    void aramaKutusunaYapistirma_data()
    {
        QTest::addColumn<QString>("pano");
        QTest::addColumn<bool>("hizliSiparis");
        QTest::newRow("çok satır") << "AB-1\t2\nC-6\t1\n" << true;
        QTest::newRow("CR ile") << "AB-1\rC-6" << true;
        QTest::newRow("tek satır") << "AB-1\n" << false;
    }
    void aramaKutusunaYapistirma()
    {
        QFETCH(QString, pano);
        QFETCH(bool, hizliSiparis);
        AnaPencere ana;
        QLineEdit araedit;
        TStokListesiSayfasi sayfa(ana, &araedit, nullptr, TGridStyles());
        QGuiApplication::clipboard()->setText(pano);
        QTest::keyClick(&araedit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ana.yapistirilan, hizliSiparis ? QStringList{pano} : QStringList());
        QCOMPARE(araedit.text().isEmpty(), hizliSiparis);
    }

    // The lines not found, exported, read back as the same list.
    void bulunamayanlarGeriOkunur()
    {
        Kurulum k;
        QTemporaryDir dir;
        k.ana.excelDosyasi = dir.filePath(QStringLiteral("eksik"));
        QVERIFY(k.pencere.MetinEkle(QStringLiteral("YOK-1;4\nAB-1\nşğ-ı;12")));
        QVERIFY(k.bekle());
        k.pencere.btnDisariAktarClick();
        const THizliOkuma o = HizliDosyaOku(dir.filePath(QStringLiteral("eksik.xlsx")));
        QVERIFY2(o.Hata.isEmpty(), qPrintable(o.Hata));
        QStringList okunan;
        for (const THizliSatir &s : o.Satirlar)
            okunan << s.Kod + QLatin1Char('\t') + QString::number(s.Miktar);
        QCOMPARE(okunan.join(QLatin1Char('\n')), k.pencere.BulunamayanlarMetni());
        QCOMPARE(okunan.size(), 2);
    }
};

KORVEL_TEST_MAIN(TestHizliSiparis)
#include "tst_hizlisiparis.moc"
