/*
 * Provides the tab page base and the grid helpers. The page passes session, caption and loading
 * requests on to its main window. IzgaraEkle builds a grid through IzgaraOlustur and stacks it in
 * the page's vertical layout.
 */
#include "sekmesayfasi.h"

#include "clientdataset.h"
#include "datasource.h"
#include "gridview.h"
#include "oturum.h"

#include <QVBoxLayout>

QString SayiliBaslik(qint64 sayi, const QString &kisaAd)
{
    return QString::number(sayi) + u'=' + kisaAd;
}

TSekmeSayfasi::TSekmeSayfasi(IAnaPencere &ana, const QString &ad, QWidget *parent) : QWidget(parent), FAna(ana)
{
    setObjectName(ad);
    // IzgaraEkle later reaches this layout through layout(), so each added grid stacks below the
    // previous one.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
}

TOturum &TSekmeSayfasi::Oturum() const
{
    return FAna.Oturum();
}

// The qualified call reaches the free loader rather than this member; passing this binds the
// continuation to the page.
void TSekmeSayfasi::SekmeYukle(const TSekmeYukleme &yukleme)
{
    ::SekmeYukle(yukleme, this, Oturum());
}

void TSekmeSayfasi::BaslikYaz(const QString &baslik)
{
    FAna.SekmeBasligiYaz(this, baslik);
}

QWidget *IzgaraOlustur(QWidget *sahip, const QString &gridAdi, const QString &gorunumAdi, TDataSource *kaynak,
                       TGridView *&gorunum)
{
    auto *grid = new QWidget(sahip);
    grid->setObjectName(gridAdi);
    auto *layout = new QVBoxLayout(grid);
    // Zero margins let the view fill its container, so the page's own 2 px margin is the only
    // border.
    layout->setContentsMargins(0, 0, 0, 0);
    gorunum = new TGridView(grid);
    gorunum->setObjectName(gorunumAdi);
    gorunum->SetDataSource(kaynak);
    gorunum->SetReadOnly(true);
    layout->addWidget(gorunum);
    return grid;
}

QWidget *TSekmeSayfasi::IzgaraEkle(const QString &gridAdi, const QString &gorunumAdi, TDataSource *kaynak,
                                   TGridView *&gorunum)
{
    QWidget *grid = IzgaraOlustur(this, gridAdi, gorunumAdi, kaynak, gorunum);
    layout()->addWidget(grid);
    return grid;
}
