#pragma once
// The session context of a run: the session record, the one connection of the run and the
// server addresses. Windows and pages receive it by reference; background work takes a
// copy of the record and a clone of the connection, made on the UI thread.
#include <QString>
#include <memory>

class TSonucBilgisi;
namespace platform {
class TSQLConnection;
}

class TOturum {
public:
    // The record starts with this computer's identity; the connection points at the
    // server address setting (the login may switch it to the LAN values).
    TOturum();
    ~TOturum();
    TOturum(const TOturum &) = delete;
    TOturum &operator=(const TOturum &) = delete;

    TSonucBilgisi &Bilgi() { return *FBilgi; }
    const TSonucBilgisi &Bilgi() const { return *FBilgi; }
    platform::TSQLConnection &Baglanti() { return *FBaglanti; }
    const platform::TSQLConnection &Baglanti() const { return *FBaglanti; }

    std::unique_ptr<TSonucBilgisi> BilgiKopyasi() const;
    std::unique_ptr<platform::TSQLConnection> BaglantiKlonu() const;

    // The address settings as they stand now (utils), so pages need not know where they live.
    QString WebAdresi() const;
    QString ResimAdresi() const;

private:
    std::unique_ptr<TSonucBilgisi> FBilgi;
    std::unique_ptr<platform::TSQLConnection> FBaglanti;
};
