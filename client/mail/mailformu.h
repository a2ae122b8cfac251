#pragma once
// "Mail Gönder": a subject and a message to the wholesaler, sent in the background with
// the account card's fields of this computer.
#include "mailpenceresi.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tmailform : public TMailPenceresi {
    Q_OBJECT
public:
    // The window with its owner, its own clone of `_c` and copy of `_b`; the caller shows
    // it modally and frees it.
    static Tmailform *Ac(QWidget *AOwner, const platform::TSQLConnection &_c, const TSonucBilgisi &_b);

    // The longest body, in the comma-text form it travels in (the server's limit).
    static constexpr int EnUzunMail = 20000;
    static constexpr int EnUzunKonu = 250;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *baslik = nullptr;    // "Konu:"
    QPlainTextEdit *konu = nullptr; // "Mail:"
    QPushButton *Button2 = nullptr; // "Gönder"
    QPushButton *Button1 = nullptr; // "Kapat"

    // True while a send runs ("Gönder" is disabled exactly then).
    bool Gonderiliyor() const;

public Q_SLOTS:
    void Button2Click();
    void Button1Click();

Q_SIGNALS:
    // A send has ended and its message was closed.
    void GonderimBitti();

protected:
    // Escape and the window's close button do nothing while a send runs: it uses con.
    void reject() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Tmailform(QWidget *AOwner, const platform::TSQLConnection &_c, const TSonucBilgisi &_b);
    bool MailKontrol();
    // Runs on a pool thread; true when the mail could not be sent.
    static bool MailGonder(platform::TSQLConnection &baglanti, const QString &konuBasligi, const QString &metin);
};
