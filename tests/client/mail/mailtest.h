#pragma once
// Pieces of the mail window tests: a second server with faults of its own on the main-window
// fixture's database, and the outbox rows as the server stored them.
#include "childprocess.h"

#include <QStringList>
#include <memory>

namespace platform {
class TSQLConnection;
}

namespace mailtest {

class YanSunucu {
public:
    // Starts a server on the fixture's database with `faults` (--fault each).
    bool baslat(const QStringList &faults);
    QString hata() const { return m_process.errorString(); }
    // A clone of `bagc` (with its credentials) pointed at this server.
    std::unique_ptr<platform::TSQLConnection> baglanti(const platform::TSQLConnection &bagc) const;

private:
    testsupport::ChildProcess m_process;
};

int mailSayisi();
// The columns of the newest outbox row, each as text.
QStringList sonMail(const QStringList &sutunlar);

} // namespace mailtest
