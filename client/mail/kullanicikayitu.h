#pragma once
// "Şifre Değiştirme İsteği": the firm and user data the client knows, completed by the
// user with the wanted password, mail address and cargo depot, sent to the wholesaler.
#include "mailpenceresi.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

class Tkullanicikayit : public TMailPenceresi {
    Q_OBJECT
public:
    // The window with its owner, its own clone of `_c` and copy of `_b`, filled from the
    // session record and this computer's account card; the caller shows it modally and
    // frees it.
    static Tkullanicikayit *Ac(QWidget *AOwner, const platform::TSQLConnection &_c, const TSonucBilgisi &_b);

    // Every field takes what the server stores.
    static constexpr int EnUzunAlan = 250;

    QLabel *lblid = nullptr;
    QLineEdit *firmaadi = nullptr;
    QLineEdit *adres1 = nullptr;
    QLineEdit *adres2 = nullptr;
    QLineEdit *ilce = nullptr;
    QLineEdit *sehir = nullptr;
    QLineEdit *telefon = nullptr;
    QLineEdit *fax = nullptr;
    QLineEdit *vd = nullptr;
    QLineEdit *vn = nullptr;
    QLineEdit *yetkili = nullptr;
    QLineEdit *kullaniciadi = nullptr;
    QLineEdit *sifre = nullptr;
    QLineEdit *mail = nullptr;
    QLineEdit *kargoambar = nullptr;
    QPushButton *Button2 = nullptr; // "Gönder"
    QPushButton *Button1 = nullptr; // "Kapat"

    // The computer identifier, taken once at opening.
    QString BilgisayarId() const { return FBilgisayarId; }

public Q_SLOTS:
    void Button2Click();
    void Button1Click();

private:
    Tkullanicikayit(QWidget *AOwner, const platform::TSQLConnection &_c, const TSonucBilgisi &_b);
    QLineEdit *Alan(const char *ad);
    void CariKartiGetir();
    bool KayitKontrol();
    void IstekGonder();

    QString FBilgisayarId;
};
