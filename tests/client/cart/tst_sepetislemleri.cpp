// The cart operations against a canned server: what they send, what they make of the
// answers, and how they fail.
#include "baglantiu.h"
#include "clientdataset.h"
#include "codec.h"
#include "dialogs.h"
#include "exception.h"
#include "netfixture.h"
#include "beklesinu.h"
#include "sepetislemleri.h"
#include "sqlconnection.h"
#include "table.h"
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QThreadPool>

using Answer = nettest::CannedServer::Answer;
using T = wire::ColumnType;

namespace {

Answer cevapla(int status, const QByteArray &body)
{
    Answer a;
    a.status = status;
    a.body = body;
    return a;
}

Answer sonuc(const QJsonValue &value)
{
    // A success answer wraps the value in a one-element "result" array, the shape the client's
    // calls unwrap.
    return cevapla(200, QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonArray{value}}}).toJson());
}

Answer hata(const char *message)
{
    // An error answer is status 500 with an "error" text, which the tests below expect to come
    // back as a platform::Exception.
    return cevapla(500, QJsonDocument(QJsonObject{{QStringLiteral("error"), QString::fromUtf8(message)}}).toJson());
}

// A cart of satir lines: SIRANO counts up from 10, MIKTAR is 1234.5 times the line's position from
// 1, and each has a name.
wire::Table sepetTablosu(int satir)
{
    wire::Table t;
    t.addColumn({QStringLiteral("SIRANO"), T::Int32, 0, true});
    t.addColumn({QStringLiteral("MIKTAR"), T::Double, 0, true});
    t.addColumn({QStringLiteral("STOKADI"), T::String, 50, true});
    for (int i = 0; i < satir; ++i) {
        const int r = t.appendRow();
        t.setValue(r, 0, 10 + i);
        t.setValue(r, 1, 1234.5 * (i + 1));
        t.setValue(r, 2, QStringLiteral("SATIR %1").arg(i));
    }
    return t;
}

// Records every call and answers from a per-method table.
struct Sunucu {
    // The lock guards both the answers and the call log, since the server callback and the test's
    // own reads and writes may run at the same time.
    QMutex lock;
    QHash<QString, Answer> cevaplar;
    QList<QPair<QString, QJsonArray>> cagrilar;
    nettest::CannedServer server{[this](const QString &method, const QByteArray &body) {
        QMutexLocker l(&lock);
        // Only the "_parameters" array of the request body is kept; a body without one records an
        // empty array.
        cagrilar.append({method, QJsonDocument::fromJson(body).object().value(QStringLiteral("_parameters")).toArray()});
        // A method with no answer set gets a 500, so an unexpected call surfaces as an error.
        return cevaplar.value(method, hata("bilinmeyen"));
    }};
    void cevap(const QString &method, const Answer &a)
    {
        QMutexLocker l(&lock);
        cevaplar.insert(method, a);
    }
    QJsonArray sonParametreler(const QString &method)
    {
        QMutexLocker l(&lock);
        // Searching from the end makes the newest call of the method win; a method never called
        // gives an empty array.
        for (auto it = cagrilar.crbegin(); it != cagrilar.crend(); ++it)
            if (it->first == method)
                return it->second;
        return {};
    }
    // Each call opens a fresh loopback connection to this server's port.
    std::unique_ptr<platform::TSQLConnection> baglanti() { return nettest::loopbackConnection(server.port()); }
};

// Numbers compare by value: the wire may write 12 as 12 or 12.0.
void esit(const QJsonValue &gelen, const QJsonValue &beklenen)
{
    if (beklenen.isDouble())
        QCOMPARE(gelen.toDouble(-1), beklenen.toDouble());
    else
        QCOMPARE(gelen, beklenen);
}

// Session values that reappear in the sent parameters: CARINO 42 comes first and Sirano 951 later
// in the list.
TSonucBilgisi oturum()
{
    TSonucBilgisi b;
    b.SetCARINO(42);
    b.SetSirano(951);
    b.SetADI(QStringLiteral("KULLANICI1"));
    return b;
}

} // namespace

class TestSepetIslemleri : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { platform::SetBeepHook([](unsigned) {}); }
    void sepetYukle();
    void koliAdetiAl_data();
    void koliAdetiAl();
    void sepeteEkleGonderilenler();
    void sepetSatirGuncelleGonderilenler();
    void cariBakiyeUyari_data();
    void cariBakiyeUyari();
};

void TestSepetIslemleri::sepetYukle()
{
    Sunucu s;
    QVERIFY(s.server.isListening());
    auto bagc = s.baglanti();
    TClientDataSet sepet;

    s.cevap(QStringLiteral("SepetVer2"), sonuc(wire::tableToJson(sepetTablosu(2))));
    QVERIFY(SepetYukle(sepet, *bagc, 42));
    QCOMPARE(s.sonParametreler(QStringLiteral("SepetVer2")), QJsonArray{42});
    QCOMPARE(sepet.RecordCount(), 2);
    // MIKTAR gets a display format with a dot for thousands and two decimals, so 1234.5 shows as
    // 1.234,50, while SIRANO is left unformatted.
    QCOMPARE(sepet.FieldByName(QStringLiteral("MIKTAR"))->DisplayText(), QStringLiteral("1.234,50"));
    QVERIFY(sepet.FieldByName(QStringLiteral("SIRANO"))->DisplayFormat().isEmpty());
    // The connection is closed again once the call is over.
    QVERIFY(!bagc->Connected());

    // A failing call reaches the caller; the cart keeps what it held.
    s.cevap(QStringLiteral("SepetVer2"), hata("Sepet okunamadı."));
    // An error answer and a cut-off JSON body both throw, and the two lines already loaded stay in
    // place.
    QVERIFY_THROWS_EXCEPTION(platform::Exception, SepetYukle(sepet, *bagc, 42));
    QCOMPARE(sepet.RecordCount(), 2);
    s.cevap(QStringLiteral("SepetVer2"), cevapla(200, QByteArrayLiteral("{\"result\":[{\"table\":")));
    QVERIFY_THROWS_EXCEPTION(platform::Exception, SepetYukle(sepet, *bagc, 42));
    QCOMPARE(sepet.RecordCount(), 2);
    // A null answer is no cart at all, not an empty one.
    s.cevap(QStringLiteral("SepetVer2"), sonuc(QJsonValue::Null));
    try {
        SepetYukle(sepet, *bagc, 42);
        // Reaching this line means no exception was thrown for the null answer.
        QFAIL("a null cart was loaded");
    } catch (const platform::Exception &e) {
        QCOMPARE(e.Message(), QStringLiteral("Sunucu sepeti göndermedi."));
    }
    QCOMPARE(sepet.RecordCount(), 2);

    // Every line deleted on the server: open and empty.
    s.cevap(QStringLiteral("SepetVer2"), sonuc(wire::tableToJson(sepetTablosu(0))));
    // An empty table is a valid cart: the dataset ends active with no records, and the new
    // customer number 7 is the one sent.
    QVERIFY(SepetYukle(sepet, *bagc, 7));
    QCOMPARE(s.sonParametreler(QStringLiteral("SepetVer2")), QJsonArray{7});
    QVERIFY(sepet.Active());
    QCOMPARE(sepet.RecordCount(), 0);
}

void TestSepetIslemleri::koliAdetiAl_data()
{
    QTest::addColumn<Answer>("cevap");
    QTest::addColumn<int>("koli");
    // The package size comes from EnVer; zero, a negative, a server error and a non-number answer
    // all give 1 instead of failing.
    QTest::newRow("sunucunun degeri") << sonuc(6) << 6;
    QTest::newRow("sifir 1 sayilir") << sonuc(0) << 1;
    QTest::newRow("eksi 1 sayilir") << sonuc(-4) << 1;
    QTest::newRow("sunucu hatasi") << hata("Stok bulunamadı.") << 1;
    QTest::newRow("bozuk cevap") << cevapla(200, QByteArrayLiteral("{\"result\":[\"alti\"]}")) << 1;
}

void TestSepetIslemleri::koliAdetiAl()
{
    QFETCH(Answer, cevap);
    QFETCH(int, koli);
    Sunucu s;
    s.cevap(QStringLiteral("EnVer"), cevap);
    auto bagc = s.baglanti();
    // The global KoliAdetiAl is called with a connection and a stock number, and 101 must be the
    // only parameter sent.
    QCOMPARE(::KoliAdetiAl(*bagc, 101), koli);
    QCOMPARE(s.sonParametreler(QStringLiteral("EnVer")), QJsonArray{101});
}

void TestSepetIslemleri::sepeteEkleGonderilenler()
{
    Sunucu s;
    s.cevap(QStringLiteral("SepetEkle2"), sonuc(1));
    auto bagc = s.baglanti();
    TClientDataSet liste;
    wire::Table t;
    for (const auto &[name, type] : {std::pair{"STOK_STOKNO", T::Int32}, {"BARKOD", T::String}, {"ADI", T::String},
                                     {"KDV", T::Double}, {"K", T::Int32}})
        t.addColumn({QString::fromLatin1(name), type, 50, true});
    for (int i = 0; i < 2; ++i) {
        const int r = t.appendRow();
        t.setValue(r, 0, 100 + i);
        t.setValue(r, 1, QStringLiteral("869%1").arg(i));
        t.setValue(r, 2, QStringLiteral("BALATA %1").arg(i));
        t.setValue(r, 3, 18.0);
        t.setValue(r, 4, i);
    }
    liste.LoadFromTable(std::move(t));
    // SepeteEkle takes the item from the current row, so moving to the last row selects stock 101,
    // barcode 8691 and K 1.
    liste.Last();

    const TSonucBilgisi b = oturum();
    QCOMPARE(SepeteEkle(*bagc, b, liste, 12, 99.5, {10, 5, 2.5, 0}), std::optional<int>(1));
    const QJsonArray p = s.sonParametreler(QStringLiteral("SepetEkle2"));
    // Fourteen parameters: the session, sent as a typed object, then thirteen values in a fixed
    // order.
    QCOMPARE(p.size(), 14);
    QCOMPARE(p[0].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("baglantiu.TSonucBilgisi"));
    // Expected order: CARINO, stock number, barcode, name, quantity 12, KDV 18, price 99.5, first
    // discount, session Sirano, the row's K, then the other three discounts.
    const QJsonArray beklenen{42, 101, QStringLiteral("8691"), QStringLiteral("BALATA 1"), 12, 18, 99.5, 10, 951, 1,
                              5, 2.5, 0};
    for (int i = 0; i < beklenen.size(); ++i)
        esit(p[i + 1], beklenen[i]);
    QVERIFY(!bagc->Connected());

    // The server's answer is handed on as it is; a failing call throws.
    s.cevap(QStringLiteral("SepetEkle2"), sonuc(0));
    // The server's number comes back unchanged, 0 included; only a failed call throws.
    QCOMPARE(SepeteEkle(*bagc, b, liste, 1, 1, {0, 0, 0, 0}), std::optional<int>(0));
    s.cevap(QStringLiteral("SepetEkle2"), hata("Miktar geçersiz."));
    QVERIFY_THROWS_EXCEPTION(platform::Exception, SepeteEkle(*bagc, b, liste, 1, 1, {0, 0, 0, 0}));
    // The connection is closed even when the call throws.
    QVERIFY(!bagc->Connected());
}

void TestSepetIslemleri::sepetSatirGuncelleGonderilenler()
{
    Sunucu s;
    s.cevap(QStringLiteral("SepetGuncelle2"), sonuc(1));
    auto bagc = s.baglanti();
    TClientDataSet sepet;
    wire::Table t;
    for (const auto &[name, type] : {std::pair{"SIRANO", T::Int32}, {"BARKOD", T::String}, {"STOKADI", T::String},
                                     {"KDV", T::Double}})
        t.addColumn({QString::fromLatin1(name), type, 50, true});
    const int r = t.appendRow();
    t.setValue(r, 0, 77);
    t.setValue(r, 1, QStringLiteral("8695"));
    t.setValue(r, 2, QStringLiteral("DİSK"));
    t.setValue(r, 3, 20.0);
    sepet.LoadFromTable(std::move(t));

    // An update uses the same fourteen-slot shape as an add, but the stock number slot is 0 and
    // the line's SIRANO, 77, takes the place of K.
    QCOMPARE(SepetSatirGuncelle(*bagc, oturum(), sepet, 77, 6, 45.25, {3, 0, 0, 1}), std::optional<int>(1));
    const QJsonArray p = s.sonParametreler(QStringLiteral("SepetGuncelle2"));
    const QJsonArray beklenen{42, 0, QStringLiteral("8695"), QStringLiteral("DİSK"), 6, 20, 45.25, 3, 951, 77, 0, 0, 1};
    QCOMPARE(p.size(), 14);
    for (int i = 0; i < beklenen.size(); ++i)
        esit(p[i + 1], beklenen[i]);
}

void TestSepetIslemleri::cariBakiyeUyari_data()
{
    QTest::addColumn<Answer>("cevap");
    QTest::addColumn<QString>("yazi");
    // A warning text lands on the label as sent; an empty answer or a server error clears the
    // label.
    QTest::newRow("uyari") << sonuc(QStringLiteral("Vadesi geçmiş 1.250,00 TL borcunuz var.")) << QStringLiteral("Vadesi geçmiş 1.250,00 TL borcunuz var.");
    QTest::newRow("uyari yok") << sonuc(QString()) << QString();
    QTest::newRow("sunucu hatasi") << hata("Cari bulunamadı.") << QString();
}

void TestSepetIslemleri::cariBakiyeUyari()
{
    QFETCH(Answer, cevap);
    QFETCH(QString, yazi);
    Sunucu s;
    s.cevap(QStringLiteral("CariVadeGunGecmismiBul"), cevap);
    auto bagc = s.baglanti();
    // The label starts with other text, so every case shows it being overwritten.
    QLabel etiket(QStringLiteral("önceki"));
    // The check finishes in the background, so the label is polled and the pool is then waited on
    // before the connection state is read.
    CariBakiyeUyariBak(&etiket, *bagc, 42);
    QTRY_COMPARE_WITH_TIMEOUT(etiket.text(), yazi, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(AsyncHavuzu()->waitForDone(0), 10000);
    // No message of its own, whatever the answer.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(s.sonParametreler(QStringLiteral("CariVadeGunGecmismiBul")), QJsonArray{42});
    QVERIFY(!bagc->Connected());
}

KORVEL_TEST_MAIN(TestSepetIslemleri)
#include "tst_sepetislemleri.moc"
