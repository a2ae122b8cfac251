// The typed proxy: every server method with its name, parameters and result kind, and
// the ownership rules of arguments and results.
#include <QBuffer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <codec.h>
#include <dbxcommand.h>
#include <exception.h>
#include <functional>
#include <methods.h>
#include <netfixture.h>
#include <proxim.h>
#include <sqlconnection.h>
#include <table.h>
#include <testmain.h>
#include <type_traits>

using platform::TSQLConnection;
using ProxyCall = std::function<void(TServerMethods1Client &)>;

namespace {

// Every proxy method called with recognisable arguments: Integer 1, Double 1.5, string "x",
// a fresh session record. Checks the canned answer came back through the right kind.
const QHash<QString, ProxyCall> &proxyCalls()
{
    // Built once, on the first call, as a function-local static. The keys must match the catalogue
    // names, because everyServerMethodIsAddressedWithItsSignature compares the two sets. The
    // expected values follow cannedAnswer: 7 for Integer, true for Boolean, "metin" for String, a
    // one-row table for DataPacket or Reader, the bytes 1, 2, 3 for Stream, and 3 for every out
    // value.
    static const QHash<QString, ProxyCall> calls = {
        {"BuyukGetir", [](TServerMethods1Client &p) { QVERIFY(p.BuyukGetir(QStringLiteral("x")) != nullptr); }},
        {"StokAraGetirQuelpa",
         [](TServerMethods1Client &p) {
             // The fresh session record is handed over as a unique_ptr, so the proxy takes
             // ownership of it. The canned table has exactly one row, so rowCount() must be 1 for
             // the result to count as read.
             QCOMPARE(p.StokAraGetirQuelpa(QStringLiteral("x"), std::make_unique<TSonucBilgisi>()).rowCount(), 1);
         }},
        {"EnVer", [](TServerMethods1Client &p) { QCOMPARE(p.EnVer(1), 7); }},
        {"SepetEkle2",
         [](TServerMethods1Client &p) {
             // The fourteen arguments use only 1, 1.5 and "x". The canned server's checkRequest
             // accepts each kind only with its own value, so passing a Double where the catalogue
             // expects an Integer turns into a 400 answer and a failure.
             QCOMPARE(p.SepetEkle2(std::make_unique<TSonucBilgisi>(), 1, 1, QStringLiteral("x"), QStringLiteral("x"),
                                   1.5, 1.5, 1.5, 1.5, 1, 1, 1.5, 1.5, 1.5),
                      7);
         }},
        {"SepetGuncelle2",
         [](TServerMethods1Client &p) {
             // Same argument list as SepetEkle2. A proxy that sent the parameters in another order
             // would swap a 1 and a 1.5 and be refused by checkRequest.
             QCOMPARE(p.SepetGuncelle2(std::make_unique<TSonucBilgisi>(), 1, 1, QStringLiteral("x"),
                                       QStringLiteral("x"), 1.5, 1.5, 1.5, 1.5, 1, 1, 1.5, 1.5, 1.5),
                      7);
         }},
        {"SepetVer2", [](TServerMethods1Client &p) { QCOMPARE(p.SepetVer2(1).rowCount(), 1); }},
        {"SepetSatirSil",
         [](TServerMethods1Client &p) {
             // The Integer result 7 is the last value of the canned answer, read after any out
             // values.
             QCOMPARE(p.SepetSatirSil(std::make_unique<TSonucBilgisi>(), 1, QStringLiteral("x")), 7);
         }},
        {"SepetHepsiniSil",
         [](TServerMethods1Client &p) { QCOMPARE(p.SepetHepsiniSil(std::make_unique<TSonucBilgisi>()), 7); }},
        {"SepetSecimGuncelle", [](TServerMethods1Client &p) { p.SepetSecimGuncelle(1, 1); }},
        {"TeslimVer", [](TServerMethods1Client &p) { QCOMPARE(p.TeslimVer().rowCount(), 1); }},
        {"KargoVer", [](TServerMethods1Client &p) { QCOMPARE(p.KargoVer().rowCount(), 1); }},
        {"KargolarVer", [](TServerMethods1Client &p) { QCOMPARE(p.KargolarVer(1).rowCount(), 1); }},
        {"SiparisKaydet",
         [](TServerMethods1Client &p) {
             // Boolean result: cannedAnswer appends true, so a proxy reading the wrong kind cannot
             // match.
             QCOMPARE(p.SiparisKaydet(std::make_unique<TSonucBilgisi>(), 1, 1, 1, QStringLiteral("x"), 1, 1), true);
         }},
        {"CariEkstreVer", [](TServerMethods1Client &p) { QCOMPARE(p.CariEkstreVer(1).rowCount(), 1); }},
        {"OncekiSiparisler", [](TServerMethods1Client &p) { QCOMPARE(p.OncekiSiparisler(1).rowCount(), 1); }},
        {"SiparisAyrintisi2", [](TServerMethods1Client &p) { QCOMPARE(p.SiparisAyrintisi2(1, 1).rowCount(), 1); }},
        {"SiparisAytintisiDip", [](TServerMethods1Client &p) { QVERIFY(p.SiparisAytintisiDip(1, 1) != nullptr); }},
        {"TumSiparislerVer", [](TServerMethods1Client &p) { QCOMPARE(p.TumSiparislerVer(1, 1).rowCount(), 1); }},
        {"FaturaGetir", [](TServerMethods1Client &p) { QCOMPARE(p.FaturaGetir(1, 1).rowCount(), 1); }},
        {"FaturaAltGetir", [](TServerMethods1Client &p) { QCOMPARE(p.FaturaAltGetir(1).rowCount(), 1); }},
        {"Tahsilat", [](TServerMethods1Client &p) { QCOMPARE(p.Tahsilat(1).rowCount(), 1); }},
        {"SanalposSiranoVer", [](TServerMethods1Client &p) { QCOMPARE(p.SanalposSiranoVer(1), 7); }},
        {"SAnalPosPdfVer",
         [](TServerMethods1Client &p) {
             // Starts at -1 so the later comparison with 3 proves the proxy wrote the out value,
             // rather than the variable just keeping its initial value.
             qint64 boy = -1;
             // The Stream result arrives as the JSON array {1, 2, 3}, and the proxy must hand it
             // back as a buffer holding exactly those three bytes.
             QCOMPARE(p.SAnalPosPdfVer(1, boy)->data(), QByteArray("\x01\x02\x03", 3));
             // cannedAnswer puts 3 in front of the result for each out parameter, and this is that
             // value.
             QCOMPARE(boy, 3);
         }},
        {"BakiyelerVer2", [](TServerMethods1Client &p) { QCOMPARE(p.BakiyelerVer2(1).rowCount(), 1); }},
        {"BakiyeDuzenle",
         [](TServerMethods1Client &p) {
             // The Double parameters get 1.5 and the String gets "x". Any kind confusion among the
             // seven arguments produces a 400 answer.
             QCOMPARE(p.BakiyeDuzenle(std::make_unique<TSonucBilgisi>(), 1, 1, 1, 1.5, 1.5, QStringLiteral("x")), 7);
         }},
        {"BakiyeDegistir",
         [](TServerMethods1Client &p) {
             QCOMPARE(p.BakiyeDegistir(std::make_unique<TSonucBilgisi>(), 1, 1, 1, 1.5, 1.5, QStringLiteral("x")), 7);
         }},
        {"BakiyeFiyatDegistir",
         [](TServerMethods1Client &p) {
             // Nine arguments: two more Doubles than BakiyeDegistir before and after the string,
             // matching the catalogue entry's order.
             QCOMPARE(p.BakiyeFiyatDegistir(std::make_unique<TSonucBilgisi>(), 1, 1, 1, 1.5, 1.5, QStringLiteral("x"),
                                            1.5, 1.5),
                      7);
         }},
        {"StokHareketVer", [](TServerMethods1Client &p) { QCOMPARE(p.StokHareketVer(1, 1).rowCount(), 1); }},
        {"RaporAlinanSiparisler",
         [](TServerMethods1Client &p) {
             // The two Double arguments are 1.5 here, because checkRequest accepts nothing else
             // for Double, even for parameters the server reads as dates.
             QCOMPARE(p.RaporAlinanSiparisler(std::make_unique<TSonucBilgisi>(), 1.5, 1.5).rowCount(), 1);
         }},
        {"RaporEnCokSatilanStoklar",
         [](TServerMethods1Client &p) {
             QCOMPARE(p.RaporEnCokSatilanStoklar(std::make_unique<TSonucBilgisi>(), 1.5, 1.5).rowCount(), 1);
         }},
        {"CariDurumVer", [](TServerMethods1Client &p) { QCOMPARE(p.CariDurumVer(1), QStringLiteral("metin")); }},
        {"CariVadeGunGecmismiBul",
         [](TServerMethods1Client &p) { QCOMPARE(p.CariVadeGunGecmismiBul(1), QStringLiteral("metin")); }},
        {"CariAra",
         [](TServerMethods1Client &p) {
             // The session record is consumed by the call, like every
             // std::make_unique<TSonucBilgisi>() in this table.
             QCOMPARE(p.CariAra(std::make_unique<TSonucBilgisi>(), QStringLiteral("x")).rowCount(), 1);
         }},
        {"SepetSayisi",
         [](TServerMethods1Client &p) { QCOMPARE(p.SepetSayisi(std::make_unique<TSonucBilgisi>()), 7); }},
        {"TusSonuclariVer",
         [](TServerMethods1Client &p) { QVERIFY(p.TusSonuclariVer(std::make_unique<TSonucBilgisi>()) != nullptr); }},
        {"CariSepetVer",
         [](TServerMethods1Client &p) {
             // Record first, then the Integer, in the order the catalogue lists them.
             QCOMPARE(p.CariSepetVer(std::make_unique<TSonucBilgisi>(), 1).rowCount(), 1);
         }},
        {"RaporGetir",
         [](TServerMethods1Client &p) {
             // Same sentinel pattern as SAnalPosPdfVer. Eight arguments precede the out size, and
             // the result is the stream.
             qint64 size = -1;
             QCOMPARE(p.RaporGetir(1, 1, 1, 1, QStringLiteral("x"), 1.5, 1.5, size)->data(),
                      QByteArray("\x01\x02\x03", 3));
             QCOMPARE(size, 3);
         }},
        {"YenilerVer2", [](TServerMethods1Client &p) { QCOMPARE(p.YenilerVer2(1).rowCount(), 1); }},
        {"KampanyaliVer2", [](TServerMethods1Client &p) { QCOMPARE(p.KampanyaliVer2(1, 1).rowCount(), 1); }},
        {"BalonGetir",
         [](TServerMethods1Client &p) { QCOMPARE(p.BalonGetir(std::make_unique<TSonucBilgisi>()).rowCount(), 1); }},
        {"AcilisEkranlarVer2", [](TServerMethods1Client &p) { QVERIFY(p.AcilisEkranlarVer2() != nullptr); }},
        {"AcilisReklamAdet", [](TServerMethods1Client &p) { QCOMPARE(p.AcilisReklamAdet(), 7); }},
        {"AcilisREklamVer", [](TServerMethods1Client &p) { QVERIFY(p.AcilisREklamVer(1) != nullptr); }},
        {"KayanYaziGetir", [](TServerMethods1Client &p) { QCOMPARE(p.KayanYaziGetir(), QStringLiteral("metin")); }},
        {"BannerResimVer",
         [](TServerMethods1Client &p) {
             // Each of the three banner methods takes only the out size. The sentinel -1 shows
             // whether the proxy filled it in from the answer.
             qint64 size = -1;
             QCOMPARE(p.BannerResimVer(size)->data(), QByteArray("\x01\x02\x03", 3));
             QCOMPARE(size, 3);
         }},
        {"BannerResimVer2",
         [](TServerMethods1Client &p) {
             qint64 size = -1;
             QCOMPARE(p.BannerResimVer2(size)->data(), QByteArray("\x01\x02\x03", 3));
             QCOMPARE(size, 3);
         }},
        {"BannerResimVer3",
         [](TServerMethods1Client &p) {
             qint64 size = -1;
             QCOMPARE(p.BannerResimVer3(size)->data(), QByteArray("\x01\x02\x03", 3));
             QCOMPARE(size, 3);
         }},
        {"MobilCariBilgisiGetir",
         [](TServerMethods1Client &p) { QVERIFY(p.MobilCariBilgisiGetir(1, QStringLiteral("x")) != nullptr); }},
        {"MailGonserCariNormal",
         [](TServerMethods1Client &p) {
             // Seventeen strings, all "x". The count must equal the catalogue's in-list size, or
             // checkRequest reports the parameter count.
             QCOMPARE(p.MailGonserCariNormal(QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                                             QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                                             QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                                             QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                                             QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                                             QStringLiteral("x"), QStringLiteral("x")),
                      7);
         }},
        {"MailGonserCari",
         [](TServerMethods1Client &p) {
             // Sixteen strings, one fewer than MailGonserCariNormal.
             QCOMPARE(
                 p.MailGonserCari(QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                                  QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                                  QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                                  QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")),
                 7);
         }},
    };
    // The reference stays valid for the whole run, because the static lives until program exit.
    return calls;
}

// Filled by everyMethodIsAnsweredByTheRealServer before the sweep starts. The session comes from
// BuyukGetir for the known computer, and stokno from the first stock row. Until then stokno is 0.
struct SweepContext {
    TSonucBilgisi session;
    qint32 stokno = 0;
};
using SweepCall = std::function<void(TServerMethods1Client &, const SweepContext &)>;

// Proxy methods take the record by unique_ptr and consume it. Copying through Kopyala gives each
// call its own heap record and leaves the shared SweepContext session untouched for the next call.
std::unique_ptr<TSonucBilgisi> copyOf(const TSonucBilgisi &session)
{
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(session);
    return copy;
}

// Every proxy method with arguments that make sense for the demo customer.
const QHash<QString, SweepCall> &sweepCalls()
{
    // Unlike proxyCalls, these entries check nothing themselves. The real server's answer is
    // judged only by statusOf in the sweep, which accepts success, 500 or 403. The arguments come
    // from the demo customer's session (CARINO, Sirano, MusteriTipi) and the stock number found
    // before the sweep.
    static const QHash<QString, SweepCall> calls = {
        {"BuyukGetir", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             // The known computer is the identity the test server recognises, so the call returns
             // a populated session.
             p.BuyukGetir(nettest::B2BServer::knownComputer());
         }},
        {"StokAraGetirQuelpa", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.StokAraGetirQuelpa(QStringLiteral("x"), copyOf(s.session));
         }},
        {"EnVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.EnVer(s.stokno);
         }},
        {"SepetEkle2", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             // The customer number and Sirano come from the live session so that the server can
             // locate the customer's cart. The remaining numbers are plain 1 and 1.0.
             p.SepetEkle2(copyOf(s.session), s.session.CARINO(), s.stokno, QStringLiteral("x"), QStringLiteral("x"), 1.0, 1.0, 1.0, 1.0, s.session.Sirano(), 1, 1.0, 1.0, 1.0);
         }},
        {"SepetGuncelle2", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.SepetGuncelle2(copyOf(s.session), s.session.CARINO(), s.stokno, QStringLiteral("x"), QStringLiteral("x"), 1.0, 1.0, 1.0, 1.0, s.session.Sirano(), 1, 1.0, 1.0, 1.0);
         }},
        {"SepetVer2", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.SepetVer2(s.session.CARINO());
         }},
        {"SepetSatirSil", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.SepetSatirSil(copyOf(s.session), 1, QStringLiteral("x"));
         }},
        {"SepetHepsiniSil", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.SepetHepsiniSil(copyOf(s.session));
         }},
        {"SepetSecimGuncelle", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.SepetSecimGuncelle(1, 1);
         }},
        {"TeslimVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.TeslimVer();
         }},
        {"KargoVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.KargoVer();
         }},
        {"KargolarVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.KargolarVer(1);
         }},
        {"SiparisKaydet", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.SiparisKaydet(copyOf(s.session), s.session.CARINO(), 1, 1, QStringLiteral("x"), s.session.Sirano(), 1);
         }},
        {"CariEkstreVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.CariEkstreVer(s.session.CARINO());
         }},
        {"OncekiSiparisler", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.OncekiSiparisler(s.session.CARINO());
         }},
        {"SiparisAyrintisi2", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.SiparisAyrintisi2(s.session.CARINO(), 1);
         }},
        {"SiparisAytintisiDip", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.SiparisAytintisiDip(s.session.CARINO(), 1);
         }},
        {"TumSiparislerVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.TumSiparislerVer(s.session.CARINO(), s.stokno);
         }},
        {"FaturaGetir", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.FaturaGetir(s.session.CARINO(), 1);
         }},
        {"FaturaAltGetir", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.FaturaAltGetir(1);
         }},
        {"Tahsilat", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.Tahsilat(1);
         }},
        {"SanalposSiranoVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.SanalposSiranoVer(1);
         }},
        {"SAnalPosPdfVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             // The out size is written by the call but not checked here. The sweep cares only
             // about the status.
             qint64 boy = 0;
             p.SAnalPosPdfVer(1, boy);
         }},
        {"BakiyelerVer2", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.BakiyelerVer2(s.session.CARINO());
         }},
        {"BakiyeDuzenle", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.BakiyeDuzenle(copyOf(s.session), s.stokno, 1, 1, 1.0, 1.0, QStringLiteral("x"));
         }},
        {"BakiyeDegistir", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.BakiyeDegistir(copyOf(s.session), s.stokno, 1, 1, 1.0, 1.0, QStringLiteral("x"));
         }},
        {"BakiyeFiyatDegistir", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.BakiyeFiyatDegistir(copyOf(s.session), s.stokno, 1, 1, 1.0, 1.0, QStringLiteral("x"), 1.0, 1.0);
         }},
        {"StokHareketVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.StokHareketVer(s.session.CARINO(), s.stokno);
         }},
        {"RaporAlinanSiparisler", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             // Both Doubles are passed unchanged, and the same pair is used by
             // RaporEnCokSatilanStoklar and RaporGetir.
             p.RaporAlinanSiparisler(copyOf(s.session), 45000.0, 46500.0);
         }},
        {"RaporEnCokSatilanStoklar", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.RaporEnCokSatilanStoklar(copyOf(s.session), 45000.0, 46500.0);
         }},
        {"CariDurumVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.CariDurumVer(s.session.CARINO());
         }},
        {"CariVadeGunGecmismiBul", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.CariVadeGunGecmismiBul(s.session.CARINO());
         }},
        {"CariAra", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.CariAra(copyOf(s.session), QStringLiteral("x"));
         }},
        {"SepetSayisi", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.SepetSayisi(copyOf(s.session));
         }},
        {"TusSonuclariVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.TusSonuclariVer(copyOf(s.session));
         }},
        {"CariSepetVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.CariSepetVer(copyOf(s.session), 1);
         }},
        {"RaporGetir", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             qint64 size = 0;
             // The Integer arguments are 1 except the fourth, which takes the customer number. The
             // out size is ignored afterwards.
             p.RaporGetir(1, 1, 1, s.session.CARINO(), QStringLiteral("x"), 45000.0, 46500.0, size);
         }},
        {"YenilerVer2", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.YenilerVer2(s.session.CARINO());
         }},
        {"KampanyaliVer2", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             // MusteriTipi is taken from the session rather than a constant, so the server
             // receives the type stored for this customer.
             p.KampanyaliVer2(s.session.CARINO(), s.session.MusteriTipi());
         }},
        {"BalonGetir", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.BalonGetir(copyOf(s.session));
         }},
        {"AcilisEkranlarVer2", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.AcilisEkranlarVer2();
         }},
        {"AcilisReklamAdet", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.AcilisReklamAdet();
         }},
        {"AcilisREklamVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.AcilisREklamVer(1);
         }},
        {"KayanYaziGetir", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.KayanYaziGetir();
         }},
        {"BannerResimVer", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             qint64 size = 0;
             p.BannerResimVer(size);
         }},
        {"BannerResimVer2", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             qint64 size = 0;
             p.BannerResimVer2(size);
         }},
        {"BannerResimVer3", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             qint64 size = 0;
             p.BannerResimVer3(size);
         }},
        {"MobilCariBilgisiGetir", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             // The known computer string goes into the String parameter, and 1 into the Integer.
             p.MobilCariBilgisiGetir(1, nettest::B2BServer::knownComputer());
         }},
        {"MailGonserCariNormal", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.MailGonserCariNormal(nettest::B2BServer::knownComputer(), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"));
         }},
        {"MailGonserCari", [](TServerMethods1Client &p, [[maybe_unused]] const SweepContext &s) {
             p.MailGonserCari(nettest::B2BServer::knownComputer(), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"));
         }},
    };
    // Returned by reference to the static, like proxyCalls.
    return calls;
}

// Checks one request against the method catalogue; returns what is wrong, or nothing.
QString checkRequest(const wire::MethodInfo &method, const QByteArray &body)
{
    // If the body is not valid JSON, fromJson yields a null document, object() is empty and params
    // is an empty array. A malformed request is then reported as "0 parameters" unless the method
    // takes none.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonArray params = doc.object().value(QLatin1String("_parameters")).toArray();
    // The count is checked before the loop, so method.in.at(i) below is always in range.
    if (params.size() != method.in.size())
        return QStringLiteral("%1: %2 parameters instead of %3")
            .arg(method.name)
            .arg(params.size())
            .arg(method.in.size());
    // Parameters are compared positionally: parameter i of the request against entry i of the
    // catalogue's in list.
    for (int i = 0; i < params.size(); ++i) {
        const QJsonValue v = params.at(i);
        const wire::ValueKind kind = method.in.at(i).kind;
        bool ok = false;
        switch (kind) {
        case wire::ValueKind::Integer:
            // JSON numbers are doubles. An Integer must therefore be a number that is exactly 1.0,
            // so a 1.5 sent in its place is rejected.
            ok = v.isDouble() && v.toDouble() == 1.0;
            break;
        case wire::ValueKind::Double:
            ok = v.isDouble() && v.toDouble() == 1.5;
            break;
        case wire::ValueKind::String:
            ok = v.isString() && v.toString() == QLatin1String("x");
            break;
        default:
            // Every remaining kind must be a record kind sent as an object whose "type" equals the
            // kind's name. Any other kind not named above leaves ok false and is reported.
            ok = wire::isRecordKind(kind) &&
                 v.toObject().value(QLatin1String("type")).toString() == wire::valueKindName(kind);
            break;
        }
        // The index in this message is zero-based, unlike the proxy's own refusal messages, which
        // count from 1.
        if (!ok)
            return QStringLiteral("%1: parameter %2 (%3) is not a %4")
                .arg(method.name, QString::number(i), method.in.at(i).name, wire::valueKindName(kind));
    }
    // A null string means the request matched. Callers test isEmpty, so an empty message would
    // also count as a match.
    return QString();
}

// A well-formed answer with the method's out values and result.
QByteArray cannedAnswer(const wire::MethodInfo &method)
{
    // The answer lists the out values first and the result last, the order the proxy reads them
    // back. SAnalPosPdfVer, for example, gets [3, [1,2,3]].
    QJsonArray values;
    for (const wire::MethodParam &out : method.out) {
        // Only the number of out parameters matters, and every out value is the same 3.
        Q_UNUSED(out);
        values.append(3);
    }
    // For None nothing is appended, so a method without out values gets {"result":[]}.
    switch (method.result) {
    case wire::ValueKind::None:
        break;
    case wire::ValueKind::Integer:
        values.append(7);
        break;
    case wire::ValueKind::Boolean:
        values.append(true);
        break;
    case wire::ValueKind::String:
        values.append(QStringLiteral("metin"));
        break;
    case wire::ValueKind::Stream:
        // A stream travels as a JSON array of byte values, which the proxy turns into a buffer of
        // three bytes.
        values.append(QJsonArray{1, 2, 3});
        break;
    case wire::ValueKind::DataPacket:
    case wire::ValueKind::Reader: {
        // DataPacket and Reader share one table: a single SIRANO column holding one row with the
        // value 5. That is why every table entry in proxyCalls expects rowCount() of 1.
        wire::Table table;
        table.addColumn({QStringLiteral("SIRANO"), wire::ColumnType::Int32, 4, false});
        table.setInt(table.appendRow(), 0, 5);
        values.append(wire::tableToJson(table));
        break;
    }
    default: {
        // Any other result kind is taken as a record. It is created from its kind name and
        // serialised, and the proxy must decode it into a non-null pointer.
        const std::unique_ptr<wire::Record> record = wire::createRecord(wire::valueKindName(method.result));
        values.append(wire::recordToJson(record.get()));
        break;
    }
    }
    // Compact JSON object of the form {"result":[...]}. Request errors use an "error" key instead.
    return QJsonDocument(QJsonObject{{QStringLiteral("result"), values}}).toJson(QJsonDocument::Compact);
}

// A session record that reports its destruction.
class WatchedRecord : public TSonucBilgisi {
public:
    // Clears the caller's flag on construction, so a flag left true from elsewhere cannot make a
    // test pass. The destructor sets it, so after the call the flag shows whether the record was
    // destroyed.
    explicit WatchedRecord(bool *destroyed) : m_destroyed(destroyed) { *m_destroyed = false; }
    ~WatchedRecord() override { *m_destroyed = true; }

private:
    // Points to a flag owned by the test. The flag must outlive the record, because the destructor
    // writes through this pointer.
    bool *m_destroyed;
};

// The proxy with its generic call opened up, to hand it what no typed method would.
class OpenProxy : public TServerMethods1Client {
public:
    using TServerMethods1Client::Argument;
    using TServerMethods1Client::call;
    using TServerMethods1Client::TServerMethods1Client;
};

// As in the command tests: -1 success, 0 failure on the client's side, else the HTTP status.
int statusOf(const std::function<void()> &step, QString *message)
{
    // RemoteError is caught first so that its HTTP status is reported. Any other
    // platform::Exception counts as a client-side failure and yields 0. Exceptions of other types
    // pass through to the test framework.
    try {
        step();
    } catch (const platform::RemoteError &e) {
        *message = e.Message();
        return e.Status();
    } catch (const platform::Exception &e) {
        *message = e.Message();
        return 0;
    }
    // Reached only when the step threw nothing.
    return -1;
}

// Returns a null string when the step succeeds. A thrown exception with a null message becomes an
// empty but non-null string, so callers can rely on isNull() alone to tell failure from success.
QString failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const platform::Exception &e) {
        return e.Message().isNull() ? QStringLiteral("") : e.Message();
    }
    return QString();
}

} // namespace

// Tests that need the shared fault-injecting server skip themselves when it could not be started.
// The canned-server tests run regardless.
class TestProxim : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A build without the server binary leaves the path empty, and m_serverUp stays false. The two
    // fault options make TusSonuclariVer fail with the message expected in
    // recordArgumentIsConsumedEvenWhenTheCallFails, and cut short the BannerResimVer2 stream
    // checked in streamComesWithItsLengthOrIsRefused.
    void initTestCase()
    {
        if (QString::fromUtf8(KORVEL_SERVER_BIN).isEmpty())
            return;
        QVERIFY2(m_server.start(QString::fromUtf8(KORVEL_SERVER_BIN),
                                {QStringLiteral("--fault"), QStringLiteral("fail=TusSonuclariVer:Deneme arızası"),
                                 QStringLiteral("--fault"), QStringLiteral("truncate=BannerResimVer2")}),
                 qPrintable(m_server.errorString()));
        // Set only after start() succeeded. The QVERIFY2 above returns early on failure.
        m_serverUp = true;
    }

    void constructionWithoutConnectionIsRefused()
    {
        // Constructing a proxy with no connection must throw a platform::Exception, which
        // failureOf turns into a non-null string.
        QVERIFY(!failureOf([] { TServerMethods1Client proxy(nullptr); }).isNull());
    }

    void everyServerMethodIsAddressedWithItsSignature()
    {
        // The canned server's handler fills problems and seen, and the test reads them afterwards.
        // The mutex guards every access to both.
        QMutex lock;
        QStringList problems;
        QSet<QString> seen;
        // For each request: an unknown method name gets 404, a parameter that fails checkRequest
        // gets 400, and everything else gets the canned answer. Every request name is recorded in
        // seen.
        nettest::CannedServer server([&](const QString &name, const QByteArray &body) {
            nettest::CannedServer::Answer answer;
            const wire::MethodInfo *method = wire::findMethod(name);
            QMutexLocker locker(&lock);
            seen.insert(name);
            if (!method) {
                problems.append(QStringLiteral("unknown method %1").arg(name));
                answer.status = 404;
                answer.body = R"({"error":"unknown"})";
                return answer;
            }
            const QString problem = checkRequest(*method, body);
            if (!problem.isEmpty()) {
                problems.append(problem);
                answer.status = 400;
                answer.body = QJsonDocument(QJsonObject{{QStringLiteral("error"), problem}}).toJson();
                return answer;
            }
            answer.body = cannedAnswer(*method);
            return answer;
        });
        // The connection must be open before the proxy is built on its raw pointer and used.
        auto connection = nettest::loopbackConnection(server.port());
        connection->Open();
        TServerMethods1Client proxy(connection.get());

        QSet<QString> catalogue;
        for (const wire::MethodInfo &m : wire::serverMethods())
            catalogue.insert(m.name);
        // The key set is compared with the catalogue before any call. This means value(m.name)
        // below never returns an empty std::function, which would throw std::bad_function_call.
        const QList<QString> proxied = proxyCalls().keys();
        QCOMPARE(QSet<QString>(proxied.begin(), proxied.end()), catalogue);

        for (const wire::MethodInfo &m : wire::serverMethods()) {
            // Each entry both calls the method and checks the decoded result. A failure names the
            // method, so one message locates the mismatch.
            const QString failure = failureOf([&] { proxyCalls().value(m.name)(proxy); });
            QVERIFY2(failure.isNull(), qPrintable(m.name + QLatin1String(": ") + failure));
        }
        // Requests the server refused are listed here even when the proxy call itself did not
        // report a failure.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // Proves that every method really reached the server, not just that the proxy returned
        // something.
        QCOMPARE(seen, catalogue);
    }

    // Each row names the method, the argument codes, the result type the call asks for, and the
    // refusal message expected from the proxy.
    void genericCallRefusesAMismatchBeforeSending_data()
    {
        // args: i Integer 1, d Double 1.5, s string "x", r a session record, w a record of
        // another type, n an empty pointer of that other type. result: what is read.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        // Prefixes every expected message with the method name and the fixed "not sent" phrase, so
        // each row gives only the reason.
        auto row = [](const char *name, const char *method, const char *args, const char *result, const char *why) {
            QTest::newRow(name)
                << method << args << result
                << QStringLiteral("%1 çağrısı gönderilmedi: %2").arg(QString::fromUtf8(method), QString::fromUtf8(why));
        };
        // Both counts appear in the message: the number the method takes and the number given.
        row("too few", "EnVer", "", "i", "1 parametre alır, 0 verildi.");
        row("too many", "EnVer", "ii", "i", "1 parametre alır, 2 verildi.");
        row("one for none", "KayanYaziGetir", "i", "s", "0 parametre alır, 1 verildi.");
        row("string for Integer", "EnVer", "s", "i", "1. parametre (stokno) tam sayı olmalı, metin verildi.");
        row("Double for Integer", "EnVer", "d", "i", "1. parametre (stokno) tam sayı olmalı, ondalıklı sayı verildi.");
        // With the codes "rid" the record and Integer come before the Double. The Integer lands on
        // the second parameter, which expects a Double. Positions in the message count from 1.
        row("Integer for a date", "RaporAlinanSiparisler", "rid", "t",
            "2. parametre (tarih1) ondalıklı sayı olmalı, tam sayı verildi.");
        row("record for string", "BuyukGetir", "r", "r",
            "1. parametre (idsi) metin olmalı, baglantiu.TSonucBilgisi kaydı verildi.");
        row("record of another type", "SepetSayisi", "w", "i",
            "1. parametre (bil) baglantiu.TSonucBilgisi kaydı olmalı, baglantiu.TTusSonuclari kaydı verildi.");
        // An empty unique_ptr still carries its static type, so the refusal names TTusSonuclari
        // even though no record exists.
        row("empty pointer of another type", "SepetSayisi", "n", "i",
            "1. parametre (bil) baglantiu.TSonucBilgisi kaydı olmalı, baglantiu.TTusSonuclari kaydı verildi.");
        // The result kind is checked against the requested C++ type before sending: a table cannot
        // be read as qint32.
        row("table read as Integer", "TeslimVer", "", "i", "metodun sonucu tablo, okunmak istenen tam sayı.");
        row("nothing read as Integer", "SepetSecimGuncelle", "ii", "i",
            "metodun sonucu yok, okunmak istenen tam sayı.");
        row("stream read as nothing", "BannerResimVer", "", "v", "metodun sonucu akış, okunmak istenen yok.");
        // SepetEkle is not in the catalogue (SepetEkle2 is), so the refusal comes from the name
        // lookup.
        row("unknown method", "SepetEkle", "", "i", "sunucunun böyle bir metodu yok.");
    }

    void genericCallRefusesAMismatchBeforeSending()
    {
        QFETCH(QString, method);
        QFETCH(QString, args);
        QFETCH(QString, result);
        QFETCH(QString, message);
        QMutex lock;
        QStringList requests;
        // Records every request name. The test expects none for the refused call, and exactly one
        // for the follow-up call.
        nettest::CannedServer server([&](const QString &name, const QByteArray &body) {
            QMutexLocker locker(&lock);
            requests.append(name);
            nettest::CannedServer::Answer answer;
            const wire::MethodInfo *known = wire::findMethod(name);
            if (!known || !checkRequest(*known, body).isEmpty()) {
                answer.status = 400;
                answer.body = R"({"error":"mismatch"})";
                return answer;
            }
            answer.body = cannedAnswer(*known);
            return answer;
        });
        // Returns a copy taken under the lock, so later comparisons do not race with the handler.
        auto received = [&] {
            QMutexLocker locker(&lock);
            return requests;
        };
        auto connection = nettest::loopbackConnection(server.port());
        connection->Open();
        OpenProxy proxy(connection.get());

        // Argument values are built from the row's codes. Record arguments are moved into the
        // vector, so the vector owns them during the call.
        std::vector<OpenProxy::Argument> arguments;
        for (QChar kind : args) {
            switch (kind.toLatin1()) {
            case 'i':
                arguments.emplace_back(qint32(1));
                break;
            case 'd':
                arguments.emplace_back(1.5);
                break;
            case 's':
                arguments.emplace_back(QStringLiteral("x"));
                break;
            case 'r':
                arguments.emplace_back(std::make_unique<TSonucBilgisi>());
                break;
            case 'w':
                arguments.emplace_back(std::make_unique<TTusSonuclari>());
                break;
            case 'n':
                arguments.emplace_back(std::unique_ptr<TTusSonuclari>());
                break;
            default:
                // QFAIL returns from the test function, so an unknown code stops the row at once.
                QFAIL("unknown argument code");
            }
        }
        QString failure;
        // The result code picks the call<T> instantiation. "v" and any other code fall through to
        // call<void>.
        const int status = statusOf(
            [&] {
                if (result == QLatin1String("i"))
                    proxy.call<qint32>(method, arguments);
                else if (result == QLatin1String("s"))
                    proxy.call<QString>(method, arguments);
                else if (result == QLatin1String("t"))
                    proxy.call<wire::Table>(method, arguments);
                else if (result == QLatin1String("r"))
                    proxy.call<std::unique_ptr<TSonucBilgisi>>(method, arguments);
                else
                    proxy.call<void>(method, arguments);
            },
            &failure);
        // 0 means the refusal was raised on the client side as a plain platform::Exception, not as
        // a RemoteError carrying an HTTP status.
        QCOMPARE(status, 0);
        QCOMPARE(failure, message);
        // An empty list proves the refusal happened before anything went over the connection.
        QCOMPARE(received(), QStringList());

        // The refusal left the method's command as it was: a right call goes out alone.
        const QString next = wire::findMethod(method) ? method : QStringLiteral("AcilisReklamAdet");
        // For a catalogue method the same method is called correctly. For the unknown method name,
        // AcilisReklamAdet stands in as a simple call with no arguments.
        const QString nextFailure = failureOf([&] { proxyCalls().value(next)(proxy); });
        QVERIFY2(nextFailure.isNull(), qPrintable(nextFailure));
        // Exactly one request, with the new name: the refused call neither went out late nor left
        // extra parameters in the method's command.
        QCOMPARE(received(), QStringList{next});
    }

    void everyMethodIsAnsweredByTheRealServer()
    {
        // Each answer decodes as the proxy reads it, or the method itself (500) or the
        // access rules (403: the sweep's customer asks for a staff report and another
        // user's card) refused; never an unknown method, a parameter mismatch or an
        // undecodable answer.
        if (QString::fromUtf8(KORVEL_SERVER_BIN).isEmpty())
            QSKIP("the substitute server is not part of this build");
        // A fresh server started without fault options, so TusSonuclariVer and BannerResimVer2
        // answer normally during the sweep.
        nettest::B2BServer server;
        QVERIFY2(server.start(QString::fromUtf8(KORVEL_SERVER_BIN)), qPrintable(server.errorString()));
        auto connection = server.connection();
        connection->Open();
        TServerMethods1Client proxy(connection.get());

        SweepContext context;
        // The session is copied out of the returned record, so the context owns its own data after
        // the temporary unique_ptr is destroyed.
        context.session.Kopyala(*proxy.BuyukGetir(nettest::B2BServer::knownComputer()));
        const wire::Table stock = proxy.StokAraGetirQuelpa(QString(), copyOf(context.session));
        QVERIFY(stock.rowCount() > 0);
        // An empty filter returns the stock list. The first row's STOK_STOKNO becomes the stock
        // number used by every call that takes one.
        context.stokno = qint32(stock.intValue(0, stock.indexOf(QStringLiteral("STOK_STOKNO"))));

        QSet<QString> catalogue;
        for (const wire::MethodInfo &m : wire::serverMethods()) {
            catalogue.insert(m.name);
            QString message;
            const int status = statusOf([&] { sweepCalls().value(m.name)(proxy, context); }, &message);
            // The failing method's name, the status and the server message go into the failure
            // text. A status of 0 (client-side failure), 400 or 404 fails the test here.
            QVERIFY2(status == -1 || status == 500 || status == 403,
                     qPrintable(QStringLiteral("%1: %2 %3").arg(m.name).arg(status).arg(message)));
            // A failed call can leave the connection closed, so it is reopened before the next
            // method rather than letting that method fail on its own.
            if (!connection->Connected())
                connection->Open();
        }
        const QList<QString> swept = sweepCalls().keys();
        // Checked after the sweep, the sweep table must cover the catalogue exactly, just as
        // proxyCalls does.
        QCOMPARE(QSet<QString>(swept.begin(), swept.end()), catalogue);
    }

    // The results of the first round must stay unchanged after the same methods answer differently
    // and after the proxy and connection are destroyed.
    void resultsOutliveTheNextCallAndTheProxy()
    {
        if (!m_serverUp)
            QSKIP("the substitute server is not part of this build");
        auto connection = m_server.connection();
        connection->Open();
        auto proxy = std::make_unique<TServerMethods1Client>(connection.get());

        // The first round of results is kept in owning objects: a record, a table and a buffer.
        const std::unique_ptr<TSonucBilgisi> known = proxy->BuyukGetir(nettest::B2BServer::knownComputer());
        QVERIFY(known && known->Varmi());
        const qint32 account = known->CARINO();
        const wire::Table stock = proxy->StokAraGetirQuelpa(QString(), copyOf(*known));
        const int stockRows = stock.rowCount();
        QVERIFY(stockRows > 0);
        const qint64 firstItem = stock.intValue(0, stock.indexOf(QStringLiteral("STOK_STOKNO")));
        qint64 size = -1;
        const std::unique_ptr<QBuffer> bitmap = proxy->BannerResimVer3(size);
        // A positive size shows the stream came back with its length.
        QVERIFY(size > 0);

        // The same methods again, answering otherwise, then the proxy and its connection go.
        const std::unique_ptr<TSonucBilgisi> unknown = proxy->BuyukGetir(QStringLiteral("YOK-BÖYLE-BİR-BİLGİSAYAR"));
        // The second BuyukGetir call returns a record that reports no match, while the first
        // record is kept.
        QVERIFY(unknown && !unknown->Varmi());
        QCOMPARE(proxy->StokAraGetirQuelpa(QStringLiteral("YOK-BÖYLE-BİR-STOK"), copyOf(*known)).rowCount(), 0);
        qint64 againSize = -1;
        proxy->BannerResimVer3(againSize);
        // The proxy goes before the connection, because it was built on the connection's raw
        // pointer.
        proxy.reset();
        connection.reset();

        // Every value is compared with what was read before the second round, so the second
        // round's answers did not overwrite the first results.
        QVERIFY(known->Varmi());
        QCOMPARE(known->CARINO(), account);
        QCOMPARE(stock.rowCount(), stockRows);
        QCOMPARE(stock.intValue(0, stock.indexOf(QStringLiteral("STOK_STOKNO"))), firstItem);
        // The buffer keeps the length announced by the server, and still reads as it did before
        // the proxy was destroyed.
        QCOMPARE(bitmap->size(), size);
        QVERIFY(bitmap->isReadable());
        QVERIFY(bitmap->data().startsWith("BM"));
    }

    // Three cases: a successful call, a server-side failure injected by the fault option, and a
    // call on a connection that was never opened.
    void recordArgumentIsConsumedEvenWhenTheCallFails_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("fails");
        QTest::newRow("call succeeds") << "StokAraGetirQuelpa" << true << false;
        QTest::newRow("server fails") << "TusSonuclariVer" << true << true;
        QTest::newRow("connection closed") << "StokAraGetirQuelpa" << false << true;
    }

    void recordArgumentIsConsumedEvenWhenTheCallFails()
    {
        if (!m_serverUp)
            QSKIP("the substitute server is not part of this build");
        QFETCH(QString, method);
        QFETCH(bool, open);
        QFETCH(bool, fails);
        auto connection = m_server.connection();
        // In the closed case Open() is never called, so the call fails on the client side.
        if (open)
            connection->Open();
        TServerMethods1Client proxy(connection.get());

        // The session of the known computer, so that a working call is authorised.
        TSonucBilgisi session;
        // Without a connection no session can be fetched, so the record passed stays a default
        // TSonucBilgisi.
        if (open)
            session.Kopyala(*proxy.BuyukGetir(nettest::B2BServer::knownComputer()));
        bool destroyed = false;
        // The watched record is filled with the session and then moved into a base-class pointer.
        // The destructor is virtual (override), so destroying the base pointer still sets the
        // flag.
        auto record = std::make_unique<WatchedRecord>(&destroyed);
        record->Kopyala(session);
        std::unique_ptr<TSonucBilgisi> argument = std::move(record);
        const QString failure = failureOf([&] {
            if (method == QLatin1String("StokAraGetirQuelpa"))
                proxy.StokAraGetirQuelpa(QStringLiteral("FİLTRE"), std::move(argument));
            else
                proxy.TusSonuclariVer(std::move(argument));
        });
        // A non-null failure string must match the row's expectation: null for success, non-null
        // for either failure case.
        QCOMPARE(!failure.isNull(), fails);
        // In all three cases the proxy must have destroyed the record by the time the call returns
        // or throws.
        QVERIFY(destroyed);
        // The moved-from pointer is empty, so the test itself no longer owns the record.
        QVERIFY(!argument);
        // The message must be the one given to the fault option in initTestCase, passed through
        // unchanged.
        if (method == QLatin1String("TusSonuclariVer"))
            QCOMPARE(failure, QStringLiteral("Deneme arızası"));
    }

    void streamComesWithItsLengthOrIsRefused()
    {
        if (!m_serverUp)
            QSKIP("the substitute server is not part of this build");
        auto connection = m_server.connection();
        connection->Open();
        TServerMethods1Client proxy(connection.get());

        // -1 marks "not written", so size > 0 proves the proxy set it.
        qint64 size = -1;
        const std::unique_ptr<QBuffer> bitmap = proxy.BannerResimVer3(size);
        QVERIFY(size > 0);
        QCOMPARE(bitmap->size(), size);
        QVERIFY(bitmap->data().startsWith("BM"));

        // The server cuts this one short while announcing the full length.
        qint64 cutSize = -1;
        // The fault option makes the server announce the full length but send fewer bytes. The
        // proxy must refuse this with a message containing "eksik".
        const QString failure = failureOf([&] { proxy.BannerResimVer2(cutSize); });
        QVERIFY2(failure.contains(QStringLiteral("eksik")), qPrintable(failure));
        // When the stream is refused, the out size keeps its -1, so no partial length reaches the
        // caller.
        QCOMPARE(cutSize, qint64(-1));
        // What another method returned stays readable.
        QVERIFY(bitmap->data().startsWith("BM"));
    }

    // Checks at compile time that the method returns void. declval is used in an unevaluated
    // context, so no object or connection is needed.
    void sepetSecimGuncelleReturnsNothing()
    {
        static_assert(std::is_void_v<decltype(std::declval<TServerMethods1Client &>().SepetSecimGuncelle(0, 0))>);
        if (!m_serverUp)
            QSKIP("the substitute server is not part of this build");
        auto connection = m_server.connection();
        connection->Open();
        TServerMethods1Client proxy(connection.get());
        const qint32 account = proxy.BuyukGetir(nettest::B2BServer::knownComputer())->CARINO();
        wire::Table cart = proxy.SepetVer2(account);
        // Skipped rather than failed, because an empty cart says nothing about the method.
        if (cart.rowCount() == 0)
            QSKIP("the demo account has no cart line");
        // Both values come from the first cart row and are looked up by column name.
        const int line = int(cart.intValue(0, cart.indexOf(QStringLiteral("SIRANO"))));
        const int selected = int(cart.intValue(0, cart.indexOf(QStringLiteral("SEC"))));

        // Flips the selection: with SEC 0 the line is set to 1, with SEC 1 it is set to 0. This
        // assumes SEC holds 0 or 1.
        proxy.SepetSecimGuncelle(line, 1 - selected);
        cart = proxy.SepetVer2(account);
        // The cart is read again and only the row with the same SIRANO is checked, since the row
        // order may change between reads.
        for (int row = 0; row < cart.rowCount(); ++row) {
            if (cart.intValue(row, cart.indexOf(QStringLiteral("SIRANO"))) == line)
                QCOMPARE(int(cart.intValue(row, cart.indexOf(QStringLiteral("SEC")))), 1 - selected);
        }
    }

private:
    // Started once in initTestCase and shared by every test that checks m_serverUp.
    nettest::B2BServer m_server;
    bool m_serverUp = false;
};

// Expands to the test's main function, which runs TestProxim.
KORVEL_TEST_MAIN(TestProxim)
#include "tst_proxim.moc"
