// Mail group: the account card of a computer and the mail outbox the mailer delivers.
#include "dispatch.h"
#include "mailtext.h"
#include "methodhelpers.h"
#include "mobilstokunit.h"
#include "outbox.h"
#include "sqlquery.h"
#include "store.h"
#include "writequota.h"

#include <QDateTime>
#include <QLocale>

namespace methods {

using store::SqlQuery;

namespace {

// The card of the account of the calling user, with what the mail windows read and no
// more: by user number when `sirano` is positive, else of the user the computer
// identifier belongs to (the access rules let both name the caller alone). Unknown: a
// null record.
void mobilCariBilgisiGetir(Call &call, Reply &reply)
{
    const int sirano = call.integer(0);
    const QString computer = call.text(1);
    std::shared_ptr<TMobilCariBilgisi> card;
    call.store().read([&](QSqlDatabase &db) {
        SqlQuery q(db, QStringLiteral("SELECT c.cariadi, c.adres1, c.adres2, c.ilce, c.il, c.tel1, c.fax1, "
                                      "c.vergidairesi, c.vergino, c.yetkili, k.adi, k.sifre, k.mail "
                                      "FROM kullanicilar k JOIN cariler c ON c.carino = k.carino WHERE ") +
                           (sirano > 0 ? QStringLiteral("k.sirano = ?")
                                       : QStringLiteral("k.sirano = (SELECT b.sirano FROM bilgisayarlar b "
                                                        "WHERE b.bilgisayarid = ?)")));
        if (sirano > 0)
            q.bind(sirano);
        else
            q.bind(computer);
        q.exec();
        if (!q.next())
            return;
        card = std::make_shared<TMobilCariBilgisi>();
        card->SetCARIADI(q.toString(0));
        card->SetADRES1(q.toString(1));
        card->SetADRES2(q.toString(2));
        card->SetILCE(q.toString(3));
        card->SetSEHIR(q.toString(4));
        card->SetTEL1(q.toString(5));
        card->SetFAX1(q.toString(6));
        card->SetVERGIDAIRESI(q.toString(7));
        card->SetVERGINO(q.toString(8));
        card->SetYETKILI(q.toString(9));
        card->SetKULLANICIADI(q.toString(10));
        card->SetSIFRE(q.toString(11));
        card->SetMAIL(q.toString(12));
    });
    reply.setResult(Value::record(wire::ValueKind::MobilCariBilgisi, std::move(card)));
}

// The fields as the user sees them, in the methods' parameter order. `mail` of a plain
// mail comes from the account card; the body (`konu`) is the window's "Mail:".
const char *const fieldNames[mailer::FieldCount] = {
    "Bilgisayar ID", "Konu",     "Firma Adı", "Adres",         "Adres2", "İlçe", "Şehir",       "Telefon", "Fax",
    "Vergi Dairesi", "Vergi No", "Yetkili",   "Kullanıcı Adı", "Şifre",  "Mail", "Kargo Ambar", "Mail"};

// The fields a password change request cannot do without, in the window's order.
const mailer::Field requiredOfRequest[] = {mailer::Firmaadi,     mailer::Adres1,  mailer::Ilce,
                                           mailer::Sehir,        mailer::Telefon, mailer::Yetkili,
                                           mailer::Kullaniciadi, mailer::Sifre,   mailer::Mail};

constexpr int fieldLimit = 250;
constexpr int bodyLimit = 20000;

QString nameOf(int field)
{
    return QString::fromUtf8(fieldNames[field]);
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

// Refuses what the mailer could not send as it is: blank subject or body, texts over the
// columns' limits, and line breaks or other control characters in a one-line field
// (they end up in mail headers). A request needs its required fields and a valid address.
void checkMail(const Call &call, bool plain)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const int count = plain ? mailer::FieldCount : mailer::Konu;
    for (int i = 0; i < count; ++i) {
        const int limit = i == mailer::Konu ? bodyLimit : fieldLimit;
        if (call.text(i).size() > limit)
            throw MethodError(
                QStringLiteral("%1 en fazla %2 karakter olabilir.").arg(nameOf(i), turkish.toString(limit)));
        if (i != mailer::Konu && hasControlCharacter(call.text(i)))
            throw MethodError(QStringLiteral("%1 satır sonu ya da kontrol karakteri içeremez.").arg(nameOf(i)));
    }
    if (call.text(mailer::Baslik).trimmed().isEmpty())
        throw MethodError(QStringLiteral("Konu boş olamaz."));
    if (plain) {
        if (wire::splitCommaText(call.text(mailer::Konu)).join(QString()).trimmed().isEmpty())
            throw MethodError(QStringLiteral("Mail boş olamaz."));
        return;
    }
    for (const mailer::Field f : requiredOfRequest) {
        if (call.text(f).trimmed().isEmpty())
            throw MethodError(QStringLiteral("%1 boş olamaz.").arg(nameOf(f)));
    }
    if (!wire::isMailAddress(call.text(mailer::Mail)))
        throw MethodError(QStringLiteral("Mail adresi geçersiz."));
}

// Stores the checked mail in the outbox, waiting for the mailer, and answers its number.
// The mailer is woken only after the commit, so it finds the row.
Handler storeMail(const QString &kind)
{
    const bool plain = kind == mailer::plainKind;
    return [kind, plain](Call &call, Reply &reply) {
        checkMail(call, plain);
        const int count = plain ? mailer::FieldCount : mailer::Konu;
        int number = 0;
        call.store().write([&](QSqlDatabase &db) {
            requireOutboxRoom(db);
            QString columns = QStringLiteral("tarih, tur, durum, sonraki");
            QString marks = QStringLiteral("?, ?, 0, ?");
            for (int i = 0; i < count; ++i) {
                columns += QStringLiteral(", ") + QString::fromLatin1(mailer::fieldColumns[i]);
                marks += QStringLiteral(", ?");
            }
            SqlQuery q(db, QStringLiteral("INSERT INTO mail_kutusu (%1) VALUES (%2) RETURNING mailno").arg(columns,
                                                                                                        marks));
            const QDateTime now = QDateTime::currentDateTime();
            q.bind(now.toString(Qt::ISODate)).bind(kind).bind(mailer::stamp(now));
            for (int i = 0; i < count; ++i)
                // A plain mail needs no password, whatever the client sends.
                q.bind(plain && i == mailer::Sifre ? QString() : call.text(i));
            number = q.scalar().toInt();
        });
        if (call.settings().mailStored)
            call.settings().mailStored();
        reply.setResult(Value::integer(number));
    };
}

} // namespace

void registerMailMethods(MethodTable &table)
{
    table.add(QStringLiteral("MobilCariBilgisiGetir"), mobilCariBilgisiGetir);
    table.add(QStringLiteral("MailGonserCariNormal"), storeMail(mailer::plainKind));
    table.add(QStringLiteral("MailGonserCari"), storeMail(mailer::requestKind));
}

} // namespace methods
