#pragma once
// The cart page: the server-side cart of the session's account with its selection,
// totals, line actions and "Gönder"; and the road from any list's row to the stock detail
// dialog that adds the item to the cart or changes its line.
#include "kolontanimi.h"
#include "sekmesayfasi.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class TClientDataSet;
class TDataSource;
class TGifResim;
class TGridView;

class TSepetSayfasi : public TSekmeSayfasi {
    Q_OBJECT
public:
    // `gifsepet` is the page's busy animation in the main window's search bar.
    TSepetSayfasi(IAnaPencere &ana, TGifResim *gifsepet, QWidget *parent = nullptr);

    void Yukle() override { ssepetShow(); }
    void MusteriTipineGoreAyarla(int musteriTipi) override;

    QWidget *cxGrid2 = nullptr;
    TGridView *cxGridDBTableView1 = nullptr;
    TClientDataSet *sepet = nullptr;
    TDataSource *DataSource_SEPET = nullptr;
    TGifResim *gifsepet = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Deitir1 = nullptr;
    QAction *SatrSil1 = nullptr;
    QAction *HepsiniSil1 = nullptr;
    // The bottom panel: selection buttons and the overdue warning.
    QFrame *panelsec = nullptr;
    QLabel *lbluyarbakiye = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QLabel *aratoplaml = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *vergil = nullptr;
    QLabel *geneltoplaml = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *btnHizliSiparis = nullptr; // "Hızlı Sipariş"

    // Reloads `sepet` for the account of the session record as it is now; an exception of
    // the server call reaches the caller and `sepet` keeps its content.
    void SepetYenile();
    // Starts the overdue check in the background; it writes lbluyarbakiye when it answers.
    void CariBakiyeUyariBak();
    // Writes the totals of the selected lines of `sepet` into the totals box.
    void SepetToplamHesapla();
    // Sends the selected cart lines as an order; the server's answer.
    bool SiparisGonder(int kn, int kt, const QString &aciklama, int td);

    // The stock detail of the focused row of a list: the item's cart line when it is in
    // the cart, otherwise a new line. Errors are shown, not thrown.
    void ListedenAyrintiAc(TGridView &view, TClientDataSet &veri, TAyrintiListesi liste);
    // Opens the current line of `sepet` (number `sirano`) and changes it on confirmation.
    void SatirDegistirAc(int sirano);
    int KoliAdetiAl(int stokno);

public Q_SLOTS:
    void ssepetShow();
    void cxGridDBTableView1DblClick();
    void Deitir1Click();
    void SatrSil1Click();
    void HepsiniSil1Click();
    void Button4Click();
    void Button5Click();
    void Button2Click();
    void Button1Click();
    void cxGrid2Resize();
    void btnHizliSiparisClick();

private:
    void AyrintiAc(TClientDataSet &veri, TAyrintiListesi liste, int stokno);
    void SecimleriAyarla(int secim);
    // The page's caption and totals after its content was replaced.
    void SepetGosterildi();
    bool m_siparisGonderiliyor = false;
    kolon::TRolKolonlari m_rolKolonlari;
};
