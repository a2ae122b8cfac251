#pragma once
// The main window: header, search bar, the tab pages every subsystem fills, the status
// legend and the general menu. It creates the pages, wires them and answers what they ask
// through IAnaPencere; the pages own their content.
#include "anapencere.h"
#include "clientdataset.h"
#include "gridview.h"
#include "reklamalanlari.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

class TClientDataSet;
class TDataSource;
class TBakiyelerSayfasi;
class TCariEkstreSayfasi;
struct TBalonBasliklari;
class TDuyurularSayfasi;
class TGifResim;
class TKampanyaliSayfasi;
class TOncekiSiparislerSayfasi;
class TOturum;
class TRealTimeMarquee;
class TSekmeSayfasi;
class TSanalPosSayfasi;
class TSekmeSayfalari;
class TSepetSayfasi;
class TSonucBilgisi;
class TStokListesiSayfasi;
class TYeniStoklarSayfasi;
namespace platform {
class TSQLConnection;
}

class TForm1 : public QMainWindow, public IAnaPencere {
    Q_OBJECT
public:
    // Takes over the session context of a login that was accepted.
    explicit TForm1(std::unique_ptr<TOturum> oturum, QWidget *parent = nullptr);
    ~TForm1() override;

    // The session record of the run and the one connection, both the session context's.
    TSonucBilgisi *sbilgi = nullptr;
    platform::TSQLConnection *bagc = nullptr;
    int _acilisadet = 0;

    // Header.
    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QWidget *GridPanel1 = nullptr;
    QLabel *kullanicilbl = nullptr;
    QLabel *cariadilbl = nullptr;
    QLabel *saticilbl = nullptr;
    TGifResim *GifResim1 = nullptr;
    QToolButton *Button3 = nullptr;
    QMenu *Genelmenu = nullptr;
    QAction *M1 = nullptr;
    QAction *N4 = nullptr;
    QAction *WebSitesi1 = nullptr;
    QAction *G1 = nullptr;
    QAction *R1 = nullptr;
    QAction *HizliSiparis1 = nullptr; // "Hızlı Sipariş"

    // Search bar, with the pages' busy animations.
    QFrame *Panel2 = nullptr;
    QLabel *Image2 = nullptr;
    QLineEdit *araedit = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *musteritus = nullptr;
    TGifResim *gifstokara = nullptr;
    TGifResim *gifyeniler = nullptr;
    TGifResim *gifkampanyali = nullptr;
    TGifResim *gifduyuru = nullptr;
    TGifResim *gifoncekiler = nullptr;
    TGifResim *gifsepet = nullptr;
    TGifResim *gifekstre = nullptr;

    // The advertising places: top banner strip (height 0 until a banner is loaded), and
    // the bottom panel with the scrolling bottom banner and text line.
    TReklamAlanlari *reklamAlanlari = nullptr;
    TGifResim *RxGIFAnimator2 = nullptr;

    // Pages. Each is built when first needed (see TSekmeSayfalari): the stock list with the
    // window, the others soon after it, or at once when their tab or the window needs them;
    // every one is there once the start-up sequence has ended.
    QTabWidget *sPageControl1 = nullptr;
    TStokListesiSayfasi *sstoklistesi = nullptr;
    TSepetSayfasi *ssepet = nullptr;
    TOncekiSiparislerSayfasi *sonceki = nullptr;
    TCariEkstreSayfasi *sccariekstre = nullptr;
    TYeniStoklarSayfasi *syeniler = nullptr;
    TKampanyaliSayfasi *skampanyali = nullptr;
    TDuyurularSayfasi *sTabSheetduyuru = nullptr;
    TBakiyelerSayfasi *sTabbakiyeler = nullptr;
    TSanalPosSayfasi *ss = nullptr;

    // Status legend and the bottom strip.
    QFrame *Panel3 = nullptr;
    QFrame *Panel5 = nullptr;
    TBitmapResim *Image3 = nullptr;
    TRealTimeMarquee *RealTimeMarquee1 = nullptr;
    TRealTimeMarquee *kayanyazi = nullptr;

    // Grid styles of the stock lists.
    TGridStyle cxStyle1;
    TGridStyle cxStyle2;
    TGridStyle cxStyle3;
    TGridStyle cxStyle4;
    TGridStyle cxStyle5;

    QFileDialog *SaveDialog1 = nullptr; // made on first use

    // Adapts columns, tabs and menus to the user kind of the session record.
    void MusteriTipineGoreAyarla(int musteriTipi);
    // Writes the three header value labels from the session record.
    void AnaBilgiAl();
    // True once the background start-up sequence has run all its steps.
    bool AcilisSirasiBitti() const { return m_acilisSirasiBitti; }

    // IAnaPencere
    TOturum &Oturum() override { return *FOturum; }
    bool SekmeyeGec(const QString &sayfaAdi) override;
    void SekmeBasligiYaz(QWidget *sayfa, const QString &baslik) override;
    void SepetYenile() override;
    void StokAyrintisiAc(TGridView &gorunum, TClientDataSet &veri, TAyrintiListesi liste) override;
    void Ara(const QString &metin) override;
    void AramaKutusunaDon() override;
    QString ExcelDosyasiSor() override;
    void HizliSiparisAc(const QString &metin) override;
    void SiparisHareketleriGoster(int stokno) override;
    void StokHareketleriAc(wire::Table &&hareketler) override;
    void BakiyeSiparisleriGoster() override;

public Q_SLOTS:
    void M1Click();
    void N4Click();
    void WebSitesi1Click();
    void G1Click();
    void R1Click();
    void HizliSiparis1Click();
    void AcilisReklamGoster();
    // "Başka Cari Seç": the desk, then the header, the cart and the stock list for the
    // account now chosen (also when none was).
    void CariSec();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool FormCloseQuery();

private:
    void FormCreate();
    void AcilisSirasi();
    void AcilisSayilariAl();
    // The tab counts of the session's account again, in the background.
    void BalonYaz();
    void BalonlariYaz(const QList<TBalonBasliklari> &balonlar);
    // Runs the steps one after the other, each background half then its UI half, and `son`
    // on the UI thread after the last.
    void AdimlariCalistir(QList<TAcilisAdimi> adimlar, std::function<void()> son);
    void sPageControl1Change(int index);
    // A page the window needs now, built when it was not yet.
    template <class T> T &Sayfa(T *&uye, const char *ad);
    // Writes the tab caption of the page named `ad`, built or not.
    void BaslikYaz(const char *ad, const QString &baslik);

    void buildHeader(QWidget *parent);
    void buildSearchBar(QWidget *parent);
    void buildPages(QWidget *parent);
    void buildLegend(QWidget *parent);
    void buildAdvertising(QWidget *parent);
    void buildStyles();
    TGridStyles listeStilleri() const;

    std::unique_ptr<TOturum> FOturum;
    TSekmeSayfalari *m_sekmeler = nullptr;
    int m_musteriTipi = -1; // the kind the pages follow; none before FormCreate
    QWidget *m_previousPage = nullptr;
    bool m_acilisSirasiBitti = false;
    bool m_acilisReklamiGosterildi = false;
};
