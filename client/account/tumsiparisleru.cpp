/*
 * Order movements dialog. A grid view is set up with the Hareket columns and bound through
 * DataSource1 to the dataset bakiyesepet, which the dialog owns. The static Getir asks the server
 * proxy for the account's lines. MusteriTipineGoreAyarla adjusts two columns by customer kind, and
 * Goster sizes the window. "Excel Kaydet" writes the grid out through a save dialog made on first
 * use.
 */
#include "tumsiparisleru.h"

#include "baglantiu.h"
#include "clientdataset.h"
#include "datasource.h"
#include "excelkaydet.h"
#include "gridview.h"
#include "proxim.h"
#include "sekmesayfasi.h"
#include "siparissatirlari.h"
#include "sqlconnection.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Ttumsiparisler::Ttumsiparisler(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Ttumsiparisler"));
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));

    // Parented to the dialog, so the dataset and its data source are destroyed with it.
    bakiyesepet = new TClientDataSet(this);
    bakiyesepet->setObjectName(QStringLiteral("bakiyesepet"));
    DataSource1 = new TDataSource(bakiyesepet, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    auto *ana = new QVBoxLayout(this);
    // Fills cxGrid1DBTableView1 through the reference parameter and returns the grid widget.
    cxGrid1 = IzgaraOlustur(this, QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"), nullptr,
                            cxGrid1DBTableView1);
    // Columns are built before the data source is attached, so the view binds to columns that
    // already exist.
    SiparisSatirGorunumuKur(*cxGrid1DBTableView1, TSiparisGorunumu::Hareket);
    cxGrid1DBTableView1->SetDataSource(DataSource1);
    ana->addWidget(cxGrid1, 1);

    auto *dugmeler = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    dugmeler->addWidget(Button2);
    dugmeler->addStretch(1);
    dugmeler->addWidget(Button1);
    ana->addLayout(dugmeler);

    connect(Button1, &QPushButton::clicked, this, &Ttumsiparisler::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Ttumsiparisler::Button2Click);
}

Ttumsiparisler::~Ttumsiparisler() = default;

wire::Table Ttumsiparisler::Getir(TServerMethods1Client &proxy, const TSonucBilgisi &bilgi, int stokno)
{
    // The account number comes from `bilgi`. `stokno` is passed on unchanged.
    return proxy.TumSiparislerVer(bilgi.CARINO(), stokno);
}

// ELDEKI is an internal column in the Hareket view, hidden and outside the chooser; Show makes it
// visible. DURUM is visible by default. Kinds other than 1, 2 and 3 keep the defaults.
void Ttumsiparisler::MusteriTipineGoreAyarla(int musteriTipi)
{
    if (musteriTipi == 1 || musteriTipi == 2)
        cxGrid1DBTableView1->ColumnByFieldName(QStringLiteral("ELDEKI"))->Show();
    if (musteriTipi == 3)
        cxGrid1DBTableView1->ColumnByFieldName(QStringLiteral("DURUM"))->Hide();
}

void Ttumsiparisler::Goster()
{
    const QWidget *sahip = parentWidget() ? parentWidget()->window() : nullptr;
    // The owner's screen is used, or the primary screen without an owner. With no screen, size and
    // position stay as they are.
    if (const QScreen *ekran = sahip ? sahip->screen() : QGuiApplication::primaryScreen()) {
        const QRect alan = ekran->geometry();
        // A 1920×1080 screen gives 1820×930, placed 50 px right and 50 px down from the screen's
        // top-left corner; the size is never below 200×200.
        resize(qMax(200, alan.width() - 100), qMax(200, alan.height() - 150));
        move(alan.topLeft() + QPoint(50, 50));
    }
}

void Ttumsiparisler::Button1Click()
{
    close();
}

void Ttumsiparisler::Button2Click()
{
    // Made on first use: building a file dialog costs more than the rest of the window.
    if (!SaveDialog1)
        SaveDialog1 = ExcelDialoguKur(this);
    ExcelKaydet(this, *SaveDialog1, *cxGrid1DBTableView1);
}
