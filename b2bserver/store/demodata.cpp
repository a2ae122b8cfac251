/*
 * Fills an empty store with a generated demo business and binds demo logins to computers.
 * fillDemoData drops the catalogue's secondary indexes and then, in one write, stores lookup rows,
 * pictures and banners, the stock catalogue with its search keys, accounts, users with their
 * computers, and a year of orders, invoices, collections, statement rows and carts per account; it
 * rebuilds the indexes last. Every random choice except passwords comes from one seeded generator,
 * drawn in the order of these steps, so changing that order or the number of draws in any step
 * changes all later data. listUsers, bindDemoLogin and registerComputer read the demo users and
 * change the computers bound to them.
 */
#include "demodata.h"

#include "payments.h"
#include "pictures.h"
#include "pricing.h"
#include "searchkeys.h"
#include "sqlquery.h"
#include "store.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace store {

namespace {

// splitmix64: small, fast and the same on every platform (std distributions are not).
class Rng {
public:
    // Scrambles the seed before the first step. The constants here and in next() are the
    // splitmix64 ones, so changing any of them changes every generated row.
    explicit Rng(quint64 seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    // Advances the state by a fixed step and mixes it with shifts and multiplies. The state
    // changes only here, so every helper below costs whole draws.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Inclusive on both ends: range(1, 3) takes next() % 3, which is 0..2, and adds 1, giving 1, 2
    // or 3. Each call uses exactly one draw.
    int range(int lo, int hi) { return lo + int(next() % quint64(hi - lo + 1)); }  // inclusive
    // Keeps the top 53 bits of a draw and divides by 2^53, giving a double in [0, 1) that the
    // mantissa holds exactly.
    double unit() { return double(next() >> 11) / double(1ull << 53); }
    // True with probability p: chance(0) is never true and chance(1) always is, since unit() stays
    // below 1.
    bool chance(double p) { return unit() < p; }
    template <class T, size_t N>
    const T &pick(const T (&items)[N]) { return items[next() % N]; }
    // Takes one draw per digit, so digits(7) costs seven draws however much of the result is kept.
    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s.append(QChar(u'0' + int(next() % 10)));
        return s;
    }
    QString alnum(int n)
    {
        static const char chars[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
        QString s;
        for (int i = 0; i < n; ++i)
            s.append(QLatin1Char(chars[next() % (sizeof(chars) - 1)]));
        return s;
    }

private:
    quint64 m_state;
};

// A login password: 8 characters from the system's random source (upper case, as the
// login box types them; no look-alike characters), so that knowing the seed does not
// give the passwords.
QString randomPassword()
{
    static const char chars[] = "ABCDEFGHJKLMNPRSTUVWXYZ23456789";
    QString s;
    for (int i = 0; i < 8; ++i)
        s.append(QLatin1Char(chars[QRandomGenerator::system()->bounded(int(sizeof(chars) - 1))]));
    return s;
}

// The same in place of a password the seeded generator drew with four digits: the four
// draws are used up all the same, so the rest of the data stays what the seed gives.
QString demoPassword(Rng &rng)
{
    for (int i = 0; i < 4; ++i)
        rng.next();
    return randomPassword();
}

// Dates are anchored to a fixed day so that a seed always gives the same rows.
const QDate baseDate(2026, 11, 30);

// Dates are stored as ISO year-month-day text, so they sort and compare correctly as strings.
QString isoDate(const QDate &d) { return d.toString(Qt::ISODate); }

// One kind of part: its two Turkish names, its English name, its stock group, and the list-price
// range in whole currency units, which insertCatalogue draws in cents.
struct PartKind {
    const char16_t *name;
    const char16_t *otherName;
    const char *englishName;
    const char16_t *group;
    int minPrice, maxPrice;
};

// Each entry is equally likely for every catalogue item. The item name is the kind's name followed
// by the car make and model.
const PartKind partKinds[] = {
    {u"YAĞ FİLTRESİ", u"MOTOR YAĞ SÜZGECİ", "OIL FILTER", u"FİLTRE", 90, 450},
    {u"HAVA FİLTRESİ", u"MOTOR HAVA SÜZGECİ", "AIR FILTER", u"FİLTRE", 110, 650},
    {u"POLEN FİLTRESİ", u"KABİN FİLTRESİ", "CABIN FILTER", u"FİLTRE", 80, 420},
    {u"YAKIT FİLTRESİ", u"MAZOT FİLTRESİ", "FUEL FILTER", u"FİLTRE", 120, 900},
    {u"FREN BALATASI ÖN", u"ÖN DİSK BALATA", "BRAKE PAD FRONT", u"FREN", 450, 2400},
    {u"FREN BALATASI ARKA", u"ARKA DİSK BALATA", "BRAKE PAD REAR", u"FREN", 380, 2100},
    {u"FREN DİSKİ ÖN", u"ÖN FREN AYNASI", "BRAKE DISC FRONT", u"FREN", 900, 4200},
    {u"FREN KALİPERİ", u"FREN MERKEZİ", "BRAKE CALIPER", u"FREN", 1400, 5600},
    {u"AMORTİSÖR ÖN", u"ÖN AMORTİSÖR SOL/SAĞ", "SHOCK ABSORBER FRONT", u"SÜSPANSİYON", 1200, 5200},
    {u"AMORTİSÖR ARKA", u"ARKA AMORTİSÖR", "SHOCK ABSORBER REAR", u"SÜSPANSİYON", 950, 4300},
    {u"ROT BAŞI", u"ROT UCU", "TIE ROD END", u"SÜSPANSİYON", 260, 1100},
    {u"ROTİL", u"ALT ROTİL", "BALL JOINT", u"SÜSPANSİYON", 240, 980},
    {u"SALINCAK", u"ÖN ALT SALINCAK", "CONTROL ARM", u"SÜSPANSİYON", 850, 3900},
    {u"TEKER RULMANI", u"BORYA RULMAN", "WHEEL BEARING", u"SÜSPANSİYON", 420, 1900},
    {u"MOTOR TAKOZU", u"MOTOR KULAĞI", "ENGINE MOUNT", u"MOTOR", 380, 1700},
    {u"TRİGER SETİ", u"EKSANTRİK KAYIŞ SETİ", "TIMING BELT KIT", u"MOTOR", 1600, 7400},
    {u"DEVİRDAİM POMPASI", u"SU POMPASI", "WATER PUMP", u"SOĞUTMA", 900, 3600},
    {u"TERMOSTAT", u"TERMOSTAT GÖVDESİ", "THERMOSTAT", u"SOĞUTMA", 260, 1300},
    {u"RADYATÖR", u"MOTOR SU RADYATÖRÜ", "RADIATOR", u"SOĞUTMA", 2100, 8900},
    {u"DEBRİYAJ SETİ", u"KAVRAMA SETİ", "CLUTCH KIT", u"ŞANZIMAN", 2800, 11500},
    {u"VİTES HALATI", u"VİTES TELİ", "GEAR CABLE", u"ŞANZIMAN", 420, 1600},
    {u"BUJİ", u"ATEŞLEME BUJİSİ", "SPARK PLUG", u"ELEKTRİK", 70, 380},
    {u"ATEŞLEME BOBİNİ", u"BOBİN", "IGNITION COIL", u"ELEKTRİK", 650, 2600},
    {u"MARŞ MOTORU", u"STARTER", "STARTER MOTOR", u"ELEKTRİK", 2600, 9800},
    {u"ŞARJ DİNAMOSU", u"ALTERNATÖR", "ALTERNATOR", u"ELEKTRİK", 3200, 12500},
    {u"FAR AMPULÜ H7", u"HALOJEN AMPUL", "HEADLAMP BULB", u"AYDINLATMA", 45, 260},
    {u"STOP LAMBASI", u"ARKA STOP", "TAIL LIGHT", u"AYDINLATMA", 700, 3400},
    {u"SİLECEK SÜPÜRGESİ", u"SİLECEK LASTİĞİ", "WIPER BLADE", u"AKSESUAR", 90, 480},
    {u"V KAYIŞI", u"ALTERNATÖR KAYIŞI", "V-RIBBED BELT", u"MOTOR", 160, 720},
    {u"EGZOZ SUSTURUCU", u"ARKA SUSTURUCU", "EXHAUST SILENCER", u"EGZOZ", 900, 4100},
    {u"KLİMA KOMPRESÖRÜ", u"KOMPRESÖR", "AC COMPRESSOR", u"KLİMA", 5200, 18500},
    {u"YAĞ KARTERİ CONTASI", u"KARTER CONTASI", "OIL PAN GASKET", u"MOTOR", 90, 520},
};

// Invented names; none of them is a real maker.
const char16_t *const partBrands[] = {u"KARTEL", u"ZORVA", u"NEMRA", u"TEVAN", u"BELSA", u"OTARO", u"MARVIK",
                                      u"SEMTA", u"DURAKS", u"PELTA"};
const char16_t *const carMakes[] = {u"ARVENTA", u"KOLTRA", u"MESTRAL", u"VOLSEN", u"DORAN", u"PERLA", u"TAVRO"};
const char16_t *const carModels[] = {u"SİRİUS 1.4", u"NOVA 1.6", u"KUZEY 2.0 D", u"LİRA 1.3 D", u"ATLAS 1.5",
                                     u"SENA 1.2", u"POYRAZ 1.6 D", u"TUNA 2.2 D", u"VEGA 1.0 T"};
// The two empty entries give one item in three no special code.
const char16_t *const specialCodes[] = {u"", u"", u"İTHAL", u"YERLİ", u"OEM", u"YAN SANAYİ"};
// ADET is listed three times out of five, so it comes up for about three picks in five.
const char16_t *const units[] = {u"ADET", u"ADET", u"ADET", u"TAKIM", u"SET"};

const char16_t *const accountNames[] = {u"Yıldız", u"Güneş", u"Demir", u"Akın", u"Bereket", u"Özlem", u"Kartal",
                                        u"Doğan", u"Umut", u"Ergün", u"Sahil", u"Anadolu", u"Marmara", u"Toros",
                                        u"Ege", u"Kuzey", u"Çınar", u"Kaya"};
const char16_t *const accountTrades[] = {u"Oto Yedek Parça", u"Otomotiv", u"Oto Servis", u"Motor", u"Oto Elektrik",
                                         u"Oto Sanayi"};
const char16_t *const accountForms[] = {u"Ltd. Şti.", u"A.Ş.", u"Tic.", u"San. ve Tic. Ltd. Şti."};
// A district with its city and tax office, kept together so that an account's address and tax
// office agree.
struct Town {
    const char16_t *district, *city, *taxOffice;
};
const Town towns[] = {{u"İkitelli", u"İstanbul", u"İkitelli V.D."},  {u"Ostim", u"Ankara", u"Ostim V.D."},
                      {u"Bornova", u"İzmir", u"Bornova V.D."},       {u"Nilüfer", u"Bursa", u"Nilüfer V.D."},
                      {u"Selçuklu", u"Konya", u"Selçuk V.D."},       {u"Seyhan", u"Adana", u"5 Ocak V.D."},
                      {u"Kepez", u"Antalya", u"Antalya Kurumlar V.D."}, {u"Tepebaşı", u"Eskişehir", u"Eskişehir V.D."}};
const char16_t *const firstNames[] = {u"Ali", u"Ayşe", u"Mehmet", u"Fatma", u"Hasan", u"Elif", u"Mustafa", u"Hülya",
                                      u"Kemal", u"Gül", u"Osman", u"Deniz"};
const char16_t *const lastNames[] = {u"Yılmaz", u"Kaya", u"Demir", u"Şahin", u"Çelik", u"Öztürk", u"Aydın",
                                     u"Arslan", u"Doğan", u"Kılıç"};

// Turns a NUL-terminated UTF-16 literal from the tables into a QString.
QString s(const char16_t *text) { return QString::fromUtf16(text); }

// What later steps need of a generated stock item. price is the selling price (the campaign price
// for campaign items, the list price otherwise) and kdv is the tax rate.
struct Item {
    int stokno;
    QString kod, barkod, adi, marka, model;
    double price, kdv;
};

// Writes the lookup rows that the generated data refers to: sales reps numbered 1 to 4, which
// accounts and users take by number, delivery kinds, cargo kinds and their firms, reports and
// settings.
void insertFixedData(QSqlDatabase &db)
{
    struct Rep {
        int no;
        const char16_t *name;
        const char *mail, *phone;
    };
    const Rep reps[] = {{1, u"Murat Kaya", "murat.kaya@korveloto.example", "0212 555 10 01"},
                        {2, u"Selin Aksoy", "selin.aksoy@korveloto.example", "0212 555 10 02"},
                        {3, u"Emre Demirtaş", "emre.demirtas@korveloto.example", "0212 555 10 03"},
                        {4, u"Zeynep Koç", "zeynep.koc@korveloto.example", "0212 555 10 04"}};
    {
        // Each batch is flushed at the end of its own block, so its rows are written before the
        // next table is started.
        BatchInsert ins(db, QStringLiteral("saticilar"), {"saticino", "adi", "mail", "telefon"});
        for (const Rep &r : reps)
            ins.add({r.no, s(r.name), QString::fromLatin1(r.mail), QString::fromLatin1(r.phone)});
        ins.flush();
    }
    {
        BatchInsert ins(db, QStringLiteral("teslim_cinsleri"), {"teslimid", "adi", "sira"});
        ins.add({1, s(u"Depodan Teslim Alınacak"), 1});
        ins.add({2, s(u"Kargo ile Gönderilsin"), 2});
        ins.add({3, s(u"Servis Aracı ile Teslim"), 3});
        ins.flush();
    }
    {
        BatchInsert ins(db, QStringLiteral("kargo_cinsleri"), {"kargoid", "adi", "sira"});
        ins.add({1, s(u"Gönderici Ödemeli"), 1});
        ins.add({2, s(u"Alıcı Ödemeli"), 2});
        ins.add({3, s(u"Ambar"), 3});
        ins.flush();
    }
    {
        // Each cargo kind gets two firms: kargoid points at the kind and sira orders the firms
        // within it. An empty QString leaves the warning blank.
        BatchInsert ins(db, QStringLiteral("kargo_firmalari"), {"sirano", "kargoid", "adi", "uyari", "sira"});
        ins.add({1, 1, s(u"Hızır Kargo"), s(u"Saat 16:00'dan sonraki siparişler ertesi gün çıkar."), 1});
        ins.add({2, 1, s(u"Yıldırım Lojistik"), QString(), 2});
        ins.add({3, 2, s(u"Hızır Kargo"), s(u"Alıcı ödemeli gönderilerde kargo ücreti teslimde alınır."), 1});
        ins.add({4, 2, s(u"Pusula Kargo"), s(u"Cumartesi teslimat yapılmaz."), 2});
        ins.add({5, 3, s(u"Anadolu Ambarı"), s(u"Ambar teslimleri 2-4 iş günü sürer."), 1});
        ins.add({6, 3, s(u"Toros Nakliyat"), QString(), 2});
        ins.flush();
    }
    {
        BatchInsert ins(db, QStringLiteral("raporlar"), {"raporno", "adi", "aciklama"});
        ins.add({1, s(u"Cari Özeti"), s(u"Hesap özeti ve açık bakiyeler")});
        ins.add({2, s(u"Cari Alış Satış Tablosu (Satıcılı)"), s(u"Aylara göre alış ve satış toplamları")});
        ins.add({3, s(u"Cari Toplu Alacak Vadeleri"), s(u"Vadesi gelen ve geçen alacaklar")});
        ins.flush();
    }
    {
        BatchInsert ins(db, QStringLiteral("ayarlar"), {"anahtar", "deger"});
        ins.add({QStringLiteral("platform"), QStringLiteral("Korvel B2B Server")});
        // The text is stored with its {web} placeholder; nothing here fills it in.
        ins.add({QStringLiteral("kayanyazi"),
                 s(u"<b>Korvel Oto Yedek Parça</b> — Kampanyalı ürünlerde <font color=\"red\">%15'e varan</font> "
                   u"indirim! Yeni ürünler için <a href=\"{web}\">web sitemizi</a> ziyaret edin.")});
        ins.flush();
    }
}

// Writes `count` generated product pictures numbered from 1, the range catalogue items draw their
// picture from. Odd numbers are PNG and even numbers JPEG, with 16 rows per batch.
void insertPictures(QSqlDatabase &db, int count)
{
    BatchInsert ins(db, QStringLiteral("resimler"), {"resimno", "tur", "veri"}, 16);
    for (int i = 1; i <= count; ++i) {
        const bool jpeg = i % 2 == 0;
        ins.add({i, jpeg ? QStringLiteral("image/jpeg") : QStringLiteral("image/png"), productPicture(i, jpeg)});
    }
    ins.flush();
}

// Writes the three banners, one per place, with all three in one batch, then five active
// announcements. Each announcement gets its title, a search text (empty for one of them) and a
// picture generated from its number and title; sirano and sira are both its 1-based position.
void insertContent(QSqlDatabase &db)
{
    {
        BatchInsert ins(db, QStringLiteral("bannerlar"), {"yer", "tur", "veri"}, 3);
        ins.add({QStringLiteral("genel"), QStringLiteral("image/png"), plainBannerPng()});
        ins.add({QStringLiteral("ust"), QStringLiteral("image/gif"), topBannerGif()});
        ins.add({QStringLiteral("alt"), QStringLiteral("image/bmp"), bottomBannerBmp()});
        ins.flush();
    }
    struct Ad {
        const char16_t *title;
        const char16_t *search;
    };
    const Ad ads[] = {{u"Fren grubunda kış kampanyası", u"FREN"},
                      {u"Yeni filtre serisi stoklarımızda", u"#YENİ#"},
                      {u"Triger setlerinde %10 indirim", u"#KAMPANYA#"},
                      {u"Bayram tatilinde sevkiyat takvimi", u""},
                      {u"Amortisörde ikinci ürüne indirim", u"AMORTISOR"}};
    BatchInsert ins(db, QStringLiteral("duyurular"), {"sirano", "sira", "baslik", "arama", "resim", "aktif"}, 5);
    int i = 0;
    for (const Ad &ad : ads) {
        ++i;
        ins.add({i, i, s(ad.title), s(ad.search), announcementJpeg(i, s(ad.title)), 1});
    }
    ins.flush();
}

// Writes `count` stock items numbered from 100001 together with their search keys, and returns
// what the later steps need of each item. The draws for an item happen in a fixed order, so adding
// a draw anywhere changes every item after it.
std::vector<Item> insertCatalogue(QSqlDatabase &db, Rng &rng, int count, int pictureCount)
{
    std::vector<Item> items;
    items.reserve(size_t(count));
    // 32 rows per statement. The column list fixes the order of the braced list passed to add
    // below.
    BatchInsert ins(db, QStringLiteral("stoklar"),
                    {"stokno", "kod", "barkod", "barkodno", "oem1", "oem2", "oem3", "oem4", "oemno", "arama",
                     "ureticikodu", "dpkod", "pkod", "adi", "digeradi", "enadi", "marka", "model", "anagrup",
                     "altgrup", "ozelkod", "departman", "birim", "kdv", "koliadet", "durum", "kalan", "eldeki",
                     "alinansiparis", "verilensiparis", "yeni", "kampanya", "listefiyat", "kampfiyat", "eskifiyat",
                     "resimno", "aramametni"},
                    32);
    BatchInsert keys(db, QStringLiteral("stok_anahtarlari"), {"anahtar", "stokno", "kod"}, 400);
    // Keys of items whose row is not written yet; they follow once it is (foreign key).
    std::vector<std::tuple<QString, int, QString>> waitingKeys;  // key, stock number, stock code
    // Hands every waiting key to the key batch. It is called only when no stock row is pending, so
    // each key's item row is already written.
    auto releaseKeys = [&] {
        for (const auto &[key, no, code] : waitingKeys)
            keys.add({key, no, code});
        waitingKeys.clear();
    };
    // Box sizes weighted by repetition: 1 fills five of the twelve slots, so about five items in
    // twelve come one to a box.
    static const int packages[] = {1, 1, 1, 1, 1, 2, 2, 4, 5, 6, 10, 12};
    for (int i = 0; i < count; ++i) {
        const int stokno = 100001 + i;
        const PartKind &kind = rng.pick(partKinds);
        const QString brand = s(rng.pick(partBrands));
        const QString make = s(rng.pick(carMakes));
        const QString model = s(rng.pick(carModels));
        // The code is derived from the number, for example item 100001 gets KRV-100001, so codes
        // are unique.
        const QString kod = QStringLiteral("KRV-%1").arg(stokno);
        // Thirteen characters: the fixed prefix followed by ten drawn digits.
        const QString barkod = QStringLiteral("869") + rng.digits(10);
        // The first OEM number always exists and also fills oemno and arama. The other three are
        // present with a 60, 20 and 10 percent chance, and are empty otherwise.
        const QString oem1 = rng.alnum(3) + QLatin1Char(' ') + rng.digits(3) + QLatin1Char(' ') + rng.alnum(3);
        const QString oem2 = rng.chance(0.6) ? rng.digits(4) + QLatin1Char('.') + rng.alnum(2) : QString();
        const QString oem3 = rng.chance(0.2) ? rng.alnum(8) : QString();
        const QString oem4 = rng.chance(0.1) ? rng.alnum(8) : QString();
        const QString uretici = brand.left(3) + QLatin1Char('-') + rng.digits(5);
        const QString adi = s(kind.name) + QLatin1Char(' ') + make + QLatin1Char(' ') + model;
        // Every state occurs: the first six items take 0..5, then mostly "in stock".
        int durum;
        if (i < 6)
            durum = i;
        else {
            const int r = rng.range(0, 99);
            // r < 62 gives state 1 (62 percent) and 62..71 gives state 0 (10 percent). 72..99
            // splits into groups of seven: 72..78 → 2, 79..85 → 3, 86..92 → 4 and 93..99 → 5, 7
            // percent each.
            durum = r < 62 ? 1 : r < 72 ? 0 : 2 + (r - 72) / 7;
        }
        // Only items in state 1 have a quantity left, 1..400. It is written as both kalan and
        // eldeki.
        const double kalan = durum == 1 ? rng.range(1, 400) : 0;
        // Drawn in cents and scaled. An oil filter draws from 9000..45000, so a draw of 12345
        // becomes 123.45.
        const double price = roundMoney(rng.range(kind.minPrice * 100, kind.maxPrice * 100) / 100.0);
        // chance() is the left operand, so its draw is always taken, even when the modulo term
        // would decide. The modulo terms make item 1 new and item 2 a campaign item (and again
        // every 997 and 991 items), so a catalogue of three or more items has both whatever the
        // draws.
        const bool isNew = rng.chance(0.03) || i % 997 == 1;
        const bool campaign = rng.chance(0.04) || i % 991 == 2;
        // 75 to 90 percent of the list price, so 1000.00 becomes 750.00 to 900.00. Items not on
        // campaign store 0 and take no draw here.
        const double campaignPrice = campaign ? roundMoney(price * (0.75 + 0.15 * rng.unit())) : 0.0;
        // About 35 percent of items show one of the pictures. With no pictures, the && stops
        // before any draw and resimno is a NULL int.
        const int picture = pictureCount > 0 && rng.chance(0.35) ? rng.range(1, pictureCount) : 0;
        const int package = packages[rng.next() % (sizeof(packages) / sizeof(packages[0]))];
        const QString other = s(kind.otherName);
        // A braced list is evaluated left to right, so the draws inside it (barkodno, the DP and P
        // codes, special code, unit, order quantities) follow column order. eskifiyat repeats the
        // list price, and kdv is always 20.
        ins.add({stokno, kod, barkod, rng.range(1, 3), oem1, oem2, oem3, oem4, oem1, oem1, uretici,
                 QString(QStringLiteral("DP") + rng.digits(4)), QString(QStringLiteral("P") + rng.digits(3)), adi, other,
                 QString::fromLatin1(kind.englishName), make, model, s(kind.group), brand,
                 s(rng.pick(specialCodes)), s(kind.group), s(rng.pick(units)), 20.0, package, durum, kalan, kalan,
                 double(rng.range(0, 20)), double(rng.range(0, 40)), isNew ? 1 : 0, campaign ? 1 : 0, price,
                 campaignPrice, price, picture ? QVariant(picture) : QVariant(QMetaType(QMetaType::Int)),
                 searchText(adi + QLatin1Char(' ') + other + QLatin1Char(' ') + brand)});
        // Keys come from the codes and numbers plus the two names. They wait because this item's
        // row may still be in the batch.
        for (const QString &key : stockSearchKeys({kod, barkod, oem1, oem2, oem3, oem4, uretici}, {adi, other}))
            waitingKeys.emplace_back(key, stokno, kod);
        // pendingRows() back at zero right after an add means the batch was just written out, so
        // the waiting keys can follow it.
        if (ins.pendingRows() == 0)
            releaseKeys();
        // The price kept here is the campaign price when there is one; the order, invoice and cart
        // lines use it.
        items.push_back({stokno, kod, barkod, adi, make, model, campaign ? campaignPrice : price, 20.0});
    }
    // The order matters: the last stock rows are written first, then their keys are released, then
    // the key batch is flushed.
    ins.flush();
    releaseKeys();
    keys.flush();
    return items;
}

// An account as the history step needs it; ind1 and ind2 are its two discount rates in percent.
struct Account {
    int carino;
    QString carikod, cariadi;
    int rep;
    double ind1, ind2;
};

// Writes `count` accounts numbered from 1001 and returns them. rep cycles 1, 2, 3, 4 over the reps
// written by insertFixedData.
std::vector<Account> insertAccounts(QSqlDatabase &db, Rng &rng, int count)
{
    std::vector<Account> accounts;
    BatchInsert ins(db, QStringLiteral("cariler"),
                    {"carino", "carikod", "cariadi", "yetkili", "ozelkod", "anagrup", "altgrup", "kod1", "adres1",
                     "adres2", "ilce", "il", "vergidairesi", "vergino", "tel1", "tel2", "fax1", "gsm", "email",
                     "saticino", "durum", "vade", "vadekontrolgun", "indirim", "iskonto1", "iskonto2"});
    for (int i = 0; i < count; ++i) {
        const int carino = 1001 + i;
        const Town &town = rng.pick(towns);
        const QString name = s(rng.pick(accountNames)) + QLatin1Char(' ') + s(rng.pick(accountTrades)) +
                             QLatin1Char(' ') + s(rng.pick(accountForms));
        const QString contact = s(rng.pick(firstNames)) + QLatin1Char(' ') + s(rng.pick(lastNames));
        const int rep = 1 + i % 4;
        static const int terms[] = {30, 45, 60, 90};
        // 10 is listed twice, so it fills two of the six slots. ind2 is 5 for about three accounts
        // in ten and 0 otherwise.
        static const int rates[] = {0, 5, 10, 10, 15, 20};
        const double ind1 = double(rng.pick(rates));
        const double ind2 = rng.chance(0.3) ? 5.0 : 0.0;
        const QString phone = QStringLiteral("0%1 %2 %3 %4").arg(rng.range(212, 488)).arg(rng.digits(3), rng.digits(2),
                                                                                           rng.digits(2));
        // The rep number padded to two digits, then the account number: account 1001 with rep 1
        // gives 120.01.1001.
        const QString carikod = QStringLiteral("120.%1.%2").arg(rep, 2, 10, QLatin1Char('0')).arg(carino);
        // Every fifth account gets ozelkod BAYİ, every third anagrup SERVİS and every seventh
        // durum Takipte. ind1 goes into both indirim and iskonto1, and every account gets 15 for
        // vadekontrolgun.
        ins.add({carino, carikod, name, contact, i % 5 == 0 ? s(u"BAYİ") : QString(),
                 i % 3 == 0 ? s(u"SERVİS") : s(u"PERAKENDE"), s(town.city), QString(),
                 QString(s(u"Sanayi Sitesi ") + QString::number(rng.range(1, 40)) + s(u". Blok No:") +
                         QString::number(rng.range(1, 120))),
                 QString(), s(town.district), s(town.city), s(town.taxOffice), rng.digits(10), phone, QString(),
                 QString(), QStringLiteral("05%1 %2 %3 %4").arg(rng.range(30, 55)).arg(rng.digits(3), rng.digits(2),
                                                                                       rng.digits(2)),
                 QStringLiteral("info%1@cari.example").arg(carino), rep,
                 i % 7 == 0 ? s(u"Takipte") : s(u"Aktif"), rng.pick(terms), 15, ind1,
                 ind1, ind2});
        accounts.push_back({carino, carikod, name, rep, ind1, ind2});
    }
    ins.flush();
    return accounts;
}

// Writes four staff users numbered 1 to 4, then one customer user per account numbered from 101 in
// account order, then one inactive user, each bound to one computer. Customer numbers must stay
// 101 + account index, because insertAccountHistory relies on that.
void insertUsers(QSqlDatabase &db, Rng &rng, const std::vector<Account> &accounts)
{
    BatchInsert users(db, QStringLiteral("kullanicilar"),
                      {"sirano", "adi", "sifre", "mail", "musteritipi", "aktif", "carino", "saticino"});
    BatchInsert computers(db, QStringLiteral("bilgisayarlar"),
                          {"bilgisayarid", "sirano", "bilgisayaradi", "kayittarihi"});
    // Computer ids are derived from the user name. Each call takes one draw, for a registration
    // date 30..700 days before the base day.
    auto addComputer = [&](int sirano, const QString &name) {
        computers.add({QString(QStringLiteral("KORVEL-DEMO-") + name), sirano, QString(QStringLiteral("DEMO-") + name),
                       isoDate(baseDate.addDays(-rng.range(30, 700)))});
    };
    // Staff: kinds 2 (with price rights) and 1.
    const struct {
        int sirano;
        const char *name;
        int kind;
    } staff[] = {{1, "MURAT", 2}, {2, "SELIN", 1}, {3, "EMRE", 1}, {4, "ZEYNEP", 2}};
    for (const auto &st : staff) {
        // Staff user n is tied to account (n - 1) modulo the account count; with two accounts, for
        // example, user 3 gets the first. With no accounts, carino is a NULL int.
        const int account = accounts.empty() ? 0 : accounts[size_t(st.sirano - 1) % accounts.size()].carino;
        users.add({st.sirano, QString::fromLatin1(st.name), demoPassword(rng),
                   QString(QString::fromLatin1(st.name).toLower() + QStringLiteral("@korveloto.example")), st.kind, 1,
                   account ? QVariant(account) : QVariant(QMetaType(QMetaType::Int)), st.sirano});
        addComputer(st.sirano, QString::fromLatin1(st.name));
    }
    // One customer user per account: mostly kind 0, every tenth from the fourth kind 3,
    // every tenth from the eighth kind 4.
    int sirano = 100;
    for (size_t i = 0; i < accounts.size(); ++i) {
        const Account &a = accounts[i];
        // Account indexes 3, 13, 23... get kind 3, and 7, 17, 27... get kind 4; all others get
        // kind 0.
        const int kind = i % 10 == 3 ? 3 : i % 10 == 7 ? 4 : 0;
        const QString name = QStringLiteral("BAYI%1").arg(a.carino);
        // sirano is incremented before use, so the first customer user is 101, matching
        // customerUser = 101 + ai in the history step.
        users.add({++sirano, name, demoPassword(rng), QStringLiteral("bayi%1@cari.example").arg(a.carino), kind, 1,
                   a.carino, a.rep});
        addComputer(sirano, name);
    }
    // A user whose access was withdrawn, to show the refusal.
    if (!accounts.empty()) {
        // aktif is 0, and randomPassword takes no draw from the seeded generator. The user shares
        // the first account and its rep.
        users.add({++sirano, QStringLiteral("ESKIBAYI"), randomPassword(), QString(), 0, 0, accounts.front().carino,
                   accounts.front().rep});
        addComputer(sirano, QStringLiteral("ESKIBAYI"));
    }
    users.flush();
    computers.flush();
}

// One statement row before it is written: borc is the debit, alacak the credit, and belgeno the id
// of the invoice or collection behind the row (0 for the opening row).
struct Movement {
    QDate date;
    QString turadi, evrak, aciklama;
    double borc = 0, alacak = 0;
    int belgeno = 0;
};

// Writes each account's year: orders with their lines, invoices with their stock movements,
// collections, a statement built from these and sorted by date, and for some accounts a cart.
// Lines name user 101 + account index, so the users from insertUsers must exist. Nothing is
// written when the catalogue is empty.
void insertAccountHistory(QSqlDatabase &db, Rng &rng, const std::vector<Account> &accounts,
                          const std::vector<Item> &items)
{
    if (items.empty())
        return;
    static const char16_t *const repNames[] = {u"Murat Kaya", u"Selin Aksoy", u"Emre Demirtaş", u"Zeynep Koç"};
    // Prepared once and rebound for each row. RETURNING yields the new row's id, which its lines
    // and its statement row refer to.
    SqlQuery order(db, QStringLiteral("INSERT INTO siparisler (carino, siparisno, tarih, saat, verenid, veren, "
                                      "teslimid, kargoid, kargofirmano, aciklama, alannotu, saticinotu, durum, "
                                      "tutar, indirimtutar, nettutar, vergi) VALUES "
                                      "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) RETURNING idno"));
    SqlQuery invoice(db, QStringLiteral("INSERT INTO faturalar (carino, evrakno, tarih, saat, harekettipi, saticino, "
                                        "vade, irsaliyeevrakno, irsaliyetarihi, irsaliyetipi, siparisevrakno, "
                                        "siparistarihi, toplam, toplamindirim, matrah, kdvtutar, kdvdahil) VALUES "
                                        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) RETURNING idno"));
    SqlQuery pos(db, QStringLiteral("INSERT INTO sanalpos_fisleri (carino, tarih, saat, tutar, kartsahibi, kartno, "
                                    "banka, taksit, onaykodu, referans) VALUES (?,?,?,?,?,?,?,?,?,?) RETURNING sirano"));
    SqlQuery collection(db, QStringLiteral("INSERT INTO tahsilatlar (carino, tarih, saat, turu, cins, vade, tutar, "
                                           "aciklama, evrakno, ref, sanalposno) VALUES (?,?,?,?,?,?,?,?,?,?,?) "
                                           "RETURNING idno"));
    // Lines, movements, statement rows and cart rows go into batches that are flushed only after
    // all accounts, since nothing here reads them back.
    BatchInsert lines(db, QStringLiteral("siparis_satirlari"),
                      {"idno", "carino", "stokno", "barkod", "stokadi", "miktar", "teslimedilen", "kalan",
                       "birimfiyat", "ilkfiyat", "kdv", "iskonto1", "iskonto2", "tutar", "indirimtutar", "nettutar",
                       "vergitutari", "netbirimfiyat", "verenid", "stokharno"});
    BatchInsert moves(db, QStringLiteral("stok_hareketleri"),
                      {"stokno", "carino", "faturano", "tarih", "saat", "turu", "evrakseri", "evraksira", "miktar",
                       "birimfiyat", "tutar", "iskonto1", "iskonto2", "toplamindirim", "netbirimfiyat", "nettutar",
                       "kdv", "vergi", "vade", "satici"});
    BatchInsert statement(db, QStringLiteral("cari_hareketler"),
                          {"carino", "tarih", "vadetarihi", "turadi", "evrak", "borc", "alacak", "aciklama",
                           "belgeno"});
    BatchInsert cart(db, QStringLiteral("sepet"),
                     {"carino", "stokno", "barkod", "stokadi", "miktar", "birimfiyat", "kdv", "iskonto1", "iskonto2",
                      "kampanya", "sec", "verenid", "tarih", "saat", "tutar", "indirimtutar", "nettutar",
                      "vergitutari", "netbirimfiyat"});

    // The serials run across all accounts, so document numbers stay unique. stateCycle also runs
    // across accounts, so order states cycle over the whole demo rather than per account.
    int invoiceSerial = 0, returnSerial = 0, orderSerial = 0, receiptSerial = 0, stateCycle = 0;
    for (size_t ai = 0; ai < accounts.size(); ++ai) {
        const Account &a = accounts[ai];
        const int customerUser = 101 + int(ai);
        // (rep - 1) % 4 maps reps 1..4 to these four names.
        const QString repName = s(repNames[(a.rep - 1) % 4]);
        std::vector<Movement> statementRows;
        // The opening balance is 0..30000, on the debit side, dated a year before the base day.
        statementRows.push_back({baseDate.addDays(-365), s(u"Devir Bakiyesi"), QStringLiteral("DEVİR"),
                                 s(u"Önceki dönemden devir"), double(rng.range(0, 30000)), 0, 0});

        // The account's regular items: most of its order and invoice lines come from them,
        // so an item has a history. A few are among the first catalogue items, which a demo
        // user finds by code.
        std::vector<const Item *> regular;
        {
            // Example: with 1000 items and draws of 20 and 4, the first four picks come from items
            // 0..39 and the other sixteen from all items, while taken keeps the picks distinct.
            // wanted never exceeds the item count and stock numbers are distinct, so the loop
            // ends.
            const size_t wanted = std::min(items.size(), size_t(rng.range(15, 30)));
            const size_t firstItems = std::min(items.size(), size_t(40));
            const size_t fromFirst = std::min(firstItems, size_t(rng.range(3, 6)));
            QSet<int> taken;
            while (regular.size() < wanted) {
                const size_t pool = regular.size() < fromFirst ? firstItems : items.size();
                const Item &item = items[rng.next() % pool];
                if (!taken.contains(item.stokno)) {
                    taken.insert(item.stokno);
                    regular.push_back(&item);
                }
            }
        }
        // 85 percent of lines come from the regular items and the rest from the whole catalogue.
        const auto lineItem = [&]() -> const Item & {
            return rng.chance(0.85) ? *regular[rng.next() % regular.size()] : items[rng.next() % items.size()];
        };

        // Orders over the year in every preparation state (2..7 cycle over all accounts).
        const int orderCount = rng.range(8, 25);
        for (int o = 0; o < orderCount; ++o) {
            // States run 2, 3, 4, 5, 6, 7, 2... across the orders of all accounts.
            const int state = 2 + (stateCycle++ % 6);
            const QDate date = baseDate.addDays(-rng.range(0, 364));
            const int lineCount = rng.range(1, 6);
            struct Line {
                const Item *item;
                double qty, delivered;
                LineAmounts amounts;
            };
            std::vector<Line> orderLines;
            double tutar = 0, indirim = 0, net = 0, vergi = 0;
            for (int l = 0; l < lineCount; ++l) {
                const Item &item = lineItem();
                const double qty = rng.range(1, 12);
                double delivered = 0;
                // State 7: 70 percent of lines are fully delivered, the others are short by 1..3
                // (not below 0). State 5: half, rounded down, so 7 ordered gives 3 delivered and 4
                // left. In every other state nothing is delivered.
                if (state == 7)
                    delivered = rng.chance(0.7) ? qty : std::max(0.0, qty - rng.range(1, 3));
                else if (state == 5)
                    delivered = std::floor(qty / 2);
                // computeLine gets the account's two rates and zeros for the last two arguments.
                // The order totals are plain sums of the line amounts, rounded once at the header.
                const LineAmounts am = computeLine(qty, item.price, item.kdv, a.ind1, a.ind2, 0, 0);
                orderLines.push_back({&item, qty, delivered, am});
                tutar += am.tutar;
                indirim += am.indirimtutar;
                net += am.nettutar;
                vergi += am.vergitutari;
            }
            // About 30 percent of orders are placed by the rep and the rest by the account's
            // customer user. verenid and the name follow the same choice, and so do the lines.
            const bool byStaff = rng.chance(0.3);
            // Bound in the INSERT's column order. The chained bind calls are evaluated left to
            // right, so the draws (time, delivery, cargo kind and firm, notes) keep their order.
            order.bind(a.carino)
                .bind(QStringLiteral("SP%1").arg(++orderSerial, 6, 10, QLatin1Char('0')))
                .bind(isoDate(date))
                .bind(QStringLiteral("%1:%2:00").arg(rng.range(8, 18), 2, 10, QLatin1Char('0')).arg(rng.range(0, 59), 2, 10, QLatin1Char('0')))
                .bind(byStaff ? a.rep : customerUser)
                .bind(byStaff ? repName : QStringLiteral("BAYI%1").arg(a.carino))
                .bind(rng.range(1, 3))
                .bind(rng.range(1, 3))
                .bind(rng.range(1, 6))
                .bind(rng.chance(0.4) ? s(u"Acil gönderim rica ederiz.") : QString())
                .bind(state >= 3 ? s(u"Siparişiniz işleme alındı.") : QString())
                .bind(state >= 4 && rng.chance(0.5) ? s(u"Eksik ürünler tedarikte.") : QString())
                .bind(state)
                .bind(roundMoney(tutar))
                .bind(roundMoney(indirim))
                .bind(roundMoney(net))
                .bind(roundMoney(vergi));
            // scalar() runs the statement and yields the RETURNING idno that the lines are written
            // under.
            const int idno = order.scalar().toInt();
            for (const Line &ln : orderLines) {
                // kalan is the ordered quantity minus the delivered one. birimfiyat and ilkfiyat
                // both take the item's price. stokharno starts at 0 and is set by the UPDATE at
                // the end.
                lines.add({idno, a.carino, ln.item->stokno, ln.item->barkod, ln.item->adi, ln.qty, ln.delivered,
                           ln.qty - ln.delivered, ln.item->price, ln.item->price, ln.item->kdv, a.ind1, a.ind2,
                           ln.amounts.tutar, ln.amounts.indirimtutar, ln.amounts.nettutar, ln.amounts.vergitutari,
                           ln.amounts.netbirimfiyat, byStaff ? a.rep : customerUser, 0});
            }
        }

        // Invoices, their lines as stock movements, and their row in the statement: sales on
        // the debit side, returns (their own series, of items sold before) on the credit side.
        std::vector<std::pair<const Item *, double>> sold;
        // Writes one sale or return invoice dated `date`. A return is skipped while this account
        // has no sale yet. Sales add their lines to `sold`, which later returns draw from.
        const auto addInvoice = [&](const QDate &date, bool iade) {
            if (iade && sold.empty())
                return;
            // Sales and returns are numbered separately: the series, a fixed part, then the serial
            // padded to six digits.
            const int serial = iade ? ++returnSerial : ++invoiceSerial;
            const QString seri = iade ? QStringLiteral("KRI") : QStringLiteral("KRV");
            const QString evrakno = seri + QStringLiteral("2026%1").arg(serial, 6, 10, QLatin1Char('0'));
            const int lineCount = iade ? rng.range(1, 2) : rng.range(2, 6);
            std::vector<std::pair<const Item *, double>> picked;
            double toplam = 0, indirim = 0, matrah = 0, kdv = 0;
            std::vector<LineAmounts> amounts;
            for (int l = 0; l < lineCount; ++l) {
                const std::pair<const Item *, double> back =
                    iade ? sold[rng.next() % sold.size()] : std::pair<const Item *, double>{&lineItem(), 10.0};
                const Item &item = *back.first;
                const double qty = std::min(back.second, double(iade ? rng.range(1, 2) : rng.range(1, 10)));
                const LineAmounts am = computeLine(qty, item.price, item.kdv, a.ind1, a.ind2, 0, 0);
                picked.push_back({&item, qty});
                amounts.push_back(am);
                toplam += am.tutar;
                indirim += am.indirimtutar;
                matrah += am.nettutar;
                kdv += am.vergitutari;
            }
            // The tax-included total is rounded from the unrounded sums; the other header amounts
            // are rounded separately.
            const double kdvdahil = roundMoney(matrah + kdv);
            const QString tipi = iade ? s(u"Satış İade Faturası") : s(u"Satış Faturası");
            // Returns have vade 0 and sales 30. The irsaliye number takes the same serial with its
            // own prefix, and the siparis columns stay empty.
            invoice.bind(a.carino)
                .bind(evrakno)
                .bind(isoDate(date))
                .bind(QStringLiteral("14:%1:00").arg(rng.range(10, 59)))
                .bind(tipi)
                .bind(a.rep)
                .bind(iade ? 0 : 30)
                .bind((iade ? QStringLiteral("IRSI") : QStringLiteral("IRS")) +
                      QStringLiteral("%1").arg(serial, 6, 10, QLatin1Char('0')))
                .bind(isoDate(date))
                .bind(iade ? s(u"Satış İade İrsaliyesi") : s(u"Satış İrsaliyesi"))
                .bind(QString())
                .bind(QString())
                .bind(roundMoney(toplam))
                .bind(roundMoney(indirim))
                .bind(roundMoney(matrah))
                .bind(roundMoney(kdv))
                .bind(kdvdahil);
            const int idno = invoice.scalar().toInt();
            for (size_t l = 0; l < picked.size(); ++l) {
                const LineAmounts &am = amounts[l];
                // One stock movement per line, under the invoice id, with the series and serial as
                // evrakseri and evraksira.
                moves.add({picked[l].first->stokno, a.carino, idno, isoDate(date), QStringLiteral("14:00:00"),
                           iade ? s(u"Satış İadesi") : s(u"Satış"), seri, serial, picked[l].second,
                           picked[l].first->price, am.tutar, a.ind1, a.ind2, am.indirimtutar, am.netbirimfiyat,
                           am.nettutar, picked[l].first->kdv, am.vergitutari, iade ? 0 : 30, repName});
            }
            // A sale's total goes to the debit side and a return's to the credit side; belgeno is
            // the invoice id.
            statementRows.push_back({date, tipi, evrakno, QString(), iade ? 0 : kdvdahil, iade ? kdvdahil : 0, idno});
            if (!iade)
                sold.insert(sold.end(), picked.begin(), picked.end());
        };

        // Collections, some paid by card through the virtual POS; a payment (Tediye) is on
        // the debit side.
        const auto addCollection = [&](const QDate &date, double amount, bool tediye) {
            // Writes a collection (or, when tediye is set, a payment) and returns its statement
            // row: a collection goes on the credit side, a payment on the debit side.
            static const char16_t *const kinds[] = {u"Nakit", u"Havale", u"Çek", u"Kredi Kartı"};
            const QString cins = s(rng.pick(kinds));
            static const int installments[] = {1, 1, 3, 6};
            QVariant posNo(QMetaType(QMetaType::Int));
            // Only a credit-card collection creates a virtual POS receipt. Its sirano goes into
            // sanalposno, which is otherwise a NULL int.
            if (!tediye && cins == s(u"Kredi Kartı")) {
                pos.bind(a.carino)
                    .bind(isoDate(date))
                    .bind(QStringLiteral("11:%1:00").arg(rng.range(10, 59)))
                    .bind(amount)
                    .bind(s(rng.pick(firstNames)) + QLatin1Char(' ') + s(rng.pick(lastNames)))
                    .bind(maskedCardNumber(rng.digits(7).right(4))) // as many draws as the full number took
                    .bind(s(u"Demo Katılım Bankası"))
                    .bind(rng.pick(installments))
                    .bind(rng.digits(6))
                    .bind(QStringLiteral("VP%1").arg(++receiptSerial, 8, 10, QLatin1Char('0')));
                posNo = pos.scalar();
            }
            // A cheque falls due 60 days after the date and every other kind on the day itself.
            // The kind is drawn even for payments, which keeps the number of draws fixed.
            collection.bind(a.carino)
                .bind(isoDate(date))
                .bind(QStringLiteral("10:%1:00").arg(rng.range(10, 59)))
                .bind(tediye ? QStringLiteral("Tediye") : QStringLiteral("Tahsilat"))
                .bind(cins)
                .bind(isoDate(date.addDays(cins == s(u"Çek") ? 60 : 0)))
                .bind(amount)
                .bind(tediye ? s(u"İade ödemesi") : s(u"Cari hesaba tahsilat"))
                .bind(QStringLiteral("TH%1").arg(rng.digits(6)))
                .bind(rng.digits(8))
                .bind(posNo);
            const int idno = collection.scalar().toInt();
            return Movement{date, tediye ? QStringLiteral("Tediye") : QStringLiteral("Tahsilat"),
                            QStringLiteral("TH%1").arg(idno), cins, tediye ? amount : 0, tediye ? 0 : amount, idno};
        };

        // A year of months: one or two invoices and a collection each, now and then a return
        // or a payment.
        for (int month = 11; month >= 0; --month) {
            // Month 11 starts 358 days before the base day and month 0 starts 28 days before it.
            // Invoices fall on days 0..14 of a month, returns on days 15..20 and collections on
            // days 21..27, all before the base day.
            const QDate monthStart = baseDate.addDays(-30 * month - 28);
            const int invoices = rng.range(1, 2);
            for (int i = 0; i < invoices; ++i)
                addInvoice(monthStart.addDays(rng.range(0, 14)), false);
            // A return comes in about 35 percent of months; addInvoice skips it if nothing has
            // been sold yet.
            if (rng.chance(0.35))
                addInvoice(monthStart.addDays(rng.range(15, 20)), true);
            const bool tediye = rng.chance(0.08);
            // Collections run from 500.00 to 25000.00, and about 8 percent of them are payments
            // instead.
            statementRows.push_back(addCollection(monthStart.addDays(rng.range(21, 27)),
                                                  roundMoney(rng.range(50000, 2500000) / 100.0), tediye));
        }

        // A stable sort, so rows dated the same day keep the order in which they were made.
        std::stable_sort(statementRows.begin(), statementRows.end(),
                         [](const Movement &x, const Movement &y) { return x.date < y.date; });
        // Some accounts settle exactly on a row, some end in credit, so every side marker
        // shows up in the demo statements.
        const auto balanceUpTo = [&](size_t end) {
            // The running balance of the first `end` rows, debit minus credit, rounded after every
            // row.
            double b = 0;
            for (size_t i = 0; i < end; ++i)
                b = roundMoney(b + statementRows[i].borc - statementRows[i].alacak);
            return b;
        };
        // Accounts 1, 5, 9...: a collection right after the middle row brings the balance there to
        // zero, or a payment when that balance is in credit. For example, 1234.50 owed after the
        // middle row gives a 1234.50 Tahsilat dated that day.
        if (ai % 4 == 1) {
            const size_t mid = statementRows.size() / 2;
            const double b = balanceUpTo(mid + 1);
            if (b != 0)
                statementRows.insert(statementRows.begin() + qsizetype(mid) + 1,
                                     addCollection(statementRows[mid].date, std::abs(b), b < 0));
        } else if (ai % 4 == 2) {
            // Accounts 2, 6, 10...: a final collection on the base day pays the balance (if it is
            // owed) plus 100.00..5000.00. For example, 8000.00 owed and 250.00 drawn pays 8250.00
            // and leaves 250.00 in credit.
            const double b = balanceUpTo(statementRows.size());
            const double over = roundMoney(rng.range(10000, 500000) / 100.0);
            statementRows.push_back(addCollection(baseDate, roundMoney(std::max(0.0, b) + over), false));
        }
        // Every statement row falls due 30 days after its date.
        for (const Movement &m : statementRows)
            statement.add({a.carino, isoDate(m.date), isoDate(m.date.addDays(30)), m.turadi, m.evrak, m.borc,
                           m.alacak, m.aciklama, m.belgeno});

        // Every third account has a cart waiting, with some lines not selected.
        if (ai % 3 == 0) {
            // Accounts 0, 3, 6... get 2..5 cart lines from the whole catalogue. The second line
            // has sec 0, so it is not selected.
            const int cartLines = rng.range(2, 5);
            for (int l = 0; l < cartLines; ++l) {
                const Item &item = items[rng.next() % items.size()];
                const double qty = rng.range(1, 8);
                const LineAmounts am = computeLine(qty, item.price, item.kdv, a.ind1, a.ind2, 0, 0);
                cart.add({a.carino, item.stokno, item.barkod, item.adi, qty, item.price, item.kdv, a.ind1, a.ind2, 0,
                          l == 1 ? 0 : 1, customerUser, isoDate(baseDate.addDays(-rng.range(0, 3))),
                          QStringLiteral("09:30:00"), am.tutar, am.indirimtutar, am.nettutar, am.vergitutari,
                          am.netbirimfiyat});
            }
        }
    }
    // Flushed after all accounts; the order lines refer to order ids already written through the
    // prepared statements.
    lines.flush();
    moves.flush();
    statement.flush();
    cart.flush();
    // The movement number of an order line (STOKHAR_NO) is the line's own number until
    // the goods move; the balance methods address lines by it.
    execSql(db, QStringLiteral("UPDATE siparis_satirlari SET stokharno = sirano WHERE stokharno = 0"));
}

struct IndexDefinition {
    QString name, sql;
};

// The catalogue's secondary indexes, dropped for the bulk fill and built again at its end
// (in the same transaction): one sort per index instead of a million random inserts
// into each. Keys of primary keys and unique constraints stay.
std::vector<IndexDefinition> dropSecondaryIndexes(QSqlDatabase &db, Backend backend)
{
    // Only the stock and search-key tables lose their indexes.
    const QString tables = QStringLiteral("'stoklar', 'stok_anahtarlari'");
    // SQLite lists the automatic indexes of keys and unique constraints with a NULL sql, so sql IS
    // NOT NULL keeps only created indexes. PostgreSQL names such indexes after their constraint,
    // which the NOT IN leaves out.
    SqlQuery q(db, backend == Backend::Sqlite
                       ? QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                        "AND tbl_name IN (%1) ORDER BY name")
                             .arg(tables)
                       : QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = "
                                        "current_schema() AND tablename IN (%1) AND indexname NOT IN "
                                        "(SELECT conname FROM pg_constraint) ORDER BY indexname")
                             .arg(tables));
    q.exec();
    std::vector<IndexDefinition> indexes;
    while (q.next())
        indexes.push_back({q.toString(0), q.toString(1)});
    // The list is read in full before any DROP. The saved sql text is what fillDemoData executes
    // to build each index again.
    for (const IndexDefinition &index : indexes)
        execSql(db, QStringLiteral("DROP INDEX %1").arg(index.name));
    return indexes;
}

} // namespace

// Refuses a store that already holds data, seeds one generator with options.seed, and does all the
// filling inside one store.write. On SQLite the journal and cache settings are changed around the
// write and put back whether it succeeds or throws.
void fillDemoData(Store &store, const DemoOptions &options)
{
    if (!store.isEmpty())
        throw StoreError(QStringLiteral("Veritabanı boş değil; örnek veri yalnızca boş veritabanına yazılır."));
    Rng rng(options.seed);
    const bool sqlite = store.backend() == Backend::Sqlite;
    if (sqlite) {
        // The database is empty: a rollback journal costs next to nothing here, while WAL
        // would write every page twice (log, then checkpoint). A large page cache keeps
        // the one big transaction from spilling.
        QSqlDatabase db = store.database();
        // Set before store.write, since SQLite cannot switch the journal mode inside a
        // transaction. A negative cache_size is in KiB, so this is 256 MiB.
        execSql(db, QStringLiteral("PRAGMA journal_mode=TRUNCATE"));
        execSql(db, QStringLiteral("PRAGMA cache_size=-262144"));
    }
    auto restore = [&] {
        if (!sqlite)
            return;
        QSqlDatabase db = store.database();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size=-2000"));
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    };
    try {
    store.write([&](QSqlDatabase &db) {
        // The order of the steps is fixed both by references and by the draw sequence: pictures
        // come before the items that point at them, accounts before users, both before the
        // history, and the indexes are rebuilt last in the same transaction.
        const std::vector<IndexDefinition> deferred = dropSecondaryIndexes(db, store.backend());
        insertFixedData(db);
        // One picture per 200 items, kept within 8..48: 1000 items give 5, raised to 8; 5000 give
        // 25; 100000 give 500, capped at 48.
        const int pictureCount = std::clamp(options.stockItems / 200, 8, 48);
        insertPictures(db, pictureCount);
        insertContent(db);
        // Negative counts become 0.
        const auto items = insertCatalogue(db, rng, std::max(0, options.stockItems), pictureCount);
        const auto accounts = insertAccounts(db, rng, std::max(0, options.accounts));
        insertUsers(db, rng, accounts);
        insertAccountHistory(db, rng, accounts, items);
        for (const IndexDefinition &index : deferred)
            execSql(db, index.sql);
    });
    } catch (...) {
        restore();
        throw;
    }
    restore();
    if (sqlite) {
        QSqlDatabase db = store.database();
        // ANALYZE runs after the commit and gives the query planner statistics for the newly
        // filled tables.
        execSql(db, QStringLiteral("ANALYZE"));
    }
}

// Returns up to `limit` active users, staff of kinds 1 and 2 first and then by number, each with
// its smallest bound computer id. carino is 0 for a user without an account.
QList<DemoUser> listUsers(Store &store, int limit)
{
    QList<DemoUser> users;
    store.read([&](QSqlDatabase &db) {
        SqlQuery q(db, QStringLiteral("SELECT k.sirano, k.adi, k.sifre, k.musteritipi, COALESCE(k.carino, 0), "
                                      "(SELECT MIN(b.bilgisayarid) FROM bilgisayarlar b WHERE b.sirano = k.sirano) "
                                      "FROM kullanicilar k WHERE k.aktif = 1 "
                                      "ORDER BY CASE WHEN k.musteritipi IN (1, 2) THEN 0 ELSE 1 END, k.sirano "
                                      "LIMIT ?"));
        q.bind(limit).exec();
        while (q.next())
            users.append({q.toInt(0), q.toString(1), q.toString(2), q.toInt(3), q.toInt(4), q.toString(5)});
    });
    return users;
}

// Returns the active user the computer is bound to. An unbound computer, or one bound to an
// inactive user, is bound to the first active customer user with an account, and that user is
// returned. Throws on an empty id or when no such user exists.
DemoUser bindDemoLogin(Store &store, const QString &computerId)
{
    if (computerId.trimmed().isEmpty())
        throw StoreError(QStringLiteral("Bilgisayar kimliği boş olamaz."));
    // Looks up the active user bound to the id, or returns an empty DemoUser when there is none;
    // the caller tells the two apart by sirano.
    auto current = [&](QSqlDatabase &db) {
        SqlQuery q(db, QStringLiteral("SELECT k.sirano, k.adi, k.sifre, k.musteritipi, COALESCE(k.carino, 0) "
                                      "FROM bilgisayarlar b JOIN kullanicilar k ON k.sirano = b.sirano "
                                      "WHERE b.bilgisayarid = ? AND k.aktif = 1"));
        q.bind(computerId).exec();
        return q.next() ? DemoUser{q.toInt(0), q.toString(1), q.toString(2), q.toInt(3), q.toInt(4), computerId}
                        : DemoUser{};
    };
    DemoUser user;
    // Reads and the write are separate calls, because registerComputer opens its own write; the
    // lookup and the binding are not one transaction.
    store.read([&](QSqlDatabase &db) { user = current(db); });
    if (user.sirano != 0)
        return user;
    QString name;
    store.read([&](QSqlDatabase &db) {
        // Kind 0 with an account, lowest number first; with the generated users this is user 101.
        name = SqlQuery(db, QStringLiteral("SELECT adi FROM kullanicilar WHERE aktif = 1 AND musteritipi = 0 "
                                           "AND carino IS NOT NULL ORDER BY sirano LIMIT 1"))
                   .scalar()
                   .toString();
    });
    if (name.isEmpty())
        throw StoreError(QStringLiteral("Bağlanacak örnek müşteri kullanıcısı yok."));
    registerComputer(store, computerId, name);
    // Read again, so the result carries the same columns as a computer that was already bound.
    store.read([&](QSqlDatabase &db) { user = current(db); });
    return user;
}

// Binds a computer id to the user with exactly that name, active or not, replacing any earlier
// binding. The registration date is today and the computer name is empty.
void registerComputer(Store &store, const QString &computerId, const QString &userName)
{
    if (computerId.trimmed().isEmpty())
        throw StoreError(QStringLiteral("Bilgisayar kimliği boş olamaz."));
    store.write([&](QSqlDatabase &db) {
        SqlQuery find(db, QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = ?"));
        const QVariant sirano = find.bind(userName).scalar();
        // An invalid QVariant from scalar() means no user has that name.
        if (!sirano.isValid())
            throw StoreError(QStringLiteral("Kullanıcı bulunamadı: %1").arg(userName));
        // Delete and then insert, in one write, so an id is bound to only one user at a time.
        SqlQuery(db, QStringLiteral("DELETE FROM bilgisayarlar WHERE bilgisayarid = ?")).bind(computerId).exec();
        SqlQuery(db, QStringLiteral("INSERT INTO bilgisayarlar (bilgisayarid, sirano, bilgisayaradi, kayittarihi) "
                                    "VALUES (?, ?, ?, ?)"))
            .bind(computerId)
            .bind(sirano)
            .bind(QString())
            .bind(QDate::currentDate().toString(Qt::ISODate))
            .exec();
    });
}

} // namespace store
