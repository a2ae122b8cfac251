/*
 * Works out a cart line's amounts and builds the "Sepete Ekle" dialog around them. The free
 * functions IndirimUygula and TutarHesapla do the arithmetic. The dialog's TutarHesapla method
 * feeds them the quantity text, the price box and the four rates, then writes the discount, the
 * VAT-inclusive unit price and the total into their boxes. All key handling goes through
 * eventFilter, which is installed on the quantity box and on every currency box. Enter in the
 * quantity box confirms, releasing F4 in a currency box removes VAT from the price, and leaving
 * the quantity box rounds it up to whole packages. The dialog ends with done(1) for OK and done(2)
 * for cancel; FKapaniyor stops the package rounding once closing has begun.
 */
#include "stokayarintiu.h"

#include "asyncresimu.h"
#include "currencyedit.h"
#include "displayformat.h"
#include "utils.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

bool enterTusu(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Each positive rate applies to what the earlier rates left. For example, 100 with 10 and 5 gives
// 100, then 90, then 85.5. Rates of 0 or below are skipped.
double IndirimUygula(double brut, const TIndirimOranlari &oranlar)
{
    double n = brut;
    for (double oran : oranlar) {
        if (oran > 0)
            n = n - n * oran / 100;
    }
    return n;
}

// For example, price 10, quantity 3, rates {10,0,0,0} and VAT 20 give Brut 30, net 27, Indirim 3,
// Net 27, NetBirim 9, KdvDahil 10.8 and Genel 32.4. Genel comes from the rounded VAT unit price
// times the quantity, not from Net with VAT applied once.
TTutarlar TutarHesapla(double fiyat, int adet, const TIndirimOranlari &oranlar, double kdvoran)
{
    TTutarlar t;
    t.Brut = fiyat * adet;
    const double n = IndirimUygula(t.Brut, oranlar);
    t.Indirim = t.Brut - n;
    t.Net = IkiHaneYuvarla(n);
    // A quantity of 0 or less avoids the division, so NetBirim is 0 and KdvDahil and Genel follow
    // as 0.
    t.NetBirim = adet > 0 ? IkiHaneYuvarla(t.Net / adet) : 0;
    t.KdvDahil = IkiHaneYuvarla(t.NetBirim * (1 + kdvoran / 100));
    t.Genel = IkiHaneYuvarla(t.KdvDahil * adet);
    return t;
}

QString StokResimAdresi(qint64 stokNo)
{
    // The stock number is appended directly, with no separator added.
    return ResimAdresi() + QString::number(stokNo);
}

// ------------------------------------------------------------------ dialog

Tstokayarinti *Tstokayarinti::Ac(QWidget *AOwner, int _stokno)
{
    return new Tstokayarinti(AOwner, _stokno);
}

Tstokayarinti::Tstokayarinti(QWidget *AOwner, int _stokno)
    : QDialog(AOwner),
      stokno(_stokno)
{
    setObjectName(QStringLiteral("stokayarinti"));
    setWindowTitle(QStringLiteral("Sepete Ekle"));
    resize(662, 631);

    auto *column = new QVBoxLayout(this);

    // Item description.
    auto *tanim = new QGridLayout;
    // Adds a right-aligned caption and a word-wrapped value label in the next grid row. The new
    // label is stored through the reference, so each call also sets one member pointer.
    auto satir = [this, tanim](const char *caption, const char *name, QLabel *&value) {
        const int row = tanim->rowCount();
        auto *c = new QLabel(QString::fromUtf8(caption), this);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tanim->addWidget(c, row, 0);
        value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(name));
        // Plain text makes item text that contains markup characters show exactly as written.
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        tanim->addWidget(value, row, 1);
    };
    satir("Barkod:", "barkod", barkod);
    satir("Açıklama:", "adi", adi);
    satir("Finish Kod:", "finishkod", finishkod);
    satir("Marka:", "marka", marka);
    satir("Model:", "model", model);
    tanim->setColumnStretch(1, 1);
    column->addLayout(tanim);

    // The picture lies over the placeholder; it stays visible until a picture arrives.
    auto *resim = new QGridLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/korvel/resim.png")));
    Image1->setAlignment(Qt::AlignCenter);
    resim->addWidget(Image1, 0, 0);
    AsyncResim1 = new TAsyncResim(this);
    AsyncResim1->setObjectName(QStringLiteral("AsyncResim1"));
    // AsyncResim1 is placed in the same cell as Image1, so it lies over the placeholder.
    resim->addWidget(AsyncResim1, 0, 0);
    // A stretch of 1 gives the picture row all spare height when the dialog is resized.
    column->addLayout(resim, 1);

    // Quantity and amounts.
    auto *tutarlar = new QGridLayout;
    // Each currency box gets the dialog as its event filter, so its keys reach eventFilter.
    auto kutu = [this](const char *name) {
        auto *e = new TCurrencyEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    auto baslik = [this](const char *caption) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    adet = new QSpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    // The lower bound of 1 holds until Setkoliadet raises the minimum to the package quantity.
    adet->setRange(1, 10000);
    adet->setValue(1);
    adet->installEventFilter(this);
    tutarlar->addWidget(baslik("Adet:"), 0, 0);
    tutarlar->addWidget(adet, 0, 1);

    Label2 = baslik("Fiyat:");
    Label2->setObjectName(QStringLiteral("Label2"));
    birimfiyat = kutu("birimfiyat");
    tutarlar->addWidget(Label2, 1, 0);
    tutarlar->addWidget(birimfiyat, 1, 1);

    indirimoran = baslik("İndirim:");
    indirimoran->setObjectName(QStringLiteral("indirimoran"));
    indtutar = kutu("indtutar");
    tutarlar->addWidget(indirimoran, 2, 0);
    tutarlar->addWidget(indtutar, 2, 1);

    kdvdahiltutar = kutu("kdvdahiltutar");
    tutarlar->addWidget(baslik("KDV Dahil:"), 3, 0);
    tutarlar->addWidget(kdvdahiltutar, 3, 1);

    geneltutar = kutu("geneltutar");
    tutarlar->addWidget(baslik("Tutar:"), 4, 0);
    tutarlar->addWidget(geneltutar, 4, 1);
    tutarlar->setColumnStretch(1, 1);
    column->addLayout(tutarlar);

    // The rates, shown to sales staff only.
    GridPanel2 = new QWidget(this);
    GridPanel2->setObjectName(QStringLiteral("GridPanel2"));
    auto *oranlar = new QGridLayout(GridPanel2);
    oranlar->setContentsMargins(0, 0, 0, 0);
    // Pointers to the members, so the loop below can fill the four rate fields.
    TCurrencyEdit **edits[] = {&edindirim1, &edindirim2, &edindirim3, &edindirim4};
    const char *names[] = {"edindirim1", "edindirim2", "edindirim3", "edindirim4"};
    const char *captions[] = {"İsk", "İsk2", "İsk3", "İsk4"};
    for (int i = 0; i < 4; ++i) {
        auto *c = new QLabel(QString::fromUtf8(captions[i]), GridPanel2);
        c->setAlignment(Qt::AlignCenter);
        oranlar->addWidget(c, 0, i);
        *edits[i] = kutu(names[i]);
        (*edits[i])->setParent(GridPanel2);
        oranlar->addWidget(*edits[i], 1, i);
    }
    // The panel starts hidden, and nothing in this class shows it.
    GridPanel2->setVisible(false);
    column->addWidget(GridPanel2);

    auto *tuslar = new QHBoxLayout;
    ParcaliTus1 = new QPushButton(QStringLiteral("Sipariş ekle"), this);
    ParcaliTus1->setObjectName(QStringLiteral("ParcaliTus1"));
    ParcaliTus2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    ParcaliTus2->setObjectName(QStringLiteral("ParcaliTus2"));
    // Enter belongs to the boxes: it confirms from the quantity and does nothing elsewhere.
    for (QPushButton *b : {ParcaliTus1, ParcaliTus2}) {
        // With no default button, Enter is not taken by a button; eventFilter decides what it
        // does.
        b->setAutoDefault(false);
        b->setDefault(false);
        tuslar->addWidget(b);
    }
    column->addLayout(tuslar);

    // textChanged recomputes on every keystroke. Text that is not yet a number counts as quantity
    // 0.
    connect(adet, &QSpinBox::textChanged, this, &Tstokayarinti::adetChange);
    connect(ParcaliTus1, &QPushButton::clicked, this, &Tstokayarinti::ParcaliTus1Click);
    connect(ParcaliTus2, &QPushButton::clicked, this, &Tstokayarinti::ParcaliTus2Click);

    // Centres the dialog on the owner's screen, or on the primary screen when there is no owner.
    if (QScreen *screen = AOwner ? AOwner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    adet->setFocus();
}

Tstokayarinti::~Tstokayarinti() = default;

std::array<TCurrencyEdit *, 8> Tstokayarinti::paraKutulari() const
{
    return {birimfiyat, indtutar, kdvdahiltutar, geneltutar, edindirim1, edindirim2, edindirim3, edindirim4};
}

void Tstokayarinti::Setkoliadet(int value)
{
    // A value of 0 becomes 1. With 12, the box steps by 12, starts at 12 and cannot go below 12.
    Fkoliadet = qMax(1, value);
    adet->setSingleStep(Fkoliadet);
    adet->setValue(Fkoliadet);
    adet->setMinimum(Fkoliadet);
}

void Tstokayarinti::FiyatKilidiniAc()
{
    for (TCurrencyEdit *e : {birimfiyat, edindirim1, edindirim2, edindirim3, edindirim4})
        e->setReadOnly(false);
}

std::optional<double> Tstokayarinti::Miktar() const
{
    return platform::ParseLocaleNumber(adet->text());
}

QString Tstokayarinti::MiktarHatasi() const
{
    return QStringLiteral("'%1' geçerli bir sayı değil").arg(adet->text());
}

TIndirimOranlari Tstokayarinti::Oranlar() const
{
    return {edindirim1->Value(), edindirim2->Value(), edindirim3->Value(), edindirim4->Value()};
}

bool Tstokayarinti::IndirimVarmi() const
{
    const TIndirimOranlari r = Oranlar();
    // The sum must exceed 1. For example, rates 0.5 and 0.4 add up to 0.9 and keep the discount
    // row hidden.
    return r[0] + r[1] + r[2] + r[3] > 1;
}

void Tstokayarinti::TutarHesapla()
{
    // A quantity box that holds no number yet counts as no quantity.
    const auto miktar = Miktar();
    // Truncates toward zero, so 2.9 counts as 2.
    const int q = miktar ? int(*miktar) : 0;
    const TTutarlar t = ::TutarHesapla(birimfiyat->Value(), q, Oranlar(), kdvoran);
    indtutar->SetValue(t.Indirim);
    kdvdahiltutar->SetValue(t.KdvDahil);
    geneltutar->SetValue(t.Genel);
}

void Tstokayarinti::KdvCikar()
{
    // Always divides by 1.2 whatever kdvoran holds, so 120 becomes 100.
    birimfiyat->SetValue(birimfiyat->Value() / 1.2);
}

void Tstokayarinti::FormShow()
{
    // Decided once, for the rates the opener gave.
    const bool indirim = IndirimVarmi();
    // Visibility is set on show only; later rate edits do not change it.
    indirimoran->setVisible(indirim);
    indtutar->setVisible(indirim);
    TutarHesapla();
    AsyncResim1->SetUrl(StokResimAdresi(stokno));
}

void Tstokayarinti::FormActivate()
{
    // Runs on each activation, so the user's typing replaces the quantity instead of adding to it.
    adet->selectAll();
}

void Tstokayarinti::adetChange()
{
    TutarHesapla();
}

void Tstokayarinti::adetExit()
{
    // Once OK or cancel has started, losing focus must not change the quantity.
    if (FKapaniyor)
        return;
    const int q = adet->value();
    // Rounds up to the next multiple. With a package of 12, 25 becomes 25 - 1 + 12 = 36, while 24
    // stays as it is.
    if (q % Fkoliadet != 0)
        adet->setValue(q - q % Fkoliadet + Fkoliadet);
}

bool Tstokayarinti::adetKeyDown(int key)
{
    if (!enterTusu(key))
        return false;
    // Enter is consumed even when TamamKapat keeps the dialog open because the text is not a
    // number.
    TamamKapat();
    return true;
}

bool Tstokayarinti::birimfiyatKeyDown(int key)
{
    // Enter is swallowed in the price box, so it neither confirms nor reaches the box.
    return enterTusu(key);
}

bool Tstokayarinti::birimfiyatKeyUp(TCurrencyEdit *, int key)
{
    // Every key release in a currency box recomputes the amounts; only F4 is reported as consumed.
    const bool f4 = key == Qt::Key_F4;
    if (f4)
        KdvCikar();
    TutarHesapla();
    return f4;
}

void Tstokayarinti::ParcaliTus1Click()
{
    // Unlike Enter, the button rounds the quantity up to whole packages before confirming.
    adetExit();
    TamamKapat();
}

void Tstokayarinti::ParcaliTus2Click()
{
    // The flag is set before done, so the focus-out that closing causes does not round the
    // quantity.
    FKapaniyor = true;
    done(2);
}

void Tstokayarinti::reject()
{
    // Closing the window is a cancel.
    ParcaliTus2Click();
}

void Tstokayarinti::TamamKapat()
{
    if (!Miktar()) {
        MesajGoster(MiktarHatasi(), platform::MessageKind::Error, platform::MessageButton::Ok,
                    platform::MessageButton::Ok);
        adet->setFocus();
        return;
    }
    // The box may not round once the dialog closes: Enter sends the quantity as typed.
    FKapaniyor = true;
    done(1);
}

void Tstokayarinti::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore. Only a show by the
    // program resets the flag and recomputes, so a reopened dialog rounds again.
    if (!event->spontaneous()) {
        FKapaniyor = false;
        FormShow();
    }
}

bool Tstokayarinti::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

bool Tstokayarinti::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == adet) {
        if (type == QEvent::KeyPress && adetKeyDown(static_cast<QKeyEvent *>(event)->key()))
            return true;
        // Leaving the box for another control of the dialog; not another window coming up.
        if (type == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Activation and popup reasons mean another window took focus; only a move to a
            // control inside the dialog rounds the quantity.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                adetExit();
        }
        return QDialog::eventFilter(watched, event);
    }
    auto *kutu = qobject_cast<TCurrencyEdit *>(watched);
    if (kutu && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (type == QEvent::KeyPress) {
            // The price box swallows Enter on key press.
            if (kutu == birimfiyat && birimfiyatKeyDown(key))
                return true;
            // F4 is the VAT key here; the release does the work.
            if (key == Qt::Key_F4)
                return true;
        } else if (!static_cast<QKeyEvent *>(event)->isAutoRepeat() && birimfiyatKeyUp(kutu, key)) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
