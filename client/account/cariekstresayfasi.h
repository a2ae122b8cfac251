#pragma once
// The account statement page: every movement of the session's account in the server's
// order with the running balance and its side marker computed here; a movement opens its
// invoice or collection.
#include "sekmesayfasi.h"

class QAction;
class QMenu;
class TClientDataSet;
class TDataSource;
class TGifResim;
class TGridView;

class TCariEkstreSayfasi : public TSekmeSayfasi {
    Q_OBJECT
public:
    // `gifekstre` is the busy animation in the main window's search bar.
    TCariEkstreSayfasi(IAnaPencere &ana, TGifResim *gifekstre, QWidget *parent = nullptr);

    void Yukle() override { sccariekstreShow(); }

    // The detail windows of a movement: fetched in the background, then shown modally.
    void FaturaGoster(int idno);
    void TahsilatGoster(int idno);

    QWidget *cxGrid5 = nullptr;
    TGridView *cxGridDBTableView4 = nullptr;
    TClientDataSet *EKSTRE = nullptr;
    TDataSource *DataSource_EKSTRE = nullptr;
    QMenu *popekstre = nullptr;
    QAction *H1 = nullptr;

public Q_SLOTS:
    void sccariekstreShow();
    void H1Click();
    void cxGridDBTableView4DblClick();

private:
    TGifResim *FAnimasyon;
};
