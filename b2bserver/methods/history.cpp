// Orders group, the looking-back half: previous orders, their lines and footer, and the
// open order balances with the changes staff and customers make to them.
#include "baglantiu.h"
#include "dispatch.h"
#include "methodhelpers.h"
#include "pricing.h"
#include "session.h"
#include "sqlquery.h"
#include "store.h"
#include "table.h"

#include <functional>

namespace methods {

using store::SqlQuery;
using T = wire::ColumnType;

namespace {

// Lists the order headers of one account (parameter 0), newest date first and, within a date,
// highest order number first. The columns are filled by position, so the declared column order
// must stay in step with the SELECT list: KARGO takes the cargo kind name, TESLIM the delivery
// kind name, KARGOADI the cargo firm name, VERENINNOTU the order's aciklama and ALANNOTU its
// alannotu.
void oncekiSiparisler(Call &call, Reply &reply)
{
    wire::Table t = makeTable({{"CARINO", T::Int32},          {"IDNO", T::Int32},
                               {"TARIH", T::Date},            {"KUR", T::String, 5},
                               {"KURTL", T::Double},          {"VERENIDNO", T::Int32},
                               {"KARGO", T::String, 50},      {"TESLIM", T::String, 50},
                               {"VEREN", T::String, 50},      {"CARIKOD", T::String, 30},
                               {"CARIADI", T::String, 200},   {"VERGI", T::Double},
                               {"NETTUTAR", T::Double},       {"TUTAR", T::Double},
                               {"DURUM", T::String, 30},      {"KARGOADI", T::String, 50},
                               {"VERENINNOTU", T::String, 1000}, {"ALANNOTU", T::String, 1000}});
    // The table is filled inside the read callback and handed to the reply only after the read
    // returns.
    call.store().read([&](QSqlDatabase &db) {
        SqlQuery q(db, QStringLiteral(
                           "SELECT o.carino, o.idno, o.tarih, o.kur, o.kurtl, o.verenid, COALESCE(kc.adi, ''), "
                           "COALESCE(tc.adi, ''), o.veren, c.carikod, c.cariadi, o.vergi, o.nettutar, o.tutar, "
                           "o.durum, COALESCE(kf.adi, ''), o.aciklama, o.alannotu "
                           "FROM siparisler o JOIN cariler c ON c.carino = o.carino "
                           "LEFT JOIN kargo_cinsleri kc ON kc.kargoid = o.kargoid "
                           "LEFT JOIN teslim_cinsleri tc ON tc.teslimid = o.teslimid "
                           "LEFT JOIN kargo_firmalari kf ON kf.sirano = o.kargofirmano "
                           "WHERE o.carino = ? ORDER BY o.tarih DESC, o.idno DESC"));
        q.bind(call.integer(0)).exec();
        while (q.next()) {
            RowWriter w(t);
            // Query columns 0 to 13 map one-to-one onto CARINO through TUTAR. This includes the
            // COALESCEd names, which arrive as empty text when the cargo or delivery kind row is
            // missing.
            for (int i = 0; i < 14; ++i)
                w << q.value(i);
            // DURUM is sent as text rather than the stored number. For example, 6 becomes
            // "Hazırlandı", and any number outside 2 to 7 becomes "Bilinmiyor".
            w << orderStateName(q.toInt(14)) << q.value(15) << q.value(16) << q.value(17);
        }
    });
    reply.setResult(Value::reader(std::move(t)));
}

// The order-line columns shared by the order detail, the order movements and the balances.
wire::Table orderLineTable()
{
    // Declares 59 columns, one more than orderLineSelect returns; the extra one is INDIRIMYAZI,
    // which orderLines builds itself. VERILISTARIHI gets the order date and time joined by 'T'.
    // FINISHKOD gets s.kod and VERENSIRANO gets the line's verenid. Reordering here without
    // reordering the SELECT shifts every later value into the wrong column.
    return makeTable({{"VERILISTARIHI", T::DateTime}, {"SIRANO", T::Int32},         {"SIPARISNO", T::String, 20},
                      {"CARINO", T::Int32},           {"TARIH", T::Date},           {"AKTAR", T::Int32},
                      {"STOKNO", T::Int32},           {"BARKOD", T::String, 50},    {"FINISHKOD", T::String, 50},
                      {"OEMNO", T::String, 50},       {"STOKADI", T::String, 200},  {"MIKTAR", T::Double},
                      {"BIRIMFIYAT", T::Double},      {"ILKFIYAT", T::Double},      {"TUTAR", T::Double},
                      {"INDIRIMYAZI", T::String, 30}, {"INDIRIMORANI1", T::Double}, {"INDIRIMORANI2", T::Double},
                      {"INDIRIMORANI3", T::Double},   {"INDIRIMORANI4", T::Double}, {"INDIRIMTUTAR", T::Double},
                      {"NETBIRIMFIYAT", T::Double},   {"KDV", T::Double},           {"VERGITUTARI", T::Double},
                      {"NETTUTAR", T::Double},        {"KUR", T::String, 5},        {"KURTL", T::Double},
                      {"VERENIDNO", T::Int32},        {"TESLIMID", T::Int32},       {"KARGOID", T::Int32},
                      {"IDNO", T::Int32},             {"VERENSIRANO", T::Int32},    {"SAAT", T::String, 10},
                      {"ACIKLAMA", T::String, 200},   {"VEREN", T::String, 50},     {"CARIKOD", T::String, 30},
                      {"CARIADI", T::String, 200},    {"OEM1", T::String, 50},      {"OEM2", T::String, 50},
                      {"OEM3", T::String, 50},        {"OEM4", T::String, 50},      {"STOK_STOKNO", T::Int32},
                      {"URETICIKODU", T::String, 50}, {"DIGERADI", T::String, 200}, {"DPKOD", T::String, 20},
                      {"PKOD", T::String, 20},        {"MARKA", T::String, 50},     {"MODEL", T::String, 50},
                      {"ANAGRUP", T::String, 50},     {"OZELKOD", T::String, 50},   {"TESLIM", T::String, 50},
                      {"KARGO", T::String, 50},       {"TESLIMEDILEN", T::Double},  {"KALAN", T::Double},
                      {"STOKHAR_NO", T::Int32},       {"ELDEKI", T::Double},        {"DURUM", T::Int32},
                      {"ALINANSIPARIS", T::Double},   {"VERILENSIPARIS", T::Double}});
}

// Ends with a space so callers can append their WHERE and ORDER BY directly. The inner joins on
// stoklar and cariler drop any line whose item or account row is missing. Only the delivery and
// cargo kind names are optional.
const QString orderLineSelect = QStringLiteral(
    "SELECT o.tarih || 'T' || o.saat, l.sirano, o.siparisno, l.carino, o.tarih, l.aktar, l.stokno, l.barkod, "
    "s.kod, s.oemno, l.stokadi, l.miktar, l.birimfiyat, l.ilkfiyat, l.tutar, l.iskonto1, l.iskonto2, "
    "l.iskonto3, l.iskonto4, l.indirimtutar, l.netbirimfiyat, l.kdv, l.vergitutari, l.nettutar, o.kur, "
    "o.kurtl, o.verenid, o.teslimid, o.kargoid, o.idno, l.verenid, o.saat, l.aciklama, o.veren, c.carikod, "
    "c.cariadi, s.oem1, s.oem2, s.oem3, s.oem4, s.stokno, s.ureticikodu, s.digeradi, s.dpkod, s.pkod, "
    "s.marka, s.model, s.anagrup, s.ozelkod, COALESCE(tc.adi, ''), COALESCE(kc.adi, ''), l.teslimedilen, "
    "l.kalan, l.stokharno, s.eldeki, s.durum, s.alinansiparis, s.verilensiparis "
    "FROM siparis_satirlari l JOIN siparisler o ON o.idno = l.idno JOIN stoklar s ON s.stokno = l.stokno "
    "JOIN cariler c ON c.carino = l.carino "
    "LEFT JOIN teslim_cinsleri tc ON tc.teslimid = o.teslimid "
    "LEFT JOIN kargo_cinsleri kc ON kc.kargoid = o.kargoid ");

// Runs an order-line query (already bound) into the shared column set.
wire::Table orderLines(SqlQuery &q)
{
    // The caller prepares and binds the query; only the exec happens here.
    wire::Table t = orderLineTable();
    q.exec();
    while (q.next()) {
        RowWriter w(t);
        // Query columns 0 to 14 (date-time through tutar) go straight into the first 15 table
        // columns.
        for (int i = 0; i < 15; ++i)
            w << q.value(i);
        // INDIRIMYAZI is built from the four discount rates in query columns 15 to 18. The loop
        // below then also sends those same rates as INDIRIMORANI1 to 4.
        w << store::discountText(q.toDouble(15), q.toDouble(16), q.toDouble(17), q.toDouble(18));
        // Query columns 15 to 57 fill the remaining 43 table columns, so 15 + 1 + 43 gives the 59
        // declared.
        for (int i = 15; i < 58; ++i)
            w << q.value(i);
    }
    return t;
}

// Lines of one order (parameter 1) in line-number order. Because the account (parameter 0) must
// also match, an order of another account yields an empty table rather than an error.
void siparisAyrintisi2(Call &call, Reply &reply)
{
    call.store().read([&](QSqlDatabase &db) {
        SqlQuery q(db, orderLineSelect + QStringLiteral("WHERE l.carino = ? AND l.idno = ? ORDER BY l.sirano"));
        q.bind(call.integer(0)).bind(call.integer(1));
        reply.setResult(Value::reader(orderLines(q)));
    });
}

// Every order line of the account, of one item or (stock number 0) of all.
void tumSiparislerVer(Call &call, Reply &reply)
{
    const int stokno = call.integer(1);
    call.store().read([&](QSqlDatabase &db) {
        // The optional stock filter is placed before ORDER BY so that its placeholder comes
        // second, matching the bind order below.
        SqlQuery q(db, orderLineSelect + QStringLiteral("WHERE l.carino = ? ") +
                           (stokno != 0 ? QStringLiteral("AND l.stokno = ? ") : QString()) +
                           QStringLiteral("ORDER BY o.tarih DESC, l.idno DESC, l.sirano"));
        q.bind(call.integer(0));
        if (stokno != 0)
            q.bind(stokno);
        reply.setResult(Value::reader(orderLines(q)));
    });
}

// Open balances of an account: lines with something still to deliver (kalan > 0), oldest order
// first, so an account with no open balance gets an empty table.
void bakiyelerVer2(Call &call, Reply &reply)
{
    call.store().read([&](QSqlDatabase &db) {
        SqlQuery q(db, orderLineSelect + QStringLiteral("WHERE l.carino = ? AND l.kalan > 0 "
                                                        "ORDER BY o.tarih, l.idno, l.sirano"));
        q.bind(call.integer(0));
        reply.setResult(Value::reader(orderLines(q)));
    });
}

// Footer of one order; account 0 (what the client sends) means any account. No such
// order: a null record.
void siparisAytintisiDip(Call &call, Reply &reply)
{
    // Parameter 0 is the account, parameter 1 the order number. dip stays null unless a matching
    // row is found.
    const int carino = call.integer(0);
    std::shared_ptr<TSiparisDipAyrinti> dip;
    call.store().read([&](QSqlDatabase &db) {
        SqlQuery q(db, QStringLiteral("SELECT o.aciklama, o.durum, o.veren, COALESCE(kf.adi, ''), o.alannotu, "
                                      "COALESCE(tc.adi, ''), COALESCE(kc.adi, ''), o.saticinotu, o.carino "
                                      "FROM siparisler o "
                                      "LEFT JOIN kargo_firmalari kf ON kf.sirano = o.kargofirmano "
                                      "LEFT JOIN teslim_cinsleri tc ON tc.teslimid = o.teslimid "
                                      "LEFT JOIN kargo_cinsleri kc ON kc.kargoid = o.kargoid WHERE o.idno = ?"));
        q.bind(call.integer(1)).exec();
        // A missing order and an order of a different account both leave dip null. For example,
        // with carino 0 the ownership test is skipped and any existing order is returned.
        if (!q.next() || (carino != 0 && q.toInt(8) != carino))
            return;
        dip = std::make_shared<TSiparisDipAyrinti>();
        // SizinMesaj receives the orderer's note (aciklama) and BizimMesaj receives alannotu.
        dip->SetSizinMesaj(q.toString(0));
        dip->SetDurumu(orderStateName(q.toInt(1)));
        dip->SetVeren(q.toString(2));
        dip->SetKargo(q.toString(3));
        dip->SetBizimMesaj(q.toString(4));
        dip->SetTeslimCinsi(q.toString(5));
        dip->SetKargoCinsi(q.toString(6));
        dip->SetSaticiNotu(q.toString(7));
    });
    // A null dip still produces a record reply, which the client receives as the null record.
    reply.setResult(Value::record(wire::ValueKind::SiparisDipAyrinti, std::move(dip)));
}

// ---- balance changes --------------------------------------------------------------------

struct OpenLine {
    // Account the line belongs to, compared against the session's account when the line is locked.
    int carino = 0;
    // The line's stored quantities, price and tax. rates holds iskonto1 to iskonto4 in that order.
    double miktar = 0, teslimedilen = 0, kalan = 0, birimfiyat = 0, kdv = 0, rates[4] = {0, 0, 0, 0};
};

// The order line `sirano` of the session's account, locked for the change.
OpenLine lockOpenLine(QSqlDatabase &db, Call &call, int sirano, SessionUser &user)
{
    // The session check runs before the line is read. It fills `user`, which the change callbacks
    // later use for rights and the log uses for the user number.
    const TSonucBilgisi *session = call.record<TSonucBilgisi>(0);
    user = checkSession(db, session);
    // On PostgreSQL, FOR UPDATE holds the row until the write transaction ends, so two changes to
    // the same line run one after the other. Other backends get no locking clause here.
    SqlQuery q(db, QStringLiteral("SELECT carino, miktar, teslimedilen, kalan, birimfiyat, kdv, iskonto1, iskonto2, "
                                  "iskonto3, iskonto4 FROM siparis_satirlari WHERE sirano = ?") +
                       (call.store().backend() == store::Backend::Postgres ? QStringLiteral(" FOR UPDATE")
                                                                            : QString()));
    q.bind(sirano).exec();
    // An unknown line number and a line of another account raise the same message.
    if (!q.next() || q.toInt(0) != session->CARINO())
        throw MethodError(QStringLiteral("Sipariş satırı bulunamadı."));
    OpenLine l;
    l.carino = q.toInt(0);
    // The pointer order matches SELECT columns 1 to 9, so the loop fills miktar through rates[3].
    double *reals[] = {&l.miktar, &l.teslimedilen, &l.kalan, &l.birimfiyat, &l.kdv,
                       &l.rates[0], &l.rates[1], &l.rates[2], &l.rates[3]};
    for (int i = 0; i < 9; ++i)
        *reals[i] = q.toDouble(1 + i);
    return l;
}

void writeLine(QSqlDatabase &db, int sirano, const OpenLine &l)
{
    // Tutar, discount, net, tax and net unit price are recomputed from quantity, price, tax and
    // rates rather than scaled from the old values. teslimedilen and ilkfiyat are not written and
    // keep their stored values.
    const store::LineAmounts a =
        store::computeLine(l.miktar, l.birimfiyat, l.kdv, l.rates[0], l.rates[1], l.rates[2], l.rates[3]);
    SqlQuery(db, QStringLiteral("UPDATE siparis_satirlari SET miktar = ?, kalan = ?, birimfiyat = ?, iskonto1 = ?, "
                                "iskonto2 = ?, iskonto3 = ?, iskonto4 = ?, tutar = ?, indirimtutar = ?, "
                                "nettutar = ?, vergitutari = ?, netbirimfiyat = ? WHERE sirano = ?"))
        .bind(l.miktar)
        .bind(l.kalan)
        .bind(l.birimfiyat)
        .bind(l.rates[0])
        .bind(l.rates[1])
        .bind(l.rates[2])
        .bind(l.rates[3])
        .bind(a.tutar)
        .bind(a.indirimtutar)
        .bind(a.nettutar)
        .bind(a.vergitutari)
        .bind(a.netbirimfiyat)
        .bind(sirano)
        .exec();
}

// The order's header totals from its lines again, so the order lists agree with them.
void updateOrderTotals(QSqlDatabase &db, int sirano)
{
    // The inner SELECT finds the order that the changed line belongs to, and all of that order's
    // lines are summed. The change was already written in the same transaction, so the new line
    // values are included in the sums.
    SqlQuery sums(db, QStringLiteral("SELECT l.idno, SUM(l.tutar), SUM(l.indirimtutar), SUM(l.nettutar), "
                                     "SUM(l.vergitutari) FROM siparis_satirlari l WHERE l.idno = "
                                     "(SELECT idno FROM siparis_satirlari WHERE sirano = ?) GROUP BY l.idno"));
    sums.bind(sirano).exec();
    // With no lines found (the line number has no order), the header is left as it is.
    if (!sums.next())
        return;
    // Only the header totals are rounded. The line amounts keep the precision that computeLine
    // gave them.
    SqlQuery(db, QStringLiteral("UPDATE siparisler SET tutar = ?, indirimtutar = ?, nettutar = ?, vergi = ? "
                                "WHERE idno = ?"))
        .bind(store::roundMoney(sums.toDouble(1)))
        .bind(store::roundMoney(sums.toDouble(2)))
        .bind(store::roundMoney(sums.toDouble(3)))
        .bind(store::roundMoney(sums.toDouble(4)))
        .bind(sums.toInt(0))
        .exec();
}

void logChange(QSqlDatabase &db, const QString &kind, int sirano, int user, const OpenLine &before,
               const OpenLine &after)
{
    // The log keeps the open quantity (kalan) as old and new amount, and only the first discount
    // rate, together with today's server date.
    SqlQuery(db, QStringLiteral("INSERT INTO bakiye_islemleri (tarih, islem, siparissatirno, kullanici, eskimiktar, "
                                "yenimiktar, eskifiyat, yenifiyat, eskiiskonto, yeniiskonto) "
                                "VALUES (?,?,?,?,?,?,?,?,?,?)"))
        .bind(isoToday())
        .bind(kind)
        .bind(sirano)
        .bind(user)
        .bind(before.kalan)
        .bind(after.kalan)
        .bind(before.birimfiyat)
        .bind(after.birimfiyat)
        .bind(before.rates[0])
        .bind(after.rates[0])
        .exec();
}

// Every balance change checks parameters 4 and 5 as numbers from 0 to 1,000,000 and parameter 6 as
// text of at most 50 characters, before any database work.
void checkBalanceInput(Call &call)
{
    requireRange(call.real(4), 0, 1000000, QStringLiteral("Adet"));
    requireRange(call.real(5), 0, 1000000, QStringLiteral("Bakiye"));
    requireLength(call.text(6), 50, QStringLiteral("Barkod"));
}

// The balance changes: line `sirano` (parameter 2) of the session's account is locked,
// `change` turns a copy of it into the new line (or refuses), and the new line is written
// and logged under `kind`.
void changeOpenLine(Call &call, Reply &reply, const QString &kind,
                    const std::function<void(const SessionUser &, const OpenLine &, OpenLine &)> &change)
{
    // Parameter 2 is the order line's sirano; parameter 0 carries the session record that
    // lockOpenLine reads.
    const int sirano = call.integer(2);
    call.store().write([&](QSqlDatabase &db) {
        SessionUser user;
        // Locking, the change, the line write, the header totals and the log all run inside this
        // one write callback. A MethodError from the callback stops the sequence before writeLine
        // runs.
        const OpenLine before = lockOpenLine(db, call, sirano, user);
        // The callback edits a copy, so `before` stays intact for the check in the callback and
        // for the log entry.
        OpenLine after = before;
        change(user, before, after);
        writeLine(db, sirano, after);
        updateOrderTotals(db, sirano);
        logChange(db, kind, sirano, user.sirano, before, after);
    });
    // The reply is 1 only once the write has returned without throwing.
    reply.setResult(Value::integer(1));
}

// Deletes the open balance of a line: what was not delivered is no longer owed.
void bakiyeDuzenle(Call &call, Reply &reply)
{
    checkBalanceInput(call);
    changeOpenLine(call, reply, QStringLiteral("Bakiye Silme"),
                   [](const SessionUser &, const OpenLine &before, OpenLine &after) {
                       // A line that has already been fully delivered (or whose balance was
                       // already deleted) is refused instead of being logged again.
                       if (before.kalan <= 0)
                           throw MethodError(QStringLiteral("Bu sipariş satırının açık bakiyesi yok."));
                       // Example: ordered 10, delivered 4, open 6 becomes ordered 4, open 0.
                       // writeLine then recomputes the amounts for 4.
                       after.miktar = before.teslimedilen;
                       after.kalan = 0;
                   });
}

// Sets the open quantity of a line; the ordered quantity follows (delivered + open).
void bakiyeDegistir(Call &call, Reply &reply)
{
    checkBalanceInput(call);
    const double open = call.real(5);
    // This is stricter than checkBalanceInput's 0 to 1,000,000 for the same parameter. A zero
    // balance cannot be set here; clearing one goes through bakiyeDuzenle.
    requireRange(open, 0.0001, 1000000, QStringLiteral("Yeni bakiye"));
    changeOpenLine(call, reply, QStringLiteral("Bakiye Değiştirme"),
                   [open](const SessionUser &, const OpenLine &before, OpenLine &after) {
                       after.kalan = open;
                       // Example: delivered 4 with a new open quantity of 3 gives ordered 7 and
                       // open 3.
                       after.miktar = before.teslimedilen + open;
                   });
}

// New unit price and one discount rate for a line; only staff with price rights (kind 2).
void bakiyeFiyatDegistir(Call &call, Reply &reply)
{
    checkBalanceInput(call);
    const double price = call.real(7);
    const double rate = call.real(8);
    requireRange(price, 0, 100000000, QStringLiteral("Fiyat"));
    requireRange(rate, 0, 100, QStringLiteral("İndirim oranı"));
    changeOpenLine(call, reply, QStringLiteral("Fiyat Değiştirme"),
                   [price, rate](const SessionUser &user, const OpenLine &, OpenLine &after) {
                       // The check runs after the line is locked, so a refused user still needs a
                       // valid session and a line of their account.
                       if (user.kind != 2)
                           throw MethodError(QStringLiteral("Fiyat değiştirme yetkiniz yok."));
                       after.birimfiyat = price;
                       after.rates[0] = rate;
                       // The other three rates are cleared, so the given rate becomes the line's
                       // only discount. For example, price 100 with rate 10 gives rates 10, 0, 0,
                       // 0, and the quantity is unchanged.
                       after.rates[1] = after.rates[2] = after.rates[3] = 0;
                   });
}

} // namespace

void registerHistoryMethods(MethodTable &table)
{
    // The registered names are the method names that clients send; each one maps to the handler
    // beside it.
    table.add(QStringLiteral("OncekiSiparisler"), oncekiSiparisler);
    table.add(QStringLiteral("SiparisAyrintisi2"), siparisAyrintisi2);
    table.add(QStringLiteral("SiparisAytintisiDip"), siparisAytintisiDip);
    table.add(QStringLiteral("TumSiparislerVer"), tumSiparislerVer);
    table.add(QStringLiteral("BakiyelerVer2"), bakiyelerVer2);
    table.add(QStringLiteral("BakiyeDuzenle"), bakiyeDuzenle);
    table.add(QStringLiteral("BakiyeDegistir"), bakiyeDegistir);
    table.add(QStringLiteral("BakiyeFiyatDegistir"), bakiyeFiyatDegistir);
}

} // namespace methods
