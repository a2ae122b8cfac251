/*
 * Describes the order-line columns once, in a single table, with one visibility state per view.
 * The table becomes three cached column lists, one per view. SiparisSatirGorunumuKur loads a list
 * into a grid and adds the settings and footer sums the views share. SiparisToplamHesapla walks
 * the line records to produce an order's totals.
 */
#include "siparissatirlari.h"

#include "clientdataset.h"
#include "gridview.h"
#include "utils.h"

namespace {

using kolon::THucre;
using kolon::TKolonTanimi;

// How a view has a column: shown, hidden but offered, internal, or not at all.
enum Durum : char { G = 'G', S = 'S', I = 'I', Yok = '-' };

// D, M and B are the column's state in the Ayrinti, Hareket and Bakiye views. Agirlik is the width
// weight. Ad, when set, names the column in place of its field, so one field can appear twice.
struct TSatirKolonu {
    const char *Alan;
    const char *Baslik;
    Durum D, M, B;
    int Agirlik;
    THucre Hucre = THucre::Duz;
    const char *Ad = nullptr;
};

// Row order is column order in every view. A Yok entry leaves the column out of that view
// entirely.
const TSatirKolonu SatirKolonlari[] = {
    {"VERILISTARIHI", "Sipariş Tarihi", G, G, G, 1},
    {"SIRANO", nullptr, I, I, I, 0},
    {"SIPARISNO", "Sipariş No", S, I, I, 0},
    {"CARINO", nullptr, I, Yok, Yok, 0},
    {"TARIH", "Tarih", S, S, S, 1},
    {"AKTAR", nullptr, I, I, I, 0},
    {"STOKNO", nullptr, I, I, I, 0},
    {"BARKOD", "Barkod", G, G, G, 2},
    {"FINISHKOD", "FinishKod", G, G, G, 2},
    {"OEMNO", "OEMNo", G, G, G, 2},
    {"STOKADI", "Stok Açıklama", G, G, G, 3},
    {"MIKTAR", "Miktar", G, G, G, 1},
    {"BIRIMFIYAT", "Birim Fiyat", G, G, G, 1},
    {"ILKFIYAT", "İlk Fiyat", Yok, I, I, 1},
    {"TUTAR", "Tutar", G, G, G, 1},
    {"INDIRIMYAZI", "İn.Oranı%", G, Yok, G, 2, THucre::OrtaliYazi},
    {"INDIRIMORANI1", "İn.Oranı%", S, G, S, 1},
    {"INDIRIMORANI2", nullptr, S, I, S, 1},
    {"INDIRIMORANI3", nullptr, S, I, S, 1},
    {"INDIRIMORANI4", nullptr, S, Yok, S, 1},
    {"INDIRIMTUTAR", "İndirim Tutar", I, I, I, 1},
    {"NETBIRIMFIYAT", "Net Fiyat", G, G, G, 1},
    {"KDV", nullptr, G, G, G, 1},
    {"VERGITUTARI", "Vergi Tutarı", G, G, G, 1},
    {"NETTUTAR", "Net Tutar", G, G, G, 1},
    {"KUR", "Kur", S, S, S, 1},
    {"KURTL", nullptr, I, I, I, 1},
    {"VERENIDNO", nullptr, I, I, I, 1},
    {"TESLIMID", nullptr, I, I, I, 1},
    {"KARGOID", nullptr, I, I, I, 1},
    {"IDNO", nullptr, I, I, I, 1},
    {"VERENSIRANO", nullptr, I, I, I, 1},
    {"SAAT", "Saat", S, S, S, 1},
    {"ACIKLAMA", "Açıklama", S, S, S, 1},
    {"VEREN", "Veren", G, G, G, 1},
    {"CARIKOD", "Cari Kod", I, I, I, 1},
    {"CARIADI", "Cari Adı", I, I, I, 1},
    {"OEM1", nullptr, S, S, S, 1},
    {"OEM2", nullptr, S, S, S, 1},
    {"OEM3", nullptr, S, S, S, 1},
    {"OEM4", nullptr, S, S, S, 1},
    {"STOK_STOKNO", nullptr, I, I, I, 1},
    {"URETICIKODU", nullptr, I, I, I, 1},
    {"DIGERADI", nullptr, S, S, S, 1},
    {"DPKOD", nullptr, S, S, S, 1},
    {"PKOD", nullptr, S, S, S, 1},
    {"MARKA", "Marka", S, S, S, 1},
    {"MODEL", "Model", S, S, S, 1},
    {"ANAGRUP", "Ana Grup", S, S, S, 1},
    {"OZELKOD", "Özel Kod", S, S, S, 1},
    {"TESLIM", nullptr, I, I, I, 0},
    {"KARGO", nullptr, I, I, I, 0},
    {"TESLIMEDILEN", "Teslim Edilen", G, G, G, 1},
    {"KALAN", "Kalan Bakiye", G, G, G, 1},
    // The order's identifier once more, as the views that list lines of many orders carry it.
    {"IDNO", nullptr, Yok, I, I, 0, THucre::Duz, "IDNO_1"},
    {"STOKHAR_NO", nullptr, Yok, I, I, 0},
    {"ELDEKI", "Eldeki", Yok, I, I, 1},
    {"DURUM", "Durum", Yok, G, G, 1, THucre::Durum},
    {"ALINANSIPARIS", nullptr, Yok, I, I, 1},
    {"VERILENSIPARIS", nullptr, Yok, I, I, 1},
};

std::vector<TKolonTanimi> kolonlar(TSiparisGorunumu tur)
{
    std::vector<TKolonTanimi> r;
    for (const TSatirKolonu &k : SatirKolonlari) {
        const Durum d = tur == TSiparisGorunumu::Ayrinti ? k.D : tur == TSiparisGorunumu::Hareket ? k.M : k.B;
        if (d != Yok)
            r.push_back({k.Alan, k.Baslik, d == G, d != I, k.Agirlik, k.Hucre, k.Ad});
    }
    return r;
}

// A missing field, or a null value at record `kayit`, counts as 0. The record is read by index, so
// the dataset's cursor does not move.
double alanToplami(const TClientDataSet &veri, const char *alan, int kayit)
{
    const TField *f = veri.FindField(QString::fromLatin1(alan));
    return f && !f->IsNullAt(kayit) ? f->AsFloatAt(kayit) : 0.0;
}

} // namespace

// Each list is built once, on the first call; function-local statics are initialised only once
// even across threads. The returned reference stays valid until the program ends.
const std::vector<TKolonTanimi> &SiparisSatirKolonlari(TSiparisGorunumu tur)
{
    static const std::vector<TKolonTanimi> ayrinti = kolonlar(TSiparisGorunumu::Ayrinti);
    static const std::vector<TKolonTanimi> hareket = kolonlar(TSiparisGorunumu::Hareket);
    static const std::vector<TKolonTanimi> bakiye = kolonlar(TSiparisGorunumu::Bakiye);
    // Bakiye breaks out to the final return, and so does any other value of `tur`.
    switch (tur) {
    case TSiparisGorunumu::Ayrinti:
        return ayrinti;
    case TSiparisGorunumu::Hareket:
        return hareket;
    case TSiparisGorunumu::Bakiye:
        break;
    }
    return bakiye;
}

// The column rebuild and settings run between BeginUpdate and EndUpdate, so the grid is not
// refreshed partway through.
void SiparisSatirGorunumuKur(TGridView &v, TSiparisGorunumu tur)
{
    const std::vector<TKolonTanimi> &k = SiparisSatirKolonlari(tur);
    v.BeginUpdate();
    v.ClearColumns();
    kolon::KolonlariEkle(v, k.data(), qsizetype(k.size()));
    kolon::ListeAyarla(v);
    v.SetFooterVisible(true);
    // Only the movements view spreads its width over its columns. The other two keep their own
    // column widths.
    v.SetColumnAutoWidth(tur == TSiparisGorunumu::Hareket);
    // These three columns are G in all three views, so the look-up finds them whichever view was
    // loaded.
    v.ColumnByFieldName(QStringLiteral("VERILISTARIHI"))->SetFooterSummary(TSummaryKind::Count);
    v.ColumnByFieldName(QStringLiteral("MIKTAR"))->SetFooterSummary(TSummaryKind::Sum);
    v.ColumnByFieldName(QStringLiteral("KALAN"))->SetFooterSummary(TSummaryKind::Sum);
    v.EndUpdate();
}

TSiparisToplami SiparisToplamHesapla(const TClientDataSet &satirlar)
{
    TSiparisToplami t;
    // An inactive dataset counts as having no records, so every total comes out 0.
    const int n = satirlar.Active() ? satirlar.RecordCount() : 0;
    for (int i = 0; i < n; ++i) {
        // Rounding after each addition keeps each running sum at two decimals. A rounding error
        // therefore does not build up across many lines.
        t.Toplam = IkiHaneYuvarla(t.Toplam + alanToplami(satirlar, "TUTAR", i));
        t.Indirim = IkiHaneYuvarla(t.Indirim + alanToplami(satirlar, "INDIRIMTUTAR", i));
    }
    t.Net = IkiHaneYuvarla(t.Toplam - t.Indirim);
    // Net 100.00 gives brut 120.00, Vergi 20.00 and Genel 120.00. Vergi itself is left unrounded;
    // Genel is rounded once more.
    const double brut = IkiHaneYuvarla(t.Net * 1.2);
    t.Vergi = brut - t.Net;
    t.Genel = IkiHaneYuvarla(t.Net + t.Vergi);
    return t;
}
