#pragma once
// Typed client of the server methods of TServerMethods1: one method per server method,
// with its parameters in declaration order and `out` parameters as references. Each is
// a thin wrapper over one generic call checked against the method catalogue in wire.
//
// Ownership: a record argument is consumed (an empty pointer is sent as null), even
// when the call fails. Results are the caller's: a table by value (a null table is an
// empty one, without columns), a record or stream as its own object (a null record is
// an empty pointer). Every failure is thrown as platform::Exception; so is a stream
// shorter or longer than the length the server gave with it (the out value is then
// left as it was). One thread at a time.
#include "dsadminclient.h"

#include <QBuffer>
#include <QString>
#include <baglantiu.h>
#include <initializer_list>
#include <memory>
#include <methods.h>
#include <mobilstokunit.h>
#include <span>
#include <table.h>
#include <unordered_map>

namespace platform {
class TDBXParameter;
}

class TServerMethods1Client : public platform::TDSAdminClient {
public:
    // The connection must exist (platform::Exception otherwise) and be open when calling.
    explicit TServerMethods1Client(platform::TSQLConnection *ADBXConnection);
    ~TServerMethods1Client() override;

    std::unique_ptr<TSonucBilgisi> BuyukGetir(const QString &idsi);
    wire::Table StokAraGetirQuelpa(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    qint32 EnVer(qint32 stokno);
    qint32 SepetEkle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno, const QString &barkod,
                      const QString &stokadi, double miktar, double kdv, double fiyat, double ind1, qint32 verenid,
                      qint32 k, double ind2, double ind3, double ind4);
    qint32 SepetGuncelle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno, const QString &barkod,
                          const QString &stokadi, double miktar, double kdv, double fiyat, double ind1, qint32 verenid,
                          qint32 _sepetsirano, double ind2, double ind3, double ind4);
    wire::Table SepetVer2(qint32 carino);
    qint32 SepetSatirSil(std::unique_ptr<TSonucBilgisi> bilgi, qint32 satirno, const QString &aciklamam);
    qint32 SepetHepsiniSil(std::unique_ptr<TSonucBilgisi> bilgi);
    void SepetSecimGuncelle(qint32 sirano, qint32 secim);
    wire::Table TeslimVer();
    wire::Table KargoVer();
    wire::Table KargolarVer(qint32 gn);
    bool SiparisKaydet(std::unique_ptr<TSonucBilgisi> BB, qint32 _carino, qint32 _teslim, qint32 _kargo,
                       const QString &_aciklama, qint32 _verenid, qint32 _kargoyeni);
    wire::Table CariEkstreVer(qint32 carino);
    wire::Table OncekiSiparisler(qint32 carino);
    wire::Table SiparisAyrintisi2(qint32 carino, qint32 idnosu);
    std::unique_ptr<TSiparisDipAyrinti> SiparisAytintisiDip(qint32 carino, qint32 siranosu);
    wire::Table TumSiparislerVer(qint32 carino, qint32 stokno);
    wire::Table FaturaGetir(qint32 carino, qint32 idnosu);
    wire::Table FaturaAltGetir(qint32 idnosu);
    wire::Table Tahsilat(qint32 idnosu);
    qint32 SanalposSiranoVer(qint32 idnosu);
    std::unique_ptr<QBuffer> SAnalPosPdfVer(qint32 sirano, qint64 &boy);
    wire::Table BakiyelerVer2(qint32 carino);
    qint32 BakiyeDuzenle(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano, qint32 siparissirano,
                         double Adet, double Bakiye, const QString &barkod);
    qint32 BakiyeDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano, qint32 siparissirano,
                          double Adet, double Bakiye, const QString &barkod);
    qint32 BakiyeFiyatDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                               qint32 siparissirano, double Adet, double Bakiye, const QString &barkod, double fiyat,
                               double ind);
    wire::Table StokHareketVer(qint32 carino, qint32 stokno);
    wire::Table RaporAlinanSiparisler(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1, double tarih2);
    wire::Table RaporEnCokSatilanStoklar(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1, double tarih2);
    QString CariDurumVer(qint32 carino);
    QString CariVadeGunGecmismiBul(qint32 carino);
    wire::Table CariAra(std::unique_ptr<TSonucBilgisi> bil, const QString &aranan);
    qint32 SepetSayisi(std::unique_ptr<TSonucBilgisi> bil);
    std::unique_ptr<TTusSonuclari> TusSonuclariVer(std::unique_ptr<TSonucBilgisi> bil);
    wire::Table CariSepetVer(std::unique_ptr<TSonucBilgisi> bil, qint32 n);
    std::unique_ptr<QBuffer> RaporGetir(qint32 raporno, qint32 bolum, qint32 idno, qint32 carino,
                                        const QString &saticiadi, double tarih1, double tarih2, qint64 &size);
    wire::Table YenilerVer2(qint32 carino);
    wire::Table KampanyaliVer2(qint32 cario, qint32 satici);
    wire::Table BalonGetir(std::unique_ptr<TSonucBilgisi> bil);
    std::unique_ptr<TAcilisEkranlariki> AcilisEkranlarVer2();
    qint32 AcilisReklamAdet();
    std::unique_ptr<TAcilisEkran> AcilisREklamVer(qint32 sira);
    QString KayanYaziGetir();
    std::unique_ptr<QBuffer> BannerResimVer(qint64 &size);
    std::unique_ptr<QBuffer> BannerResimVer2(qint64 &size);
    std::unique_ptr<QBuffer> BannerResimVer3(qint64 &size);
    std::unique_ptr<TMobilCariBilgisi> MobilCariBilgisiGetir(qint32 sirano, const QString &_idsi);
    qint32 MailGonserCariNormal(const QString &idsi, const QString &baslik, const QString &firmaadi,
                                const QString &adres1, const QString &adres2, const QString &ilce, const QString &sehir,
                                const QString &telefon, const QString &fax, const QString &vd, const QString &vn,
                                const QString &yetkili, const QString &kullaniciadi, const QString &sifre,
                                const QString &mail, const QString &kargoambar, const QString &konu);
    qint32 MailGonserCari(const QString &idsi, const QString &baslik, const QString &firmaadi, const QString &adres1,
                          const QString &adres2, const QString &ilce, const QString &sehir, const QString &telefon,
                          const QString &fax, const QString &vd, const QString &vn, const QString &yetkili,
                          const QString &kullaniciadi, const QString &sifre, const QString &mail,
                          const QString &kargoambar);

protected:
    // One input of a server call. Its kind is checked against the catalogue before
    // anything is sent; a record is held (and so consumed) until the call has ended.
    class Argument {
    public:
        Argument(qint32 value) : m_kind(wire::ValueKind::Integer), m_integer(value) {}
        Argument(double value) : m_kind(wire::ValueKind::Double), m_double(value) {}
        Argument(const QString &value) : m_kind(wire::ValueKind::String), m_string(value) {}
        // An empty pointer is sent as null; the kind comes from T either way.
        template <class T> Argument(std::unique_ptr<T> record) : m_kind(recordKind<T>()), m_record(std::move(record)) {}
        Argument(bool) = delete;

    private:
        friend class TServerMethods1Client;
        template <class T> static wire::ValueKind recordKind()
        {
            static const wire::ValueKind kind = recordKindOf(T());
            return kind;
        }
        static wire::ValueKind recordKindOf(const wire::Record &blank);

        wire::ValueKind m_kind;
        qint32 m_integer = 0;
        double m_double = 0;
        QString m_string;
        std::unique_ptr<wire::Record> m_record;
    };

    // A stream with the length the server announced for it (equal, or the call failed).
    struct Stream {
        std::unique_ptr<QBuffer> data;
        qint64 size = 0;
    };

    // Calls `method` with `args` and reads its result as R: void, qint32, bool, QString,
    // wire::Table, Stream, or a std::unique_ptr to one of the records. The method, the
    // count and kinds of `args` and R are checked against wire::findMethod first; a
    // mismatch throws platform::Exception and nothing is sent. The method's command is
    // created on its first call and reused; the result is the caller's.
    template <class R> R call(const QString &method, std::initializer_list<Argument> args)
    {
        return call<R>(method, std::span<const Argument>(args.begin(), args.size()));
    }
    template <class R> R call(const QString &method, std::span<const Argument> args);

private:
    // A method's catalogue entry and its command, created on the method's first call.
    struct Prepared {
        const wire::MethodInfo *info = nullptr;
        std::unique_ptr<platform::TDBXCommand> command;
        // The return value, after the inputs and out values.
        platform::TDBXParameter &result() const;
    };
    // Checks the call against the catalogue, then sends it; `result` is what the caller reads.
    const Prepared &execute(const QString &method, std::span<const Argument> args, wire::ValueKind result);

    std::unordered_map<QString, Prepared> FCommands;
};
