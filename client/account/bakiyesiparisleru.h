#pragma once
// The order balances window: the open lines of an account's orders with the quantities
// ordered, delivered and still open, the footer of the focused line's order and the totals.
// From its menu a balance is deleted, its quantity changed and (staff of kind 2) its price.
#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QFileDialog;
class QFrame;
class QMenu;
class QPushButton;
class TClientDataSet;
class TDataSource;
class TGifResim;
class TGridView;
class TSiparisDipAlani;
class TSiparisDipAyrinti;
class TServerMethods1Client;
class TSonucBilgisi;
namespace platform {
class TSQLConnection;
}
namespace wire {
class Table;
}

// Where the window is opened from; each opener shows the user kinds other columns.
enum class TBakiyeAcan {
    Sekme,                // the "Bakiyeler" tab
    SiparisBakiyeleriniz, // "Sipariş Bakiyeleriniz" of the previous orders and the stock list
    Masa,                 // the customer desk, for an account chosen there
};

// Columns and menu entries an opener shows; "shown" columns are also offered in the
// column chooser, the others are neither.
struct TBakiyeGorunurlugu {
    bool IlkFiyat = false;   // "İlk Fiyat" shown and "Fiyat Değiştir" offered
    bool Eldeki = false;     // ELDEKI shown
    bool Siparisler = false; // ALINANSIPARIS and VERILENSIPARIS shown
    bool DurumGizli = false; // DURUM hidden
};

// The visibility an opener gives a user kind (`MusteriTipi` of the main session record).
TBakiyeGorunurlugu BakiyeGorunurlugu(TBakiyeAcan acan, int musteriTipi);

class TOturum;

class Tbakiyesiparisler : public QDialog {
    Q_OBJECT
public:
    // `bagim` and `bilgi` are borrowed: both must outlive the window, which never frees
    // them. `bilgi`'s CARINO selects the account at every load; the changes send fresh
    // copies of it.
    Tbakiyesiparisler(platform::TSQLConnection &bagim, TSonucBilgisi &bilgi, const TBakiyeGorunurlugu &gorunurluk,
                      QWidget *parent = nullptr);
    ~Tbakiyesiparisler() override;

    // Loads the open lines in the background over a clone of `bagim` (one plain attempt)
    // with a copy of `bilgi`, then the totals and the footer. Meanwhile the load's grid is
    // disabled and its animation shown (YuklemeGostergesi). A load that ends after the
    // window is gone is dropped. A failure shows the connection's or the server's text:
    // a reload keeps the rows; a failed first load closes the window when it is shown and
    // leaves it hidden otherwise. `sonra` runs on the UI thread when the load has ended,
    // with whether its rows are in.
    void BakiyeAlalim(std::function<void(bool yuklendi)> sonra = {});
    // The grid disabled and the animation shown while a load runs; by default the
    // window's own. An opener that shows the window only once its rows are there points
    // the first load at its own controls.
    void YuklemeGostergesi(QWidget *izgara, TGifResim *animasyon);
    // The modal size: the screen less 100 across and 150 down, left edge 50, centred
    // vertically on the owner.
    void Goster();
    // The modal variant: loads (the opener's grid and animation show it), then
    // `yuklemeBitti`, then sizes, shows modally and deletes itself when closed; also
    // deleted when the load fails. The window must have been made with `new`.
    void ModalAc(QWidget *acanIzgara, TGifResim *acanAnimasyon, std::function<void()> yuklemeBitti = {});
    // The footer of order `idno` over `bagim`, synchronously, into `asagi`; a missing
    // footer clears it.
    void SiparisDipAl(int idno);
    // The totals of the listed lines and the footer `asagi` into the footer area.
    void SepetHesapla();

    platform::TSQLConnection *bagim;
    TSonucBilgisi *bilgi;
    std::unique_ptr<TSiparisDipAyrinti> asagi;

    TClientDataSet *bakiyesepet = nullptr;
    TDataSource *bakiyeDataSource1 = nullptr;
    QWidget *cxGrid2 = nullptr;
    TGridView *cxGridDBTableView1 = nullptr;
    TGifResim *Animasyon = nullptr;
    QFrame *DurumAciklamasi = nullptr;
    TSiparisDipAlani *Dip = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *B1 = nullptr;
    QAction *B2 = nullptr;
    QAction *F1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr; // made when "Excel Kaydet" is first pressed

public Q_SLOTS:
    void B1Click();
    void B2Click();
    void F1Click();
    void Button1Click();
    void Button2Click();
    void cxGridDBTableView1FocusedRecordChanged(int oncekiSatir, int satir);
    void cxGrid2Resize();

private:
    void FormCreate();
    void FormDestroy();
    void GorunurlukAyarla(const TBakiyeGorunurlugu &g);
    // A load's rows into `bakiyesepet`, then the totals and the footer.
    void SatirlariAl(wire::Table &&satirlar);
    // The focused line's record, or -1 while none is focused or a load holds the grid.
    int OdakKaydi() const;
    // Sends a change over `bagim` with a fresh copy of `bilgi`, then reloads. Returns the
    // server's answer; 0 when it refused (its text was shown); -1 when the connection did
    // not open (its text was shown, nothing was sent and nothing is reloaded).
    int DegisiklikGonder(
        const std::function<qint32(TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> k)> &cagri);

    QWidget *FYuklemeIzgarasi = nullptr;
    TGifResim *FYuklemeAnimasyonu = nullptr;
    bool FIlkYukleme = true;
};

// "Sipariş Bakiyeleriniz": the balances of the session's account in the modal window owned
// by `sahip` (the main window). The rows load first; `izgara` is disabled and `animasyon`
// shown meanwhile, or without them the wait cursor shows it. A request while another made
// without a grid still loads, or while `izgara` is disabled, is ignored.
void BakiyeSiparisleriGoster(TOturum &oturum, QWidget *sahip, QWidget *izgara = nullptr,
                             TGifResim *animasyon = nullptr);
