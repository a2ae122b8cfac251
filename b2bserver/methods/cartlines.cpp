// Cart group, the writing half: adding, changing and removing lines of an account's cart.
// Amounts are always computed here from quantity, price, VAT and the four rates.
#include "baglantiu.h"
#include "dispatch.h"
#include "methodhelpers.h"
#include "pricing.h"
#include "session.h"
#include "sqlquery.h"
#include "stockrows.h"
#include "store.h"

#include <QTime>

#include <algorithm>
#include <iterator>

namespace methods {

using store::SqlQuery;

namespace {

// These are the upper bounds of readLineInput's checks. The lowest quantity accepted is 0.0001, so
// a zero quantity is refused.
constexpr double maxQuantity = 1000000;
constexpr double maxPrice = 100000000;

// What SepetEkle2 and SepetGuncelle2 both send, in the same places; the stock number
// (2) and the tenth parameter mean different things to each.
struct LineInput {
    int carino;
    QString barkod, stokadi;
    // rates holds the four discount rates in the order of inputs 8, 11, 12 and 13.
    double miktar, kdv, fiyat, rates[4];
    int verenid;
};

// Nothing has been written when a check fails.
LineInput readLineInput(Call &call)
{
    // The account is input 1, the texts are inputs 3 and 4, quantity is 5, VAT 6, price 7 and the
    // adding user 9. Inputs 2 and 10 are left to each method.
    const LineInput in{call.integer(1),
                       call.text(3),
                       call.text(4),
                       call.real(5),
                       call.real(6),
                       call.real(7),
                       {call.real(8), call.real(11), call.real(12), call.real(13)},
                       call.integer(9)};
    requireRange(in.miktar, 0.0001, maxQuantity, QStringLiteral("Miktar"));
    requireRange(in.fiyat, 0, maxPrice, QStringLiteral("Fiyat"));
    // VAT and the rates are range-checked even though settleLine may replace them, so an
    // out-of-range value is refused rather than overridden.
    requireRange(in.kdv, 0, 100, QStringLiteral("KDV oranı"));
    for (double rate : in.rates)
        requireRange(rate, 0, 100, QStringLiteral("İndirim oranı"));
    requireLength(in.barkod, 50, QStringLiteral("Barkod"));
    requireLength(in.stokadi, 200, QStringLiteral("Stok adı"));
    return in;
}

// The session's user, who must be the one named as adding or changing the line.
SessionUser actingUser(QSqlDatabase &db, Call &call, const LineInput &in)
{
    // checkSession also receives the line's account from input 1; the user number sent in input 9
    // must then be the session's user.
    const SessionUser user = checkSession(db, call.record<TSonucBilgisi>(0), in.carino);
    if (in.verenid != user.sirano)
        throw MethodError(QStringLiteral("Satırı ekleyen kullanıcı oturumdaki kullanıcı değil."));
    return user;
}

// Only staff set prices and rates; a customer always gets `fiyat` and `rates` (the
// catalogue's or the line's). VAT is always the item's.
store::LineAmounts settleLine(LineInput &in, const SessionUser &user, double fiyat, const double (&rates)[4],
                              double kdv)
{
    // For a customer, the price and rates sent are overwritten with the source's; staff keep the
    // ones they sent.
    if (!user.isStaff()) {
        in.fiyat = fiyat;
        std::copy(std::begin(rates), std::end(rates), std::begin(in.rates));
    }
    // VAT is replaced for every user before the amounts are computed, so input 6 only has to pass
    // its range check.
    in.kdv = kdv;
    return store::computeLine(in.miktar, in.fiyat, in.kdv, in.rates[0], in.rates[1], in.rates[2], in.rates[3]);
}

QString nowTime()
{
    // Local time with seconds, the form written to sepet.saat.
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

void sepetEkle2(Call &call, Reply &reply)
{
    LineInput in = readLineInput(call);
    const int stokno = call.integer(2);
    // Input 10 marks the new line as a campaign line when it is positive.
    const int k = call.integer(10);

    // The session check, stock lookup and insert run inside one write, so the line is priced from
    // the stock row read in that same write.
    call.store().write([&](QSqlDatabase &db) {
        const SessionUser user = actingUser(db, call, in);
        StockRow stock;
        // Loaded for the line's account, so the rates taken below are that account's.
        if (!loadStockRow(db, stokno, in.carino, stock))
            throw MethodError(QStringLiteral("Stok bulunamadı."));
        const double rates[4] = {stock.rate(0), stock.rate(1), stock.rate(2), stock.rate(3)};
        const store::LineAmounts a = settleLine(in, user, stock.fiyat(), rates, stock.kdv);
        // sec is always written as 1. An empty barcode or name falls back to the stock row's, and
        // kampanya is 1 when input 10 is positive or the item is on campaign.
        SqlQuery(db, QStringLiteral("INSERT INTO sepet (carino, stokno, barkod, stokadi, miktar, birimfiyat, kdv, "
                                    "iskonto1, iskonto2, iskonto3, iskonto4, kampanya, sec, verenid, tarih, saat, "
                                    "kur, tutar, indirimtutar, nettutar, vergitutari, netbirimfiyat) "
                                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,1,?,?,?,?,?,?,?,?,?)"))
            .bind(in.carino)
            .bind(stokno)
            .bind(in.barkod.isEmpty() ? stock.barkod : in.barkod)
            .bind(in.stokadi.isEmpty() ? stock.adi : in.stokadi)
            .bind(in.miktar)
            .bind(in.fiyat)
            .bind(in.kdv)
            .bind(in.rates[0])
            .bind(in.rates[1])
            .bind(in.rates[2])
            .bind(in.rates[3])
            .bind(k > 0 || stock.onCampaign() ? 1 : 0)
            .bind(in.verenid)
            .bind(isoToday())
            .bind(nowTime())
            .bind(QStringLiteral("TL"))
            .bind(a.tutar)
            .bind(a.indirimtutar)
            .bind(a.nettutar)
            .bind(a.vergitutari)
            .bind(a.netbirimfiyat)
            .exec();
    });
    // Reached only after the write returns; a MethodError thrown inside it skips this line.
    reply.setResult(Value::integer(1));
}

// Changes quantity (and, for staff, price and rates) of one line; the client sends stock
// number 0, so the line number alone names the line.
void sepetGuncelle2(Call &call, Reply &reply)
{
    LineInput in = readLineInput(call);
    // Here input 10 is the cart line number.
    const int line = call.integer(10);

    call.store().write([&](QSqlDatabase &db) {
        const SessionUser user = actingUser(db, call, in);
        // The line is looked up together with the account from input 1, so a line of another
        // account is reported as not found.
        SqlQuery q(db, QStringLiteral("SELECT birimfiyat, kdv, iskonto1, iskonto2, iskonto3, iskonto4 FROM sepet "
                                      "WHERE sirano = ? AND carino = ?"));
        q.bind(line).bind(in.carino).exec();
        if (!q.next())
            throw MethodError(QStringLiteral("Sepet satırı bulunamadı."));
        // The line's stored price and rates are passed as the defaults, so a customer's update
        // changes only the quantity and keeps what the line already had.
        const double rates[4] = {q.toDouble(2), q.toDouble(3), q.toDouble(4), q.toDouble(5)};
        const store::LineAmounts a = settleLine(in, user, q.toDouble(0), rates, q.toDouble(1));
        // The UPDATE keys on sirano alone, because the SELECT above already tied that line to the
        // account. kdv is not written, since settleLine reset it to the line's own value.
        SqlQuery(db, QStringLiteral("UPDATE sepet SET miktar = ?, birimfiyat = ?, iskonto1 = ?, iskonto2 = ?, "
                                    "iskonto3 = ?, iskonto4 = ?, verenid = ?, tutar = ?, indirimtutar = ?, "
                                    "nettutar = ?, vergitutari = ?, netbirimfiyat = ? WHERE sirano = ?"))
            .bind(in.miktar)
            .bind(in.fiyat)
            .bind(in.rates[0])
            .bind(in.rates[1])
            .bind(in.rates[2])
            .bind(in.rates[3])
            .bind(in.verenid)
            .bind(a.tutar)
            .bind(a.indirimtutar)
            .bind(a.nettutar)
            .bind(a.vergitutari)
            .bind(a.netbirimfiyat)
            .bind(line)
            .exec();
    });
    reply.setResult(Value::integer(1));
}

// Removed lines are kept with the reason in sepet_silinenler.
void archiveLines(QSqlDatabase &db, const QString &where, int key, int user, const QString &reason)
{
    // `where` is appended to the statement and must hold exactly one placeholder. That placeholder
    // is bound last, as `key`, after the date, user and reason.
    SqlQuery(db, QStringLiteral("INSERT INTO sepet_silinenler (tarih, carino, sepetsirano, stokno, miktar, verenid, "
                                "aciklama) SELECT ?, carino, sirano, stokno, miktar, ?, ? FROM sepet WHERE ") +
                     where)
        .bind(isoToday())
        .bind(user)
        .bind(reason)
        .bind(key)
        .exec();
}

void sepetSatirSil(Call &call, Reply &reply)
{
    const int line = call.integer(1);
    const QString reason = call.text(2);
    // The reason (input 2) may hold at most 250 characters; input 1 is the line number.
    requireLength(reason, 250, QStringLiteral("Açıklama"));
    call.store().write([&](QSqlDatabase &db) {
        const TSonucBilgisi *session = call.record<TSonucBilgisi>(0);
        // The session is checked without an account here; the line's owner is compared with its
        // CARINO below.
        const SessionUser user = checkSession(db, session);
        const QVariant owner =
            SqlQuery(db, QStringLiteral("SELECT carino FROM sepet WHERE sirano = ?")).bind(line).scalar();
        // A missing line and a line of another account give the same message.
        if (!owner.isValid() || owner.toInt() != session->CARINO())
            throw MethodError(QStringLiteral("Sepet satırı bulunamadı."));
        // Archived before the delete, because the archive copies from the row that is about to go.
        archiveLines(db, QStringLiteral("sirano = ?"), line, user.sirano, reason);
        SqlQuery(db, QStringLiteral("DELETE FROM sepet WHERE sirano = ?")).bind(line).exec();
    });
    reply.setResult(Value::integer(1));
}

// Empties the cart of the session's account; answers the number of lines removed.
void sepetHepsiniSil(Call &call, Reply &reply)
{
    int removed = 0;
    call.store().write([&](QSqlDatabase &db) {
        const TSonucBilgisi *session = call.record<TSonucBilgisi>(0);
        const SessionUser user = checkSession(db, session);
        // The whole cart is archived with a fixed reason before the rows are deleted.
        archiveLines(db, QStringLiteral("carino = ?"), session->CARINO(), user.sirano,
                     QStringLiteral("Tüm sepet silindi"));
        SqlQuery del(db, QStringLiteral("DELETE FROM sepet WHERE carino = ?"));
        del.bind(session->CARINO()).exec();
        // Counted from the DELETE itself, so an empty cart answers 0.
        removed = del.numRowsAffected();
    });
    reply.setResult(Value::integer(removed));
}

} // namespace

// Registers the four writing cart methods under the same names the access table uses for their
// rules.
void registerCartLineMethods(MethodTable &table)
{
    table.add(QStringLiteral("SepetEkle2"), sepetEkle2);
    table.add(QStringLiteral("SepetGuncelle2"), sepetGuncelle2);
    table.add(QStringLiteral("SepetSatirSil"), sepetSatirSil);
    table.add(QStringLiteral("SepetHepsiniSil"), sepetHepsiniSil);
}

} // namespace methods
