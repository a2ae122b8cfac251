#pragma once
// The previous-orders page: one row per order of the session's account; an order opens
// its detail window, and the order movements of the account open from here and from the
// stock list.
#include "sekmesayfasi.h"

class QAction;
class QMenu;
class TClientDataSet;
class TDataSource;
class TGifResim;
class TGridView;

class TOncekiSiparislerSayfasi : public TSekmeSayfasi {
    Q_OBJECT
public:
    // `gifoncekiler` is the busy animation in the main window's search bar.
    TOncekiSiparislerSayfasi(IAnaPencere &ana, TGifResim *gifoncekiler, QWidget *parent = nullptr);

    void Yukle() override { soncekiShow(); }

    // The lines of order `idno` and its footer, fetched in the background, then the
    // detail window shown modally.
    void SiparisAc(int idno);
    // The order movements of item `stokno`, or of every item for 0, fetched in the
    // background, then shown modally. Every item's movements are asked here: this page's
    // grid and animation show the load. One item's are asked from the stock list, whose
    // search owns its grid and animation: the wait cursor shows that load, and a second
    // request for one item meanwhile is ignored.
    void SiparisHareketleriGoster(int stokno);

    QWidget *cxGrid3 = nullptr;
    TGridView *cxGridDBTableView2 = nullptr;
    TClientDataSet *ONCEKILER = nullptr;
    TDataSource *DataSource_ONCEKI = nullptr;
    QMenu *poponceki = nullptr;
    QAction *S1 = nullptr;
    QAction *SipariBakiyeleriniz1 = nullptr;
    QAction *T1 = nullptr;

public Q_SLOTS:
    void soncekiShow();
    void S1Click();
    void cxGridDBTableView2DblClick();
    void T1Click();
    // The balances of the session's account in their modal window, loaded first.
    void SipariBakiyeleriniz1Click();

private:
    TGifResim *FAnimasyon;
    bool FHareketYukleniyor = false;
};
