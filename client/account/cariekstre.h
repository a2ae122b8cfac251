#pragma once
// The statement's own rules, without any window: the running balance with its side
// marker, and which detail window a movement's type name opens.
#include <QString>

namespace wire {
class Table;
}

// 1: a collection or payment ("Tahsilat", "Tediye" exactly), 2: an invoice (the name
// contains "Fatura"), 0: anything else. Case-sensitive.
int EvrakTuru(const QString &turAdi);

// Over the rows in the order received: balance += BORC - ALACAK (a null counts as 0),
// rounded to two decimals after each addition so a settled account really reaches 0,
// written into BAKIYE; D becomes "B" above 0, "A" below 0, one blank at 0. Whatever the
// server put into BAKIYE and D is overwritten. An answer without the columns the
// statement reads (BORC, ALACAK, BAKIYE, D, TURADI, IDNO) raises platform::Exception.
void EkstreBakiyeHesapla(wire::Table &ekstre);
