#pragma once
// Orders and their lines written straight into the database of the main-window fixture's
// server, through the cart tests' SQL helper.
#include <QList>
#include <QString>

namespace accounttest {

struct SiparisSatiri {
    int stokno = 0;
    double miktar = 1, tutar = 0, indirim = 0;
};

struct Siparis {
    QString tarih; // "YYYY-MM-DD"
    int durum = 2;
    QString aciklama, alannotu, saticinotu;
    QList<SiparisSatiri> satirlar;
};

// Replaces the orders of `carino`; returns their idnos in the given order, empty when the
// database refused.
QList<int> siparisleriKur(int carino, const QList<Siparis> &siparisler);

// The first `n` stock numbers of the catalogue.
QList<int> stoklar(int n);

} // namespace accounttest
