/*
 * Wraps the cart's server calls so that each one runs on the connection, session record and
 * datasets it is handed, with no window state involved. The reload loads the server's table into
 * the given dataset. Adding and changing a line read their field values by name from the dataset's
 * current record, so the caller must position that record first. Each call that takes the session
 * record gets a fresh copy, because the proxy takes ownership of it. The overdue check runs in the
 * background on its own cloned connection and writes its answer to the label afterwards.
 */
#include "sepetislemleri.h"

#include "baglantiu.h"
#include "beklesinu.h"
#include "clientdataset.h"
#include "proxim.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"
#include "table.h"
#include "utils.h"

#include <QLabel>

#include <cmath>
#include <memory>

namespace {

// Whole percents and flags that the lists and the cart carry as numbers.
qint32 tamsayi(const TClientDataSet &veri, const char *alan)
{
    // Reads the field as a float and rounds it to the nearest whole number, with halves going away
    // from zero: 17.6 gives 18 and 2.5 gives 3.
    return qint32(std::lround(veri.FieldByName(QString::fromLatin1(alan))->AsFloat()));
}

QString metin(const TClientDataSet &veri, const char *alan)
{
    return veri.FieldByName(QString::fromLatin1(alan))->AsString();
}

} // namespace

bool SepetYukle(TClientDataSet &sepet, const platform::TSQLConnection &bagc, qint32 carino)
{
    // The helper's bool is returned unchanged, so this function adds no success check of its own.
    return KlondaSunucuCagrisi(bagc, TBaglantiMesaji::Son, [&](TServerMethods1Client &proxy) {
        const wire::Table paket = proxy.SepetVer2(carino);
        // A null answer: no cart at all, not an empty one.
        if (paket.columnCount() == 0)
            throw platform::Exception(QStringLiteral("Sunucu sepeti göndermedi."));
        sepet.LoadFromTable(paket);
        // Runs after the load so that the formats land on the fields the new table just created.
        OndalikBicimle(sepet);
    });
}

int KoliAdetiAl(const platform::TSQLConnection &bagc, qint32 stokno)
{
    // Stays 1 if the callback never runs.
    int koli = 1;
    try {
        // The qMax floor keeps the result at 1 or more: a server answer of 0 or -3 gives 1, and 12
        // stays 12.
        KlondaSunucuCagrisi(bagc, TBaglantiMesaji::Yok, [&](TServerMethods1Client &proxy) {
            // The package quantity divides the quantity and is the box's minimum.
            koli = qMax(1, proxy.EnVer(stokno));
        });
    } catch (const std::exception &) {
        // On any std::exception from the call, the result falls back to 1, so this function never
        // returns less than 1.
        koli = 1;
    }
    return koli;
}

std::optional<int> SepeteEkle(platform::TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                              const TClientDataSet &veri, double miktar, double fiyat,
                              const std::array<double, 4> &oranlar)
{
    // SepetEkle2 takes the session record by unique_ptr. A copy is therefore moved in, and the
    // caller's `sbilgi` stays untouched.
    auto kopya = std::make_unique<TSonucBilgisi>();
    kopya->Kopyala(sbilgi);
    // Stays empty unless the callback assigns it, so an empty result means the server was never
    // called.
    std::optional<int> sonuc;
    SunucuCagrisi(bagc, TBaglantiMesaji::Son, [&](TServerMethods1Client &proxy) {
        // The argument order matters to the server: rate 0 follows the price, then come the
        // session's Sirano and the K flag, then rates 1 to 3.
        sonuc = proxy.SepetEkle2(std::move(kopya), sbilgi.CARINO(), tamsayi(veri, "STOK_STOKNO"),
                                 metin(veri, "BARKOD"), metin(veri, "ADI"), miktar, tamsayi(veri, "KDV"), fiyat,
                                 oranlar[0], sbilgi.Sirano(), tamsayi(veri, "K"), oranlar[1], oranlar[2], oranlar[3]);
    });
    return sonuc;
}

std::optional<int> SepetSatirGuncelle(platform::TSQLConnection &bagc, const TSonucBilgisi &sbilgi,
                                      const TClientDataSet &sepet, qint32 sirano, double miktar, double fiyat,
                                      const std::array<double, 4> &oranlar)
{
    auto kopya = std::make_unique<TSonucBilgisi>();
    kopya->Kopyala(sbilgi);
    std::optional<int> sonuc;
    SunucuCagrisi(bagc, TBaglantiMesaji::Son, [&](TServerMethods1Client &proxy) {
        // Where SepeteEkle passes the stock number, this passes 0; the line is identified by
        // `sirano` instead. The name comes from the cart's STOKADI field, not from ADI.
        sonuc = proxy.SepetGuncelle2(std::move(kopya), sbilgi.CARINO(), 0, metin(sepet, "BARKOD"),
                                     metin(sepet, "STOKADI"), miktar, tamsayi(sepet, "KDV"), fiyat, oranlar[0],
                                     sbilgi.Sirano(), sirano, oranlar[1], oranlar[2], oranlar[3]);
    });
    return sonuc;
}

void CariBakiyeUyariBak(QLabel *etiket, const platform::TSQLConnection &bagc, qint32 carino)
{
    // The background task gets its own connection clone, kept alive by the shared_ptr captured by
    // value, so it never shares the caller's connection.
    std::shared_ptr<platform::TSQLConnection> kopya = bagc.Clone();
    // AL is shared between the worker and the continuation, and carries the answer from one thread
    // to the other.
    auto AL = std::make_shared<QString>();
    Async([kopya, AL, carino] {
        try {
            SunucuCagrisi(*kopya, TBaglantiMesaji::Yok,
                                [&](TServerMethods1Client &proxy) { *AL = proxy.CariVadeGunGecmismiBul(carino); });
        } catch (const std::exception &) {
            // On failure the text is cleared, so the label shows empty text rather than a previous
            // answer.
            AL->clear();
        }
    })->Await(etiket, [etiket, AL] { etiket->setText(*AL); });
}
