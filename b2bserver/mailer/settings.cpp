/*
 * Parses and checks the mailer's command-line options. takeOption is called for each argument and
 * fills a Settings, reading a value only for options that need one. validate is then called once
 * over the finished Settings. Every rejection is thrown as a SettingsError with a Turkish message.
 */
#include "settings.h"

#include "mailtext.h"

#include <QFile>
#include <QUrl>

namespace mailer {

namespace {

QString address(const QString &option, const QString &value)
{
    // The address is checked with wire::isMailAddress but stored trimmed.
    if (!wire::isMailAddress(value))
        throw SettingsError(QStringLiteral("%1 için geçersiz mail adresi: %2").arg(option, value));
    return value.trimmed();
}

QString readPassword(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsError(QStringLiteral("--smtp-password-file okunamadı: %1").arg(path));
    QString password = QString::fromUtf8(file.readAll());
    // Only trailing CR and LF are removed, so a file ending in a newline works while spaces stay
    // part of the password. If nothing is left, the password is refused as empty.
    while (password.endsWith(u'\n') || password.endsWith(u'\r'))
        password.chop(1);
    if (password.isEmpty())
        throw SettingsError(QStringLiteral("--smtp-password-file boş: %1").arg(path));
    return password;
}

} // namespace

bool takeOption(Settings &s, const QString &arg, const std::function<QString()> &value)
{
    if (arg == QLatin1String("--smtp-url")) {
        // value() is called only in the branches of options that take one, so --outbox consumes no
        // argument.
        const QString url = value();
        const QUrl parsed(url, QUrl::StrictMode);
        const QString scheme = parsed.scheme().toLower();
        // Accepted URLs have scheme smtp or smtps in any case and a host. They carry no user
        // information, since credentials come from --smtp-user and --smtp-password-file, and no
        // path beyond "/".
        if (!parsed.isValid() || (scheme != QLatin1String("smtp") && scheme != QLatin1String("smtps")) ||
            parsed.host().isEmpty() || !parsed.userInfo().isEmpty() ||
            (!parsed.path().isEmpty() && parsed.path() != u'/'))
            throw SettingsError(
                QStringLiteral("--smtp-url smtp://SUNUCU:PORT ya da smtps://SUNUCU:PORT biçiminde verilmeli: %1")
                    .arg(url));
        s.url = url;
    } else if (arg == QLatin1String("--smtp-from")) {
        s.from = address(arg, value());
    } else if (arg == QLatin1String("--smtp-to")) {
        s.to.append(address(arg, value()));
    } else if (arg == QLatin1String("--smtp-user")) {
        s.user = value();
        if (s.user.isEmpty())
            throw SettingsError(QStringLiteral("--smtp-user boş olamaz."));
    } else if (arg == QLatin1String("--smtp-password-file")) {
        s.password = readPassword(value());
    } else if (arg == QLatin1String("--smtp-retry-ms")) {
        const QString v = value();
        bool ok = false;
        const int ms = v.toInt(&ok);
        // The allowed range is 1 to maxRetryMs (1800000 ms); text that is not a number fails
        // toInt.
        if (!ok || ms < 1 || ms > maxRetryMs)
            throw SettingsError(QStringLiteral("--smtp-retry-ms için geçersiz değer: %1").arg(v));
        s.retryMs = ms;
    } else if (arg == QLatin1String("--outbox")) {
        s.outbox = true;
    } else {
        return false;
    }
    return true;
}

void validate(const Settings &s)
{
    // User and password must come together even when sending is off, while from and to are
    // required only when --smtp-url is set.
    if (s.user.isEmpty() != s.password.isEmpty())
        throw SettingsError(QStringLiteral("--smtp-user ile --smtp-password-file birlikte verilmeli."));
    if (!s.enabled())
        return;
    if (s.from.isEmpty())
        throw SettingsError(QStringLiteral("--smtp-url ile gönderen adresi (--smtp-from) verilmeli."));
    if (s.to.isEmpty())
        throw SettingsError(QStringLiteral("--smtp-url ile en az bir alıcı (--smtp-to) verilmeli."));
}

QString usageText()
{
    return QStringLiteral(
        "  --smtp-url smtp://SUNUCU:PORT | smtps://SUNUCU:PORT   mail kutusunu bu sunucuyla gönder\n"
        "  --smtp-from ADRES        gönderen adresi\n"
        "  --smtp-to ADRES          toptancının mail adresi (tekrarlanabilir)\n"
        "  --smtp-user AD           SMTP kullanıcısı (TLS zorunlu: smtps:// ya da STARTTLS)\n"
        "  --smtp-password-file YOL SMTP şifresinin okunacağı dosya\n"
        "  --smtp-retry-ms N        ilk yeniden deneme gecikmesi (varsayılan 60000, her seferde iki katı,\n"
        "                           en çok 30 dakika)\n"
        "  --outbox                 mail kutusunu listele ve çık\n");
}

} // namespace mailer
