/*
 * Opens a connection as TBaglantiMesaji says, runs a call on a proxy over it and closes it through
 * a scope guard. The clone variants first make a private copy of the connection and destroy it
 * when the call returns.
 */
#include "sunucucagrisi.h"

#include "oturum.h"
#include "proxim.h"
#include "sqlconnection.h"
#include "utils.h"

namespace {

// Closes the connection however the call ends.
struct TKapatici {
    platform::TSQLConnection &baglanti;
    ~TKapatici() { baglanti.Close(); }
};

} // namespace

bool SunucuCagrisi(platform::TSQLConnection &baglanti, TBaglantiMesaji mesaj,
                   const std::function<void(TServerMethods1Client &)> &cagri)
{
    // Duz makes one direct Open whose exception propagates. Son and Yok go through BaglantiAc's
    // retries, and only Son adds the final failure message.
    if (mesaj == TBaglantiMesaji::Duz) {
        baglanti.Close();
        baglanti.Open();
    } else if (!BaglantiAc(baglanti, mesaj == TBaglantiMesaji::Son)) {
        return false;
    }
    // The guard is created only after a successful open, and it closes the connection even when
    // the proxy or the call throws.
    TKapatici kapat{baglanti};
    TServerMethods1Client proxy(&baglanti);
    cagri(proxy);
    return true;
}

bool KlondaSunucuCagrisi(const platform::TSQLConnection &bagc, TBaglantiMesaji mesaj,
                         const std::function<void(TServerMethods1Client &)> &cagri)
{
    const std::unique_ptr<platform::TSQLConnection> klon = bagc.Clone();
    return SunucuCagrisi(*klon, mesaj, cagri);
}

bool KlondaSunucuCagrisi(const TOturum &oturum, TBaglantiMesaji mesaj,
                         const std::function<void(TServerMethods1Client &)> &cagri)
{
    return KlondaSunucuCagrisi(oturum.Baglanti(), mesaj, cagri);
}
