#pragma once
// Pieces of the mail window tests: a second server with faults of its own on the main-window
// fixture's database, the main window the tests open their windows on, and the outbox rows
// as the server stored them.
#include "childprocess.h"
#include "pencerefixture.h"

#include <QObject>
#include <QStringList>
#include <memory>

class TForm1;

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

// Base of the window tests: the fixture's server and its main window, logged in as a
// customer of kind 0.
class PencereTesti : public QObject {
public:
    ~PencereTesti() override;

protected:
    // For initTestCase: empty once the main window is open and started; otherwise why not.
    QString anaPencereyiAc();
    // The window shown without modality, so the dialog helper finds the boxes above it.
    template <class TPencere> static std::unique_ptr<TPencere> goster(TPencere *pencere)
    {
        std::unique_ptr<TPencere> p(pencere);
        p->setWindowModality(Qt::NonModal);
        p->show();
        return p;
    }

    anapencere::Sunucu m_server;
    std::unique_ptr<TForm1> m_form;
};

int mailSayisi();
// The columns of the newest outbox row, each as text.
QStringList sonMail(const QStringList &sutunlar);

} // namespace mailtest
