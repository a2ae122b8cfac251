/*
 * Turns the server's command-line arguments into a ServerOptions that starts from its defaults,
 * and overwrites one field for each option it recognises. Options that take a value fetch it
 * through a shared lambda that advances the loop index, and numeric ones pass a range check.
 * Anything not recognised is offered to the mail settings parser before it is rejected. Every
 * failure, including one from the mail code, leaves as an OptionError with a Turkish message.
 */
#include "options.h"

namespace http {

namespace {

// Accepts a decimal value only inside [min, max], both ends included; for example --port 70000
// throws because 70000 > 65535, and non-numeric text throws the same way with the raw value in the
// message.
int toInt(const QString &option, const QString &value, int min, int max)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok || v < min || v > max)
        throw OptionError(QStringLiteral("%1 için geçersiz değer: %2").arg(option, value));
    return v;
}

} // namespace

ServerOptions parseOptions(const QStringList &arguments)
{
    ServerOptions o;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // Captures i by reference: each call consumes the next argument by advancing i, so the
        // loop's own ++i then steps past it. An option given last, with nothing after it, throws
        // instead of reading past the list.
        auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw OptionError(QStringLiteral("%1 bir değer bekler.").arg(arg));
            return arguments[++i];
        };
        if (arg == QLatin1String("--db"))
            o.database = value();
        else if (arg == QLatin1String("--host"))
            o.host = value();
        else if (arg == QLatin1String("--port"))
            o.port = toInt(arg, value(), 0, 65535);
        else if (arg == QLatin1String("--web-port"))
            o.webPort = toInt(arg, value(), 0, 65535);
        else if (arg == QLatin1String("--threads"))
            o.threads = toInt(arg, value(), 1, 1024);
        else if (arg == QLatin1String("--max-connections"))
            o.maxPerAddress = toInt(arg, value(), 1, 100000);
        else if (arg == QLatin1String("--demo"))
            o.demo = true;
        else if (arg == QLatin1String("--demo-computer"))
            o.demoComputer = value();
        else if (arg == QLatin1String("--demo-stock"))
            o.demoOptions.stockItems = toInt(arg, value(), 0, 5000000);
        else if (arg == QLatin1String("--demo-accounts"))
            o.demoOptions.accounts = toInt(arg, value(), 0, 1000000);
        else if (arg == QLatin1String("--seed")) {
            // No range check here: any text that converts to an unsigned 64-bit number becomes the
            // seed.
            const QString v = value();
            bool ok = false;
            o.demoOptions.seed = v.toULongLong(&ok);
            if (!ok)
                throw OptionError(QStringLiteral("--seed için geçersiz değer: %1").arg(v));
        } else if (arg == QLatin1String("--register-computer")) {
            // After value() has moved i onto the identifier, i + 1 must be the literal --as and i
            // + 2 must exist. Adding two leaves i on the user name, which the loop then steps
            // past. Each repetition of the option appends one more pair.
            const QString id = value();
            if (i + 2 >= arguments.size() || arguments[i + 1] != QLatin1String("--as"))
                throw OptionError(QStringLiteral("--register-computer KİMLİK --as KULLANICI biçiminde verilmeli."));
            i += 2;
            o.registrations.append({id, arguments[i]});
        } else if (arg == QLatin1String("--client-version"))
            o.clientVersion = toInt(arg, value(), 0, 1000000);
        else if (arg == QLatin1String("--installer"))
            o.installer = value();
        else if (arg == QLatin1String("--tls-cert"))
            o.tlsCertificate = value();
        else if (arg == QLatin1String("--tls-key"))
            o.tlsKey = value();
        else if (arg == QLatin1String("--fault"))
            o.faults.append(value());
        else if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            o.help = true;
        else {
            // takeOption gets the same value lambda, so a mail option can consume its argument and
            // advance i. A false return means the option is unknown there too. SettingsError is
            // rethrown as OptionError, so callers catch a single type.
            try {
                if (!mailer::takeOption(o.mail, arg, value))
                    throw OptionError(QStringLiteral("Bilinmeyen seçenek: %1").arg(arg));
            } catch (const mailer::SettingsError &e) {
                throw OptionError(QString::fromUtf8(e.what()));
            }
        }
    }
    // Certificate and key come as a pair: exactly one of them empty is an error, and both empty
    // leaves plain HTTP.
    if (o.tlsCertificate.isEmpty() != o.tlsKey.isEmpty())
        throw OptionError(QStringLiteral("--tls-cert ve --tls-key birlikte verilmeli."));
    try {
        // Mail settings are validated only once all arguments are read, since they can be spread
        // over several options.
        mailer::validate(o.mail);
    } catch (const mailer::SettingsError &e) {
        throw OptionError(QString::fromUtf8(e.what()));
    }
    return o;
}

QString usageText()
{
    // The defaults printed here for the ports, threads, connections per address and client version
    // repeat the ServerOptions initialisers by hand, so changing one needs the other. The mail
    // options' own help is appended at the end.
    return QStringLiteral(
               "Kullanım: korvel-b2b-server [seçenekler]\n"
               "  --db YOL | postgresql://kullanici@sunucu:port/ad   veritabanı (varsayılan: örnek veritabanı)\n"
               "  --host ADRES             dinlenecek adres (varsayılan 127.0.0.1)\n"
               "  --port N                 uzak çağrı portu (varsayılan 9090, 0: boş port)\n"
               "  --web-port N             web portu (varsayılan 8080, 0: boş port)\n"
               "  --threads N              aynı anda yanıtlanan istek sayısı (varsayılan 64)\n"
               "  --max-connections N      bir adresin her portta açık tutabileceği bağlantı sayısı\n"
               "                           (varsayılan 128; fazlası 503 alır)\n"
               "  --demo                   veritabanı boşsa örnek verilerle doldur\n"
               "  --demo-computer KİMLİK   (--demo ile) bu bilgisayarı örnek bir müşteriye bağla ve\n"
               "                           yalnızca onun giriş bilgilerini yaz\n"
               "  --demo-stock N           örnek stok sayısı (varsayılan 20000)\n"
               "  --demo-accounts N        örnek cari sayısı (varsayılan 60)\n"
               "  --seed S                 örnek veri tohumu (varsayılan 1)\n"
               "  --register-computer KİMLİK --as KULLANICI   bilgisayar kimliğini kullanıcıya bağla\n"
               "  --client-version N       beklenen istemci sürümü (varsayılan 2)\n"
               "  --fault TANIM            test için hata: refuse=N, delay=MS, fail=Yöntem:mesaj,\n"
               "                           truncate=Yöntem[:BAYT], garble=Yöntem,\n"
               "                           webstatus=YOL:KOD, webtruncate=YOL[:BAYT] (tekrarlanabilir)\n"
               "  --installer DOSYA        /exe/KorvelSetup.exe olarak sunulacak kurulum dosyası\n"
               "                           (imzası DOSYA.sig, korvel-sign ile yapılır)\n"
               "  --tls-cert DOSYA         iki port da TLS ile: sertifika zinciri (PEM)\n"
               "  --tls-key DOSYA          sertifikanın özel anahtarı (PEM); --tls-cert ile birlikte\n") +
           mailer::usageText();
}

} // namespace http
