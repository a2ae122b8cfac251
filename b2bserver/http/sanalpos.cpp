/*
 * Serves a card payment page for one customer account. GET shows the account and its balance with
 * a card form; POST checks the card, records the payment and answers with a receipt or the form
 * again with its problems. Both routes first resolve the account through findAccount, which
 * validates carino and reads the name and balance from the store. Each form carries a transaction
 * key, and POST looks it up before anything else, so a reload or a repeated submit shows the
 * existing receipt instead of recording again. checkCardForm and recordCardPayment do the card
 * work, and their outcomes map to the status codes here.
 */
#include "sanalpos.h"

#include "cardform.h"
#include "methodhelpers.h"
#include "payments.h"
#include "sqlquery.h"
#include "store.h"
#include "webpage.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <httplib.h>

namespace http {

namespace {

const char kPath[] = "/zandrokart.html";

const QString &style()
{
    static const QString css = QStringLiteral(
        ".kart{border:1px solid #ccc;border-radius:6px;padding:16px;max-width:560px}"
        ".bilgi td{padding:2px 12px 2px 0}.tutar{font-size:18px;font-weight:bold}"
        "select{padding:4px;font:inherit}.dekont td{padding:3px 14px 3px 0}.tamam{color:#070;font-weight:bold}");
    return css;
}

// What the page shows about the account: branch comes from the request rather than the database,
// and balance is computed by accountBalance at lookup time.
struct Account {
    int carino = 0;
    QString code, name, branch;
    double balance = 0;
};

enum class Lookup { Found, BadRequest, NotFound };

// The account of the request's `carino`, its branch from `sube`; `firmasi` and `bakiye`
// must be valid text but are not used.
Lookup findAccount(const httplib::Request &req, store::Store &store, Account *a)
{
    QString carino, sube, firmasi, bakiye;
    if (!param(req, "carino", &carino) || !param(req, "sube", &sube) || !param(req, "firmasi", &firmasi) ||
        !param(req, "bakiye", &bakiye))
        return Lookup::BadRequest;
    // One to nine digits only, so toInt cannot overflow: the largest value accepted, 999999999, is
    // below 2147483647. Surrounding spaces are trimmed first; a sign, a letter or a tenth digit
    // makes the request bad.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    carino = carino.trimmed();
    if (!digits.match(carino).hasMatch())
        return Lookup::BadRequest;
    a->carino = carino.toInt();
    // The branch is only displayed and echoed back. Runs of whitespace are collapsed and it is cut
    // to 50 characters; an empty value or one with control characters falls back to MERKEZ rather
    // than failing the request.
    sube = sube.simplified().left(50);
    a->branch = sube.isEmpty() || hasControl(sube, false) ? QStringLiteral("MERKEZ") : sube;
    bool found = false;
    store.read([&](QSqlDatabase &db) {
        // An inactive account is treated as missing and gives NotFound, like an unknown number.
        // The balance is computed only for a found account, inside the same read.
        store::SqlQuery q(db, QStringLiteral("SELECT carikod, cariadi FROM cariler WHERE carino = ? AND aktif = 1"));
        q.bind(a->carino).exec();
        if (!q.next())
            return;
        found = true;
        a->code = q.toString(0);
        a->name = q.toString(1);
        a->balance = store::accountBalance(db, a->carino);
    });
    return found ? Lookup::Found : Lookup::NotFound;
}

QString money(double value)
{
    return methods::moneyText(value) + QStringLiteral(" TL");
}

QString accountTable(const Account &a)
{
    return QStringLiteral("<table class=\"bilgi\"><tr><td>Cari Kod:</td><td id=\"carikod\">%1</td></tr>"
                          "<tr><td>Cari Adı:</td><td id=\"cariadi\">%2</td></tr>"
                          "<tr><td>Şube:</td><td id=\"sube\">%3</td></tr>"
                          "<tr><td>Güncel Bakiye:</td><td id=\"bakiye\" class=\"tutar\">%4</td></tr></table>")
        .arg(escapeHtml(a.code), escapeHtml(a.name), escapeHtml(a.branch), escapeHtml(money(a.balance)));
}

QString title()
{
    return QStringLiteral("Korvel Oto Yedek Parça Sanal POS");
}

// The card form; the holder, expiry, amount and installments come back after a refusal,
// the card number and the security code never do.
QString formPage(const Account &a, const CardForm &f, const QStringList &problems)
{
    // With no positive balance only the account table and a notice are shown, with no form, and
    // any problems are dropped.
    QString body = accountTable(a);
    if (a.balance <= 0) {
        body += QStringLiteral("<p class=\"hata\" id=\"bakiyeyok\">Ödenecek bakiyeniz bulunmamaktadır.</p>");
        return htmlPage(title(), body, style());
    }
    if (!problems.isEmpty()) {
        body += QStringLiteral("<div class=\"hata\" id=\"hatalar\"><p>Ödeme yapılamadı:</p><ul>");
        for (const QString &p : problems)
            body += QStringLiteral("<li>") + escapeHtml(p) + QStringLiteral("</li>");
        body += QStringLiteral("</ul></div>");
    }
    // A form that carried no amount, such as the default CardForm of a GET, is prefilled with the
    // full balance; an amount that was sent is echoed as typed.
    const QString amount = f.amount.isNull() ? methods::moneyText(a.balance) : f.amount;
    // The card number and CVV inputs get no value attribute, so they are never echoed. A
    // well-formed submitted key is kept, so a retry after a refusal reuses it and POST can
    // recognise a repeat; otherwise a new key is issued. a.carino fills %1 on its own, and user
    // text goes into one later call, so its contents are not substituted again.
    body += QStringLiteral("<form class=\"kart\" method=\"post\" action=\"zandrokart.html\" accept-charset=\"utf-8\" "
                           "autocomplete=\"off\">"
                           "<input type=\"hidden\" name=\"carino\" value=\"%1\">"
                           "<input type=\"hidden\" name=\"sube\" value=\"%2\">"
                           "<input type=\"hidden\" name=\"islemanahtari\" value=\"%3\">"
                           "<label for=\"kartsahibi\">Kart Sahibi</label>"
                           "<input id=\"kartsahibi\" name=\"kartsahibi\" maxlength=\"100\" value=\"%4\" required>"
                           "<label for=\"kartno\">Kart Numarası</label>"
                           "<input id=\"kartno\" name=\"kartno\" inputmode=\"numeric\" maxlength=\"23\" "
                           "autocomplete=\"off\" required>"
                           "<label for=\"sonkullanma\">Son Kullanma (Ay/Yıl)</label>"
                           "<input id=\"sonkullanma\" name=\"sonkullanma\" placeholder=\"AA/YY\" maxlength=\"7\" "
                           "value=\"%5\" required>"
                           "<label for=\"cvv\">Güvenlik Kodu (CVV)</label>"
                           "<input id=\"cvv\" name=\"cvv\" type=\"password\" inputmode=\"numeric\" maxlength=\"4\" "
                           "autocomplete=\"off\" required>"
                           "<label for=\"tutar\">Tutar (TL)</label>"
                           "<input id=\"tutar\" name=\"tutar\" value=\"%6\" required>"
                           "<label for=\"taksit\">Taksit</label><select id=\"taksit\" name=\"taksit\">")
                .arg(a.carino)
                .arg(escapeHtml(a.branch), escapeHtml(wellFormedKey(f.key) ? f.key : newTransactionKey()),
                     escapeHtml(f.holder), escapeHtml(f.expiry), escapeHtml(amount));
    // The option equal to the submitted installments is marked selected. On a fresh form none is,
    // so the browser shows the first one, single payment.
    const struct {
        const char *value, *caption;
    } options[] = {{"1", "Tek Çekim"}, {"3", "3 Taksit"}, {"6", "6 Taksit"}};
    for (const auto &o : options)
        body += QStringLiteral("<option value=\"%1\"%2>%3</option>")
                    .arg(QLatin1String(o.value),
                         f.installments == QLatin1String(o.value) ? QStringLiteral(" selected") : QString(),
                         QString::fromUtf8(o.caption));
    body += QStringLiteral("</select><br><button type=\"submit\" id=\"ode\">Öde</button></form>");
    return htmlPage(title(), body, style());
}

QString receiptPage(const Account &a, const store::CardReceipt &r)
{
    // The stored ISO date is reformatted as day.month.year and followed by the stored time text as
    // it is.
    const QDate date = QDate::fromString(r.date, Qt::ISODate);
    // One installment or fewer is shown as a single payment. Only the values are escaped when the
    // rows are written; labels and ids are fixed text.
    const struct {
        const char *label, *id;
        QString value;
    } rows[] = {
        {"Cari Kod:", "carikod", a.code},
        {"Cari Adı:", "cariadi", a.name},
        {"Dekont No:", "dekontno", QString::number(r.receiptNo)},
        {"Referans:", "referans", r.reference},
        {"Onay Kodu:", "onaykodu", r.approvalCode},
        {"Tarih / Saat:", "tarih", date.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + r.time},
        {"Tutar:", "tutar", money(r.amount)},
        {"Taksit:", "taksit", r.installments > 1 ? QString::number(r.installments) : QStringLiteral("Tek Çekim")},
        {"Kart Sahibi:", "kartsahibi", r.holder},
        {"Kart No:", "kartno", r.maskedCard},
        {"Banka:", "banka", r.bank},
        {"Kalan Bakiye:", "kalanbakiye", money(r.remaining)},
    };
    QString body = QStringLiteral("<p class=\"tamam\">Ödemeniz alındı. Teşekkür ederiz.</p><table class=\"dekont\">");
    for (const auto &row : rows)
        body += QStringLiteral("<tr><td>%1</td><td id=\"%2\">%3</td></tr>")
                    .arg(QString::fromUtf8(row.label), QLatin1String(row.id), escapeHtml(row.value));
    body += QStringLiteral("</table>");
    return htmlPage(QStringLiteral("Sanal POS Ödeme Dekontu"), body, style());
}

QString messagePage(const QString &heading, const QString &text)
{
    return htmlPage(heading, QStringLiteral("<p class=\"hata\">") + escapeHtml(text) + QStringLiteral("</p>"), style());
}

// Answers the request itself when the account cannot be shown; true when it may go on.
// A page asked for an unknown account is not found (404); a payment posted for one is a
// bad request (400), like any other form problem.
bool accountOrError(const httplib::Request &req, httplib::Response &res, store::Store &store, Account *a,
                    int notFoundStatus)
{
    // GET passes 404 and POST 400 as notFoundStatus. The final return false covers a value outside
    // the three cases.
    switch (findAccount(req, store, a)) {
    case Lookup::Found:
        return true;
    case Lookup::BadRequest:
        sendHtml(res, 400, messagePage(QStringLiteral("Geçersiz istek"), QStringLiteral("Ödeme adresi geçersiz.")));
        return false;
    case Lookup::NotFound:
        sendHtml(res, notFoundStatus, messagePage(title(), QStringLiteral("Cari hesap bulunamadı.")));
        return false;
    }
    return false;
}

bool readForm(const httplib::Request &req, CardForm *f)
{
    // Bitwise & so every field is read even after one fails; the caller then discards them all.
    return param(req, "kartsahibi", &f->holder) & param(req, "kartno", &f->number) &
           param(req, "sonkullanma", &f->expiry) & param(req, "cvv", &f->cvv) & param(req, "tutar", &f->amount) &
           param(req, "taksit", &f->installments) & param(req, "islemanahtari", &f->key);
}

void serverError(httplib::Response &res, const std::exception &e)
{
    // The message of a database failure carries no card data: only masked numbers are stored.
    fprintf(stderr, "sanalpos: %s\n", e.what());
    sendHtml(res, 500,
             messagePage(title(), QStringLiteral("Ödeme şu anda alınamıyor. Lütfen daha sonra tekrar deneyiniz.")));
}

} // namespace

void addVirtualPosRoutes(httplib::Server &web, store::Store &store)
{
    web.Get(kPath, [&store](const httplib::Request &req, httplib::Response &res) {
        // no-store keeps browsers and proxies from caching pages that show a balance or a receipt,
        // so going back or reloading asks the server again.
        res.set_header("Cache-Control", "no-store");
        Account a;
        try {
            // Store errors during the lookup are caught below and logged to stderr, and the user
            // sees only a generic 500 page.
            if (accountOrError(req, res, store, &a, 404))
                sendHtml(res, 200, formPage(a, CardForm(), {}));
        } catch (const std::exception &e) {
            serverError(res, e);
        }
    });
    web.Post(kPath, [&store](const httplib::Request &req, httplib::Response &res) {
        res.set_header("Cache-Control", "no-store");
        Account a;
        try {
            if (!accountOrError(req, res, store, &a, 400))
                return;
            CardForm form;
            if (!readForm(req, &form)) {
                // The form is rebuilt from an empty CardForm, so nothing that was sent is echoed
                // and a fresh key is issued.
                sendHtml(res, 400, formPage(a, CardForm(), {QStringLiteral("Form geçersiz karakterler içeriyor.")}));
                return;
            }
            // A reload or a second click of a payment already made: its receipt, nothing new.
            store::CardReceipt receipt;
            // This comes before the balance test, so resubmitting a payment that brought the
            // balance to zero still shows its receipt instead of a refusal.
            if (wellFormedKey(form.key.trimmed()) &&
                store::receiptForKey(store, a.carino, form.key.trimmed(), &receipt)) {
                sendHtml(res, 200, receiptPage(a, receipt));
                return;
            }
            // Without a positive balance formPage renders only the notice, so this 400 carries no
            // form.
            if (a.balance <= 0) {
                sendHtml(res, 400, formPage(a, form, {}));
                return;
            }
            CheckedCard card;
            // checkCardForm gets the balance read at lookup and today's date. card is used only
            // when no problems come back.
            QStringList problems = checkCardForm(form, a.balance, QDate::currentDate(), &card);
            if (problems.isEmpty()) {
                // Recorded and Repeated both answer with the receipt that recordCardPayment
                // filled; the other outcomes refuse.
                switch (store::recordCardPayment(
                    store, {a.carino, card.amount, card.holder, card.lastFour, card.installments, card.key},
                    &receipt)) {
                case store::PaymentResult::Recorded:
                case store::PaymentResult::Repeated:
                    sendHtml(res, 200, receiptPage(a, receipt));
                    return;
                // Unlike the other refusals, this sends a message page without the form.
                case store::PaymentResult::UnknownAccount:
                    sendHtml(res, 400, messagePage(title(), QStringLiteral("Cari hesap bulunamadı.")));
                    return;
                case store::PaymentResult::OverBalance:
                    // Another payment came first: show the balance as it is now.
                    if (findAccount(req, store, &a) != Lookup::Found)
                        a.balance = 0;
                    problems << overBalanceProblem(a.balance);
                    break;
                case store::PaymentResult::ForeignKey:
                    problems << QStringLiteral("İşlem anahtarı geçersiz; lütfen ödeme sayfasını yeniden açınız.");
                    // Cleared so that the rebuilt form does not send the refused key again.
                    form.key.clear();
                    break;
                }
            }
            // Refusals from checking or recording end here with 400 and the form refilled, except
            // for the card number and CVV.
            sendHtml(res, 400, formPage(a, form, problems));
        } catch (const std::exception &e) {
            serverError(res, e);
        }
    });
}

} // namespace http
