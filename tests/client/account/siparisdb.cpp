/*
 * Replaces a customer's orders and their lines with given test orders, and lists the catalogue's
 * first stock numbers for building them. Each order is inserted, its idno is read back as the
 * table's MAX, and then its lines are inserted under that idno. A refused statement ends the run
 * with an empty list.
 */
#include "siparisdb.h"

#include "sepetdb.h"

#include <QStringList>

namespace accounttest {

using carttest::sorgu;
using carttest::sql;

namespace {

// Makes an SQL string literal by doubling apostrophes, e.g. O'Brien becomes 'O''Brien'. The copy
// is needed because `replace` changes the string in place.
QString metin(const QString &s)
{
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

QList<int> siparisleriKur(int carino, const QList<Siparis> &siparisler)
{
    // Lines are deleted before their order headers, and only this customer's rows are touched.
    if (!sql({QStringLiteral("DELETE FROM siparis_satirlari WHERE carino = %1").arg(carino),
              QStringLiteral("DELETE FROM siparisler WHERE carino = %1").arg(carino)}))
        return {};
    QList<int> idler;
    for (const Siparis &s : siparisler) {
        // An order's amount is the sum of line amounts less discounts. For example, a line with
        // tutar 100 and indirim 10 gives 90.
        double tutar = 0;
        for (const SiparisSatiri &l : s.satirlar)
            tutar += l.tutar - l.indirim;
        // The siparisno comes from the position, S-1 then S-2. %8 fills both tutar and nettutar,
        // and the tax is 20 %, so 90 gives 18.0000.
        if (!sql({QStringLiteral("INSERT INTO siparisler (carino, siparisno, tarih, saat, veren, aciklama, alannotu, "
                                 "saticinotu, durum, tutar, nettutar, vergi) VALUES (%1, 'S-%2', '%3', '10:00:00', "
                                 "'Test Veren', %4, %5, %6, %7, %8, %8, %9)")
                      .arg(carino)
                      .arg(idler.size() + 1)
                      .arg(s.tarih, metin(s.aciklama), metin(s.alannotu), metin(s.saticinotu))
                      .arg(s.durum)
                      .arg(tutar, 0, 'f', 4)
                      .arg(tutar * 0.2, 0, 'f', 4)}))
            return {};
        const int idno = sorgu(QStringLiteral("SELECT MAX(idno) FROM siparisler")).value(0).toInt();
        QStringList k;
        // INSERT…SELECT copies the barcode and name from stoklar, so a stokno missing there
        // inserts no line. birimfiyat is tutar/miktar (100/10 = 10), and kalan starts equal to
        // miktar.
        for (const SiparisSatiri &l : s.satirlar)
            k << QStringLiteral("INSERT INTO siparis_satirlari (idno, carino, stokno, barkod, stokadi, miktar, kalan, "
                                "birimfiyat, kdv, tutar, indirimtutar, nettutar) SELECT %1, %2, stokno, barkod, adi, "
                                "%3, %3, %4 / %3, 20, %4, %5, %4 - %5 FROM stoklar WHERE stokno = %6")
                     .arg(idno)
                     .arg(carino)
                     .arg(l.miktar, 0, 'f', 4)
                     .arg(l.tutar, 0, 'f', 4)
                     .arg(l.indirim, 0, 'f', 4)
                     .arg(l.stokno);
        if (!sql(k))
            return {};
        idler << idno;
    }
    return idler;
}

// Stock numbers come in ascending order, and the list is shorter than `n` when the catalogue has
// fewer items.
QList<int> stoklar(int n)
{
    QList<int> r;
    for (const QVariant &v : sorgu(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT %1").arg(n)))
        r << v.toInt();
    return r;
}

} // namespace accounttest
