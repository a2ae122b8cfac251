#pragma once
// The campaign-items page: a read-only stock grid loaded when the page is shown, its
// caption carrying the count; a double-click opens the item's detail.
#include "stokiceriksayfasi.h"

class TKampanyaliSayfasi : public TStokIcerikSayfasi {
    Q_OBJECT
public:
    // `gifkampanyali` is the busy animation in the main window's search bar; `stiller` the
    // stock list's look, so the stock grids look alike.
    TKampanyaliSayfasi(IAnaPencere &ana, TGifResim *gifkampanyali, const TGridStyles &stiller,
                       QWidget *parent = nullptr);

    void Yukle() override;

    QWidget *cxkampanyali = nullptr;
    TGridView *cxGridDBTableViewkampanyali = nullptr;
    TClientDataSet *kampstok = nullptr;
    TDataSource *kampsource = nullptr;

public Q_SLOTS:
    void cxGridDBTableViewkampanyaliDblClick();
    void cxkampanyaliResize();
};
