#pragma once
// Stock items as the catalogue lists show them: the item's columns together with the
// calling account's discount rates and the prices derived from them.
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

class QSqlDatabase;

namespace store {
class SqlQuery;
}
namespace wire {
class Table;
}

namespace methods {

// The numbers of a stock item for an account and the prices derived from them.
struct StockNumbers {
    int stokno = 0;
    int barkodno = 0, durum = 0, yeni = 0, kampanya = 0, resim = 0, koliadet = 1;
    double kdv = 0, kalan = 0, eldeki = 0, alinansiparis = 0, verilensiparis = 0;
    double listefiyat = 0, kampfiyat = 0, eskifiyat = 0;
    double rates[4] = {0, 0, 0, 0}; // the account's rates for this item

    // Derived: campaign items sell at their campaign price, which is already net (no
    // account discount on top); every other item at its list price less the account's
    // rates applied one after the other.
    bool onCampaign() const { return kampanya != 0 && kampfiyat > 0; }
    double fiyat() const { return onCampaign() ? kampfiyat : listefiyat; }
    double rate(int i) const { return onCampaign() ? 0.0 : rates[i]; }
    double netFiyat() const;
    double kdvDahil() const;
    QString indirimYazi() const;
    double totalRate() const; // the four rates as one percentage
};

struct StockRow : StockNumbers {
    QString kod, barkod, oem1, oem2, oem3, oem4, oemno, arama, ureticikodu, dpkod, pkod, adi, digeradi, birim, marka,
        model, anagrup, ozelkod, departman;
};

// Text of a row read straight from SQLite: UTF-8 bytes, valid until the next row.
struct Utf8Text {
    const char *data = "";
    qsizetype size = 0;
};

struct StockRowUtf8 : StockNumbers {
    Utf8Text kod, barkod, oem1, oem2, oem3, oem4, oemno, arama, ureticikodu, dpkod, pkod, adi, digeradi, birim, marka,
        model, anagrup, ozelkod, departman;
};

// SELECT list and FROM clause of a stock query; bind the account number first, then the
// WHERE values. Read the rows with readStockRow.
QString stockSelect();
StockRow readStockRow(const store::SqlQuery &query);

// Runs a stock query on SQLite with the driver's own statement, binding `values` in
// order, and hands each row over without a QVariant or QString per cell. The database
// must be a SQLite connection (store::Backend::Sqlite).
void readStockRowsUtf8(QSqlDatabase &db, const QString &sql, const QVariantList &values,
                       const std::function<void(const StockRowUtf8 &)> &row);

// The keys of one search token: from `from` up to, not including, `to` (no upper bound
// when `to` is empty).
struct KeyRange {
    QString from, to;
};

// SQLite: the numbers of the first `limit` active items in code order that have a key in
// every range, walking the active items' code index. The items of a range with up to
// `setUpTo` keys are read into a set first; a range with more keys is looked up for each
// item that passed the sets.
std::vector<int> walkSearchPage(QSqlDatabase &db, const std::vector<KeyRange> &ranges, int limit, int setUpTo);

// The rows of one stock item for an account; false when there is no such active item.
bool loadStockRow(QSqlDatabase &db, int stokno, int carino, StockRow &row);

} // namespace methods
