#pragma once
// Statement rows, invoices, collections and receipts written straight into the database
// of the main-window fixture's server, through the cart tests' SQL helper.
#include <QList>
#include <QString>

namespace accounttest {

struct Hareket {
    QString tarih; // "YYYY-MM-DD"
    QString turadi;
    double borc = 0, alacak = 0;
    int belgeno = 0;
};

// Replaces the statement of `carino`; false when the database refused.
bool ekstreyiKur(int carino, const QList<Hareket> &hareketler);
// An invoice of `carino` with one line on the catalogue's first item; its totals are
// TOPLAM 1000, İNDİRİM 0, MATRAH 1028.75, KDV 205.75, KDVDAHIL 1234.5. Returns its idno, 0 on failure.
int faturaKur(int carino);
// A collection of `carino`; with a receipt when `sanalpos`. Returns its idno, 0 on failure.
int tahsilatKur(int carino, bool sanalpos);

} // namespace accounttest
