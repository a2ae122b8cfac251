/*
 * Reads stock items together with one account's four discount rates, and finds pages of items that
 * have keys in a set of search ranges. Reading goes through Qt's SQL layer or straight through the
 * SQLite handle under it. stockSelect fixes a 38-column layout that both readers walk with the
 * same field-pointer arrays, so the query and the arrays must change together. walkSearchPage
 * keeps small key ranges in memory as sorted sets and checks large ones per item with prepared
 * probes, while it walks active items in code order. The StockNumbers methods derive prices and a
 * combined discount from the four rates.
 */
#include "stockrows.h"

#include "pricing.h"
#include "sqlquery.h"
#include "store.h"

#include <QSqlDriver>
#include <algorithm>
#include <array>
#include <memory>
#include <sqlite3.h>

namespace methods {

// Each rate applies to what the previous ones left, and the value is rounded only at the end: a
// price of 100 with rates 10 and 5 becomes 90, then 85.5.
double StockNumbers::netFiyat() const
{
    double net = fiyat();
    for (int i = 0; i < 4; ++i)
        net -= net * rate(i) / 100.0;
    return store::roundMoney(net);
}

// Applies VAT to the already rounded net price and rounds again, so a net price of 85.5 with kdv
// 20 gives 102.6.
double StockNumbers::kdvDahil() const
{
    return store::roundMoney(netFiyat() * (1.0 + kdv / 100.0));
}

QString StockNumbers::indirimYazi() const
{
    return store::discountText(rate(0), rate(1), rate(2), rate(3));
}

double StockNumbers::totalRate() const
{
    double left = 1.0;
    for (int i = 0; i < 4; ++i)
        left *= 1.0 - rate(i) / 100.0;
    return store::roundMoney((1.0 - left) * 100.0);
}

// stockSelect has one placeholder, the account number in the first join, and ends with a space, so
// callers append a WHERE clause and bind carino before their own values. Each of the four rates
// falls back on its own: a brand row with a NULL iskonto2 still takes the account's iskonto2. An
// account number that matches no account gives all rates 0.
QString stockSelect()
{
    // Rates of the account for the item's brand win over the account's general rates.
    return QStringLiteral(
        "SELECT s.stokno, s.kod, s.barkod, s.oem1, s.oem2, s.oem3, s.oem4, s.oemno, s.arama, s.ureticikodu, "
        "s.dpkod, s.pkod, s.adi, s.digeradi, s.birim, s.marka, s.model, s.anagrup, s.ozelkod, s.departman, "
        "s.barkodno, s.durum, s.yeni, s.kampanya, CASE WHEN s.resimno IS NULL THEN 0 ELSE 1 END, s.koliadet, "
        "s.kdv, s.kalan, s.eldeki, s.alinansiparis, s.verilensiparis, s.listefiyat, s.kampfiyat, s.eskifiyat, "
        "COALESCE(m.iskonto1, c.iskonto1, 0), COALESCE(m.iskonto2, c.iskonto2, 0), "
        "COALESCE(m.iskonto3, c.iskonto3, 0), COALESCE(m.iskonto4, c.iskonto4, 0) "
        "FROM stoklar s LEFT JOIN cariler c ON c.carino = ? "
        "LEFT JOIN cari_marka_iskonto m ON m.carino = c.carino AND m.marka = s.marka ");
}

namespace {

// Columns of stockSelect() in order: the item's number, its texts, its whole numbers,
// its real numbers with the four rates.
constexpr int textColumns = 19;

// Templated on the row and text types so that one list of field addresses serves both QString rows
// and Utf8Text rows. Its order must match columns 1 to 19 of stockSelect.
template <class Row, class Text> std::array<Text *, textColumns> textsOf(Row &r)
{
    return {&r.kod,   &r.barkod,      &r.oem1,    &r.oem2,    &r.oem3,     &r.oem4,     &r.oemno,
            &r.arama, &r.ureticikodu, &r.dpkod,   &r.pkod,    &r.adi,      &r.digeradi, &r.birim,
            &r.marka, &r.model,       &r.anagrup, &r.ozelkod, &r.departman};
}

// Columns 20 to 25 of stockSelect. resim receives the 0 or 1 produced by the CASE on resimno.
std::array<int *, 6> intsOf(StockNumbers &r)
{
    return {&r.barkodno, &r.durum, &r.yeni, &r.kampanya, &r.resim, &r.koliadet};
}

// Columns 26 to 37 of stockSelect, with the four rates last. The two readers rely on 1 + 19 + 6 +
// 12 = 38 columns.
std::array<double *, 12> realsOf(StockNumbers &r)
{
    return {&r.kdv,       &r.kalan,     &r.eldeki,   &r.alinansiparis, &r.verilensiparis, &r.listefiyat,
            &r.kampfiyat, &r.eskifiyat, &r.rates[0], &r.rates[1],      &r.rates[2],       &r.rates[3]};
}

// Takes the sqlite3 pointer out of Qt's driver handle. The type-name check guards the cast, and a
// null pointer means the connection is not open; both cases throw StoreError instead of returning.
sqlite3 *sqliteHandle(QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3 *const *>(v.constData()))
        throw store::StoreError(QStringLiteral("SQLite bağlantısı yok."));
    return *static_cast<sqlite3 *const *>(v.constData());
}

// Owns one prepared statement and finalizes it once, which is why copying is deleted. Every failed
// prepare, bind or step throws StoreError with SQLite's message and the SQL text.
class Statement {
public:
    Statement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail(sql);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // The index is 1-based. A null QVariant binds as NULL. A QString binds as text copied by
    // SQLite (SQLITE_TRANSIENT), because `text` dies at the end of the branch. A double binds as
    // real. Any other type goes through toLongLong as a 64-bit integer.
    void bind(int i, const QVariant &v, const QString &sql)
    {
        int rc = SQLITE_OK;
        if (v.isNull())
            rc = sqlite3_bind_null(m_stmt, i);
        else if (v.typeId() == QMetaType::QString) {
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else if (v.typeId() == QMetaType::Double)
            rc = sqlite3_bind_double(m_stmt, i, v.toDouble());
        else
            rc = sqlite3_bind_int64(m_stmt, i, v.toLongLong());
        if (rc != SQLITE_OK)
            fail(sql);
    }
    // Returns true for each row and false once the statement is done; any other result code
    // throws.
    bool step(const QString &sql)
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(sql);
        return false;
    }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    [[noreturn]] void fail(const QString &sql) const
    {
        throw store::StoreError(
            QStringLiteral("Sorgu çalıştırılamadı: %1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), sql));
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace

// The index i walks column 0, then the text, integer and real arrays in order, covering all 38
// columns of stockSelect.
StockRow readStockRow(const store::SqlQuery &q)
{
    StockRow r;
    int i = 0;
    r.stokno = q.toInt(i++);
    for (QString *t : textsOf<StockRow, QString>(r))
        *t = q.toString(i++);
    for (int *v : intsOf(r))
        *v = q.toInt(i++);
    for (double *v : realsOf(r))
        *v = q.toDouble(i++);
    return r;
}

// Reads without building a QVariant for each cell, and reuses one row object for every callback.
// The Utf8Text pointers point into SQLite's own buffer and are valid only until the next step, so
// the callback must copy anything it keeps. A NULL text column becomes an empty string of size 0.
// `values` are bound 1-based in list order, and `sql` must have the stockSelect column layout.
void readStockRowsUtf8(QSqlDatabase &db, const QString &sql, const QVariantList &values,
                       const std::function<void(const StockRowUtf8 &)> &row)
{
    Statement st(sqliteHandle(db), sql);
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values[i], sql);
    sqlite3_stmt *const s = st.get();
    StockRowUtf8 r;
    const auto texts = textsOf<StockRowUtf8, Utf8Text>(r);
    const auto ints = intsOf(r);
    const auto reals = realsOf(r);
    while (st.step(sql)) {
        int i = 0;
        r.stokno = sqlite3_column_int(s, i++);
        for (Utf8Text *t : texts) {
            const unsigned char *text = sqlite3_column_text(s, i);
            t->data = text ? reinterpret_cast<const char *>(text) : "";
            t->size = text ? sqlite3_column_bytes(s, i) : 0;
            ++i;
        }
        for (int *v : ints)
            *v = sqlite3_column_int(s, i++);
        for (double *v : reals)
            *v = sqlite3_column_double(s, i++);
        row(r);
    }
}

// Returns up to `limit` active item numbers, in kod then stokno order, that have a key in every
// range. Each range includes `from`, excludes `to`, and has no upper end when `to` is empty. With
// no ranges at all, the first `limit` active items are returned.
std::vector<int> walkSearchPage(QSqlDatabase &db, const std::vector<KeyRange> &ranges, int limit, int setUpTo)
{
    sqlite3 *const handle = sqliteHandle(db);
    auto bindRange = [](Statement &st, const KeyRange &r, const QString &sql) {
        st.bind(1, r.from, sql);
        if (!r.to.isEmpty())
            st.bind(2, r.to, sql);
    };
    // Sorted item numbers of each range small enough to hold; the rest are probed.
    const size_t cap = size_t(std::max(setUpTo, 0));
    std::vector<std::vector<int>> sets;
    std::vector<const KeyRange *> probed;
    for (const KeyRange &r : ranges) {
        const QString sql = r.to.isEmpty()
                                ? QStringLiteral("SELECT stokno FROM stok_anahtarlari WHERE anahtar >= ? LIMIT ?")
                                : QStringLiteral("SELECT stokno FROM stok_anahtarlari WHERE anahtar >= ? AND "
                                                 "anahtar < ? LIMIT ?");
        Statement st(handle, sql);
        bindRange(st, r, sql);
        // LIMIT cap+1 shows that a range is too large without reading all of it. With setUpTo
        // 1000, at most 1001 rows are read, and 1001 rows send the range to the probes. With cap
        // 0, every non-empty range is probed and an empty range is held as an empty set.
        st.bind(r.to.isEmpty() ? 2 : 3, qint64(cap) + 1, sql);
        std::vector<int> items;
        while (st.step(sql))
            items.push_back(sqlite3_column_int(st.get(), 0));
        if (items.size() > cap) {
            probed.push_back(&r);
            continue;
        }
        std::sort(items.begin(), items.end());
        // One item can have several keys inside the same range, so duplicates are removed before
        // binary_search and before the count used for stopping early.
        items.erase(std::unique(items.begin(), items.end()), items.end());
        sets.push_back(std::move(items));
    }
    // The smallest set is checked first so it rejects the most items cheaply, and the early stop
    // below counts matches against its size.
    std::sort(sets.begin(), sets.end(), [](const auto &a, const auto &b) { return a.size() < b.size(); });
    std::vector<std::unique_ptr<Statement>> probes;
    QStringList probeSql;
    for (const KeyRange *r : probed) {
        probeSql << (r->to.isEmpty() ? QStringLiteral("SELECT 1 FROM stok_anahtarlari WHERE anahtar >= ? AND "
                                                      "stokno = ? LIMIT 1")
                                     : QStringLiteral("SELECT 1 FROM stok_anahtarlari WHERE anahtar >= ? AND "
                                                      "anahtar < ? AND stokno = ? LIMIT 1"));
        // Each probe is prepared once with its range already bound. Only the stokno placeholder is
        // rebound per item; sqlite3_reset keeps the earlier bindings.
        probes.push_back(std::make_unique<Statement>(handle, probeSql.last()));
        bindRange(*probes.back(), *r, probeSql.last());
    }
    auto hasKey = [&](size_t i, int stokno) {
        Statement &st = *probes[i];
        // The reset is needed because the previous step left the statement on a row or done, and
        // it must run again from the start.
        sqlite3_reset(st.get());
        st.bind(probed[i]->to.isEmpty() ? 2 : 3, stokno, probeSql[qsizetype(i)]);
        return st.step(probeSql[qsizetype(i)]);
    };

    std::vector<int> page;
    // A non-positive limit, or an empty smallest set, means no item can be returned, so the walk
    // is skipped.
    if (limit <= 0 || (!sets.empty() && sets.front().empty()))
        return page;
    // Every item of the smallest set seen: no later item can match.
    const size_t smallest = sets.empty() ? 0 : sets.front().size();
    size_t seen = 0;
    const QString walk = QStringLiteral("SELECT stokno FROM stoklar WHERE aktif = 1 ORDER BY kod, stokno");
    Statement st(handle, walk);
    while (st.step(walk)) {
        const int stokno = sqlite3_column_int(st.get(), 0);
        bool match = true;
        for (size_t i = 0; i < sets.size() && match; ++i) {
            match = std::binary_search(sets[i].begin(), sets[i].end(), stokno);
            if (i == 0 && match)
                ++seen;
        }
        for (size_t i = 0; i < probes.size() && match; ++i)
            match = hasKey(i, stokno);
        if (match) {
            page.push_back(stokno);
            if (page.size() >= size_t(limit))
                break;
        }
        // Stops once every item of the smallest set has been met. If that set holds inactive
        // items, the walk never meets them and runs on until the limit or the end. Without any
        // sets, smallest is 0 and only the limit stops the walk.
        if (smallest && seen == smallest)
            break;
    }
    return page;
}

// Loads one active item with its rates for carino, binding carino before stokno in placeholder
// order. Returns false and leaves `row` unchanged when the item is missing or inactive.
bool loadStockRow(QSqlDatabase &db, int stokno, int carino, StockRow &row)
{
    store::SqlQuery q(db, stockSelect() + QStringLiteral("WHERE s.stokno = ? AND s.aktif = 1"));
    q.bind(carino).bind(stokno).exec();
    if (!q.next())
        return false;
    row = readStockRow(q);
    return true;
}

} // namespace methods
