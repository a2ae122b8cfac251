#pragma once
// What a page may ask of the main window. Pages receive it by reference and never know the
// window itself.
#include <QString>

class QWidget;
class TClientDataSet;
class TGridView;
class TOturum;
namespace wire {
class Table;
}

// The list a stock detail is opened from.
enum class TAyrintiListesi { Stok, Yeni, Kampanyali };

class IAnaPencere {
public:
    virtual ~IAnaPencere() = default;

    // The session context of the run.
    virtual TOturum &Oturum() = 0;

    // Makes the page with this objectName the current tab; false when the user's role
    // hides it (nothing changes then).
    virtual bool SekmeyeGec(const QString &sayfaAdi) = 0;
    // Writes a page's tab caption.
    virtual void SekmeBasligiYaz(QWidget *sayfa, const QString &baslik) = 0;

    // Reloads the cart of the session's account; its caption and totals follow.
    virtual void SepetYenile() = 0;
    // Opens the stock detail of the focused row of a list: the item's cart line when it
    // is in the cart, otherwise a new line.
    virtual void StokAyrintisiAc(TGridView &gorunum, TClientDataSet &veri, TAyrintiListesi liste) = 0;

    // Runs the catalogue search for the text as if the user had typed it and pressed "Ara".
    virtual void Ara(const QString &metin) = 0;
    // Gives the search box the focus with its text selected (when it is usable).
    virtual void AramaKutusunaDon() = 0;

    // Asks for the spreadsheet file to save a list in (the main window's save dialog,
    // filter "Excel|*.xls*"); empty when the user cancelled.
    virtual QString ExcelDosyasiSor() = 0;

    // Opens the quick order with the lines of `metin` (a paste of several lines) taken in;
    // an empty text just opens it.
    virtual void HizliSiparisAc(const QString &metin) = 0;

    // Shows the order movements of the session's account for stock item `stokno`, or of
    // every item for 0.
    virtual void SiparisHareketleriGoster(int stokno) = 0;
    // Shows an item's stock movements (the answer of StokHareketVer) in their window,
    // modally; an answer the window cannot take is reported as a connection failure.
    virtual void StokHareketleriAc(wire::Table &&hareketler) = 0;
    // "Sipariş Bakiyeleriniz": the balances of the session's account in their modal
    // window; the wait cursor shows the load.
    virtual void BakiyeSiparisleriGoster() = 0;
};
