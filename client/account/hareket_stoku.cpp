/*
 * A modal window lists stock movements in a read-only grid. The constructor builds a client
 * dataset, its data source and a grid view whose columns come from HareketKolonlari, with a count
 * footer and average footers. Ac then fills the dataset from a server packet. The view is
 * configured between BeginUpdate and EndUpdate and bound to the data source last, so it is laid
 * out once. Ac relies on construction coming first, because the columns and data source must exist
 * before rows arrive.
 */
#include "hareket_stoku.h"

#include "clientdataset.h"
#include "datasource.h"
#include "gridview.h"
#include "kolontanimi.h"
#include "sekmesayfasi.h"
#include "table.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using kolon::TKolonTanimi;

// The server's columns in its order; no captions, so every header shows its field name.
const TKolonTanimi HareketKolonlari[] = {
    {"BARKOD", nullptr, false, true, 1},
    {"TARIH", nullptr, true, true, 1},
    {"TURU", nullptr, true, true, 1},
    {"EVRAKSERI", nullptr, true, true, 1},
    {"EVRAKSIRA", nullptr, true, true, 1},
    {"MIKTAR", nullptr, true, true, 1},
    {"NETBIRIMFIYAT", nullptr, true, true, 1},
    {"VADE", nullptr, false, true, 1},
    {"KDVDAHILBIRIMFIYAT", nullptr, true, true, 1},
    {"SATICI", nullptr, false, true, 1},
    {"TLBIRIMFIYAT", nullptr, true, true, 1},
    {"TLVERGI", nullptr, true, true, 1},
    {"TLTUTAR", nullptr, true, true, 1},
    {"INDIRIM1", nullptr, false, true, 1},
    {"INDIRIM2", nullptr, false, true, 1},
    {"INDIRIM3", nullptr, false, true, 1},
    {"INDIRIM4", nullptr, false, true, 1},
    {"INDIRIM5", nullptr, false, true, 1},
    {"INDIRIM6", nullptr, false, true, 1},
    {"INDIRIM7", nullptr, false, true, 1},
    {"INDIRIM8", nullptr, false, true, 1},
    {"TOPLAMINDIRIM", nullptr, true, true, 1},
    {"MASRAF1", nullptr, false, true, 1},
    {"MASRAF2", nullptr, false, true, 1},
    {"TOPLAMMASRAF", nullptr, false, true, 1},
    {"NETTLTUTAR", nullptr, true, true, 1},
    {"STOKCARIKOD", nullptr, false, true, 1},
    {"KDVDAHILTUTAR", nullptr, true, true, 1},
};

} // namespace

Thareket_stok::Thareket_stok(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Thareket_stok"));
    setWindowTitle(QStringLiteral("Stok Hareketleri"));
    resize(1250, 560);

    har = new TClientDataSet(this);
    har->setObjectName(QStringLiteral("har"));
    DataSource1 = new TDataSource(har, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    auto *ana = new QVBoxLayout(this);
    // IzgaraOlustur returns the grid widget and sets cxGrid1DBTableView1 through its last
    // argument, which the next lines dereference.
    cxGrid1 = IzgaraOlustur(this, QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"), nullptr,
                            cxGrid1DBTableView1);
    ana->addWidget(cxGrid1, 1);

    TGridView &v = *cxGrid1DBTableView1;
    v.BeginUpdate();
    kolon::KolonlariEkle(v, HareketKolonlari, std::size(HareketKolonlari));
    v.SetReadOnly(true);
    v.SetRowSelect(true);
    v.SetIndicatorWidth(5);
    v.SetGridLineColor(Qt::white);
    v.SetAlternateRowColors(true);
    v.SetHeaderHeight(40);
    v.SetDataRowHeight(40);
    v.SetHeaderFilter(true);
    v.SetFooterVisible(true);
    // The number of movements, not their quantity.
    v.ColumnByFieldName(QStringLiteral("MIKTAR"))->SetFooterSummary(TSummaryKind::Count);
    // Each name here is one of HareketKolonlari's fields; the footer shows the mean over the
    // loaded rows.
    for (const char *alan : {"NETBIRIMFIYAT", "NETTLTUTAR", "KDVDAHILBIRIMFIYAT", "KDVDAHILTUTAR"})
        v.ColumnByFieldName(QString::fromLatin1(alan))->SetFooterSummary(TSummaryKind::Average);
    v.SetDataSource(DataSource1);
    v.EndUpdate();

    auto *alt = new QHBoxLayout;
    alt->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    alt->addWidget(Button1);
    ana->addLayout(alt);
    connect(Button1, &QPushButton::clicked, this, &Thareket_stok::Button1Click);
}

Thareket_stok *Thareket_stok::Ac(QWidget *owner, wire::Table &&paket)
{
    auto *w = new Thareket_stok(owner);
    // The packet is the whole content, shown as the server formats it (no money format).
    w->har->DisableControls();
    try {
        w->har->LoadFromTable(std::move(paket));
    } catch (...) {
        w->har->EnableControls();
        // On a failed load the half-built window is destroyed before the exception goes on. The
        // caller therefore gets either a filled window or the exception, and never a window it
        // must free after a failure.
        delete w;
        throw;
    }
    w->har->EnableControls();
    // Column widths are fitted after the rows are in and controls are back on, so they measure the
    // packet's content.
    w->cxGrid1DBTableView1->ApplyBestFit();
    return w;
}

void Thareket_stok::Button1Click()
{
    close();
}
