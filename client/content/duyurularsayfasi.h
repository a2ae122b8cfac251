#pragma once
// The announcements page: one picture per row, loaded when the page is shown; a
// double-click follows the announcement's action. Its caption is the start-up's count and
// is not written here.
#include "sekmesayfasi.h"

class TClientDataSet;
class TDataSource;
class TGifResim;
class TGridView;

class TDuyurularSayfasi : public TSekmeSayfasi {
    Q_OBJECT
public:
    // `gifduyuru` is the busy animation in the main window's search bar.
    TDuyurularSayfasi(IAnaPencere &ana, TGifResim *gifduyuru, QWidget *parent = nullptr);

    void Yukle() override;

    QWidget *cxGridduyuru = nullptr;
    TGridView *cxGridduyuruBandedDuyuru = nullptr; // unbound: rows copied from `duyurular`
    TClientDataSet *duyurular = nullptr;
    TDataSource *DataSourceduyuru = nullptr;

public Q_SLOTS:
    // "#KAMPANYA#" and "#YENİ#" switch to their pages, any other text is searched.
    void cxGridduyuruBandedDuyuruDblClick();

private:
    TGifResim *FAnimasyon;
};
