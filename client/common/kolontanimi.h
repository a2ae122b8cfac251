#pragma once

#include <QHash>
#include <QPair>
#include <QtGlobal>

#include <initializer_list>

class TGridColumn;
class TGridView;

// Grid columns described as a table, so each view lists only its own columns.
namespace kolon {

// How a column's cells are shown.
enum class THucre {
    Duz,          // as the grid shows the value
    Yazi,         // read-only label
    OrtaliDuz,    // as the grid shows the value, centred
    OrtaliYazi,   // label, centred
    Not,          // memo: word-wrapped from the top
    Secim,        // check box storing 1/0, no header filter
    Durum,        // stock status pictures 0-5
    Resim,        // picture flag: only 1 shows the camera
    ResimVarYok,  // picture flag with "Var"/"Yok" for filter and export
    Bayrak,       // yes/no pictures
    BayrakBosHayir,       // yes picture only; "Hayır" stays blank
    BayrakVarsayilanHayir, // yes/no pictures; any other value shows "Hayır"
    Ozel,         // left to the caller (custom drawing)
};

struct TKolonTanimi {
    const char *Alan;   // empty: unbound
    const char *Baslik; // nullptr: none (the field name shows)
    bool Gorunur;
    bool Sunulan;       // offered in the column chooser
    int Agirlik;        // Tag: share of the width when widths follow the grid
    THucre Hucre = THucre::Duz;
    const char *Ad = nullptr; // name after the view's; nullptr: the field name
};

struct TKolonSecenekleri {
    bool BaslikOrtali = true;  // header captions centred
    bool ResimOrtali = true;   // picture cells centred
};

// Appends the described columns to the view, in the given order; the caller brackets the
// set-up with BeginUpdate()/EndUpdate().
void KolonlariEkle(TGridView &view, const TKolonTanimi *ilk, qsizetype sayi, TKolonSecenekleri secenek = {});
void KolonlariEkle(TGridView &view, std::initializer_list<TKolonTanimi> kolonlar,
                   TKolonSecenekleri secenek = {});

// The settings the account lists share: read-only, incremental search, pull focusing,
// quick column customisation, header filter buttons, header and rows 40 px high.
void ListeAyarla(TGridView &view);

// The stock status pictures, the same wherever a DURUM column shows.
void DurumResimleriniEkle(TGridColumn &c);

// Screens (or main windows) wider than this share a grid's width out by the columns'
// weights; narrower ones fit each column to its content.
constexpr int GenisEkranSiniri = 1152;

// The column fit of the lists: on a screen wider than GenisEkranSiniri every visible
// column gets Tag x trunc((grid width - 30) / sum of visible Tags) in one update;
// otherwise best fit of every column.
void KolonlariYay(TGridView &view, int ekranGenisligi, int gridGenisligi);

// Columns a user kind shows or hides. Kaydet remembers each column's initial state;
// Goster(false) hides it, Goster(true) brings a column offered at start back to its
// initial look and makes an internal one visible and offered.
class TRolKolonlari {
public:
    void Kaydet(TGridView &view, std::initializer_list<const char *> alanlar);
    void Goster(TGridView &view, const char *alan, bool goster) const;

private:
    QHash<const TGridColumn *, QPair<bool, bool>> FTasarim;
};

} // namespace kolon
