/*
 * A mail window for asking for a password change, in which the user's company and user details are
 * collected, checked and sent to the server. Ac builds the window, reads this computer's id,
 * prefills the user name and company name from the session record and then fetches the account
 * card for that id to fill the address, phone and tax fields. Button2 checks the form through
 * KayitKontrol and only then sends through IstekGonder. Both server exchanges close `con` first
 * and run over it with TBaglantiMesaji::Son.
 */
#include "kullanicikayitu.h"

#include "baglantiu.h"
#include "mailtext.h"
#include "mobilstokunit.h"
#include "proxim.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"
#include "utils.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The same text serves as the window's title, passed to the base class, and as the subject handed
// to MailGonserCari.
const QString istekBasligi = QStringLiteral("Şifre Değiştirme İsteği");

QLabel *baslikEtiketi(const QString &metin, QWidget *ebeveyn)
{
    auto *l = new QLabel(metin, ebeveyn);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

Tkullanicikayit::Tkullanicikayit(QWidget *AOwner, const platform::TSQLConnection &_c, const TSonucBilgisi &_b)
    : TMailPenceresi(AOwner, _c, _b, istekBasligi, QSize(705, 514))
{
    setObjectName(QStringLiteral("kullanicikayit"));
    lblid = new QLabel(this);
    lblid->setObjectName(QStringLiteral("lblid"));
    lblid->setTextInteractionFlags(Qt::TextSelectableByMouse);
    firmaadi = Alan("firmaadi");
    adres1 = Alan("adres1");
    adres2 = Alan("adres2");
    ilce = Alan("ilce");
    sehir = Alan("sehir");
    telefon = Alan("telefon");
    fax = Alan("fax");
    vd = Alan("vd");
    vn = Alan("vn");
    yetkili = Alan("yetkili");
    kullaniciadi = Alan("kullaniciadi");
    sifre = Alan("sifre"); // shown in clear text: the user types the password wanted
    mail = Alan("mail");
    kargoambar = Alan("kargoambar");
    Button2 = Dugme("Button2", QStringLiteral("Gönder"));
    Button1 = Dugme("Button1", QStringLiteral("Kapat"));

    auto *izgara = new QGridLayout;
    int satir = 0;
    // `tek` puts one edit across columns 1 and 2, and `cift` puts two edits side by side; each
    // call takes one row.
    const auto tek = [&](const char *etiket, QLineEdit *alan) {
        auto *l = new QLabel(QString::fromUtf8(etiket), this);
        l->setBuddy(alan);
        izgara->addWidget(l, satir, 0);
        izgara->addWidget(alan, satir++, 1, 1, 2);
    };
    const auto cift = [&](const char *etiket, QLineEdit *sol, QLineEdit *sag) {
        auto *l = new QLabel(QString::fromUtf8(etiket), this);
        l->setBuddy(sol);
        izgara->addWidget(l, satir, 0);
        izgara->addWidget(sol, satir, 1);
        izgara->addWidget(sag, satir++, 2);
    };
    izgara->addWidget(baslikEtiketi(QStringLiteral("Firma Bilgileri"), this), satir++, 0, 1, 3);
    tek("Firma Adı:", firmaadi);
    tek("Adres:", adres1);
    tek("Adres2:", adres2);
    cift("İlçe/Şehir:", ilce, sehir);
    cift("Telefon/Fax:", telefon, fax);
    cift("Vergi Dairesi / No:", vd, vn);
    izgara->addWidget(baslikEtiketi(QStringLiteral("Kullanıcı Bilgileri"), this), satir++, 0, 1, 3);
    tek("Yetkili:", yetkili);
    tek("Kullanıcı Adı:", kullaniciadi);
    tek("Şifre:", sifre);
    tek("Mail:", mail);
    tek("Kargo Ambar:", kargoambar);
    izgara->setColumnStretch(1, 1);
    izgara->setColumnStretch(2, 1);

    auto *dugmeler = new QHBoxLayout;
    dugmeler->addWidget(Button2);
    dugmeler->addStretch(1);
    dugmeler->addWidget(Button1);

    auto *dikey = new QVBoxLayout(this);
    dikey->addWidget(lblid);
    dikey->addLayout(izgara);
    dikey->addStretch(1);
    dikey->addLayout(dugmeler);

    connect(Button2, &QPushButton::clicked, this, &Tkullanicikayit::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &Tkullanicikayit::Button1Click);
}

QLineEdit *Tkullanicikayit::Alan(const char *ad)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(ad));
    // Every edit of the form is limited to EnUzunAlan characters.
    e->setMaxLength(EnUzunAlan);
    return e;
}

// The window is created on the heap with `AOwner` as its owner and returned without being shown.
Tkullanicikayit *Tkullanicikayit::Ac(QWidget *AOwner, const platform::TSQLConnection &_c, const TSonucBilgisi &_b)
{
    auto *f = new Tkullanicikayit(AOwner, _c, _b);
    // The id is read before anything else, since both the label and the card lookup below use it.
    f->FBilgisayarId = BilgisayarIdAl();
    f->lblid->setText(QStringLiteral("Bilgisayar ID: ") + f->FBilgisayarId);
    f->kullaniciadi->setText(f->Bilgim->ADI());
    f->firmaadi->setText(f->Bilgim->CariAdi());
    f->OrtalaSahibine();
    // A failure while fetching the card is caught by HataYakala, and the window is still returned
    // with the values from the session record.
    HataYakala([f] { f->CariKartiGetir(); });
    return f;
}

void Tkullanicikayit::CariKartiGetir()
{
    con->Close();
    SunucuCagrisi(*con, TBaglantiMesaji::Son, [this](TServerMethods1Client &proxy) {
        // The card is looked up by this computer's id; a null answer leaves every field as it was.
        const std::unique_ptr<TMobilCariBilgisi> kart = proxy.MobilCariBilgisiGetir(0, FBilgisayarId);
        if (!kart)
            return;
        // Only the address, phone, fax and tax fields are overwritten; the company and user names
        // keep the values from the session.
        adres1->setText(kart->ADRES1());
        adres2->setText(kart->ADRES2());
        ilce->setText(kart->ILCE());
        sehir->setText(kart->SEHIR());
        telefon->setText(kart->TEL1());
        fax->setText(kart->FAX1());
        vd->setText(kart->VERGIDAIRESI());
        vn->setText(kart->VERGINO());
    });
}

bool Tkullanicikayit::KayitKontrol()
{
    // Two blanks before "boş" in the last five, as the messages have always read.
    const QList<QPair<QLineEdit *, QString>> gerekli{{firmaadi, QStringLiteral("Firma Adı boş olamaz !")},
                                                     {adres1, QStringLiteral("Adres boş olamaz !")},
                                                     {ilce, QStringLiteral("İlçe Adı boş olamaz !")},
                                                     {sehir, QStringLiteral("Şehir Adı boş olamaz !")},
                                                     {telefon, QStringLiteral("Telefon  boş olamaz !")},
                                                     {yetkili, QStringLiteral("Yetkili  boş olamaz !")},
                                                     {kullaniciadi, QStringLiteral("Kullanıcı  boş olamaz !")},
                                                     {sifre, QStringLiteral("Şifre  boş olamaz !")},
                                                     {mail, QStringLiteral("Mail  boş olamaz !")}};
    // Fields are checked in list order, and the first one that is empty after trimming is warned
    // about and stops the check; text of blanks alone counts as empty.
    for (const auto &[alan, mesaj] : gerekli) {
        if (alan->text().trimmed().isEmpty()) {
            AlanUyarisi(alan, mesaj);
            return false;
        }
    }
    // The mail format is checked only after every required field, including the mail, has passed
    // the emptiness check.
    if (!wire::isMailAddress(mail->text())) {
        AlanUyarisi(mail, QStringLiteral("Mail adresi geçersiz !"));
        return false;
    }
    return true;
}

void Tkullanicikayit::IstekGonder()
{
    con->Close();
    const bool gitti = SunucuCagrisi(*con, TBaglantiMesaji::Son, [this](TServerMethods1Client &proxy) {
        // The password is sent as typed, together with the form's other fields and the computer
        // id.
        proxy.MailGonserCari(FBilgisayarId, istekBasligi, firmaadi->text(), adres1->text(), adres2->text(),
                             ilce->text(), sehir->text(), telefon->text(), fax->text(), vd->text(), vn->text(),
                             yetkili->text(), kullaniciadi->text(), sifre->text(), mail->text(), kargoambar->text());
    });
    // The confirmation is shown only when the call reports true; a thrown error reaches
    // Button2Click's HataYakala instead.
    if (gitti)
        MesajGoster(QStringLiteral("İsteğiniz Gönderildi!"), platform::MessageKind::Information,
                    platform::MessageButton::Ok, platform::MessageButton::Ok);
}

void Tkullanicikayit::Button2Click()
{
    if (!KayitKontrol())
        return;
    // A server error is shown like any error nobody handled; the window stays open.
    HataYakala([this] { IstekGonder(); });
}

void Tkullanicikayit::Button1Click()
{
    // Closes the window without sending anything.
    reject();
}
