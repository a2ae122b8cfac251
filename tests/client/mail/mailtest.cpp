/*
 * Helpers for the mail window tests. YanSunucu starts a second server child process on
 * carttest::veritabani(), with both listening ports set to 0 and each requested fault as its own
 * "--fault" argument, and baglanti clones a connection onto that process's reported port.
 * PencereTesti::anaPencereyiAc must run first: it starts the fixture server, chooses user 0, then
 * opens the main window and waits for its start-up. mailSayisi and sonMail read the mail_kutusu
 * rows the server stored.
 */
#include "mailtest.h"

#include "dialogs.h"
#include "sepetdb.h"
#include "sqlconnection.h"
#include "unit1.h"

#include <QTest>

namespace mailtest {

bool YanSunucu::baslat(const QStringList &faults)
{
    QStringList args{QStringLiteral("--db"), carttest::veritabani(),       QStringLiteral("--port"),
                     QStringLiteral("0"),    QStringLiteral("--web-port"), QStringLiteral("0")};
    // For example, {"a", "b"} adds --fault a --fault b.
    for (const QString &f : faults)
        args << QStringLiteral("--fault") << f;
    return m_process.start(QStringLiteral(KORVEL_SERVER_BIN), args);
}

std::unique_ptr<platform::TSQLConnection> YanSunucu::baglanti(const platform::TSQLConnection &bagc) const
{
    // Only the port changes, so the clone keeps the host and credentials of `bagc`.
    auto c = bagc.Clone();
    c->SetPort(QString::number(m_process.port()));
    return c;
}

PencereTesti::~PencereTesti() = default;

QString PencereTesti::anaPencereyiAc()
{
    // The platform beep becomes a no-op for the rest of the run.
    platform::SetBeepHook([](unsigned) {});
    if (!m_server.baslat())
        return m_server.hata();
    if (!m_server.kullaniciSec(0))
        return m_server.hata();
    m_form = anapencere::ac(0);
    if (!m_form)
        return QStringLiteral("no main window");
    // Waits up to 20 s; returns a reason instead of failing so initTestCase can report it.
    if (!QTest::qWaitFor([&] { return m_form->AcilisSirasiBitti(); }, 20000))
        return QStringLiteral("the start-up sequence did not end");
    return QString();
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
