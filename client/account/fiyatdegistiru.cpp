/*
 * A small tool dialog takes a unit price and a discount rate in two currency boxes and works out
 * the net and tax-inclusive price into two labels on each edit of either box. Both edit slots
 * funnel into NetHesapla, which reads both boxes afresh, so the order of edits does not matter.
 * The two buttons end the dialog as accept or reject.
 */
#include "fiyatdegistiru.h"

#include "currencyedit.h"
#include "displayformat.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString ParaBicimi = QStringLiteral(",0.00 TL;-,0.00 TL");
const QString SonucBicimi = QStringLiteral("#,###,##00.00");

// Builds one editable currency box bounded from 0 to `enCok`; the price box gets 1e12 and the rate
// box 100.
TCurrencyEdit *paraKutusu(QWidget *parent, const char *ad, double enCok)
{
    auto *e = new TCurrencyEdit(parent);
    e->setObjectName(QString::fromLatin1(ad));
    e->setReadOnly(false);
    // The server refuses negative prices and rates.
    e->SetMinValue(0);
    e->SetMaxValue(enCok);
    e->SetDisplayFormat(ParaBicimi);
    return e;
}

} // namespace

Tfiyatdegistir::Tfiyatdegistir(QWidget *owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("Tfiyatdegistir"));
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    setSizeGripEnabled(true);

    auto *ana = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    _fiyat = paraKutusu(this, "_fiyat", 1e12);
    _iskonto = paraKutusu(this, "_iskonto", 100);
    LBLNET = new QLabel(this);
    LBLNET->setObjectName(QStringLiteral("LBLNET"));
    LABELKDV = new QLabel(this);
    LABELKDV->setObjectName(QStringLiteral("LABELKDV"));
    form->addRow(new QLabel(QStringLiteral("Fiyat:"), this), _fiyat);
    form->addRow(new QLabel(QStringLiteral("İndirim Oranı %:"), this), _iskonto);
    form->addRow(new QLabel(QStringLiteral("Net Fiyat:"), this), LBLNET);
    form->addRow(new QLabel(QStringLiteral("KDV Dahil Fiyat:"), this), LABELKDV);
    ana->addLayout(form);

    auto *dugmeler = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Değiştir"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    dugmeler->addStretch(1);
    dugmeler->addWidget(Button1);
    dugmeler->addWidget(Button2);
    ana->addLayout(dugmeler);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Every change of the text, typed or pasted.
    connect(_fiyat, &QLineEdit::textEdited, this, &Tfiyatdegistir::_fiyatKeyUp);
    // Text set from code raises no textEdited, so filling the boxes before the dialog shows does
    // not recompute the labels.
    connect(_iskonto, &QLineEdit::textEdited, this, &Tfiyatdegistir::_iskontoKeyUp);
}

void Tfiyatdegistir::_fiyatKeyUp()
{
    NetHesapla();
}

void Tfiyatdegistir::_iskontoKeyUp()
{
    NetHesapla();
}

// An empty or unreadable box counts as 0. Example: price 250 and rate 10 give 250 - 10 * 250 / 100
// = 225 net, and 225 * 1.2 = 270 for the tax-inclusive label. A rate of 0 leaves the net at the
// price.
void Tfiyatdegistir::NetHesapla()
{
    const double p = _fiyat->TextValue().value_or(0);
    const double r = _iskonto->TextValue().value_or(0);
    const double net = r > 0 ? p - r * p / 100 : p;
    LBLNET->setText(platform::FormatFloat(SonucBicimi, net));
    LABELKDV->setText(platform::FormatFloat(SonucBicimi, net * 1.2));
}
