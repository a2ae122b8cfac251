#pragma once
// The campaign-items page: a read-only stock grid loaded when the page is shown, its
// caption carrying the count; a double-click opens the item's detail.
#include "kolontanimi.h"
#include "sekmesayfasi.h"

class TClientDataSet;
class TDataSource;
class TGifResim;
class TGridView;
struct TGridStyles;

class TKampanyaliSayfasi : public TSekmeSayfasi {
    Q_OBJECT
public:
    // `gifkampanyali` is the busy animation in the main window's search bar; `stiller` the
    // stock list's look, so the stock grids look alike.
    TKampanyaliSayfasi(IAnaPencere &ana, TGifResim *gifkampanyali, const TGridStyles &stiller,
                       QWidget *parent = nullptr);

    void Yukle() override;
    // Staff (kinds 1, 2) see the remaining and order quantities.
    void MusteriTipineGoreAyarla(int musteriTipi) override;

    QWidget *cxkampanyali = nullptr;
    TGridView *cxGridDBTableViewkampanyali = nullptr;
    TClientDataSet *kampstok = nullptr;
    TDataSource *kampsource = nullptr;

public Q_SLOTS:
    void cxGridDBTableViewkampanyaliDblClick();
    void cxkampanyaliResize();

private:
    TGifResim *FAnimasyon;
    kolon::TRolKolonlari FRolKolonlari;
};
