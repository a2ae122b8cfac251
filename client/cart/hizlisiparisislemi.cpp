/*
 * Runs the quick order's two background passes over IHizliSunucu and writes their results back
 * into the line list. In matching, several workers can share one THizliEslesme: each claims codes
 * through its atomic counter and stores that code's candidates or error in the code's own slot. In
 * adding, EklemeCalis reads the cart again and sends one call for each THizliGrup built by
 * GruplaraAyir. TProxyHizliSunucu maps these calls onto the server proxy, and OturumBaglantisi
 * wraps it in a connection cloned from the session. Once a pass has ended, EslesmeyiUygula or
 * EklemeyiUygula copies its shared results into the window's list.
 */
#include "hizlisiparisislemi.h"

#include "baglantiu.h"
#include "exception.h"
#include "oturum.h"
#include "proxim.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"
#include "table.h"

#include <cmath>

namespace {

// Candidates beyond this are not worth a package-quantity call each; the user picks
// among a handful, not among hundreds.
constexpr int enFazlaAday = 20;

// Each proxy call gets its own heap copy of the session record as a unique_ptr, so m_b itself is
// never handed over.
std::unique_ptr<TSonucBilgisi> kopya(const TSonucBilgisi &b)
{
    auto k = std::make_unique<TSonucBilgisi>();
    k->Kopyala(b);
    return k;
}

// The column is looked up by name on every call. A missing column reads as 0 instead of failing,
// so a table without a field gives zero values.
double gercek(const wire::Table &t, int r, const char *alan)
{
    const int c = t.indexOf(QString::fromLatin1(alan));
    return c >= 0 ? t.realValue(r, c) : 0;
}

// As with gercek, a missing column gives an empty string.
QString yazi(const wire::Table &t, int r, const char *alan)
{
    const int c = t.indexOf(QString::fromLatin1(alan));
    return c >= 0 ? t.text(r, c) : QString();
}

class TProxyHizliSunucu : public IHizliSunucu {
public:
    TProxyHizliSunucu(TServerMethods1Client &p, const TSonucBilgisi &b) : m_p(p), m_b(b) {}

    wire::Table Ara(const QString &kod) override { return m_p.StokAraGetirQuelpa(kod, kopya(m_b)); }
    // Clamped to at least 1, so a package size of 0 or less from the server never zeroes out
    // Istenen or the package rounding.
    int Koli(int stokno) override { return qMax(1, m_p.EnVer(stokno)); }
    QHash<int, THizliSepetSatiri> Sepet() override
    {
        const wire::Table t = m_p.SepetVer2(m_b.CARINO());
        // A table with no columns means no cart arrived, and that is an error. An empty cart has
        // columns but no rows, and it gives an empty hash.
        if (t.columnCount() == 0)
            throw platform::Exception(QStringLiteral("Sunucu sepeti göndermedi."));
        QHash<int, THizliSepetSatiri> sepet;
        for (int r = 0; r < t.rowCount(); ++r) {
            const int stokno = int(std::lround(gercek(t, r, "STOKNO")));
            // Only the first cart line of each stock number is kept, so Guncelle later raises that
            // first line.
            if (sepet.contains(stokno))
                continue;
            THizliSepetSatiri s;
            s.SiraNo = int(std::lround(gercek(t, r, "SIRANO")));
            s.Miktar = gercek(t, r, "MIKTAR");
            s.Barkod = yazi(t, r, "BARKOD");
            s.StokAdi = yazi(t, r, "STOKADI");
            s.Kdv = gercek(t, r, "KDV");
            s.Fiyat = gercek(t, r, "BIRIMFIYAT");
            s.Oranlar = {gercek(t, r, "INDIRIMORANI1"), gercek(t, r, "INDIRIMORANI2"), gercek(t, r, "INDIRIMORANI3"),
                         gercek(t, r, "INDIRIMORANI4")};
            sepet.insert(stokno, s);
        }
        return sepet;
    }
    void Ekle(const THizliAday &a, double miktar) override
    {
        // Kdv is rounded to a whole number before it is sent. Any result other than 1 is thrown,
        // so EklemeCalis marks the group as failed.
        const int sonuc =
            m_p.SepetEkle2(kopya(m_b), m_b.CARINO(), a.StokNo, a.Barkod, a.Adi, miktar, std::round(a.Kdv), a.Fiyat,
                           a.Oranlar[0], m_b.Sirano(), a.K, a.Oranlar[1], a.Oranlar[2], a.Oranlar[3]);
        if (sonuc != 1)
            throw platform::RemoteError(QStringLiteral("Sunucu satırı sepete eklemedi."), 200);
    }
    void Guncelle(const THizliSepetSatiri &s, double miktar) override
    {
        // Stock number 0: the line number alone names the line.
        const int sonuc =
            m_p.SepetGuncelle2(kopya(m_b), m_b.CARINO(), 0, s.Barkod, s.StokAdi, miktar, std::round(s.Kdv), s.Fiyat,
                               s.Oranlar[0], m_b.Sirano(), s.SiraNo, s.Oranlar[1], s.Oranlar[2], s.Oranlar[3]);
        if (sonuc != 1)
            throw platform::RemoteError(QStringLiteral("Sunucu sepet satırını değiştirmedi."), 200);
    }

private:
    TServerMethods1Client &m_p;
    // This is a reference, so the record must outlive the proxy. OturumBaglantisi keeps it alive
    // through a shared_ptr captured in its lambda.
    const TSonucBilgisi &m_b;
};

// A platform::Exception carries its own message. Any other exception falls back to what() in the
// local 8-bit encoding.
QString hataMetni(const std::exception &e)
{
    if (const auto *p = dynamic_cast<const platform::Exception *>(&e))
        return p->Message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

THizliBaglanti OturumBaglantisi(const TOturum &oturum)
{
    // The clone and the record copy are taken here, on the calling thread. They are captured by
    // shared_ptr, so the returned function can run later without touching the session.
    std::shared_ptr<platform::TSQLConnection> klon = oturum.BaglantiKlonu();
    std::shared_ptr<TSonucBilgisi> bilgi = oturum.BilgiKopyasi();
    return [klon, bilgi](const std::function<void(IHizliSunucu &)> &govde) {
        return SunucuCagrisi(*klon, TBaglantiMesaji::Yok, [&](TServerMethods1Client &p) {
            TProxyHizliSunucu s(p, *bilgi);
            govde(s);
        });
    };
}

QList<THizliAday> AdaylariCikar(const wire::Table &t, const QString &kod)
{
    QList<THizliAday> adaylar;
    // Only rows from TamEslesenler are taken, in that order, up to enFazlaAday. For example, 35
    // exact matches give the first 20.
    for (int r : TamEslesenler(t, kod)) {
        THizliAday a;
        a.StokNo = int(std::lround(gercek(t, r, "STOK_STOKNO")));
        a.Kod = yazi(t, r, "FINISHKOD");
        a.Adi = yazi(t, r, "ADI");
        a.Barkod = yazi(t, r, "BARKOD");
        a.Kdv = gercek(t, r, "KDV");
        a.Fiyat = gercek(t, r, "FIYAT");
        a.NetFiyat = gercek(t, r, "NETFIYAT");
        a.KdvDahil = gercek(t, r, "KDVDAHIL");
        a.K = int(std::lround(gercek(t, r, "K")));
        a.Oranlar = {gercek(t, r, "IND1"), gercek(t, r, "IND2"), gercek(t, r, "IND3"), gercek(t, r, "IND4")};
        adaylar << a;
        if (adaylar.size() >= enFazlaAday)
            break;
    }
    return adaylar;
}

// Sonuc and Hata are sized to the code count up front. Each worker then writes only its own slot
// and never resizes the shared vectors.
THizliEslesme::THizliEslesme(QStringList kodlar)
    : Kodlar(std::move(kodlar)), Sonuc(size_t(Kodlar.size())), Hata(size_t(Kodlar.size()))
{
}

void EslesmeCalis(THizliEslesme &is, IHizliSunucu &sunucu)
{
    // exchange lets exactly one worker read the cart, even when several start at once. If that
    // read fails, Sepet stays empty and no worker tries again.
    if (!is.SepetAlindi.exchange(true)) {
        try {
            is.Sepet = sunucu.Sepet();
        } catch (const std::exception &) {
            // Without the cart nothing is marked; adding reads it again anyway.
        }
    }
    // Sira++ is atomic, so each index goes to exactly one worker. With 3 codes and two workers,
    // indices 0, 1 and 2 are handed out once each, and a worker stops when it draws 3. Iptal is
    // checked only before a new code is claimed, so a lookup already under way finishes.
    for (int i = is.Sira++; i < is.Kodlar.size() && !is.Iptal; i = is.Sira++) {
        try {
            QList<THizliAday> adaylar = AdaylariCikar(sunucu.Ara(is.Kodlar[i]), is.Kodlar[i]);
            // One package-size call is made per candidate, which is why the candidate count is
            // capped.
            for (THizliAday &a : adaylar)
                a.Koli = sunucu.Koli(a.StokNo);
            is.Sonuc[size_t(i)] = std::move(adaylar);
        } catch (const std::exception &e) {
            is.Hata[size_t(i)] = hataMetni(e);
        }
        // Counts every code attempted, whether it failed or not.
        ++is.Biten;
    }
}

THizliEkleme::THizliEkleme(std::vector<THizliGrup> gruplar)
    : Gruplar(std::move(gruplar)), Durum(Gruplar.size(), 0), Hata(Gruplar.size())
{
}

std::vector<THizliGrup> GruplaraAyir(const QList<THizliSiparisSatiri> &satirlar)
{
    std::vector<THizliGrup> gruplar;
    QHash<int, size_t> yer;
    for (int i = 0; i < satirlar.size(); ++i) {
        const THizliSiparisSatiri &s = satirlar[i];
        if (!s.Gonderilir())
            continue;
        const THizliAday &a = *s.Aday();
        auto it = yer.find(a.StokNo);
        if (it == yer.end()) {
            it = yer.insert(a.StokNo, gruplar.size());
            gruplar.push_back({a, 0, {}});
        }
        gruplar[*it].Miktar += s.Duzeltilmis();
        gruplar[*it].Satirlar << i;
    }
    return gruplar;
}

void EklemeCalis(THizliEkleme &is, IHizliSunucu &sunucu)
{
    QHash<int, THizliSepetSatiri> sepet;
    try {
        // Read now, not at matching time: the cart may have changed meanwhile.
        sepet = sunucu.Sepet();
    } catch (const std::exception &e) {
        // If the cart cannot be read, the pass returns before any group is sent, and every Durum
        // stays 0.
        is.GenelHata = hataMetni(e);
        return;
    }
    for (size_t g = 0; g < is.Gruplar.size() && !is.Iptal; ++g) {
        const THizliGrup &grup = is.Gruplar[g];
        try {
            const auto it = sepet.constFind(grup.Aday.StokNo);
            // An item already in the cart gets its current quantity plus the group's. For example,
            // a cart quantity of 5 and a group of 10 send 15.
            if (it != sepet.constEnd())
                sunucu.Guncelle(*it, it->Miktar + grup.Miktar);
            else
                sunucu.Ekle(grup.Aday, grup.Miktar);
            is.Durum[g] = 1;
        } catch (const std::exception &e) {
            is.Durum[g] = 2;
            is.Hata[g] = hataMetni(e);
        }
        ++is.Biten;
    }
}

void EslesmeyiUygula(QList<THizliSiparisSatiri> &satirlar, const THizliEslesme &is, const QString &aranmadi)
{
    // Lines and codes are compared through HizliKodAnahtari, so all lines with the same key share
    // one code's result.
    QHash<QString, int> sira;
    for (int i = 0; i < is.Kodlar.size(); ++i)
        sira.insert(HizliKodAnahtari(is.Kodlar[i]), i);
    for (THizliSiparisSatiri &s : satirlar) {
        if (s.Durum == THizliDurum::Hatali)
            continue;
        const auto it = sira.constFind(HizliKodAnahtari(s.Kod));
        // A line whose code was not part of this pass keeps its current state.
        if (it == sira.constEnd())
            continue;
        const size_t i = size_t(*it);
        if (!is.Sonuc[i]) {
            // Cancelled before its turn, or the call failed: the line waits for another try.
            s.Durum = THizliDurum::Bekliyor;
            s.Mesaj = is.Hata[i].isEmpty() ? aranmadi : is.Hata[i];
            continue;
        }
        s.Adaylar = *is.Sonuc[i];
        s.Mesaj.clear();
        if (s.Adaylar.isEmpty()) {
            s.Durum = THizliDurum::Bulunamadi;
            s.Secilen = -1;
        } else if (s.Adaylar.size() == 1) {
            s.Durum = THizliDurum::Bulundu;
            s.Secilen = 0;
        } else {
            s.Durum = THizliDurum::BirdenFazla;
            s.Secilen = -1;
        }
        // A line is marked only when it has a settled candidate and the cart was read. With
        // several candidates, nothing is marked until one is chosen.
        s.Sepette = s.Aday() && is.Sepet && is.Sepet->contains(s.Aday()->StokNo);
    }
}

int EklemeyiUygula(QList<THizliSiparisSatiri> &satirlar, const THizliEkleme &is)
{
    // Lines are only flagged in this loop, because removing them here would shift the indices
    // stored in later groups.
    QList<bool> gitti(satirlar.size(), false);
    for (size_t g = 0; g < is.Gruplar.size(); ++g) {
        for (int i : is.Gruplar[g].Satirlar) {
            if (i < 0 || i >= satirlar.size())
                continue;
            // Lines of groups with Durum 0, that is groups not sent, are left as they are.
            if (is.Durum[g] == 1) {
                gitti[i] = true;
            } else if (is.Durum[g] == 2) {
                satirlar[i].Durum = THizliDurum::Eklenemedi;
                satirlar[i].Mesaj = is.Hata[g];
            }
        }
    }
    int giden = 0;
    // Removal runs from the end so that the indices still to be visited stay valid.
    for (int i = satirlar.size() - 1; i >= 0; --i) {
        if (gitti[i]) {
            satirlar.removeAt(i);
            ++giden;
        }
    }
    return giden;
}
