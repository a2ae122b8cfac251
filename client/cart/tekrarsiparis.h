#pragma once
// An earlier order's lines put into the cart again: each item that is still sold goes in
// at today's price, its quantity raised to whole packages; an item already in the cart
// raises that line. The search and the cart calls are the quick order's (IHizliSunucu).
#include "hizlisiparisislemi.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

class IAnaPencere;
class QWidget;
class TClientDataSet;

struct TTekrarSatiri {
    int StokNo = 0;
    QString FinishKod;
    QString Barkod;
    QString StokAdi;
    double Miktar = 0;

    QString Ad() const { return Barkod + QStringLiteral(" - ") + StokAdi; } // "BARKOD - STOKADI"
};

// The lines of an order dataset (STOK_STOKNO, FINISHKOD, BARKOD, STOKADI, MIKTAR), lines
// of the same item merged into the first with the quantities added.
QList<TTekrarSatiri> TekrarSatirlari(const TClientDataSet &siparis);

struct TTekrarSonucu {
    int Eklenen = 0;        // lines that went into the cart, added or raised
    int Islenen = 0;        // lines looked at before the run ended
    QStringList Satilmayan; // no longer sold
    QStringList Reddedilen; // refused by the server, with its reason
    bool Durduruldu = false;
    QString Kesinti; // the connection was lost: the run ended there
};

// The background half: the cart once, then line by line until the end or `vazgec` (the
// current line is finished first). `islenen` counts the lines done, for the progress.
void TekrarSiparisCalis(const QList<TTekrarSatiri> &satirlar, IHizliSunucu &sunucu, TTekrarSonucu &sonuc,
                        const std::atomic<bool> &vazgec, std::atomic<int> &islenen);

// The one message that tells the user how the run went.
QString TekrarSonucMetni(const TTekrarSonucu &sonuc, int toplam);

// Asks first, then runs in the background over `baglanti` (a fresh connection of the
// session when empty) under a modal progress dialog with "Vazgeç"; afterwards reloads the
// cart and reports. Returns at once; the rest runs while `pencere` lives.
void TekrarSiparisVer(IAnaPencere &ana, QWidget *pencere, const QList<TTekrarSatiri> &satirlar,
                      THizliBaglanti baglanti = {});
