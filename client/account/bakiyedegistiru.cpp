/*
 * A small tool-window dialog that shows one order line's values as selectable labels and asks for
 * a new balance in a spin box limited to 1 through 1000. The "Değiştir" button accepts and
 * "Vazgeç" rejects. An event filter on the spin box also accepts on Return or Enter. The on-hand
 * row starts hidden, and MusteriTipineGoreAyarla decides whether it shows. The caller fills the
 * labels, runs exec and reads `adet` afterwards.
 */
#include "bakiyedegistiru.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

Tbakiyedegistir::Tbakiyedegistir(QWidget *owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("Tbakiyedegistir"));
    setWindowTitle(QStringLiteral("Bakiye Değiştir"));

    auto *ana = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Returns the caption label and the value label as a pair. Callers keep only the value, except
    // for "Elimizde", whose caption is kept so that it can be hidden together with its value.
    const auto satir = [&](const char *baslik, const char *ad) {
        auto *deger = new QLabel(this);
        deger->setObjectName(QString::fromLatin1(ad));
        deger->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *etiket = new QLabel(QString::fromUtf8(baslik), this);
        form->addRow(etiket, deger);
        return std::pair{etiket, deger};
    };
    barkod = satir("Barkod:", "barkod").second;
    adi = satir("Açıklama:", "adi").second;
    finishkod = satir("Finish Kod:", "finishkod").second;
    marka = satir("Marka:", "marka").second;
    model = satir("Model:", "model").second;
    alinansiparis = satir("Alınan sipariş:", "alinansiparis").second;
    teslimedilen = satir("Teslim Edilen:", "teslimedilen").second;
    std::tie(FElimizdeBaslik, elimizde) = satir("Elimizde:", "elimizde");
    eskibakiye = satir("Eski bakiye:", "eskibakiye").second;

    adet = new QSpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    // The lower bound of 1 keeps the value above 0, so the Enter path in adetKeyDown always
    // accepts.
    adet->setRange(1, 1000);
    adet->setValue(1);
    // The filter lets Enter confirm from inside the spin box, which would otherwise consume the
    // key itself.
    adet->installEventFilter(this);
    form->addRow(new QLabel(QStringLiteral("Yeni bakiye:"), this), adet);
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

    connect(Button1, &QPushButton::clicked, this, &Tbakiyedegistir::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tbakiyedegistir::Button2Click);
    // Type 0 hides the on-hand row until the caller passes the real customer type.
    MusteriTipineGoreAyarla(0);
    adet->setFocus();
}

void Tbakiyedegistir::MusteriTipineGoreAyarla(int musteriTipi)
{
    // Every list hides the quantity on hand from customers; so does this dialog.
    const bool goster = musteriTipi == 1 || musteriTipi == 2;
    FElimizdeBaslik->setVisible(goster);
    elimizde->setVisible(goster);
}

void Tbakiyedegistir::Button1Click()
{
    accept();
}

void Tbakiyedegistir::Button2Click()
{
    reject();
}

bool Tbakiyedegistir::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == adet && event->type() == QEvent::KeyPress)
        return adetKeyDown(static_cast<QKeyEvent *>(event)->key());
    return QDialog::eventFilter(watched, event);
}

bool Tbakiyedegistir::adetKeyDown(int key)
{
    // Other keys return false and reach the spin box normally.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Commits text typed but not yet interpreted before value() is read. Typing 25 and pressing
    // Enter straight away therefore gives 25 and not the previous value.
    adet->interpretText();
    if (adet->value() > 0)
        accept();
    return true;
}
