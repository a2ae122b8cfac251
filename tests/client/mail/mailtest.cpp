#include "mailtest.h"

#include "sepetdb.h"
#include "sqlconnection.h"

namespace mailtest {

bool YanSunucu::baslat(const QStringList &faults)
{
    QStringList args{QStringLiteral("--db"), carttest::veritabani(),       QStringLiteral("--port"),
                     QStringLiteral("0"),    QStringLiteral("--web-port"), QStringLiteral("0")};
    for (const QString &f : faults)
        args << QStringLiteral("--fault") << f;
    return m_process.start(QStringLiteral(KORVEL_SERVER_BIN), args);
}

std::unique_ptr<platform::TSQLConnection> YanSunucu::baglanti(const platform::TSQLConnection &bagc) const
{
    auto c = bagc.Clone();
    c->SetPort(QString::number(m_process.port()));
    return c;
}

int mailSayisi()
{
    return carttest::sorgu(QStringLiteral("SELECT COUNT(*) FROM mail_kutusu")).value(0).toInt();
}

QStringList sonMail(const QStringList &sutunlar)
{
    QStringList r;
    for (const QString &s : sutunlar)
        r << carttest::sorgu(QStringLiteral("SELECT %1 FROM mail_kutusu ORDER BY mailno DESC LIMIT 1").arg(s))
                 .value(0)
                 .toString();
    return r;
}

} // namespace mailtest
