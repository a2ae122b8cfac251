/*
 * Serves the form through which an unregistered computer asks to be registered, and stores each
 * accepted submission as a row of the mail outbox table. GET reads the identifying query values,
 * trims and cuts them, and renders an empty form. POST runs readForm, then the per-address write
 * quota, then an insert inside store.write. It renders either the form again with its problems or
 * a confirmation with the new row's number. The kFields table drives both the rendered inputs and
 * the checks, and Request keeps one value per entry in the same order.
 */
#include "requestform.h"

#include "sqlquery.h"
#include "dispatch.h"
#include "store.h"
#include "webpage.h"
#include "writequota.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <httplib.h>

namespace http {

namespace {

// Both routes share this path, and the form posts back to it through the relative action
// formmailgonder.aspx.
const char kPath[] = "/formmailgonder.aspx";

struct Field {
    const char *name;  // form field name
    const char *label; // Turkish label
    int maxLength;
    bool required;
    bool multiLine;
};

// The order matters beyond the page: readForm and the POST handler reach telefon as values[2],
// eposta as values[3] and the others by position. Reordering or inserting entries changes which
// value is checked and which column it is stored in.
const Field kFields[] = {
    {"firma", "Firma adı", 150, true, false},
    {"yetkili", "Yetkili kişi", 100, true, false},
    {"telefon", "Telefon", 30, true, false},
    {"eposta", "E-posta", 120, false, false},
    {"not", "Not", 2000, false, true},
};

// carino, kullanici and id travel from the GET query to the POST as hidden inputs; values[i]
// belongs to kFields[i].
struct Request {
    QString carino, kullanici, id;
    QString values[std::size(kFields)];
};

// Renders the form refilled from r, with an escaped list of problems above it when there are any;
// with no problems it is the blank form that GET shows.
QString formPage(const Request &r, const QStringList &problems)
{
    QString body;
    if (!problems.isEmpty()) {
        body += QStringLiteral("<div class=\"hata\"><p>Form gönderilemedi:</p><ul>");
        for (const QString &p : problems)
            body += QStringLiteral("<li>") + escapeHtml(p) + QStringLiteral("</li>");
        body += QStringLiteral("</ul></div>");
    }
    // The three values go in one multi-argument arg call. Therefore %1 fills both the visible
    // identifier and the hidden id input, and a user value that itself contains %2 is not
    // substituted again.
    body += QStringLiteral("<p>Bu bilgisayar sistemimizde tanımlı değil. Bilgilerinizi bırakın, "
                           "tanımlama yapıldığında size dönüş yapalım.</p>"
                           "<p class=\"kimlik\">Bilgisayar kimliği: <b id=\"kimlik\">%1</b></p>"
                           "<form method=\"post\" action=\"formmailgonder.aspx\" accept-charset=\"utf-8\">"
                           "<input type=\"hidden\" name=\"carino\" value=\"%2\">"
                           "<input type=\"hidden\" name=\"kullanici\" value=\"%3\">"
                           "<input type=\"hidden\" name=\"id\" value=\"%1\">")
                .arg(escapeHtml(r.id), escapeHtml(r.carino), escapeHtml(r.kullanici));
    for (size_t i = 0; i < std::size(kFields); ++i) {
        const Field &f = kFields[i];
        const QString name = QString::fromLatin1(f.name);
        body += QStringLiteral("<label for=\"%1\">%2%3</label>")
                    .arg(name, QString::fromUtf8(f.label), f.required ? QStringLiteral(" *") : QString());
        if (f.multiLine) {
            // User text enters only in the last arg call of each chain, so any placeholder typed
            // inside it stays as it is. The maxlength attributes repeat the limits that readForm
            // enforces on the server.
            body += QStringLiteral("<textarea id=\"%1\" name=\"%1\" maxlength=\"%2\">%3</textarea>")
                        .arg(name)
                        .arg(f.maxLength)
                        .arg(escapeHtml(r.values[i]));
        } else {
            body += QStringLiteral("<input id=\"%1\" name=\"%1\" type=\"%2\" maxlength=\"%3\" value=\"%4\"%5>")
                        .arg(name, name == QLatin1String("eposta") ? QStringLiteral("email") : QStringLiteral("text"))
                        .arg(f.maxLength)
                        .arg(escapeHtml(r.values[i]), f.required ? QStringLiteral(" required") : QString());
        }
    }
    body += QStringLiteral("<button type=\"submit\">Gönder</button></form>");
    return htmlPage(QStringLiteral("Korvel Oto Yedek Parça B2B İstek Formu"), body);
}

// Reads and checks the posted form; the problems in Turkish, none when it may be stored.
QStringList readForm(const httplib::Request &req, Request *r)
{
    QStringList problems;
    // Bitwise & instead of && makes every param call run, so all of r is filled even after one
    // failure and can be echoed. Any failing field ends the checks with a single problem.
    bool utf8 = param(req, "carino", &r->carino) & param(req, "kullanici", &r->kullanici) & param(req, "id", &r->id);
    for (size_t i = 0; i < std::size(kFields); ++i)
        utf8 &= param(req, kFields[i].name, &r->values[i]);
    if (!utf8) {
        problems << QStringLiteral("Form geçersiz karakterler içeriyor.");
        return problems;
    }
    r->carino = r->carino.trimmed();
    r->kullanici = r->kullanici.trimmed();
    r->id = r->id.trimmed();
    // The hidden values get no per-field message. An empty, over-long or control-character
    // identifier is one problem; carino over 20 or kullanici over 100 characters is another.
    if (r->id.isEmpty() || r->id.size() > 100 || hasControl(r->id, false))
        problems << QStringLiteral("Bilgisayar kimliği eksik veya geçersiz.");
    if (r->carino.size() > 20 || r->kullanici.size() > 100 || hasControl(r->carino, false)
        || hasControl(r->kullanici, false))
        problems << QStringLiteral("Cari numarası veya kullanıcı geçersiz.");
    // Each field reports at most one problem, tested in this order: missing when required, then
    // too long, then hasControl with the field's multiLine flag.
    for (size_t i = 0; i < std::size(kFields); ++i) {
        const Field &f = kFields[i];
        QString &v = r->values[i];
        v = v.trimmed();
        const QString label = QString::fromUtf8(f.label);
        if (f.required && v.isEmpty())
            problems << QStringLiteral("%1 boş bırakılamaz.").arg(label);
        else if (v.size() > f.maxLength)
            problems << QStringLiteral("%1 en fazla %2 karakter olabilir.").arg(label).arg(f.maxLength);
        else if (hasControl(v, f.multiLine))
            problems << QStringLiteral("%1 geçersiz karakterler içeriyor.").arg(label);
    }
    static const QRegularExpression phone(QStringLiteral("^[0-9 +()\\-/]{7,30}$"));
    static const QRegularExpression mail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    // The size limits repeat telefon's and eposta's maxLength, so a value already reported as too
    // long gets no format message as well; a 35-character phone yields only the length problem. A
    // phone needs 7 to 30 digits, spaces or + ( ) - / characters.
    if (!r->values[2].isEmpty() && r->values[2].size() <= 30 && !phone.match(r->values[2]).hasMatch())
        problems << QStringLiteral("Telefon numarası geçersiz.");
    if (!r->values[3].isEmpty() && r->values[3].size() <= 120 && !mail.match(r->values[3]).hasMatch())
        problems << QStringLiteral("E-posta adresi geçersiz.");
    return problems;
}

} // namespace

void addRequestFormRoutes(httplib::Server &web, store::Store &store, methods::WriteQuota &quota)
{
    // A query value that param rejects gets a 400 page. Otherwise over-long values are cut to
    // readForm's limits of 20, 100 and 100 characters instead of being refused, so a 150-character
    // id shows as its first 100.
    web.Get(kPath, [](const httplib::Request &req, httplib::Response &res) {
        Request r;
        if (!param(req, "carino", &r.carino) || !param(req, "kullanici", &r.kullanici) || !param(req, "id", &r.id)) {
            sendHtml(res, 400,
                     htmlPage(QStringLiteral("Geçersiz istek"),
                              QStringLiteral("<p class=\"hata\">Adres geçersiz karakterler içeriyor.</p>")));
            return;
        }
        r.carino = r.carino.trimmed().left(20);
        r.kullanici = r.kullanici.trimmed().left(100);
        r.id = r.id.trimmed().left(100);
        sendHtml(res, 200, formPage(r, {}));
    });
    web.Post(kPath, [&store, &quota](const httplib::Request &req, httplib::Response &res) {
        Request r;
        const QStringList problems = readForm(req, &r);
        if (!problems.isEmpty()) {
            sendHtml(res, 400, formPage(r, problems));
            return;
        }
        // The quota is charged only after the form has passed its checks, so a refused form costs
        // nothing. When the quota is used up, the form returns with 429 and the quota's message,
        // and nothing is stored.
        QString overQuota;
        if (!quota.take(QString::fromStdString(req.remote_addr), &overQuota)) {
            sendHtml(res, 429, formPage(r, {overQuota}));
            return;
        }
        int number = 0;
        try {
            // requireOutboxRoom runs inside the same write, before the insert. Its MethodError
            // reaches the 503 branch below, and its message is shown on the refilled form.
            store.write([&](QSqlDatabase &db) {
                methods::requireOutboxRoom(db);
                store::SqlQuery q(db, QStringLiteral("INSERT INTO mail_kutusu (tarih, tur, idsi, baslik, firmaadi, "
                                                     "telefon, yetkili, kullaniciadi, mail, konu) "
                                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING mailno"));
                // Values bind in column order, not kFields order: firmaadi gets values[0], telefon
                // values[2], yetkili values[1], mail values[3] and konu the note in values[4]. An
                // empty carino is written into the title as 0.
                q.bind(QDateTime::currentDateTime().toString(Qt::ISODate))
                    .bind(QStringLiteral("istekformu"))
                    .bind(r.id)
                    .bind(QStringLiteral("Bilgisayar tanımlama isteği (cari no: %1)")
                              .arg(r.carino.isEmpty() ? QStringLiteral("0") : r.carino))
                    .bind(r.values[0])
                    .bind(r.values[2])
                    .bind(r.values[1])
                    .bind(r.kullanici)
                    .bind(r.values[3])
                    .bind(r.values[4]);
                // RETURNING mailno yields the new row's number, which the confirmation shows as
                // the request number.
                number = q.scalar().toInt();
            });
        } catch (const methods::MethodError &e) {
            sendHtml(res, 503, formPage(r, {e.message()}));
            return;
        } catch (const std::exception &) {
            sendHtml(res, 500,
                     htmlPage(QStringLiteral("İstek kaydedilemedi"),
                              QStringLiteral("<p class=\"hata\">İsteğiniz şu anda kaydedilemedi. "
                                             "Lütfen daha sonra tekrar deneyiniz.</p>")));
            return;
        }
        sendHtml(
            res, 200,
            htmlPage(QStringLiteral("İsteğiniz alındı"),
                     QStringLiteral(
                         "<p>Teşekkür ederiz, <b>%1</b>. İsteğiniz kaydedildi (istek no: <b id=\"istekno\">%2</b>).</p>"
                         "<p class=\"kimlik\">Bilgisayar kimliği: <b>%3</b></p>"
                         "<p>Bilgisayarınız tanımlandığında size dönüş yapılacaktır. "
                         "Bu pencereyi kapatabilirsiniz.</p>")
                         .arg(escapeHtml(r.values[0]))
                         .arg(number)
                         .arg(escapeHtml(r.id))));
    });
}

} // namespace http
