/*
 * Builds the "Mail Gönder" window: a one-line subject and an unwrapped body, checked by
 * MailKontrol before Button2Click hands them to a pool thread through Async. The body travels in
 * comma-text form, converted once for the length check and again for sending. While a send runs,
 * the disabled "Gönder" button is the only busy flag: Gonderiliyor reads it, and Button1Click,
 * reject and closeEvent refuse to close the window until the continuation re-enables the button
 * and emits GonderimBitti.
 */
#include "mailformu.h"

#include "beklesinu.h"
#include "exception.h"
#include "mailtext.h"
#include "mobilstokunit.h"
#include "proxim.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"
#include "utils.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// True when any character is in Unicode's control category (Cc), which covers CR, LF and tab.
bool kontrolKarakteriVar(const QString &metin)
{
    for (const QChar c : metin) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

Tmailform::Tmailform(QWidget *AOwner, const platform::TSQLConnection &_c, const TSonucBilgisi &_b)
    : TMailPenceresi(AOwner, _c, _b, QStringLiteral("Mail Gönder"), QSize(671, 451))
{
    setObjectName(QStringLiteral("mailform"));
    Label1 = new QLabel(QStringLiteral("Konu:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    baslik = new QLineEdit(this);
    baslik->setObjectName(QStringLiteral("baslik"));
    baslik->setMaxLength(EnUzunKonu);
    Label1->setBuddy(baslik);
    Label2 = new QLabel(QStringLiteral("Mail:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    konu = new QPlainTextEdit(this);
    konu->setObjectName(QStringLiteral("konu"));
    konu->setLineWrapMode(QPlainTextEdit::NoWrap);
    konu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    konu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label2->setBuddy(konu);
    Button2 = Dugme("Button2", QStringLiteral("Gönder"));
    Button1 = Dugme("Button1", QStringLiteral("Kapat"));

    auto *izgara = new QGridLayout(this);
    izgara->addWidget(Label1, 0, 0);
    izgara->addWidget(baslik, 0, 1);
    izgara->addWidget(Label2, 1, 0, Qt::AlignTop);
    izgara->addWidget(konu, 1, 1);
    auto *dugmeler = new QHBoxLayout;
    dugmeler->addStretch(1);
    dugmeler->addWidget(Button2);
    dugmeler->addWidget(Button1);
    izgara->addLayout(dugmeler, 2, 0, 1, 2);
    izgara->setRowStretch(1, 1);

    connect(Button2, &QPushButton::clicked, this, &Tmailform::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &Tmailform::Button1Click);
    baslik->setFocus();
}

Tmailform *Tmailform::Ac(QWidget *AOwner, const platform::TSQLConnection &_c, const TSonucBilgisi &_b)
{
    auto *f = new Tmailform(AOwner, _c, _b);
    // rect() already has the fixed size given to the base constructor, so the centre position is
    // right before the window is first shown.
    f->OrtalaSahibine();
    return f;
}

bool Tmailform::Gonderiliyor() const
{
    return !Button2->isEnabled();
}

bool Tmailform::MailKontrol()
{
    // A subject of only spaces counts as empty, although the subject itself is later sent
    // untrimmed.
    if (baslik->text().trimmed().isEmpty()) {
        AlanUyarisi(baslik, QStringLiteral("Lütfen Başlık Giriniz !"));
        return false;
    }
    // A pasted line break would reach the mail's headers; the server refuses it.
    if (kontrolKarakteriVar(baslik->text())) {
        AlanUyarisi(baslik, QStringLiteral("Konu satır sonu içeremez !"));
        return false;
    }
    const QString metin = konu->toPlainText();
    if (metin.trimmed().isEmpty()) {
        AlanUyarisi(konu, QStringLiteral("Lütfen Konu Giriniz !"));
        return false;
    }
    // The limit is measured on the converted text that Button2Click sends, not on the length the
    // user typed.
    if (wire::commaTextOfText(metin).size() > EnUzunMail) {
        // The limit is shown with the locale's digit grouping.
        AlanUyarisi(konu, QStringLiteral("Mail en fazla %1 karakter olabilir !").arg(QLocale().toString(EnUzunMail)));
        return false;
    }
    return true;
}

void Tmailform::Button2Click()
{
    // A second click during a send is ignored; a failed check has already shown its own warning.
    if (Gonderiliyor() || !MailKontrol())
        return;
    // Both values are read on the UI thread before the button is disabled; the pool thread never
    // touches the widgets.
    const QString konuBasligi = baslik->text();
    const QString metin = wire::commaTextOfText(konu->toPlainText());
    Button2->setEnabled(false);
    // Starts as true so the result reads as a failure if the work never assigns it; it is shared
    // because the work and the continuation run on different threads.
    auto hata = std::make_shared<bool>(true);
    // The work captures the shared connection, not the window, so con stays alive if the window
    // goes away; the continuation is bound to this and is skipped then.
    Async([baglanti = con, hata, konuBasligi, metin] {
        *hata = MailGonder(*baglanti, konuBasligi, metin);
    })->Await(this, [this, hata] {
        if (*hata)
            MesajGoster(QStringLiteral("Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !"), platform::MessageKind::Error,
                        platform::MessageButton::Ok, platform::MessageButton::Ok);
        else
            MesajGoster(QStringLiteral("Mail Gönderildi !"), platform::MessageKind::Information,
                        platform::MessageButton::Ok, platform::MessageButton::Ok);
        // Re-enabling the button is what ends the busy state for Gonderiliyor and the close
        // guards.
        Button2->setEnabled(true);
        Q_EMIT GonderimBitti();
    });
}

bool Tmailform::MailGonder(platform::TSQLConnection &baglanti, const QString &konuBasligi, const QString &metin)
{
    try {
        // A false result from SunucuCagrisi counts as failure; any std::exception from the call,
        // including the missing-card one below, is caught and also reported as failure.
        const bool acildi = SunucuCagrisi(baglanti, TBaglantiMesaji::Son, [&](TServerMethods1Client &proxy) {
            // The identifier is read here on the pool thread, inside the call, rather than taken
            // from the window.
            const QString id = BilgisayarIdAl();
            const std::unique_ptr<TMobilCariBilgisi> kart = proxy.MobilCariBilgisiGetir(0, id);
            if (!kart)
                throw platform::Exception(QStringLiteral("Bu bilgisayarın cari kartı yok."));
            // No password: the wholesaler needs none to read a mail.
            proxy.MailGonserCariNormal(id, konuBasligi, kart->CARIADI(), kart->ADRES1(), kart->ADRES2(), kart->ILCE(),
                                       kart->SEHIR(), kart->TEL1(), kart->FAX1(), kart->VERGIDAIRESI(), kart->VERGINO(),
                                       kart->YETKILI(), kart->KULLANICIADI(), QString(), kart->MAIL(), QString(),
                                       metin);
        });
        return !acildi;
    } catch (const std::exception &) {
        return true;
    }
}

void Tmailform::Button1Click()
{
    // close() still passes through closeEvent, which checks the same flag.
    if (!Gonderiliyor())
        close();
}

void Tmailform::reject()
{
    if (!Gonderiliyor())
        QDialog::reject();
}

void Tmailform::closeEvent(QCloseEvent *e)
{
    // Ignoring the event keeps the window open; both close() and the title-bar button arrive here.
    if (Gonderiliyor())
        e->ignore();
    else
        QDialog::closeEvent(e);
}
