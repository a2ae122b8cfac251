/*
 * Builds grid columns from definition tables and restores columns that depend on the user's role.
 * KolonlariEkle creates each column in one view update and sets its name, visibility, weight and
 * cell kind through hucreKur. TRolKolonlari::Kaydet records each role column's designed
 * visibility. Goster later hides a column or restores the recorded state, so Kaydet must run after
 * the columns are built and before anything hides them.
 */
#include "kolontanimi.h"

#include "clientdataset.h"
#include "gridview.h"

#include <QIcon>
#include <QScopeGuard>

#include <span>

namespace kolon {

namespace {

QIcon resim(const char *ad)
{
    return QIcon(QStringLiteral(":/korvel/%1.png").arg(QLatin1String(ad)));
}

// These kinds become picture combos in hucreKur; the ResimOrtali option centres only these.
bool resimli(THucre h)
{
    switch (h) {
    case THucre::Durum:
    case THucre::Resim:
    case THucre::ResimVarYok:
    case THucre::Bayrak:
    case THucre::BayrakBosHayir:
    case THucre::BayrakVarsayilanHayir:
        return true;
    default:
        return false;
    }
}

// Kinds that return early keep their own settings. Picture kinds break out of the switch instead,
// so they become image combos that show no descriptions.
void hucreKur(TGridColumn &c, THucre h)
{
    switch (h) {
    case THucre::Duz:
    case THucre::Ozel:
        return;
    case THucre::OrtaliDuz:
        c.SetAlignment(Qt::AlignCenter);
        return;
    case THucre::Yazi:
        c.SetKind(TCellKind::Label);
        return;
    case THucre::OrtaliYazi:
        c.SetKind(TCellKind::Label);
        c.SetAlignment(Qt::AlignCenter);
        return;
    case THucre::Not:
        c.SetKind(TCellKind::Memo);
        return;
    case THucre::Secim:
        c.SetKind(TCellKind::CheckBox);
        // A value of 1 is checked and 0 unchecked; a checkbox column offers no filtering.
        c.SetCheckValues(1, 0);
        c.SetFiltering(false);
        return;
    case THucre::Durum:
        DurumResimleriniEkle(c);
        break;
    case THucre::Resim:
        c.AddImageComboItem(1, resim("resim"));
        break;
    case THucre::ResimVarYok:
        c.AddImageComboItem(1, resim("resim"), QStringLiteral("Var"));
        c.AddImageComboItem(0, QIcon(), QStringLiteral("Yok"));
        break;
    case THucre::Bayrak:
        c.AddImageComboItem(0, resim("hayir"), QStringLiteral("Hayır"));
        c.AddImageComboItem(1, resim("evet"), QStringLiteral("Evet"));
        break;
    case THucre::BayrakBosHayir:
        c.AddImageComboItem(0, QIcon(), QStringLiteral("Hayır"));
        c.AddImageComboItem(1, resim("evet"), QStringLiteral("Evet"));
        break;
    case THucre::BayrakVarsayilanHayir:
        c.AddImageComboItem(0, resim("hayir"), QStringLiteral("Hayır"));
        c.AddImageComboItem(1, resim("evet"), QStringLiteral("Evet"));
        c.SetImageComboDefault(resim("hayir"), QStringLiteral("Hayır"));
        break;
    }
    // Picture cells: the description serves the header filter and the export only.
    c.SetKind(TCellKind::ImageCombo);
    c.SetShowDescriptions(false);
}

} // namespace

// Maps status values 0 to 5 to their pictures, and is public so other columns can reuse the same
// mapping.
void DurumResimleriniEkle(TGridColumn &c)
{
    c.AddImageComboItem(0, resim("durum0_yok"), QStringLiteral("Yok"));
    c.AddImageComboItem(1, resim("durum1_var"), QStringLiteral("Var"));
    c.AddImageComboItem(2, resim("durum2_telefon"), QStringLiteral("Telefon Açınız"));
    c.AddImageComboItem(3, resim("durum3_yolda"), QStringLiteral("Yolda"));
    c.AddImageComboItem(4, resim("durum4_ozel"), QStringLiteral("Özel Sipariş"));
    c.AddImageComboItem(5, resim("durum5_tedarik"), QStringLiteral("Tedarik Sürecinde"));
}

void KolonlariEkle(TGridView &view, const TKolonTanimi *ilk, qsizetype sayi, TKolonSecenekleri secenek)
{
    // In one update, so the view takes all the columns in one go.
    view.BeginUpdate();
    // The guard calls EndUpdate even if creating a column throws.
    const auto son = qScopeGuard([&view] { view.EndUpdate(); });
    for (const TKolonTanimi &k : std::span(ilk, size_t(sayi))) {
        const QString alan = QString::fromLatin1(k.Alan);
        TGridColumn *c = view.CreateColumn(alan, k.Baslik ? QString::fromUtf8(k.Baslik) : QString());
        // A view named "cxGrid1DBTableView1" with field "KALAN" and no Ad produces the column name
        // "cxGrid1DBTableView1KALAN".
        c->SetName(view.objectName() + (k.Ad ? QString::fromLatin1(k.Ad) : alan));
        c->SetVisible(k.Gorunur);
        c->SetVisibleForCustomization(k.Sunulan);
        // The tag holds the width weight that ApplyTagWidths uses.
        c->SetTag(k.Agirlik);
        if (secenek.BaslikOrtali)
            c->SetHeaderAlignment(Qt::AlignCenter);
        hucreKur(*c, k.Hucre);
        if (secenek.ResimOrtali && resimli(k.Hucre))
            c->SetAlignment(Qt::AlignCenter);
    }
}

void KolonlariEkle(TGridView &view, std::initializer_list<TKolonTanimi> kolonlar, TKolonSecenekleri secenek)
{
    KolonlariEkle(view, kolonlar.begin(), qsizetype(kolonlar.size()), secenek);
}

void ListeAyarla(TGridView &view)
{
    view.SetReadOnly(true);
    view.SetIncrementalSearch(true);
    view.SetPullFocusing(true);
    view.SetQuickCustomization(true);
    view.SetHeaderFilter(true);
    view.SetHeaderHeight(40);
    view.SetDataRowHeight(40);
}

void KolonlariYay(TGridView &view, int ekranGenisligi, int gridGenisligi)
{
    // Wider screens share the grid width by weight; narrower ones fit the columns to their
    // content.
    if (ekranGenisligi > GenisEkranSiniri)
        view.ApplyTagWidths(gridGenisligi);
    else
        view.ApplyBestFit();
}

void TRolKolonlari::Kaydet(TGridView &view, std::initializer_list<const char *> alanlar)
{
    for (const char *alan : alanlar) {
        // Fields that have no column are skipped silently.
        if (const TGridColumn *c = view.ColumnByFieldName(QString::fromLatin1(alan)))
            FTasarim.insert(c, {c->Visible(), c->VisibleForCustomization()});
    }
}

void TRolKolonlari::Goster(TGridView &view, const char *alan, bool goster) const
{
    TGridColumn *c = view.ColumnByFieldName(QString::fromLatin1(alan));
    if (!c)
        return;
    if (!goster) {
        c->Hide();
        return;
    }
    const auto tasarim = FTasarim.constFind(c);
    // A registered column that was in the chooser gets its designed visibility back and becomes
    // choosable again. A column designed hidden therefore stays hidden but can be picked. An
    // unregistered column, or one designed outside the chooser, is simply shown.
    if (tasarim != FTasarim.cend() && tasarim->second) {
        c->SetVisibleForCustomization(true);
        c->SetVisible(tasarim->first);
    } else {
        c->Show();
    }
}

} // namespace kolon
