/*
 * Builds the session record and connection, then hands out independent copies of both: a fresh
 * record filled from the session's, and a clone of its connection. Background work uses these
 * copies and never the originals.
 */
#include "oturum.h"

#include "baglantiu.h"
#include "buildconfig.h"
#include "sqlconnection.h"
#include "utils.h"

TOturum::TOturum() : FBilgi(std::make_unique<TSonucBilgisi>()), FBaglanti(std::make_unique<platform::TSQLConnection>())
{
    FBaglanti->setObjectName(QStringLiteral("bagc"));
    FBilgi->SetBilgiSayarAdi(BilgisayarAdiAl());
    FBilgi->SetBilgisayarKullanici(KullaniciAdiAl());
    FBilgi->SetIcip(IcIpAl());
    FBilgi->SetBILGISAYARID(BilgisayarIdAl());
    FBaglanti->SetHostName(SunucuAdresi());
    FBaglanti->SetPort(SunucuPortu());
    // Only builds with ServerTls switch the connection to HTTPS and give it the CA file; other
    // builds keep the connection's default protocol.
    if (buildconfig::ServerTls) {
        FBaglanti->SetParam(platform::dsparams::CommunicationProtocol, QStringLiteral("https"));
        FBaglanti->SetParam(platform::dsparams::TlsCaFile, QString::fromUtf8(buildconfig::ServerCaFile));
    }
}

TOturum::~TOturum() = default;

std::unique_ptr<TSonucBilgisi> TOturum::BilgiKopyasi() const
{
    auto kopya = std::make_unique<TSonucBilgisi>();
    kopya->Kopyala(*FBilgi);
    return kopya;
}

std::unique_ptr<platform::TSQLConnection> TOturum::BaglantiKlonu() const
{
    return FBaglanti->Clone();
}

QString TOturum::WebAdresi() const
{
    // The scope operator reaches the free function in utils; without it the name would resolve to
    // this member and call itself.
    return ::WebAdresi();
}

QString TOturum::ResimAdresi() const
{
    return ::ResimAdresi();
}
