/*
 * The "Bakiyeler" tab page. On every show it discards any previous embedded balances window,
 * builds a new one for the session's account and starts its load, showing the page's own busy gif
 * meanwhile. The window is shown only if its rows arrive. On hide the window is deleted and the
 * gif is stopped.
 */
#include "bakiyelersayfasi.h"

#include "baglantiu.h"
#include "bakiyesiparisleru.h"
#include "gifresim.h"
#include "oturum.h"

#include <QLayout>
#include <QPointer>
#include <QPushButton>

TBakiyelerSayfasi::TBakiyelerSayfasi(IAnaPencere &ana, QWidget *parent)
    : TSekmeSayfasi(ana, QStringLiteral("sTabbakiyeler"), parent)
{
    gifbakiyeler = new TGifResim(this);
    gifbakiyeler->setObjectName(QStringLiteral("gifbakiyeler"));
    gifbakiyeler->setFixedSize(28, 27);
    gifbakiyeler->LoadFromFile(QStringLiteral(":/korvel/bekle.gif"));
    gifbakiyeler->setVisible(false);
    layout()->addWidget(gifbakiyeler);
    layout()->setAlignment(gifbakiyeler, Qt::AlignCenter);
}

void TBakiyelerSayfasi::sTabbakiyelerShow()
{
    // Clears any window left from an earlier activation before building a new one.
    sTabbakiyelerHide();
    TOturum &oturum = Oturum();
    auto *w = new Tbakiyesiparisler(oturum.Baglanti(), oturum.Bilgi(),
                                    BakiyeGorunurlugu(TBakiyeAcan::Sekme, oturum.Bilgi().MusteriTipi()), this);
    benimbakiyesiparisler = w;
    // No border: a part of the page, filling it.
    w->setWindowFlags(Qt::Widget);
    w->Button1->setVisible(false);
    w->setVisible(false);
    layout()->addWidget(w);
    // For the first load the window has no grid to disable yet, so only the page's gif signals the
    // wait.
    w->YuklemeGostergesi(nullptr, gifbakiyeler);
    w->BakiyeAlalim([w](bool yuklendi) {
        // Once the first load ends, later reloads triggered by changes use the window's own grid
        // and animation.
        w->YuklemeGostergesi(w->cxGrid2, w->Animasyon);
        if (yuklendi)
            w->show();
    });
}

void TBakiyelerSayfasi::sTabbakiyelerHide()
{
    // The window's load ends with it: its answer is dropped.
    delete std::exchange(benimbakiyesiparisler, nullptr);
    gifbakiyeler->GizleDurdur();
}
