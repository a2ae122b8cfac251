/*
 * Implements the typed client. Each named wrapper packs its parameters into Argument values and
 * passes them to call<R>, which picks the result kind to read from R and hands everything to
 * execute. execute finds the method's catalogue entry, refuses the call before anything is sent
 * when the argument count, the argument kinds or the result shape disagree, and otherwise creates
 * the method's command on its first call, sets the inputs by position and runs it. The result is
 * then read from the parameter that follows the inputs and out values; a stream is also checked
 * against its announced length. FCommands is the only state shared between calls and keeps each
 * command for the client's lifetime.
 */
#include "proxim.h"

#include <QBuffer>
#include <QLocale>
#include <dbxcommand.h>
#include <exception.h>
#include <table.h>
#include <type_traits>

using wire::ValueKind;

namespace {

// A stream travels with its length as an out value. One that does not match was cut
// short on the way; it is refused rather than shown or saved half.
std::unique_ptr<QBuffer> checkedStream(platform::TDBXCommand &command, int sizeOrdinal, qint64 &size)
{
    // The length is the first out value, placed right after the inputs, and the stream result
    // comes one position later. For a method with one input, the length is at ordinal 1 and the
    // stream at ordinal 2, which matches Prepared::result (1 input + 1 out value).
    const qint64 announced = command.Parameter(sizeOrdinal).GetInt64();
    // The returned unique_ptr hands the buffer to this function and from here to the caller, so
    // the command keeps no reference to it after the call.
    std::unique_ptr<QBuffer> stream = command.Parameter(sizeOrdinal + 1).TakeStream();
    // A stream that is either shorter or longer than announced is refused, not just a short one.
    if (stream->size() != announced)
        throw platform::Exception(QStringLiteral("Sunucudan gelen veri eksik: %1 bayt beklenirken %2 bayt geldi.")
                                      .arg(QLocale().toString(announced), QLocale().toString(stream->size())));
    // The caller's size is written only once the check has passed, so a throw leaves the caller's
    // out value unchanged.
    size = announced;
    return stream;
}

// Gives the wording used in refusal messages. Both table kinds share one word because either one
// is read as a wire::Table.
QString kindText(ValueKind kind)
{
    switch (kind) {
    case ValueKind::None:
        return QStringLiteral("yok");
    case ValueKind::Integer:
        return QStringLiteral("tam sayı");
    case ValueKind::Int64:
        return QStringLiteral("64 bit tam sayı");
    case ValueKind::Double:
        return QStringLiteral("ondalıklı sayı");
    case ValueKind::String:
        return QStringLiteral("metin");
    case ValueKind::Boolean:
        return QStringLiteral("mantıksal değer");
    case ValueKind::DataPacket:
    case ValueKind::Reader:
        return QStringLiteral("tablo");
    case ValueKind::Stream:
        return QStringLiteral("akış");
    default:
        // Record kinds and any kind not listed above fall through to here and are named by their
        // catalogue name.
        return QStringLiteral("%1 kaydı").arg(wire::valueKindName(kind));
    }
}

// DataPacket and Reader are both read through TakeTable, so a table request accepts a catalogue
// result of either kind.
bool isTable(ValueKind kind)
{
    return kind == ValueKind::DataPacket || kind == ValueKind::Reader;
}

// Because this never returns, each check in execute can throw without an else branch, and nothing
// after a failed check is reached.
[[noreturn]] void refuse(const QString &method, const QString &reason)
{
    throw platform::Exception(QStringLiteral("%1 çağrısı gönderilmedi: %2").arg(method, reason));
}

} // namespace

// FCommands starts empty; no server command is created until a method is first called.
TServerMethods1Client::TServerMethods1Client(platform::TSQLConnection *ADBXConnection)
    : platform::TDSAdminClient(ADBXConnection)
{
}

// Destroying FCommands also destroys every cached command it owns.
TServerMethods1Client::~TServerMethods1Client() = default;

// Finds a record's kind by comparing a default-constructed record's type name with the catalogue
// names of the six record kinds. A record type that matches none of them gets None.
// Argument::recordKind caches the answer per type, so this runs once for each T.
ValueKind TServerMethods1Client::Argument::recordKindOf(const wire::Record &blank)
{
    for (ValueKind kind : {ValueKind::SonucBilgisi, ValueKind::SiparisDipAyrinti, ValueKind::TusSonuclari,
                           ValueKind::MobilCariBilgisi, ValueKind::AcilisEkran, ValueKind::AcilisEkranlariki}) {
        if (wire::valueKindName(kind) == blank.typeName())
            return kind;
    }
    return ValueKind::None;
}

const TServerMethods1Client::Prepared &TServerMethods1Client::execute(const QString &method,
                                                                      std::span<const Argument> args, ValueKind result)
{
    // A method that has been called before reuses its cached catalogue pointer. Otherwise it is
    // looked up in the catalogue, but nothing is cached until every check has passed.
    auto it = FCommands.find(method);
    const wire::MethodInfo *info = it != FCommands.end() ? it->second.info : wire::findMethod(method);
    if (!info)
        refuse(method, QStringLiteral("sunucunun böyle bir metodu yok."));

    // Nothing is sent unless the arguments and the result read match the catalogue.
    if (qsizetype(args.size()) != info->in.size())
        refuse(method, QStringLiteral("%1 parametre alır, %2 verildi.")
                           .arg(QLocale().toString(info->in.size()), QLocale().toString(qsizetype(args.size()))));
    // The count has already been checked above, so args[i] is in range here. Kinds are compared
    // position by position; a wrong kind in the first argument is reported as "1.".
    for (qsizetype i = 0; i < info->in.size(); ++i) {
        const wire::MethodParam &param = info->in[i];
        if (args[size_t(i)].m_kind != param.kind)
            refuse(method, QStringLiteral("%1. parametre (%2) %3 olmalı, %4 verildi.")
                               .arg(QLocale().toString(i + 1), param.name, kindText(param.kind),
                                    kindText(args[size_t(i)].m_kind)));
    }
    // A stream comes with its length as the only out value; nothing else has out values.
    const bool streamShape = info->out.size() == 1 && info->out[0].kind == ValueKind::Int64;
    // Apart from the two table kinds, the requested kind must equal the catalogue result exactly.
    const bool resultMatches = info->result == result || (isTable(info->result) && isTable(result));
    // Example: a method listed with result Stream and out values [Int64] passes when read as
    // Stream. The same method read as QString is refused, both because the kinds differ and
    // because a non-stream read must have no out values.
    if (!resultMatches || (result == ValueKind::Stream ? !streamShape : !info->out.isEmpty()))
        refuse(method,
               QStringLiteral("metodun sonucu %1, okunmak istenen %2.").arg(kindText(info->result), kindText(result)));

    // The command is created only after all checks pass, so a refused call never creates or caches
    // a command. The method is known to be absent here, so emplace always inserts, and .first is
    // the new entry.
    if (it == FCommands.end())
        it = FCommands
                 .emplace(method, Prepared{info, createServerMethodCommand(QStringLiteral("TServerMethods1"), method)})
                 .first;
    platform::TDBXCommand &command = *it->second.command;
    // Parameter ordinals 0 to n-1 receive the arguments in catalogue order, which is why the
    // wrappers must list their parameters in the server's declaration order.
    for (size_t i = 0; i < args.size(); ++i) {
        const Argument &arg = args[i];
        platform::TDBXParameter &param = command.Parameter(int(i));
        // Argument constructors only produce Integer, Double, String or a record kind. Since each
        // kind already equals the catalogue kind, every other case here is a record.
        switch (arg.m_kind) {
        case ValueKind::Integer:
            param.SetInt32(arg.m_integer);
            break;
        case ValueKind::Double:
            param.SetDouble(arg.m_double);
            break;
        case ValueKind::String:
            param.SetWideString(arg.m_string);
            break;
        default:
            // The Argument still owns the record (this passes get(), not release), and the
            // Argument lives in the caller's initializer_list until call returns, so the record
            // stays alive through ExecuteUpdate. An empty pointer is passed as null.
            param.SetRecord(arg.m_record.get());
            break;
        }
    }
    command.ExecuteUpdate();
    // The returned reference points into FCommands. References to unordered_map elements stay
    // valid when later insertions rehash the map, so the reference can still be used after other
    // methods are prepared.
    return it->second;
}

platform::TDBXParameter &TServerMethods1Client::Prepared::result() const
{
    // The result ordinal is the input count plus the out-value count. For example, two inputs and
    // no out values give ordinal 2, while a stream method with one input and its length give
    // ordinal 2 as well.
    return command->Parameter(int(info->in.size() + info->out.size()));
}

template <class R> R TServerMethods1Client::call(const QString &method, std::span<const Argument> args)
{
    if constexpr (std::is_void_v<R>) {
        // Nothing is read from the command, but the catalogue must list the method's result as
        // None, or the call is refused.
        execute(method, args, ValueKind::None);
    } else if constexpr (std::is_same_v<R, qint32>) {
        return execute(method, args, ValueKind::Integer).result().GetInt32();
    } else if constexpr (std::is_same_v<R, bool>) {
        return execute(method, args, ValueKind::Boolean).result().GetBoolean();
    } else if constexpr (std::is_same_v<R, QString>) {
        return execute(method, args, ValueKind::String).result().GetWideString();
    } else if constexpr (std::is_same_v<R, wire::Table>) {
        // Asking for DataPacket also accepts a Reader result, because execute treats the two table
        // kinds as interchangeable.
        return execute(method, args, ValueKind::DataPacket).result().TakeTable();
    } else if constexpr (std::is_same_v<R, Stream>) {
        const Prepared &p = execute(method, args, ValueKind::Stream);
        Stream stream;
        // The input count is the ordinal of the length out value; checkedStream takes the stream
        // from the next ordinal.
        stream.data = checkedStream(*p.command, int(p.info->in.size()), stream.size);
        return stream;
    } else {
        using Record = typename R::element_type;
        // Any other R fails to compile here, so the only record results are those whose kind
        // recordKind can derive.
        static_assert(std::is_same_v<R, std::unique_ptr<Record>> && std::is_base_of_v<wire::Record, Record>,
                      "a result is void, qint32, bool, QString, wire::Table, Stream or a record's unique_ptr");
        return execute(method, args, Argument::recordKind<Record>()).result().template TakeRecord<Record>();
    }
}

// The result kinds the typed methods read, for callers in other units (the tests).
template void TServerMethods1Client::call<void>(const QString &, std::span<const Argument>);
// Because call's body lives only in this unit, code elsewhere can link only the result types
// instantiated here; a new result type needs its own line in this list.
template qint32 TServerMethods1Client::call<qint32>(const QString &, std::span<const Argument>);
template bool TServerMethods1Client::call<bool>(const QString &, std::span<const Argument>);
template QString TServerMethods1Client::call<QString>(const QString &, std::span<const Argument>);
template wire::Table TServerMethods1Client::call<wire::Table>(const QString &, std::span<const Argument>);
template TServerMethods1Client::Stream
TServerMethods1Client::call<TServerMethods1Client::Stream>(const QString &, std::span<const Argument>);
template std::unique_ptr<TSonucBilgisi>
TServerMethods1Client::call<std::unique_ptr<TSonucBilgisi>>(const QString &, std::span<const Argument>);
template std::unique_ptr<TSiparisDipAyrinti>
TServerMethods1Client::call<std::unique_ptr<TSiparisDipAyrinti>>(const QString &, std::span<const Argument>);
template std::unique_ptr<TTusSonuclari>
TServerMethods1Client::call<std::unique_ptr<TTusSonuclari>>(const QString &, std::span<const Argument>);
template std::unique_ptr<TMobilCariBilgisi>
TServerMethods1Client::call<std::unique_ptr<TMobilCariBilgisi>>(const QString &, std::span<const Argument>);
template std::unique_ptr<TAcilisEkran>
TServerMethods1Client::call<std::unique_ptr<TAcilisEkran>>(const QString &, std::span<const Argument>);
template std::unique_ptr<TAcilisEkranlariki>
TServerMethods1Client::call<std::unique_ptr<TAcilisEkranlariki>>(const QString &, std::span<const Argument>);

std::unique_ptr<TSonucBilgisi> TServerMethods1Client::BuyukGetir(const QString &idsi)
{
    // The string is the only input and the result is read as a TSonucBilgisi record; a null record
    // from the server comes back as an empty pointer.
    return call<std::unique_ptr<TSonucBilgisi>>(QStringLiteral("BuyukGetir"), {idsi});
}

wire::Table TServerMethods1Client::StokAraGetirQuelpa(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi)
{
    return call<wire::Table>(QStringLiteral("StokAraGetirQuelpa"), {kod, std::move(bilgi)});
}

qint32 TServerMethods1Client::EnVer(qint32 stokno)
{
    return call<qint32>(QStringLiteral("EnVer"), {stokno});
}

qint32 TServerMethods1Client::SepetEkle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                                         const QString &barkod, const QString &stokadi, double miktar, double kdv,
                                         double fiyat, double ind1, qint32 verenid, qint32 k, double ind2, double ind3,
                                         double ind4)
{
    // The kind check catches a double placed where a qint32 is expected, but not two swapped
    // qint32 values such as carino and stokno. Order must follow the server declaration: here k
    // goes to ordinal 10 and ind4 to ordinal 13.
    return call<qint32>(QStringLiteral("SepetEkle2"), {std::move(bilgim), carino, stokno, barkod, stokadi, miktar, kdv,
                                                       fiyat, ind1, verenid, k, ind2, ind3, ind4});
}

qint32 TServerMethods1Client::SepetGuncelle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                                             const QString &barkod, const QString &stokadi, double miktar, double kdv,
                                             double fiyat, double ind1, qint32 verenid, qint32 _sepetsirano,
                                             double ind2, double ind3, double ind4)
{
    return call<qint32>(QStringLiteral("SepetGuncelle2"), {std::move(bilgim), carino, stokno, barkod, stokadi, miktar,
                                                           kdv, fiyat, ind1, verenid, _sepetsirano, ind2, ind3, ind4});
}

wire::Table TServerMethods1Client::SepetVer2(qint32 carino)
{
    return call<wire::Table>(QStringLiteral("SepetVer2"), {carino});
}

qint32 TServerMethods1Client::SepetSatirSil(std::unique_ptr<TSonucBilgisi> bilgi, qint32 satirno,
                                            const QString &aciklamam)
{
    return call<qint32>(QStringLiteral("SepetSatirSil"), {std::move(bilgi), satirno, aciklamam});
}

qint32 TServerMethods1Client::SepetHepsiniSil(std::unique_ptr<TSonucBilgisi> bilgi)
{
    return call<qint32>(QStringLiteral("SepetHepsiniSil"), {std::move(bilgi)});
}

void TServerMethods1Client::SepetSecimGuncelle(qint32 sirano, qint32 secim)
{
    // For a void wrapper the catalogue entry must have no result and no out values; otherwise the
    // call throws before sending.
    call<void>(QStringLiteral("SepetSecimGuncelle"), {sirano, secim});
}

wire::Table TServerMethods1Client::TeslimVer()
{
    // Empty braces send zero arguments, which passes only when the catalogue entry lists no
    // inputs.
    return call<wire::Table>(QStringLiteral("TeslimVer"), {});
}

wire::Table TServerMethods1Client::KargoVer()
{
    return call<wire::Table>(QStringLiteral("KargoVer"), {});
}

wire::Table TServerMethods1Client::KargolarVer(qint32 gn)
{
    return call<wire::Table>(QStringLiteral("KargolarVer"), {gn});
}

bool TServerMethods1Client::SiparisKaydet(std::unique_ptr<TSonucBilgisi> BB, qint32 _carino, qint32 _teslim,
                                          qint32 _kargo, const QString &_aciklama, qint32 _verenid, qint32 _kargoyeni)
{
    // BB is moved into the Argument, so it is consumed whether the call succeeds or throws.
    return call<bool>(QStringLiteral("SiparisKaydet"),
                      {std::move(BB), _carino, _teslim, _kargo, _aciklama, _verenid, _kargoyeni});
}

wire::Table TServerMethods1Client::CariEkstreVer(qint32 carino)
{
    return call<wire::Table>(QStringLiteral("CariEkstreVer"), {carino});
}

wire::Table TServerMethods1Client::OncekiSiparisler(qint32 carino)
{
    return call<wire::Table>(QStringLiteral("OncekiSiparisler"), {carino});
}

wire::Table TServerMethods1Client::SiparisAyrintisi2(qint32 carino, qint32 idnosu)
{
    return call<wire::Table>(QStringLiteral("SiparisAyrintisi2"), {carino, idnosu});
}

std::unique_ptr<TSiparisDipAyrinti> TServerMethods1Client::SiparisAytintisiDip(qint32 carino, qint32 siranosu)
{
    return call<std::unique_ptr<TSiparisDipAyrinti>>(QStringLiteral("SiparisAytintisiDip"), {carino, siranosu});
}

wire::Table TServerMethods1Client::TumSiparislerVer(qint32 carino, qint32 stokno)
{
    return call<wire::Table>(QStringLiteral("TumSiparislerVer"), {carino, stokno});
}

wire::Table TServerMethods1Client::FaturaGetir(qint32 carino, qint32 idnosu)
{
    return call<wire::Table>(QStringLiteral("FaturaGetir"), {carino, idnosu});
}

wire::Table TServerMethods1Client::FaturaAltGetir(qint32 idnosu)
{
    return call<wire::Table>(QStringLiteral("FaturaAltGetir"), {idnosu});
}

wire::Table TServerMethods1Client::Tahsilat(qint32 idnosu)
{
    return call<wire::Table>(QStringLiteral("Tahsilat"), {idnosu});
}

qint32 TServerMethods1Client::SanalposSiranoVer(qint32 idnosu)
{
    return call<qint32>(QStringLiteral("SanalposSiranoVer"), {idnosu});
}

std::unique_ptr<QBuffer> TServerMethods1Client::SAnalPosPdfVer(qint32 sirano, qint64 &boy)
{
    // A length mismatch throws from inside call, before boy is assigned, so boy keeps its old
    // value on failure.
    Stream stream = call<Stream>(QStringLiteral("SAnalPosPdfVer"), {sirano});
    boy = stream.size;
    // The buffer is moved out so the caller owns it; the Stream is then left with an empty data
    // pointer.
    return std::move(stream.data);
}

wire::Table TServerMethods1Client::BakiyelerVer2(qint32 carino)
{
    return call<wire::Table>(QStringLiteral("BakiyelerVer2"), {carino});
}

qint32 TServerMethods1Client::BakiyeDuzenle(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                                            qint32 siparissirano, double Adet, double Bakiye, const QString &barkod)
{
    return call<qint32>(QStringLiteral("BakiyeDuzenle"),
                        {std::move(k), stokno, sepetsirano, siparissirano, Adet, Bakiye, barkod});
}

qint32 TServerMethods1Client::BakiyeDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                                             qint32 siparissirano, double Adet, double Bakiye, const QString &barkod)
{
    return call<qint32>(QStringLiteral("BakiyeDegistir"),
                        {std::move(k), stokno, sepetsirano, siparissirano, Adet, Bakiye, barkod});
}

qint32 TServerMethods1Client::BakiyeFiyatDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                                                  qint32 siparissirano, double Adet, double Bakiye,
                                                  const QString &barkod, double fiyat, double ind)
{
    return call<qint32>(QStringLiteral("BakiyeFiyatDegistir"),
                        {std::move(k), stokno, sepetsirano, siparissirano, Adet, Bakiye, barkod, fiyat, ind});
}

wire::Table TServerMethods1Client::StokHareketVer(qint32 carino, qint32 stokno)
{
    return call<wire::Table>(QStringLiteral("StokHareketVer"), {carino, stokno});
}

wire::Table TServerMethods1Client::RaporAlinanSiparisler(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1,
                                                         double tarih2)
{
    // The record is moved in, so it is consumed whether or not the call succeeds. Both doubles are
    // checked only as Double kinds, so swapping them goes undetected.
    return call<wire::Table>(QStringLiteral("RaporAlinanSiparisler"), {std::move(bilgi), tarih1, tarih2});
}

wire::Table TServerMethods1Client::RaporEnCokSatilanStoklar(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1,
                                                            double tarih2)
{
    return call<wire::Table>(QStringLiteral("RaporEnCokSatilanStoklar"), {std::move(bilgi), tarih1, tarih2});
}

QString TServerMethods1Client::CariDurumVer(qint32 carino)
{
    return call<QString>(QStringLiteral("CariDurumVer"), {carino});
}

QString TServerMethods1Client::CariVadeGunGecmismiBul(qint32 carino)
{
    return call<QString>(QStringLiteral("CariVadeGunGecmismiBul"), {carino});
}

wire::Table TServerMethods1Client::CariAra(std::unique_ptr<TSonucBilgisi> bil, const QString &aranan)
{
    return call<wire::Table>(QStringLiteral("CariAra"), {std::move(bil), aranan});
}

qint32 TServerMethods1Client::SepetSayisi(std::unique_ptr<TSonucBilgisi> bil)
{
    return call<qint32>(QStringLiteral("SepetSayisi"), {std::move(bil)});
}

std::unique_ptr<TTusSonuclari> TServerMethods1Client::TusSonuclariVer(std::unique_ptr<TSonucBilgisi> bil)
{
    return call<std::unique_ptr<TTusSonuclari>>(QStringLiteral("TusSonuclariVer"), {std::move(bil)});
}

wire::Table TServerMethods1Client::CariSepetVer(std::unique_ptr<TSonucBilgisi> bil, qint32 n)
{
    return call<wire::Table>(QStringLiteral("CariSepetVer"), {std::move(bil), n});
}

std::unique_ptr<QBuffer> TServerMethods1Client::RaporGetir(qint32 raporno, qint32 bolum, qint32 idno, qint32 carino,
                                                           const QString &saticiadi, double tarih1, double tarih2,
                                                           qint64 &size)
{
    Stream stream =
        call<Stream>(QStringLiteral("RaporGetir"), {raporno, bolum, idno, carino, saticiadi, tarih1, tarih2});
    size = stream.size;
    return std::move(stream.data);
}

wire::Table TServerMethods1Client::YenilerVer2(qint32 carino)
{
    return call<wire::Table>(QStringLiteral("YenilerVer2"), {carino});
}

wire::Table TServerMethods1Client::KampanyaliVer2(qint32 cario, qint32 satici)
{
    return call<wire::Table>(QStringLiteral("KampanyaliVer2"), {cario, satici});
}

wire::Table TServerMethods1Client::BalonGetir(std::unique_ptr<TSonucBilgisi> bil)
{
    return call<wire::Table>(QStringLiteral("BalonGetir"), {std::move(bil)});
}

std::unique_ptr<TAcilisEkranlariki> TServerMethods1Client::AcilisEkranlarVer2()
{
    // A call with no inputs whose result is read as a TAcilisEkranlariki record.
    return call<std::unique_ptr<TAcilisEkranlariki>>(QStringLiteral("AcilisEkranlarVer2"), {});
}

qint32 TServerMethods1Client::AcilisReklamAdet()
{
    return call<qint32>(QStringLiteral("AcilisReklamAdet"), {});
}

std::unique_ptr<TAcilisEkran> TServerMethods1Client::AcilisREklamVer(qint32 sira)
{
    return call<std::unique_ptr<TAcilisEkran>>(QStringLiteral("AcilisREklamVer"), {sira});
}

QString TServerMethods1Client::KayanYaziGetir()
{
    return call<QString>(QStringLiteral("KayanYaziGetir"), {});
}

std::unique_ptr<QBuffer> TServerMethods1Client::BannerResimVer(qint64 &size)
{
    // The three banner wrappers differ only in method name, and each gets its own cached command
    // on first use.
    Stream stream = call<Stream>(QStringLiteral("BannerResimVer"), {});
    size = stream.size;
    return std::move(stream.data);
}

std::unique_ptr<QBuffer> TServerMethods1Client::BannerResimVer2(qint64 &size)
{
    Stream stream = call<Stream>(QStringLiteral("BannerResimVer2"), {});
    size = stream.size;
    return std::move(stream.data);
}

std::unique_ptr<QBuffer> TServerMethods1Client::BannerResimVer3(qint64 &size)
{
    Stream stream = call<Stream>(QStringLiteral("BannerResimVer3"), {});
    size = stream.size;
    return std::move(stream.data);
}

std::unique_ptr<TMobilCariBilgisi> TServerMethods1Client::MobilCariBilgisiGetir(qint32 sirano, const QString &_idsi)
{
    return call<std::unique_ptr<TMobilCariBilgisi>>(QStringLiteral("MobilCariBilgisiGetir"), {sirano, _idsi});
}

qint32 TServerMethods1Client::MailGonserCariNormal(const QString &idsi, const QString &baslik, const QString &firmaadi,
                                                   const QString &adres1, const QString &adres2, const QString &ilce,
                                                   const QString &sehir, const QString &telefon, const QString &fax,
                                                   const QString &vd, const QString &vn, const QString &yetkili,
                                                   const QString &kullaniciadi, const QString &sifre,
                                                   const QString &mail, const QString &kargoambar, const QString &konu)
{
    // All seventeen inputs are strings, so the kind check cannot detect a misordered field, only a
    // wrong count. That count, seventeen here against sixteen for MailGonserCari, is also what
    // tells the two mail methods apart in the catalogue.
    return call<qint32>(QStringLiteral("MailGonserCariNormal"),
                        {idsi, baslik, firmaadi, adres1, adres2, ilce, sehir, telefon, fax, vd, vn, yetkili,
                         kullaniciadi, sifre, mail, kargoambar, konu});
}

qint32 TServerMethods1Client::MailGonserCari(const QString &idsi, const QString &baslik, const QString &firmaadi,
                                             const QString &adres1, const QString &adres2, const QString &ilce,
                                             const QString &sehir, const QString &telefon, const QString &fax,
                                             const QString &vd, const QString &vn, const QString &yetkili,
                                             const QString &kullaniciadi, const QString &sifre, const QString &mail,
                                             const QString &kargoambar)
{
    // Same field layout as MailGonserCariNormal but without the last string, so calling either
    // method with the other's argument list is refused by the count check.
    return call<qint32>(QStringLiteral("MailGonserCari"),
                        {idsi, baslik, firmaadi, adres1, adres2, ilce, sehir, telefon, fax, vd, vn, yetkili,
                         kullaniciadi, sifre, mail, kargoambar});
}
