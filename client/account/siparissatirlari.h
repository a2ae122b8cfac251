#pragma once
// Order lines as the order windows show them: the columns of the detail, movements and
// balances views, the settings those views share, and the order totals worked out from
// the lines.
#include "kolontanimi.h"

#include <vector>

class TClientDataSet;
class TGridView;

// The three views of order lines; each shows, hides or leaves out columns of its own.
enum class TSiparisGorunumu : char {
    Ayrinti = 'D', // the lines of one order
    Hareket = 'M', // the lines of every order, of all items or of one
    Bakiye = 'B',  // the lines still open
};

// The columns of a view in their order, with caption, visibility, chooser membership,
// weight (Tag) and cell kind.
const std::vector<kolon::TKolonTanimi> &SiparisSatirKolonlari(TSiparisGorunumu tur);

// Replaces the view's columns by those of `tur` and applies the settings the line views
// share: read-only, incremental search, pull focusing, quick customisation, header
// filter, header and rows 40 px, footer with the record count and the two quantity sums;
// the movements view also shares its width among its columns.
void SiparisSatirGorunumuKur(TGridView &v, TSiparisGorunumu tur);

// Totals of an order from its lines. The tax is 20 % of the net total whatever rates the
// lines carry, as everywhere an order's total is shown before it is invoiced.
struct TSiparisToplami {
    double Toplam = 0;  // sum of TUTAR
    double Indirim = 0; // sum of INDIRIMTUTAR
    double Net = 0;     // Toplam - Indirim
    double Vergi = 0;
    double Genel = 0;
};

// Sums TUTAR and INDIRIMTUTAR over every record, rounding to two decimals after each
// addition; a missing column counts as 0. The dataset's cursor is not moved.
TSiparisToplami SiparisToplamHesapla(const TClientDataSet &satirlar);
