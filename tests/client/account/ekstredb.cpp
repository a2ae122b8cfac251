/*
 * Seeds a customer's statement rows, an invoice with one stock line, and a collection that may
 * carry a virtual POS slip, by building SQL text and running it through the cart tests' `sql`
 * helper. Generated keys are read back with `sorgu` as the column's MAX right after each insert,
 * so each function relies on its own row being the newest. Each function reports failure as false
 * or 0.
 */
#include "ekstredb.h"

#include "sepetdb.h"

#include <QStringList>

namespace accounttest {

using carttest::sorgu;
using carttest::sql;

bool ekstreyiKur(int carino, const QList<Hareket> &hareketler)
{
    // The DELETE is the list's first entry, so each insert starts from an empty statement for this
    // `carino`.
    QStringList komutlar{QStringLiteral("DELETE FROM cari_hareketler WHERE carino = %1").arg(carino)};
    // `komutlar.size()` is read before the new string is appended, so the first movement gets
    // evrak 'E-1' and the second 'E-2'. Amounts use '.' and two decimals, e.g. 12.5 becomes 12.50.
    for (const Hareket &h : hareketler)
        komutlar << QStringLiteral("INSERT INTO cari_hareketler (carino, tarih, turadi, evrak, borc, alacak, belgeno) "
                                   "VALUES (%1, '%2', '%3', 'E-%4', %5, %6, %7)")
                        .arg(carino)
                        .arg(h.tarih, h.turadi)
                        .arg(komutlar.size())
                        .arg(h.borc, 0, 'f', 2)
                        .arg(h.alacak, 0, 'f', 2)
                        .arg(h.belgeno);
    // The delete and all inserts go to `sql` as one list, and its result is returned unchanged.
    return sql(komutlar);
}

int faturaKur(int carino)
{
    // With no stock rows MIN yields NULL, which `toInt` turns into 0, so nothing is inserted and 0
    // is returned.
    const int stokno = sorgu(QStringLiteral("SELECT MIN(stokno) FROM stoklar")).value(0).toInt();
    if (stokno <= 0 ||
        !sql({QStringLiteral("INSERT INTO faturalar (carino, evrakno, tarih, harekettipi, vade, toplam, toplamindirim, "
                             "matrah, kdvtutar, kdvdahil) VALUES (%1, 'FT-77', '2026-03-04', 'Satış Faturası', 45, "
                             "1000, 0, 1028.75, 205.75, 1234.5)")
                  .arg(carino)}))
        return 0;
    // The largest idno is taken to be the invoice just written; the stock line below points at it
    // through faturano.
    const int idno = sorgu(QStringLiteral("SELECT MAX(idno) FROM faturalar")).value(0).toInt();
    const bool tamam =
        sql({QStringLiteral("INSERT INTO stok_hareketleri (stokno, carino, faturano, tarih, turu, miktar, birimfiyat, "
                            "tutar, nettutar) VALUES (%1, %2, %3, '2026-03-04', 'Satış', 4, 250, 1000, 1000)")
                 .arg(stokno)
                 .arg(carino)
                 .arg(idno)});
    // If the line insert fails, the invoice row stays in the table but 0 is returned.
    return tamam ? idno : 0;
}

int tahsilatKur(int carino, bool sanalpos)
{
    // The literal text NULL is pasted into the insert, so without a slip the sanalposno column
    // stays empty.
    QString fis = QStringLiteral("NULL");
    if (sanalpos) {
        if (!sql({QStringLiteral("INSERT INTO sanalpos_fisleri (carino, tarih, saat, tutar, kartsahibi) "
                                 "VALUES (%1, '2026-03-05', '10:00', 500, 'TEST')")
                      .arg(carino)}))
            return 0;
        // The slip's sirano is kept as text so it can be pasted into the collection insert in
        // place of NULL.
        fis = sorgu(QStringLiteral("SELECT MAX(sirano) FROM sanalpos_fisleri")).value(0).toString();
    }
    if (!sql({QStringLiteral("INSERT INTO tahsilatlar (carino, tarih, turu, cins, tutar, sanalposno) "
                             "VALUES (%1, '2026-03-05', 'Tahsilat', 'Kredi Kartı', 500, %2)")
                  .arg(carino)
                  .arg(fis)}))
        return 0;
    return sorgu(QStringLiteral("SELECT MAX(idno) FROM tahsilatlar")).value(0).toInt();
}

} // namespace accounttest
