#pragma once
// The "Bakiyeler" page: the balances window of the session's account embedded in the tab,
// built afresh and loaded on every activation and freed when the tab is left.
#include "sekmesayfasi.h"

class TGifResim;
class Tbakiyesiparisler;

class TBakiyelerSayfasi : public TSekmeSayfasi {
    Q_OBJECT
public:
    explicit TBakiyelerSayfasi(IAnaPencere &ana, QWidget *parent = nullptr);

    void Yukle() override { sTabbakiyelerShow(); }
    void Birakildi() override { sTabbakiyelerHide(); }

    // The embedded window while the tab is active; shown once its rows are there.
    Tbakiyesiparisler *benimbakiyesiparisler = nullptr;
    // Shows the first load of the window, which is not shown before its rows are there.
    TGifResim *gifbakiyeler = nullptr;

public Q_SLOTS:
    void sTabbakiyelerShow();
    void sTabbakiyelerHide();
};
