#pragma once
// The new-items page: a read-only stock grid loaded when the page is shown, its caption
// carrying the count; a double-click opens the item's detail.
#include "stokiceriksayfasi.h"

class TYeniStoklarSayfasi : public TStokIcerikSayfasi {
    Q_OBJECT
public:
    // `gifyeniler` is the busy animation in the main window's search bar; `stiller` the
    // stock list's look, so the stock grids look alike.
    TYeniStoklarSayfasi(IAnaPencere &ana, TGifResim *gifyeniler, const TGridStyles &stiller, QWidget *parent = nullptr);

    void Yukle() override;

    QWidget *cxGrid6 = nullptr;
    TGridView *cxGridDBTableView5 = nullptr;
    TClientDataSet *YENILER = nullptr;
    TDataSource *DataSource_yeniler = nullptr;

public Q_SLOTS:
    void cxGridDBTableView5DblClick();
    void cxGrid6Resize();
};
