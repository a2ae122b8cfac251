/*
 * Turns a stored outbox row into an RFC 5322 message and into the text of the outbox listing.
 * subjectOf and bodyOf choose fixed or row-supplied text by the row's kind. composeMessage wraps
 * that text in headers: encodedWords turns the subject into encoded words, and base64Lines encodes
 * the CRLF body. outboxListing composes each row with a date of its own and prints it without
 * carriage returns.
 */
#include "message.h"

#include "mailtext.h"
#include "outbox.h"
#include "settings.h"

#include <QLocale>
#include <QStringList>
#include <cstdlib>

namespace mailer {

namespace {

const QString requestSubject = QStringLiteral("Şifre Değiştirme İsteği");

// Joins two values with " / ", leaving the separator out when the second is empty: ("Kadıköy",
// "İstanbul") gives "Kadıköy / İstanbul", and ("Kadıköy", "") gives "Kadıköy".
QString pair(const QString &a, const QString &b)
{
    return b.isEmpty() ? a : a + QStringLiteral(" / ") + b;
}

// With no '@', indexOf gives -1, so the whole address is returned.
QString domainOf(const QString &address)
{
    return address.mid(address.indexOf(u'@') + 1);
}

// Cuts the base64 text into lines of at most 76 characters, the MIME limit, each ending in CRLF;
// empty data gives an empty result.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

} // namespace

QString subjectOf(const OutboxMail &mail)
{
    return mail.kind == requestKind ? requestSubject : mail.field(Baslik);
}

QString bodyOf(const OutboxMail &mail)
{
    QStringList lines;
    // Only the request body carries the requested password (Sifre) and Kargoambar. The plain body
    // starts instead with the lines of Konu and puts the sender's details after a "-- " line.
    if (mail.kind == requestKind) {
        lines << requestSubject << QString() << QStringLiteral("Firma Adı: ") + mail.field(Firmaadi)
              << QStringLiteral("Adres: ") + mail.field(Adres1) << QStringLiteral("Adres2: ") + mail.field(Adres2)
              << QStringLiteral("İlçe/Şehir: ") + pair(mail.field(Ilce), mail.field(Sehir))
              << QStringLiteral("Telefon/Fax: ") + pair(mail.field(Telefon), mail.field(Fax))
              << QStringLiteral("Vergi Dairesi / No: ") + pair(mail.field(Vd), mail.field(Vn))
              << QStringLiteral("Yetkili: ") + mail.field(Yetkili)
              << QStringLiteral("Kullanıcı Adı: ") + mail.field(Kullaniciadi)
              << QStringLiteral("Şifre: ") + mail.field(Sifre) << QStringLiteral("Mail: ") + mail.field(Mail)
              << QStringLiteral("Kargo Ambar: ") + mail.field(Kargoambar)
              << QStringLiteral("Bilgisayar ID: ") + mail.field(Idsi);
    } else {
        lines << wire::splitCommaText(mail.field(Konu));
        QString address = mail.field(Adres1);
        if (!mail.field(Adres2).isEmpty())
            address += u' ' + mail.field(Adres2);
        lines << QString() << QStringLiteral("-- ") << QStringLiteral("Firma: ") + mail.field(Firmaadi)
              << QStringLiteral("Adres: ") + address
              << QStringLiteral("İlçe/Şehir: ") + pair(mail.field(Ilce), mail.field(Sehir))
              << QStringLiteral("Telefon/Fax: ") + pair(mail.field(Telefon), mail.field(Fax))
              << QStringLiteral("Vergi Dairesi / No: ") + pair(mail.field(Vd), mail.field(Vn))
              << QStringLiteral("Yetkili: ") + mail.field(Yetkili)
              << QStringLiteral("Kullanıcı Adı: ") + mail.field(Kullaniciadi)
              << QStringLiteral("Mail: ") + mail.field(Mail) << QStringLiteral("Bilgisayar ID: ") + mail.field(Idsi);
    }
    return lines.join(u'\n');
}

QByteArray encodedWords(const QString &text, int firstLineUsed)
{
    // "=?UTF-8?B?" + "?=" is 12 characters; a folded line starts with one blank.
    QByteArray out;
    int used = firstLineUsed;
    qsizetype i = 0;
    while (i < text.size()) {
        // UTF-8 bytes that fit in one encoded word: 78 minus what the line already uses and the 12
        // wrapper characters, rounded down to whole 4-character base64 groups of 3 bytes. After
        // "Subject: " (9 used): (78-9-12)/4*3 = 42 bytes, which is 56 characters and a
        // 77-character line. Folded lines (1 used) take 48 bytes.
        const int room = (78 - used - 12) / 4 * 3; // bytes that fit as base64
        QByteArray chunk;
        qsizetype j = i;
        while (j < text.size()) {
            // A surrogate pair is taken whole, so no character is split between two words.
            const qsizetype step = text.at(j).isHighSurrogate() && j + 1 < text.size() ? 2 : 1;
            const QByteArray next = text.mid(j, step).toUtf8();
            // The first character always goes in, even past room, so each pass of the outer loop
            // advances.
            if (!chunk.isEmpty() && chunk.size() + next.size() > room)
                break;
            chunk += next;
            j += step;
        }
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        i = j;
        used = 1;
    }
    return out;
}

QByteArray composeMessage(const OutboxMail &mail, const Settings &settings, const QDateTime &date)
{
    QByteArray m;
    // The offset is in minutes: +180 prints "+0300" and -330 prints "-0530". The C locale keeps
    // the day and month names in English.
    const int offset = date.offsetFromUtc() / 60;
    m += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() +
         QStringLiteral(" %1%2%3")
             .arg(QChar(offset < 0 ? u'-' : u'+'))
             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'))
             .toLatin1() +
         "\r\n";
    m += "From: " + settings.from.toLatin1() + "\r\n";
    m += "To: " + settings.to.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    if (wire::isMailAddress(mail.field(Mail)))
        m += "Reply-To: " + mail.field(Mail).trimmed().toLatin1() + "\r\n";
    m += "Message-ID: <korvel-mail-" + QByteArray::number(mail.number) + '@' + domainOf(settings.from).toLatin1() +
         ">\r\n";
    m += "Subject: " + encodedWords(subjectOf(mail), 9) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "\r\n";
    QString body = bodyOf(mail);
    // The body's lines get CRLF ends before encoding, so they decode as mail lines.
    body.replace(u'\n', QLatin1String("\r\n"));
    m += base64Lines(body.toUtf8());
    return m;
}

QString outboxListing(const QList<OutboxMail> &mails, const Settings &settings, const QDateTime &now)
{
    QString out;
    for (const OutboxMail &m : mails) {
        out += QStringLiteral("Mail %1\n").arg(m.number);
        out += QStringLiteral("Zaman: %1\n").arg(m.time);
        out += QStringLiteral("Tür: %1\n").arg(m.kind == requestKind ? requestSubject : QStringLiteral("Mail"));
        out += QStringLiteral("Durum: %1\n").arg(stateName(m.state));
        out += QStringLiteral("Deneme: %1\n").arg(m.attempts);
        out += QStringLiteral("Son hata: %1\n").arg(m.lastError);
        if (m.state == State::Waiting)
            out += QStringLiteral("Sonraki deneme: %1\n").arg(m.nextAttempt);
        if (m.state == State::Sent)
            out += QStringLiteral("Gönderim: %1\n").arg(m.sentTime);
        // A sent mail is dated by its recorded send time in local time. Any other row, or one
        // whose sentTime does not parse, is composed as of now.
        const QDateTime sent = QDateTime::fromString(m.sentTime, Qt::ISODateWithMs);
        const QDateTime date = m.state == State::Sent && sent.isValid() ? sent.toLocalTime() : now;
        out += QStringLiteral("İleti:\n");
        out += QString::fromUtf8(composeMessage(m, settings, date)).remove(u'\r');
        out += u'\n';
    }
    return out;
}

} // namespace mailer
