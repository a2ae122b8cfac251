/*
 * An order detail dialog. Its grid gets the shared order-line layout in Ayrinti mode and is bound
 * to `sepet` through DataSource1. Its footer area TSiparisDipAlani holds the buttons, the totals
 * and the order footer `asagi`. SepetHesapla computes the totals from the rows, enables "Tekrar
 * Sipariş" when there are rows and `Ana` is set, and then calls DipGoster, which fills the footer
 * and sizes the window. `asagi` is created by FormCreate from the constructor and released by
 * FormDestroy from the destructor, so it exists for the whole life of the dialog.
 */
#include "ayrinti_siparisu.h"

#include "baglantiu.h"
#include "clientdataset.h"
#include "datasource.h"
#include "excelkaydet.h"
#include "gridview.h"
#include "sekmesayfasi.h"
#include "siparisdipalani.h"
#include "siparissatirlari.h"
#include "tekrarsiparis.h"

#include <QFileDialog>
#include <QPushButton>
#include <QVBoxLayout>

Tayrinti_siparis::Tayrinti_siparis(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tayrinti_siparis"));
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));

    sepet = new TClientDataSet(this);
    sepet->setObjectName(QStringLiteral("sepet"));
    DataSource1 = new TDataSource(sepet, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    auto *ana = new QVBoxLayout(this);
    cxGrid2 = IzgaraOlustur(this, QStringLiteral("cxGrid2"), QStringLiteral("cxGridDBTableView1"), nullptr,
                            cxGridDBTableView1);
    SiparisSatirGorunumuKur(*cxGridDBTableView1, TSiparisGorunumu::Ayrinti);
    cxGridDBTableView1->SetDataSource(DataSource1);
    ana->addWidget(cxGrid2, 1);

    Dip = new TSiparisDipAlani(this);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    TekrarSiparis = new QPushButton(QStringLiteral("Tekrar Sipariş"), this);
    TekrarSiparis->setObjectName(QStringLiteral("TekrarSiparis"));
    // Starts disabled; only SepetHesapla turns it on.
    TekrarSiparis->setEnabled(false);
    Dip->Dugmeler->addWidget(Button2);
    Dip->Dugmeler->addWidget(TekrarSiparis);
    Dip->Dugmeler->addWidget(Button1);
    Dip->Dugmeler->addStretch(1);
    ana->addWidget(Dip);

    connect(Button1, &QPushButton::clicked, this, &Tayrinti_siparis::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tayrinti_siparis::Button2Click);
    connect(TekrarSiparis, &QPushButton::clicked, this, &Tayrinti_siparis::TekrarSiparisClick);
    connect(cxGridDBTableView1, &TGridView::Resized, this, &Tayrinti_siparis::cxGrid2Resize);
    // Must run before any SepetHesapla or DipGoster call, because DipGoster dereferences `asagi`.
    FormCreate();
}

Tayrinti_siparis::~Tayrinti_siparis()
{
    FormDestroy();
}

void Tayrinti_siparis::FormCreate()
{
    asagi = std::make_unique<TSiparisDipAyrinti>();
}

void Tayrinti_siparis::FormDestroy()
{
    asagi.reset();
}

void Tayrinti_siparis::SepetHesapla()
{
    Dip->ToplamlariGoster(SiparisToplamHesapla(*sepet));
    // Re-evaluated on every call, so reloading an empty `sepet` or clearing `Ana` turns the button
    // off again.
    TekrarSiparis->setEnabled(Ana && sepet->Active() && !sepet->IsEmpty());
    DipGoster();
}

void Tayrinti_siparis::DipGoster()
{
    Dip->DipGoster(*asagi, true);
    // Sizing comes after the footer is filled, so the size is worked out with its current content.
    SiparisPenceresiBoyutla(*this);
}

void Tayrinti_siparis::Button1Click()
{
    close();
}

void Tayrinti_siparis::Button2Click()
{
    // Made on first use: building a file dialog costs more than the rest of the window.
    if (!SaveDialog1)
        SaveDialog1 = ExcelDialoguKur(this);
    ExcelKaydet(this, *SaveDialog1, *cxGridDBTableView1);
}

void Tayrinti_siparis::TekrarSiparisClick()
{
    // The check keeps a click harmless even though the button should already be disabled without
    // `Ana`. The lines are taken from `sepet` as it stands at click time.
    if (Ana)
        TekrarSiparisVer(*Ana, this, TekrarSatirlari(*sepet));
}

void Tayrinti_siparis::cxGrid2Resize()
{
    // Weights against the grid's width whatever the screen; visible weights of 0 change nothing.
    cxGridDBTableView1->BeginUpdate();
    // Tag weights are applied against the grid's own width, inside an update bracket so the view
    // lays out once.
    cxGridDBTableView1->ApplyTagWidths(cxGrid2->width());
    cxGridDBTableView1->EndUpdate();
}
