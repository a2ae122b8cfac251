#pragma once
// The one way a tab page loads its content from the server without freezing the window.
// A load names its page's controls and the server call; everything else (busy animation,
// disabled grid, detached view held in an update, connection clone and session copy in
// the background, continuation on the UI thread, the failure message) is done here.
//
//   TSekmeYukleme y;
//   y.Grid = cxGrid6; y.View = cxGridDBTableView5; y.Source = DataSource_yeniler;
//   y.DataSet = YENILER; y.Animasyon = gifyeniler;
//   y.Cagri = [carino](TServerMethods1Client &p, std::unique_ptr<TSonucBilgisi>) {
//       return p.YenilerVer2(carino);
//   };
//   y.Baslik = [this](const TClientDataSet &d, bool hata) { ... };
//   SekmeYukle(y);          // a TSekmeSayfasi member: supplies the session context
#include "sunucucagrisi.h"
#include "table.h"

#include <functional>
#include <memory>

class QWidget;
class TClientDataSet;
class TDataSource;
class TGifResim;
class TGridView;
class TServerMethods1Client;
class TOturum;
class TSonucBilgisi;
namespace platform {
class TSQLConnection;
}

struct TSekmeYukleme {
    QWidget *Grid = nullptr;        // disabled while loading
    TGridView *View = nullptr;      // detached from Source and held in an update
    TDataSource *Source = nullptr;  // the view's data source, re-attached afterwards
    TClientDataSet *DataSet = nullptr;
    TGifResim *Animasyon = nullptr; // shown while loading
    // Background: the server call on a proxy over an open clone. `bilgi` is a fresh copy
    // of the session record for methods that take one.
    std::function<wire::Table(TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi> bilgi)> Cagri;
    // Optional, background, after the call: works over the answer before the UI thread
    // sees it (a pass over many rows). An exception makes the load a failed one.
    std::function<void(wire::Table &sonuc)> Isle;
    // UI thread, after the content was replaced (or the load failed): writes the tab caption.
    std::function<void(const TClientDataSet &veri, bool hata)> Baslik;
};

// Starts the load and returns at once. The session record is copied here, on the UI
// thread; the connection is cloned here as well, so the background never reads either.
// The continuation is bound to `sayfa`: once the page is gone it does not run.
void SekmeYukle(const TSekmeYukleme &yukleme, QObject *sayfa, const TOturum &oturum);

// A window opened from a page, whose content is fetched before it is shown: the calls run
// in the background over a clone (opened as `Acilis` says), the window is
// built and shown on the UI thread. Meanwhile the opener's grid is disabled and the busy
// animation shown; loads of the grid and tab loads of the same page are counted together,
// so the grid comes back only when all have ended.
struct TPencereYukleme {
    QWidget *Grid = nullptr;
    TGifResim *Animasyon = nullptr;
    // Background, on a proxy over the open clone. `bilgi` is a copy of the session record.
    std::function<void(TServerMethods1Client &proxy, const TSonucBilgisi &bilgi)> Cagri;
    // UI thread, when the call did not raise: `baglandi` is false when the connection
    // could not be opened (its messages have been shown). A raising call shows its text
    // (or, with GenelHata, the connection-failure text) as an error instead and Goster
    // does not run.
    std::function<void(bool baglandi)> Goster;
    // How the connection is opened; with Duz a failure to open is shown like a raising call.
    TBaglantiMesaji Acilis = TBaglantiMesaji::Son;
    // The connection to call over; nullptr: a fresh clone of the session's.
    std::shared_ptr<platform::TSQLConnection> Baglanti;
    // Optional, UI thread: runs first in the continuation, whatever the outcome.
    std::function<void()> Bitti;
    // A raising call shows the connection-failure text instead of its own.
    bool GenelHata = false;
};

void PencereYukle(const TPencereYukleme &yukleme, QObject *sayfa, const TOturum &oturum);
// The same for a window that works over a connection and session record of its own (the
// customer desk's): `yukleme.Baglanti` must be set; `bilgi` is handed to the call.
void PencereYukle(const TPencereYukleme &yukleme, QObject *sayfa, std::unique_ptr<TSonucBilgisi> bilgi);
