#pragma once
// The quick order's lines and its two background passes, apart from the window: matching
// the distinct codes of the list against the stock search, and putting the found lines
// into the server-side cart. Both work over IHizliSunucu, so tests drive them with a
// stand-in server.
#include "hizlisiparisokuyucu.h"

#include <QHash>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TOturum;

// One item a code matched.
struct THizliAday {
    int StokNo = 0;
    QString Kod; // FINISHKOD
    QString Adi;
    QString Barkod;
    double Kdv = 0;
    double Fiyat = 0;    // list price the cart line starts from
    double NetFiyat = 0; // price after the rates, as the stock list shows it
    double KdvDahil = 0;
    int K = 0;
    std::array<double, 4> Oranlar{};
    int Koli = 1;
};

// A line of the account's cart, as far as raising its quantity needs it.
struct THizliSepetSatiri {
    int SiraNo = 0;
    double Miktar = 0;
    QString Barkod;
    QString StokAdi;
    double Kdv = 0;
    double Fiyat = 0;
    std::array<double, 4> Oranlar{};
};

enum class THizliDurum { Hatali, Bekliyor, Bulundu, BirdenFazla, Bulunamadi, Eklenemedi };

struct THizliSiparisSatiri : THizliSatir {
    THizliDurum Durum = THizliDurum::Bekliyor;
    QList<THizliAday> Adaylar;
    int Secilen = -1;    // index into Adaylar once the line is settled
    int PaketSayisi = 0; // scanned lines count packages, not pieces
    bool Sepette = false;
    QString Mesaj; // why it was not found or not added

    const THizliAday *Aday() const { return Secilen >= 0 && Secilen < Adaylar.size() ? &Adaylar[Secilen] : nullptr; }
    int Koli() const { return Aday() ? Aday()->Koli : 1; }
    int Istenen() const { return PaketSayisi > 0 ? PaketSayisi * Koli() : Miktar; }
    int Duzeltilmis() const { return KoliyeYuvarla(Istenen(), Koli()); }
    // Found and settled: what "Sepete Ekle" sends.
    bool Gonderilir() const { return Aday() && (Durum == THizliDurum::Bulundu || Durum == THizliDurum::Eklenemedi); }
};

// The server calls of the quick order. Each throws platform::Exception on failure.
class IHizliSunucu {
public:
    virtual ~IHizliSunucu() = default;
    virtual wire::Table Ara(const QString &kod) = 0;
    virtual int Koli(int stokno) = 0;
    // The account's cart by stock number (its first line of each item).
    virtual QHash<int, THizliSepetSatiri> Sepet() = 0;
    virtual void Ekle(const THizliAday &aday, double miktar) = 0;
    virtual void Guncelle(const THizliSepetSatiri &satir, double miktar) = 0;
};

// Runs its body over one open connection; false when the connection did not open.
using THizliBaglanti = std::function<bool(const std::function<void(IHizliSunucu &)> &)>;

// A connection of its own over a clone of the session's, with a copy of the session
// record; to be made on the UI thread and used by one worker.
THizliBaglanti OturumBaglantisi(const TOturum &oturum);

// The candidates of a stock search for `kod`, exact matches only.
QList<THizliAday> AdaylariCikar(const wire::Table &sonuc, const QString &kod);

// Shared by the matching workers and the window: workers take codes by index until none
// is left or İptal was pressed.
struct THizliEslesme {
    // Distinct codes. Const: the workers read it at once, and a non-const QList access
    // would detach a list still shared with the caller from several threads.
    const QStringList Kodlar;
    std::vector<std::optional<QList<THizliAday>>> Sonuc;
    std::vector<QString> Hata;
    std::atomic<int> Sira{0};
    std::atomic<int> Biten{0};
    std::atomic<bool> Iptal{false};
    std::optional<QHash<int, THizliSepetSatiri>> Sepet; // written by the worker that read it
    std::atomic<bool> SepetAlindi{false};

    explicit THizliEslesme(QStringList kodlar);
};
// One worker's share: the cart once (by whoever comes first), then codes.
void EslesmeCalis(THizliEslesme &is, IHizliSunucu &sunucu);

// Found lines of one item, sent as one cart call.
struct THizliGrup {
    THizliAday Aday;
    int Miktar = 0;
    QList<int> Satirlar; // indices into the window's list
};

struct THizliEkleme {
    std::vector<THizliGrup> Gruplar;
    std::vector<int> Durum; // 0 not sent, 1 added, 2 failed
    std::vector<QString> Hata;
    std::atomic<int> Biten{0};
    std::atomic<bool> Iptal{false};
    QString GenelHata; // the cart could not be read: nothing was sent

    explicit THizliEkleme(std::vector<THizliGrup> gruplar);
};
// Groups the lines that will be sent by item, summing their quantities.
std::vector<THizliGrup> GruplaraAyir(const QList<THizliSiparisSatiri> &satirlar);
// Adds every group in order (an item already in the cart raises its line); a failing
// group keeps its error and the rest go on; İptal stops after the current group.
void EklemeCalis(THizliEkleme &is, IHizliSunucu &sunucu);

// Applies matching results to the list: status, candidates, cart marks. A code that was
// not looked up keeps its line waiting, with its call's error or else `aranmadi`.
void EslesmeyiUygula(QList<THizliSiparisSatiri> &satirlar, const THizliEslesme &is, const QString &aranmadi);
// Applies the add pass: added lines leave the list, failed ones keep their error.
// Returns the number of lines that left.
int EklemeyiUygula(QList<THizliSiparisSatiri> &satirlar, const THizliEkleme &is);
