#pragma once
// The new-items page: a read-only stock grid loaded when the page is shown, its caption
// carrying the count; a double-click opens the item's detail.
#include "kolontanimi.h"
#include "sekmesayfasi.h"

class TClientDataSet;
class TDataSource;
class TGifResim;
class TGridView;
struct TGridStyles;

class TYeniStoklarSayfasi : public TSekmeSayfasi {
    Q_OBJECT
public:
    // `gifyeniler` is the busy animation in the main window's search bar; `stiller` the
    // stock list's look, so the stock grids look alike.
    TYeniStoklarSayfasi(IAnaPencere &ana, TGifResim *gifyeniler, const TGridStyles &stiller, QWidget *parent = nullptr);

    void Yukle() override;
    // Staff (kinds 1, 2) see the remaining and order quantities; kind 4 no campaign columns.
    void MusteriTipineGoreAyarla(int musteriTipi) override;

    QWidget *cxGrid6 = nullptr;
    TGridView *cxGridDBTableView5 = nullptr;
    TClientDataSet *YENILER = nullptr;
    TDataSource *DataSource_yeniler = nullptr;

public Q_SLOTS:
    void cxGridDBTableView5DblClick();
    void cxGrid6Resize();

private:
    TGifResim *FAnimasyon;
    kolon::TRolKolonlari FRolKolonlari;
};
