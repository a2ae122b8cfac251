// Account and document methods through the proxy: the statement, order history and
// footer, invoices, collections with their PDF receipts, open balances and their
// changes, the report readers and the status and overdue texts.
#include <QBuffer>
#include <QSqlQuery>
#include <baglantiu.h>
#include <cmath>
#include <limits>
#include <proxim.h>
#include <sqlconnection.h>
#include <testmain.h>

#include "methodsfixture.h"

using namespace methodstest;
using T = wire::ColumnType;

namespace {

// Turns a date into a day count from 1899-12-30, as a double, which is the form the report methods
// take for their range. For example, 1899-12-31 gives 1.0 and 1900-01-01 gives 2.0.
double days(const QDate &d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

} // namespace

class AccountMethods : public MethodsTest {
    Q_OBJECT

private Q_SLOTS:
    // startServer answers an empty string on success and otherwise the reason, which QVERIFY2
    // prints. In QtTest, a failure in initTestCase means none of the test functions run.
    void initTestCase()
    {
        const QString problem = startServer();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Checks the statement's column names and wire types, then rebuilds the running balance from
    // the debit and credit of each row.
    void statementCarriesTheRunningBalance()
    {
        const wire::Table t = m_proxy->CariEkstreVer(1001);
        QCOMPARE(checkColumns(t, {{"CARINO", T::Int32}, {"TARIH", T::Date},   {"TURADI", T::String}, {"EVRAK", T::String},
                                  {"BORC", T::Double},  {"ALACAK", T::Double}, {"KUR", T::String},   {"BAKIYE", T::Double},
                                  {"D", T::String},     {"IDNO", T::Int32},   {"ACIKLAMA", T::String}}),
                 QString());
        // Every movement row of account 1001 in cari_hareketler must appear once in the statement,
        // neither filtered nor duplicated.
        QCOMPARE(t.rowCount(), scalar(m_server.database(),
                                      QStringLiteral("SELECT COUNT(*) FROM cari_hareketler WHERE carino = 1001"))
                                   .toInt());
        // The sum is kept unrounded and only each row's BAKIYE is compared to cents. For example,
        // BORC 100 followed by ALACAK 40.5 gives BAKIYE 100 and then 59.5, both marked "B".
        double balance = 0;
        for (int r = 0; r < t.rowCount(); ++r) {
            balance += cell(t, r, "BORC").toDouble() - cell(t, r, "ALACAK").toDouble();
            QCOMPARE(cell(t, r, "BAKIYE").toDouble(), std::round(balance * 100) / 100);
            // D is "B" above 0.004 and "A" below -0.004, otherwise a space. A balance of 0.003
            // therefore counts as settled.
            QCOMPARE(cell(t, r, "D").toString(), balance > 0.004 ? "B" : balance < -0.004 ? "A" : " ");
            // Rows must come in non-decreasing date order, because the running balance only means
            // something in that order.
            if (r)
                QVERIFY(cell(t, r - 1, "TARIH").toDate() <= cell(t, r, "TARIH").toDate());
        }
        // An unknown account answers an empty table, not a failure.
        QCOMPARE(m_proxy->CariEkstreVer(424242).rowCount(), 0);
    }

    void invoicesOpenFromTheStatement()
    {
        const wire::Table statement = m_proxy->CariEkstreVer(1001);
        int invoice = 0;
        // The loop stops at the first statement row whose type text contains "Fatura" and takes
        // that row's IDNO as the invoice number.
        for (int r = 0; r < statement.rowCount() && !invoice; ++r) {
            if (cell(statement, r, "TURADI").toString().contains(QStringLiteral("Fatura")))
                invoice = cell(statement, r, "IDNO").toInt();
        }
        // The fixture data must hold at least one invoice for account 1001.
        QVERIFY(invoice > 0);
        const wire::Table lines = m_proxy->FaturaGetir(1001, invoice);
        QVERIFY(lines.rowCount() > 0);
        QCOMPARE(checkColumns(lines, {{"OEMNO", T::String},            {"STOKADI", T::String},
                                      {"STOKHAR_MIKTAR", T::Double},   {"STOKHAR_TLBIRIMFIYATI", T::Double},
                                      {"STOKHAR_TLTUTAR", T::Double},  {"STOKHAR_INDIRIM1", T::Double},
                                      {"KDV", T::Double},              {"STOKHAR_NETTLTUTAR", T::Double},
                                      {"STOKHAR_HAREKETTARIHI", T::Date}, {"STOKHAR_HAREKETTIPI2", T::String},
                                      {"SATICIADI", T::String},        {"EVRAKNO", T::String},
                                      {"STOKHAR_VADE", T::Int32},      {"STOKHAR_INDIRIM8", T::Double},
                                      {"IRSALIYEEVRAKNO", T::String},  {"IDNO", T::Int32}}),
                 QString());
        QVERIFY(!cell(lines, 0, "SATICIADI").toString().isEmpty());
        // Another account does not see the invoice.
        QCOMPARE(m_proxy->FaturaGetir(1002, invoice).rowCount(), 0);

        // The footer is a single row of totals that must agree with the invoice lines read above.
        const wire::Table totals = m_proxy->FaturaAltGetir(invoice);
        QCOMPARE(totals.rowCount(), 1);
        // The sum of the lines' net amounts, rounded to cents, must equal MATRAH. QCOMPARE
        // compares doubles fuzzily, so tiny floating error in the sum does not fail.
        double net = 0;
        for (int r = 0; r < lines.rowCount(); ++r)
            net += cell(lines, r, "STOKHAR_NETTLTUTAR").toDouble();
        QCOMPARE(cell(totals, 0, "MATRAH").toDouble(), std::round(net * 100) / 100);
        QCOMPARE(cell(totals, 0, "KDVDAHIL").toDouble(),
                 std::round((cell(totals, 0, "MATRAH").toDouble() + cell(totals, 0, "KDVTUTAR").toDouble()) * 100) /
                     100);
        // TOPLAM minus TOPLAMINDIRIM must give MATRAH, so MATRAH is the total after discount.
        QCOMPARE(cell(totals, 0, "TOPLAM").toDouble() - cell(totals, 0, "TOPLAMINDIRIM").toDouble(),
                 cell(totals, 0, "MATRAH").toDouble());
    }

    void cardPaymentsHaveAPdfReceipt()
    {
        // Picks one collection paid through a virtual POS (sanalposno set) and one without,
        // straight from the database.
        const int collection = scalar(m_server.database(),
                                      QStringLiteral("SELECT idno FROM tahsilatlar WHERE sanalposno IS NOT NULL LIMIT 1"))
                                   .toInt();
        const int plain = scalar(m_server.database(),
                                 QStringLiteral("SELECT idno FROM tahsilatlar WHERE sanalposno IS NULL LIMIT 1"))
                              .toInt();
        // A query with no row gives 0 through toInt, so this guards that the fixture holds both
        // kinds.
        QVERIFY(collection > 0 && plain > 0);
        const wire::Table rows = m_proxy->Tahsilat(collection);
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(checkColumns(rows, {{"Tarih", T::Date},      {"Türü", T::String},   {"Cins", T::String},
                                     {"Vade", T::Date},       {"Tutar", T::Double},  {"Açıklama", T::String},
                                     {"EvrakNo", T::String},  {"Ref", T::String},    {"Saat", T::String},
                                     {"Kur", T::String},      {"KurTL", T::Double},  {"Döviz Tutar", T::Double}}),
                 QString());
        // A collection without a card payment answers receipt number 0.
        QCOMPARE(m_proxy->SanalposSiranoVer(plain), 0);
        const int receipt = m_proxy->SanalposSiranoVer(collection);
        QVERIFY(receipt > 0);

        // boy starts at -1 so the test can tell that the call wrote the out value. It must end up
        // equal to the returned byte count.
        qint64 boy = -1;
        const QByteArray pdf = m_proxy->SAnalPosPdfVer(receipt, boy)->data();
        // The stream is checked to be a PDF by its "%PDF" header and its "%%EOF" trailer.
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
        QCOMPARE(boy, qint64(pdf.size()));

        // An unknown receipt number gives an empty stream and sets the length to 0.
        QCOMPARE(m_proxy->SAnalPosPdfVer(999999, boy)->size(), 0);
        QCOMPARE(boy, qint64(0));
    }

    void orderHistoryAndFooter()
    {
        const wire::Table orders = m_proxy->OncekiSiparisler(1001);
        QVERIFY(orders.rowCount() > 0);
        QCOMPARE(checkColumns(orders, {{"CARINO", T::Int32},    {"IDNO", T::Int32},       {"TARIH", T::Date},
                                       {"KUR", T::String},      {"KURTL", T::Double},     {"VERENIDNO", T::Int32},
                                       {"KARGO", T::String},    {"TESLIM", T::String},    {"VEREN", T::String},
                                       {"CARIKOD", T::String},  {"CARIADI", T::String},   {"VERGI", T::Double},
                                       {"NETTUTAR", T::Double}, {"TUTAR", T::Double},     {"DURUM", T::String},
                                       {"KARGOADI", T::String}, {"VERENINNOTU", T::String}, {"ALANNOTU", T::String}}),
                 QString());
        // The first order's number is the one whose lines, footer and stock filter are checked
        // below.
        const int idno = cell(orders, 0, "IDNO").toInt();
        const wire::Table lines = m_proxy->SiparisAyrintisi2(1001, idno);
        QVERIFY(lines.rowCount() > 0);
        QCOMPARE(checkColumns(lines, {{"VERILISTARIHI", T::DateTime}, {"SIRANO", T::Int32},     {"SIPARISNO", T::String},
                                      {"STOKNO", T::Int32},     {"BARKOD", T::String},          {"FINISHKOD", T::String},
                                      {"STOKADI", T::String},   {"MIKTAR", T::Double},          {"BIRIMFIYAT", T::Double},
                                      {"ILKFIYAT", T::Double},  {"TUTAR", T::Double},           {"INDIRIMYAZI", T::String},
                                      {"INDIRIMORANI1", T::Double}, {"INDIRIMTUTAR", T::Double}, {"NETBIRIMFIYAT", T::Double},
                                      {"KDV", T::Double},       {"VERGITUTARI", T::Double},     {"NETTUTAR", T::Double},
                                      {"IDNO", T::Int32},       {"VEREN", T::String},           {"STOK_STOKNO", T::Int32},
                                      {"TESLIMEDILEN", T::Double}, {"KALAN", T::Double},        {"STOKHAR_NO", T::Int32},
                                      {"ELDEKI", T::Double},    {"DURUM", T::Int32},            {"ALINANSIPARIS", T::Double},
                                      {"VERILENSIPARIS", T::Double}, {"ACIKLAMA", T::String},   {"MARKA", T::String}}),
                 QString());
        // Every detail line belongs to the requested order, and its open quantity KALAN equals the
        // ordered quantity minus the delivered one.
        for (int r = 0; r < lines.rowCount(); ++r) {
            QCOMPARE(cell(lines, r, "IDNO").toInt(), idno);
            QCOMPARE(cell(lines, r, "KALAN").toDouble(),
                     cell(lines, r, "MIKTAR").toDouble() - cell(lines, r, "TESLIMEDILEN").toDouble());
        }
        // Another account asking for this order's lines gets none.
        QCOMPARE(m_proxy->SiparisAyrintisi2(1002, idno).rowCount(), 0);

        // The footer is asked for with account 0 and is found. With account 1002 or with an
        // unknown order (999999), the answer is null.
        const std::unique_ptr<TSiparisDipAyrinti> dip = m_proxy->SiparisAytintisiDip(0, idno);
        QVERIFY(dip);
        // Each footer field must match the history row: Durumu matches DURUM, Kargo matches
        // KARGOADI, KargoCinsi matches KARGO, TeslimCinsi matches TESLIM, and SizinMesaj matches
        // VERENINNOTU.
        QCOMPARE(dip->Durumu(), cell(orders, 0, "DURUM").toString());
        QCOMPARE(dip->Veren(), cell(orders, 0, "VEREN").toString());
        QCOMPARE(dip->Kargo(), cell(orders, 0, "KARGOADI").toString());
        QCOMPARE(dip->KargoCinsi(), cell(orders, 0, "KARGO").toString());
        QCOMPARE(dip->TeslimCinsi(), cell(orders, 0, "TESLIM").toString());
        QCOMPARE(dip->SizinMesaj(), cell(orders, 0, "VERENINNOTU").toString());
        QVERIFY(!m_proxy->SiparisAytintisiDip(0, 999999));
        QVERIFY(!m_proxy->SiparisAytintisiDip(1002, idno));

        // Stock number 0 asks for every order line of the account. The count must equal the rows
        // of siparis_satirlari for account 1001.
        const wire::Table all = m_proxy->TumSiparislerVer(1001, 0);
        QCOMPARE(all.rowCount(), scalar(m_server.database(),
                                        QStringLiteral("SELECT COUNT(*) FROM siparis_satirlari WHERE carino = 1001"))
                                     .toInt());
        // With a stock number, only lines of that stock come back. The number is taken from the
        // first detail line, so at least one row must exist.
        const int stokno = cell(lines, 0, "STOKNO").toInt();
        const wire::Table one = m_proxy->TumSiparislerVer(1001, stokno);
        QVERIFY(one.rowCount() > 0);
        for (int r = 0; r < one.rowCount(); ++r)
            QCOMPARE(cell(one, r, "STOKNO").toInt(), stokno);
    }

    // Open balances: change the open quantity, the price (kind 2 only), delete.
    void balancesAndTheirChanges()
    {
        // Re-reads the open balances each time, so every check sees the server's current state.
        auto open = [&] { return m_proxy->BakiyelerVer2(1001); };
        wire::Table t = open();
        QVERIFY(t.rowCount() > 0);
        // Only lines with something still open (KALAN above 0) are listed.
        for (int r = 0; r < t.rowCount(); ++r)
            QVERIFY(cell(t, r, "KALAN").toDouble() > 0);
        // The keys of the first open line are kept so later calls can address it. find returns the
        // line's row index, or -1 once the line has left the list.
        const int line = cell(t, 0, "SIRANO").toInt();
        const int stokno = cell(t, 0, "STOK_STOKNO").toInt();
        const int movement = cell(t, 0, "STOKHAR_NO").toInt();
        const double delivered = cell(t, 0, "TESLIMEDILEN").toDouble();
        const QString barkod = cell(t, 0, "BARKOD").toString();
        auto find = [&](const wire::Table &x) {
            for (int r = 0; r < x.rowCount(); ++r)
                if (cell(x, r, "SIRANO").toInt() == line)
                    return r;
            return -1;
        };

        // The new open quantity 3 rebuilds the ordered quantity as delivered plus open. For
        // example, with 2 delivered, MIKTAR becomes 5 and TUTAR becomes 5 × BIRIMFIYAT rounded to
        // cents.
        m_proxy->BakiyeDegistir(copyOf(*m_customer), stokno, line, movement, 3, 3, barkod);
        t = open();
        int r = find(t);
        QVERIFY(r >= 0);
        QCOMPARE(cell(t, r, "KALAN").toDouble(), 3.0);
        QCOMPARE(cell(t, r, "MIKTAR").toDouble(), delivered + 3);
        QCOMPARE(cell(t, r, "TUTAR").toDouble(),
                 std::round((delivered + 3) * cell(t, r, "BIRIMFIYAT").toDouble() * 100) / 100);

        // Price changes need the price right of kind 2.
        QVERIFY(failureOf([&] {
                    // The customer session lacks the kind 2 price right, and the refusal text
                    // contains "yetkiniz yok".
                    m_proxy->BakiyeFiyatDegistir(copyOf(*m_customer), 0, line, movement, 3, 3, barkod, 1, 0);
                }).contains(QStringLiteral("yetkiniz yok")));
        // A staff session with price rights acting for account 1001.
        auto priced = m_server.session(staffWithPrices);
        priced->SetCARINO(1001);
        // With price 200 and rate 15, the net unit price is 200 × 0.85 = 170. With 2 delivered,
        // NETTUTAR is 5 × 170 = 850.
        m_proxy->BakiyeFiyatDegistir(copyOf(*priced), 0, line, movement, 3, 3, barkod, 200, 15);
        t = open();
        r = find(t);
        QCOMPARE(cell(t, r, "BIRIMFIYAT").toDouble(), 200.0);
        QCOMPARE(cell(t, r, "INDIRIMORANI1").toDouble(), 15.0);
        QCOMPARE(cell(t, r, "NETTUTAR").toDouble(), std::round((delivered + 3) * 170.0 * 100) / 100);

        // Bad values and other accounts' lines change nothing.
        QVERIFY(!failureOf([&] { m_proxy->BakiyeDegistir(copyOf(*m_customer), stokno, line, movement, -1, -1, barkod); })
                     .isEmpty());
        // A session of another customer is refused for this account's line.
        QVERIFY(!failureOf([&] {
                     m_proxy->BakiyeDegistir(m_server.session(otherCustomer), stokno, line, movement, 2, 2, barkod);
                 }).isEmpty());
        // Reuses the row index found earlier. Because the refused calls wrote nothing, the line
        // keeps its place and its open quantity of 3.
        QCOMPARE(cell(open(), r, "KALAN").toDouble(), 3.0);

        // Setting the quantity to delivered plus 3 with 3 delivered removes the line from the open
        // list. bakiye_islemleri then holds 3 rows for it, the same count as the three calls above
        // that succeeded.
        m_proxy->BakiyeDuzenle(copyOf(*m_customer), stokno, line, movement, delivered + 3, 3, barkod);
        QCOMPARE(find(open()), -1);
        QCOMPARE(scalar(m_server.database(),
                        QStringLiteral("SELECT COUNT(*) FROM bakiye_islemleri WHERE siparissatirno = %1").arg(line))
                     .toInt(),
                 3);
        // Zero quantities are refused.
        QVERIFY(!failureOf([&] { m_proxy->BakiyeDuzenle(copyOf(*m_customer), stokno, line, movement, 0, 0, barkod); })
                     .isEmpty());
    }

    void reportReadersCoverTheRange()
    {
        auto staffSession = m_server.session(staff);
        // The whole of 2026, passed as day counts through days().
        const QDate from(2026, 1, 1), until(2026, 12, 31);
        const wire::Table orders = m_proxy->RaporAlinanSiparisler(copyOf(*staffSession), days(from), days(until));
        QCOMPARE(checkColumns(orders, {{"SATICIADI", T::String}, {"IDNO", T::Double},    {"CARINO", T::Int32},
                                       {"TARIH", T::Date},       {"KUR", T::String},     {"KURTL", T::Double},
                                       {"VERENIDNO", T::Int32},  {"KARGO", T::String},   {"TESLIM", T::String},
                                       {"VEREN", T::String},     {"CARIKOD", T::String}, {"CARIADI", T::String},
                                       {"DURUM", T::String},     {"KARGOADI", T::String}, {"VERGI", T::Double},
                                       {"NETTUTAR", T::Double},  {"TUTAR", T::Double}}),
                 QString());
        // A staff session sees every order in the range, so the count matches the siparisler rows
        // between the two dates inclusive.
        QCOMPARE(orders.rowCount(),
                 scalar(m_server.database(), QStringLiteral("SELECT COUNT(*) FROM siparisler WHERE tarih >= '2026-01-01' "
                                                            "AND tarih <= '2026-12-31'"))
                     .toInt());
        // A customer sees only its own orders; an empty range gives no rows.
        const wire::Table own = m_proxy->RaporAlinanSiparisler(copyOf(*m_customer), days(from), days(until));
        // A customer sees a strict, non-empty subset: only rows of its own account 1001.
        QVERIFY(own.rowCount() > 0 && own.rowCount() < orders.rowCount());
        for (int r = 0; r < own.rowCount(); ++r)
            QCOMPARE(cell(own, r, "CARINO").toInt(), 1001);
        // A reversed range (until before from) answers no rows rather than a failure.
        QCOMPARE(m_proxy->RaporAlinanSiparisler(copyOf(*staffSession), days(until), days(from)).rowCount(), 0);

        // The best-seller list must be sorted by quantity, largest first.
        const wire::Table best = m_proxy->RaporEnCokSatilanStoklar(copyOf(*staffSession), days(from), days(until));
        QCOMPARE(checkColumns(best, {{"BARKOD", T::String}, {"KOD", T::String},      {"ADI", T::String},
                                     {"DEPARTMAN", T::String}, {"MIKTAR", T::Double}, {"NETTUTAR", T::Double},
                                     {"TLVERGI", T::Double}, {"TUTAR", T::Double}}),
                 QString());
        QVERIFY(best.rowCount() > 0);
        for (int r = 1; r < best.rowCount(); ++r)
            QVERIFY(cell(best, r - 1, "MIKTAR").toDouble() >= cell(best, r, "MIKTAR").toDouble());

        // Day values far out of range (-5 and 1e12) are refused with a failure.
        QVERIFY(!failureOf([&] { m_proxy->RaporAlinanSiparisler(copyOf(*staffSession), -5, 1e12); }).isEmpty());

        // Returns count against the sales of their item; other movements do not count.
        const int stokno = scalar(m_server.database(), QStringLiteral("SELECT MIN(stokno) FROM stoklar")).toInt();
        // Movements are added for the lowest stock number on one day in 2031. The expected result
        // is sales 5 + 1 minus the return of 2 = 4, and 500 + 100 − 200 = 400. The purchase of 40
        // is left out, and account 1002's sale counts because the staff session sees every
        // account.
        QSqlQuery(m_server.database())
            .exec(
                QStringLiteral("INSERT INTO stok_hareketleri (stokno, carino, tarih, turu, miktar, tutar) VALUES "
                               "(%1, 1001, '2031-05-05', 'Satış', 5, 500), (%1, 1002, '2031-05-05', 'Satış', 1, 100), "
                               "(%1, 1001, '2031-05-05', 'Satış İadesi', 2, 200), "
                               "(%1, 1001, '2031-05-05', 'Alış', 40, 4000)")
                    .arg(stokno));
        // A one-day range with from equal to until includes that day.
        const QDate day(2031, 5, 5);
        const wire::Table net = m_proxy->RaporEnCokSatilanStoklar(copyOf(*staffSession), days(day), days(day));
        // Only the inserted item had movements on that day, so exactly one row comes back.
        QCOMPARE(net.rowCount(), 1);
        QCOMPARE(cell(net, 0, "MIKTAR").toDouble(), 4.0);
        QCOMPARE(cell(net, 0, "TUTAR").toDouble(), 400.0);
    }

    void statusTextIsTheBalance()
    {
        // The expected balance is the sum of debit minus credit over all movements of account
        // 1001.
        const double balance =
            scalar(m_server.database(),
                   QStringLiteral("SELECT SUM(borc - alacak) FROM cari_hareketler WHERE carino = 1001"))
                .toDouble();
        // Formatted in the Turkish locale with two decimals and " TL" appended. For example, 1000
        // becomes "1.000,00 TL", with dot grouping and a decimal comma.
        QCOMPARE(m_proxy->CariDurumVer(1001),
                 QLocale(QLocale::Turkish, QLocale::Turkey).toString(std::round(balance * 100) / 100, 'f', 2) +
                     QStringLiteral(" TL"));
        // Unlike the statement, the status text fails for an unknown account.
        QVERIFY(!failureOf([&] { m_proxy->CariDurumVer(424242); }).isEmpty());
    }

    // Debts past their due day that the credits have not covered (oldest paid first).
    void overdueWarning_data()
    {
        // The credit posted today. It pays the oldest debt first: the 1000 due ten days ago, and
        // then the 250 due in twenty days.
        QTest::addColumn<double>("credit");
        QTest::addColumn<QString>("expected");  // part of the warning; empty: no warning
        // 1000 − 400 = 600 is still overdue.
        QTest::newRow("partly paid") << 400.0 << "600,00 TL";
        QTest::newRow("paid") << 1000.0 << "";
        // 1000.5 covers the overdue 1000, and the 0.5 left goes to the 250 that is not yet due, so
        // there is no warning.
        QTest::newRow("only the later debt is left") << 1000.5 << "";
        QTest::newRow("nothing paid") << 0.0 << "1.000,00 TL";
    }

    void overdueWarning()
    {
        QFETCH(double, credit);
        QFETCH(QString, expected);
        QSqlDatabase db = m_server.database();
        QSqlQuery q(db);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString past = QDate::currentDate().addDays(-40).toString(Qt::ISODate);
        const QString future = QDate::currentDate().addDays(20).toString(Qt::ISODate);
        // Account 1009 is emptied first so each data row starts only from its own three movements.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM cari_hareketler WHERE carino = 1009")));
        // The four-argument arg fills %1 to %4 (past, due ten days ago, today, in twenty days),
        // and the following arg(credit) fills the remaining %5.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO cari_hareketler (carino, tarih, vadetarihi, turadi, borc, alacak) "
                                      "VALUES (1009, '%1', '%2', 'Satış Faturası', 1000, 0), "
                                      "(1009, '%3', '%4', 'Satış Faturası', 250, 0), "
                                      "(1009, '%3', '%3', 'Tahsilat', 0, %5)")
                           .arg(past, QDate::currentDate().addDays(-10).toString(Qt::ISODate), today, future)
                           .arg(credit)));
        // When no warning is expected, the answer must be an empty string. Otherwise it must
        // contain the overdue amount as formatted text.
        const QString warning = m_proxy->CariVadeGunGecmismiBul(1009);
        if (expected.isEmpty())
            QCOMPARE(warning, QString());
        else
            QVERIFY2(warning.contains(expected), qPrintable(warning));
    }
};

KORVEL_TEST_MAIN(AccountMethods)
#include "tst_account.moc"
