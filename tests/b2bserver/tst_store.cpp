// The server's store on both databases: schema, transactions under concurrent writers,
// the demo generator, the GIF writer and the search keys.
#include "demodata.h"
#include "gifencoder.h"
#include "pgcluster.h"
#include "pricing.h"
#include "schema.h"
#include "sqlquery.h"
#include "store.h"
#include "testmain.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cmath>
#include <memory>

using store::SqlQuery;

// Each database-dependent test has a data slot that calls backends(), so it runs once for SQLite
// and once for PostgreSQL. Inside such a test, freshLocation() reads the current row's backend: it
// returns a new numbered SQLite file in m_dir, or a new database in the cluster that
// initTestCase() started. freshStore() opens a store at that location, and the FRESH_STORE macro
// turns a missing store into a skip or a failure. Tests with no backend column open SQLite files
// in m_dir directly, and the GIF, search-key and amount tests need no store at all. initTestCase()
// must run first because it sets m_pgProblem and m_pgMissing, which every PostgreSQL row depends
// on.
class TestStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Starts the PostgreSQL cluster once for the whole run. A missing installation only makes the
    // PostgreSQL rows skip later, but any other start problem fails the run at once.
    void initTestCase();

    // The three slots here that call backends() give their test one row per database.
    void migrationsAreIdempotent_data() { backends(); }
    void migrationsAreIdempotent();
    void failedWriteLeavesNothing_data() { backends(); }
    void failedWriteLeavesNothing();
    void concurrentWritersLoseNothing_data() { backends(); }
    void concurrentWritersLoseNothing();
    void demoDataIsDeterministic_data() { backends(); }
    void demoDataIsDeterministic();
    void demoDataCoversEveryCase();
    void demoDataOnlyIntoEmptyStore();
    void registerComputerMapsToUser();

    void gifRoundTrip();
    void gifSharedPaletteWithTransparency();
    void searchKeyFolding_data();
    void searchKeyFolding();
    void lineAmounts_data();
    void lineAmounts();

private:
    // Declares the "backend" column that freshLocation() reads with QFETCH, so freshStore() works
    // only inside tests whose data slot calls this.
    void backends();
    // A fresh, migrated store of the backend of the current data row (QSKIP when the
    // PostgreSQL programs are missing).
    std::unique_ptr<store::Store> freshStore();
    // Returns an empty string when no PostgreSQL database can be had; FRESH_STORE relies on that
    // empty string.
    QString freshLocation();

    // Holds every SQLite file of the run; with QTemporaryDir's default settings it is removed
    // along with the test object.
    QTemporaryDir m_dir;
    // Counter that keeps SQLite file names distinct between calls: store1.sqlite, store2.sqlite
    // and so on.
    int m_files = 0;
    PgCluster m_pg;
    // Text returned by the cluster start; FRESH_STORE reuses it as the skip message.
    QString m_pgProblem;
    // Set by start() when the PostgreSQL programs are absent; it decides between skipping and
    // failing.
    bool m_pgMissing = false;
};

void TestStore::initTestCase()
{
    // The directory must exist before any SQLite path is built from it.
    QVERIFY(m_dir.isValid());
    m_pgProblem = m_pg.start(&m_pgMissing);
    if (!m_pgProblem.isEmpty() && !m_pgMissing)
        QFAIL(qPrintable(QStringLiteral("PostgreSQL kümesi başlatılamadı: ") + m_pgProblem));
}

void TestStore::backends()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

QString TestStore::freshLocation()
{
    // QFETCH only works in a test function with a "backend" column, so this helper inherits that
    // requirement.
    QFETCH(QString, backend);
    if (backend == QLatin1String("sqlite"))
        return m_dir.filePath(QStringLiteral("store%1.sqlite").arg(++m_files));
    // With no PostgreSQL installed, the empty location makes FRESH_STORE skip the row.
    if (m_pgMissing)
        return {};
    QString error;
    // createDatabase reports trouble through error. The location is then discarded and m_pgMissing
    // is false, so FRESH_STORE fails the test instead of skipping it.
    const QString location = m_pg.createDatabase(&error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return error.isEmpty() ? location : QString();
}

std::unique_ptr<store::Store> TestStore::freshStore()
{
    const QString location = freshLocation();
    if (location.isEmpty())
        return nullptr;
    // The migration test expects open() to leave the schema at the latest version.
    auto s = std::make_unique<store::Store>(store::Location::parse(location));
    s->open();
    return s;
}

// Declares var in the caller's scope. QSKIP and QFAIL return from the enclosing function, so this
// must be used directly in a test body. A null store can only come from PostgreSQL, because SQLite
// locations are never empty.
#define FRESH_STORE(var)                                                                   \
    auto var = freshStore();                                                               \
    if (!var) {                                                                            \
        if (m_pgMissing)                                                                   \
            QSKIP(qPrintable(m_pgProblem));                                                \
        QFAIL("no database for the test");                                                 \
    }

void TestStore::migrationsAreIdempotent()
{
    FRESH_STORE(s);
    QCOMPARE(s->schemaVersion(), store::latestSchemaVersion());
    QVERIFY(s->isEmpty());
    // A second server starting on the same database finds the schema in place.
    store::Store again(s->location());
    again.open();
    QCOMPARE(again.schemaVersion(), store::latestSchemaVersion());
    int versions = 0;
    // One row per version in schema_surumu, so a count equal to the latest version shows the
    // second open added no version rows.
    again.read([&](QSqlDatabase &db) { versions = SqlQuery(db, QStringLiteral("SELECT COUNT(*) FROM schema_surumu")).scalar().toInt(); });
    QCOMPARE(versions, store::latestSchemaVersion());
}

void TestStore::failedWriteLeavesNothing()
{
    FRESH_STORE(s);
    bool thrown = false;
    try {
        s->write([](QSqlDatabase &db) {
            SqlQuery(db, QStringLiteral("INSERT INTO ayarlar (anahtar, deger) VALUES ('a', 'b')")).exec();
            throw std::runtime_error("vazgeçildi");
        });
    } catch (const std::runtime_error &e) {
        // Comparing the message checks that the callback's own exception leaves write() unchanged,
        // not wrapped in another type.
        thrown = QByteArray(e.what()) == "vazgeçildi";
    }
    QVERIFY(thrown);
    // A failing statement in the middle rolls back what came before it as well.
    QVERIFY_THROWS_EXCEPTION(store::StoreError, s->write([](QSqlDatabase &db) {
        SqlQuery(db, QStringLiteral("INSERT INTO ayarlar (anahtar, deger) VALUES ('c', 'd')")).exec();
        SqlQuery(db, QStringLiteral("INSERT INTO ayarlar (anahtar, deger) VALUES ('c', 'e')")).exec();
    }));
    // Starts at -1 so that a read callback that never ran cannot pass the comparison by chance.
    int rows = -1;
    s->read([&](QSqlDatabase &db) { rows = SqlQuery(db, QStringLiteral("SELECT COUNT(*) FROM ayarlar")).scalar().toInt(); });
    // Zero rows means both the 'a' row of the thrown callback and the 'c' row before the failing
    // statement were rolled back.
    QCOMPARE(rows, 0);
    // The connection is usable again afterwards.
    s->write([](QSqlDatabase &db) {
        SqlQuery(db, QStringLiteral("INSERT INTO ayarlar (anahtar, deger) VALUES ('a', 'b')")).exec();
    });
}

// Writers that read a value and write it back incremented, from several threads at
// once: every increment must survive, as must every row they insert.
void TestStore::concurrentWritersLoseNothing()
{
    FRESH_STORE(s);
    s->write([](QSqlDatabase &db) {
        SqlQuery(db, QStringLiteral("INSERT INTO ayarlar (anahtar, deger) VALUES ('sayac', '0')")).exec();
    });
    // 6 threads × 25 rounds gives 150 expected for the counter, for the inbox rows and for the
    // distinct titles.
    const int threads = 6, rounds = 25;
    std::atomic<int> failures{0};
    QList<QThread *> workers;
    for (int t = 0; t < threads; ++t) {
        // t is copied so each thread keeps its own index for the titles; s, failures and rounds
        // are shared by reference and outlive the threads, which are joined below.
        workers.append(QThread::create([&, t] {
            for (int r = 0; r < rounds; ++r) {
                try {
                    // The read and the write-back happen in one write() call. If two such calls
                    // interleaved, both could read the same value and one increment would vanish,
                    // which the final counter would show.
                    s->write([&](QSqlDatabase &db) {
                        const int value = SqlQuery(db, QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = 'sayac'"))
                                              .scalar()
                                              .toString()
                                              .toInt();
                        SqlQuery(db, QStringLiteral("UPDATE ayarlar SET deger = ? WHERE anahtar = 'sayac'"))
                            .bind(QString::number(value + 1))
                            .exec();
                        // The title "t/r" is unique per thread and round, so 150 distinct titles
                        // shows no insert was lost or applied twice.
                        SqlQuery(db, QStringLiteral("INSERT INTO mail_kutusu (tarih, tur, baslik) VALUES (?, ?, ?)"))
                            .bind(QStringLiteral("2026-01-01"))
                            .bind(QStringLiteral("test"))
                            .bind(QStringLiteral("%1/%2").arg(t).arg(r))
                            .exec();
                    });
                } catch (const std::exception &e) {
                    qWarning("%s", e.what());
                    ++failures;
                }
            }
        }));
    }
    // All threads are created before any is started, so they begin competing as close together as
    // possible.
    for (QThread *w : workers)
        w->start();
    for (QThread *w : workers) {
        // A 60-second bound turns a hung writer into a failure instead of a stuck run; each thread
        // is deleted only after it has finished.
        QVERIFY(w->wait(60000));
        delete w;
    }
    QCOMPARE(failures.load(), 0);
    int counter = 0, rows = 0, distinct = 0;
    s->read([&](QSqlDatabase &db) {
        // deger is a text column, so the counter is read as a string and then converted.
        counter = SqlQuery(db, QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = 'sayac'")).scalar().toString().toInt();
        rows = SqlQuery(db, QStringLiteral("SELECT COUNT(*) FROM mail_kutusu")).scalar().toInt();
        distinct = SqlQuery(db, QStringLiteral("SELECT COUNT(DISTINCT baslik) FROM mail_kutusu")).scalar().toInt();
    });
    QCOMPARE(counter, threads * rounds);
    QCOMPARE(rows, threads * rounds);
    QCOMPARE(distinct, threads * rounds);
}

namespace {

// Digest of every table the generator fills, row by row in key order.
QByteArray contentDigest(store::Store &s)
{
    // Pairs of table name and ORDER BY clause. stok_anahtarlari needs two key columns for a fixed
    // order, which keeps the digest independent of storage order.
    static const char *const tables[][2] = {
        {"saticilar", "saticino"},       {"cariler", "carino"},           {"kullanicilar", "sirano"},
        {"bilgisayarlar", "bilgisayarid"}, {"resimler", "resimno"},       {"stoklar", "stokno"},
        {"stok_anahtarlari", "anahtar, stokno"}, {"sepet", "sirano"},     {"siparisler", "idno"},
        {"siparis_satirlari", "sirano"}, {"faturalar", "idno"},           {"stok_hareketleri", "hareketno"},
        {"tahsilatlar", "idno"},         {"sanalpos_fisleri", "sirano"},  {"cari_hareketler", "hareketno"},
        {"duyurular", "sirano"},         {"bannerlar", "yer"},            {"kargo_firmalari", "sirano"}};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    s.read([&](QSqlDatabase &db) {
        for (const auto &t : tables) {
            SqlQuery q(db, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(t[0]), QLatin1String(t[1])));
            q.exec();
            int rows = 0;
            while (q.next()) {
                ++rows;
                // Values are hashed column by column in the table's own column order.
                for (int c = 0; c < q.raw().record().count(); ++c) {
                    // Passwords come from the system's random source, not from the seed.
                    if (q.raw().record().fieldName(c) == QLatin1String("sifre"))
                        continue;
                    const QVariant v = q.value(c);
                    // Byte arrays such as picture data are hashed raw and everything else as UTF-8
                    // text. The "|" after each value makes "ab","c" differ from "a","bc".
                    hash.addData(v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8());
                    hash.addData(QByteArrayView("|"));
                }
            }
            // The table name and its row count close each table, so an empty table or rows shifted
            // between tables still change the digest.
            hash.addData(QByteArray(QByteArray(t[0]) + QByteArray::number(rows)));
        }
    });
    return hash.result();
}

// Lists the index names of the current database, sorted, from sqlite_master or pg_indexes
// depending on the backend.
QStringList indexNames(store::Store &s)
{
    QStringList names;
    s.read([&](QSqlDatabase &db) {
        SqlQuery q(db, s.backend() == store::Backend::Sqlite
                           ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name")
                           : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                                            "ORDER BY indexname"));
        q.exec();
        while (q.next())
            names.append(q.toString(0));
    });
    return names;
}

} // namespace

void TestStore::demoDataIsDeterministic()
{
    // As demoDataCoversEveryCase shows, the first two values set the item and account counts;
    // "other" below differs only in the third value.
    const store::DemoOptions options{300, 6, 7};
    FRESH_STORE(first);
    FRESH_STORE(second);
    FRESH_STORE(other);
    // Captured before filling so the comparison shows the fill ends with exactly the indexes it
    // started with.
    const QStringList indexes = indexNames(*first);
    store::fillDemoData(*first, options);
    // The fill builds the indexes it set aside again.
    QCOMPARE(indexNames(*first), indexes);
    store::fillDemoData(*second, options);
    store::fillDemoData(*other, {300, 6, 8});
    const QByteArray a = contentDigest(*first);
    // Same options on two fresh stores must give identical content; changing only the third value
    // (7 to 8) must change it.
    QCOMPARE(contentDigest(*second), a);
    QVERIFY(contentDigest(*other) != a);
}

void TestStore::demoDataCoversEveryCase()
{
    // Runs on SQLite only, with a fixed file name, since this test has no backend rows.
    store::Store s(store::Location::parse(m_dir.filePath(QStringLiteral("cover.sqlite"))));
    s.open();
    store::fillDemoData(s, {2500, 30, 1});
    auto ints = [&](const QString &sql) {
        QList<int> values;
        s.read([&](QSqlDatabase &db) {
            SqlQuery q(db, sql);
            q.exec();
            while (q.next())
                values.append(q.toInt(0));
        });
        return values;
    };
    QCOMPARE(ints(QStringLiteral("SELECT DISTINCT durum FROM stoklar ORDER BY 1")), (QList<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(ints(QStringLiteral("SELECT DISTINCT durum FROM siparisler ORDER BY 1")), (QList<int>{2, 3, 4, 5, 6, 7}));
    QCOMPARE(ints(QStringLiteral("SELECT DISTINCT musteritipi FROM kullanicilar ORDER BY 1")),
             (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(ints(QStringLiteral("SELECT COUNT(*) FROM stoklar")), QList<int>{2500});
    QCOMPARE(ints(QStringLiteral("SELECT COUNT(*) FROM cariler")), QList<int>{30});
    // koliadet must range from exactly 1 up to at most 12.
    const QList<int> packages = ints(QStringLiteral("SELECT MIN(koliadet), MAX(koliadet) FROM stoklar"));
    QCOMPARE(packages.first(), 1);
    QVERIFY(ints(QStringLiteral("SELECT MAX(koliadet) FROM stoklar")).first() <= 12);
    QVERIFY(ints(QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE yeni = 1")).first() > 0);
    QVERIFY(ints(QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE kampanya = 1 AND kampfiyat > 0 AND kampfiyat < listefiyat")).first() > 0);
    QVERIFY(ints(QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE resimno IS NOT NULL")).first() > 0);
    QVERIFY(ints(QStringLiteral("SELECT COUNT(*) FROM tahsilatlar WHERE sanalposno IS NOT NULL")).first() > 0);
    QVERIFY(ints(QStringLiteral("SELECT COUNT(*) FROM siparis_satirlari WHERE kalan > 0")).first() > 0);
    QVERIFY(ints(QStringLiteral("SELECT COUNT(*) FROM sepet WHERE sec = 0")).first() > 0);
    // Opening advertisements with every action: a search, the new-items page, the campaign
    // page and none.
    QCOMPARE(ints(QStringLiteral("SELECT COUNT(DISTINCT CASE WHEN arama IN ('#YENİ#', '#KAMPANYA#', '') THEN arama "
                                 "ELSE 'search' END) FROM duyurular WHERE aktif = 1")),
             QList<int>{4});
    // Every statement row that opens a document points at one that exists.
    QCOMPARE(ints(QStringLiteral("SELECT COUNT(*) FROM cari_hareketler h WHERE h.turadi LIKE '%Fatura%' AND "
                                 "NOT EXISTS (SELECT 1 FROM faturalar f WHERE f.idno = h.belgeno AND f.carino = h.carino)")),
             QList<int>{0});
    // Same check for payment rows: each 'Tahsilat' or 'Tediye' row must match a tahsilatlar row of
    // the same account.
    QCOMPARE(ints(QStringLiteral("SELECT COUNT(*) FROM cari_hareketler h WHERE h.turadi IN ('Tahsilat', 'Tediye') AND "
                                 "NOT EXISTS (SELECT 1 FROM tahsilatlar t WHERE t.idno = h.belgeno AND t.carino = h.carino)")),
             QList<int>{0});
    // Statements of a year with every side marker: returns on the credit side, opening as
    // invoices of their kind; accounts ending in credit; running balances that reach 0.
    const QList<int> rowsPerAccount =
        ints(QStringLiteral("SELECT COUNT(*) FROM cari_hareketler GROUP BY carino ORDER BY 1"));
    // Sorted counts, so the first is the smallest and the last the largest: every account has 20
    // to 50 statement rows.
    QVERIFY(rowsPerAccount.first() >= 20 && rowsPerAccount.last() <= 50);
    QVERIFY(ints(QStringLiteral("SELECT COUNT(*) FROM cari_hareketler h JOIN faturalar f ON f.idno = h.belgeno "
                                "WHERE h.turadi = 'Satış İade Faturası' AND f.harekettipi = h.turadi AND h.alacak > 0 "
                                "AND h.borc = 0 AND EXISTS (SELECT 1 FROM stok_hareketleri m WHERE m.faturano = f.idno)"))
                .first() > 0);
    QVERIFY(ints(QStringLiteral("SELECT COUNT(*) FROM (SELECT carino FROM cari_hareketler GROUP BY carino "
                                "HAVING SUM(borc - alacak) < 0) x"))
                .first() > 0);
    // One opening-balance row per account: 30 accounts, 30 rows.
    QCOMPARE(ints(QStringLiteral("SELECT COUNT(*) FROM cari_hareketler WHERE turadi = 'Devir Bakiyesi'")).first(), 30);
    // Regular items: every account has items with a history, some of it returned, and a
    // year of orders.
    QVERIFY(
        ints(QStringLiteral("SELECT MIN(k) FROM (SELECT c.carino, (SELECT COUNT(*) FROM (SELECT h.stokno FROM "
                            "stok_hareketleri h WHERE h.carino = c.carino GROUP BY h.stokno HAVING COUNT(*) >= 3) x) "
                            "AS k FROM cariler c) y"))
            .first() >= 3);
    // An account and item pair with two distinct movement kinds means part of that item's history
    // was returned.
    QVERIFY(ints(QStringLiteral("SELECT COUNT(*) FROM (SELECT carino FROM stok_hareketleri GROUP BY carino, stokno "
                                "HAVING COUNT(DISTINCT turu) = 2) x"))
                .first() > 0);
    // The comparison yields a single row holding 1 only when every account has between 8 and 25
    // orders.
    QCOMPARE(ints(QStringLiteral("SELECT MIN(n) >= 8 AND MAX(n) <= 25 FROM (SELECT COUNT(*) AS n FROM siparisler "
                                 "GROUP BY carino) x")),
             QList<int>{1});
    // Counts statement rows at which an account's running balance returns to zero.
    int settled = 0;
    s.read([&](QSqlDatabase &db) {
        SqlQuery q(db, QStringLiteral("SELECT carino, borc, alacak FROM cari_hareketler ORDER BY carino, tarih, hareketno"));
        q.exec();
        int carino = -1;
        qint64 cents = 0;
        while (q.next()) {
            // The balance resets whenever the rows move to the next account, since they are sorted
            // by carino first.
            if (q.toInt(0) != carino)
                carino = q.toInt(0), cents = 0;
            // Amounts are summed in whole cents to avoid floating-point drift. For example, debit
            // 100.10 then credit 100.10 gives 10010 − 10010 = 0, which counts as settled.
            cents += std::llround(q.toDouble(1) * 100) - std::llround(q.toDouble(2) * 100);
            if (cents == 0)
                ++settled;
        }
    });
    QVERIFY(settled > 0);

    // Pictures decode as what their type says.
    s.read([&](QSqlDatabase &db) {
        // Pictures from both tables are checked together.
        SqlQuery q(db, QStringLiteral("SELECT tur, veri FROM resimler UNION ALL SELECT tur, veri FROM bannerlar"));
        q.exec();
        QSet<QString> types;
        while (q.next()) {
            const QString type = q.toString(0);
            types.insert(type);
            QByteArray bytes = q.toBytes(1);
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            // The format the reader detects, prefixed with "image/", must equal the stored type,
            // and the bytes must also decode.
            QCOMPARE(QStringLiteral("image/") + QString::fromLatin1(reader.format()), type);
            QVERIFY2(!reader.read().isNull(), qPrintable(type));
        }
        // All four picture types must occur at least once.
        QCOMPARE(types, (QSet<QString>{QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                       QStringLiteral("image/gif"), QStringLiteral("image/bmp")}));
        // The 'ust' banner must be an animated GIF with more than one frame.
        const QByteArray gif = SqlQuery(db, QStringLiteral("SELECT veri FROM bannerlar WHERE yer = 'ust'")).scalar().toByteArray();
        QVERIFY(gif.startsWith("GIF89a"));
        // QBuffer takes a non-const pointer; the buffer here is only read.
        QBuffer buffer(const_cast<QByteArray *>(&gif));
        QImageReader reader(&buffer);
        QVERIFY(reader.supportsAnimation());
        QVERIFY(reader.imageCount() > 1);
    });
}

void TestStore::demoDataOnlyIntoEmptyStore()
{
    store::Store s(store::Location::parse(m_dir.filePath(QStringLiteral("twice.sqlite"))));
    s.open();
    store::fillDemoData(s, {50, 3, 1});
    // A second fill into the now non-empty store must throw StoreError.
    QVERIFY_THROWS_EXCEPTION(store::StoreError, store::fillDemoData(s, {50, 3, 1}));
    QCOMPARE(store::listUsers(s, 100).size(), 4 + 3);  // staff and one per account; the inactive user is left out
}

void TestStore::registerComputerMapsToUser()
{
    store::Store s(store::Location::parse(m_dir.filePath(QStringLiteral("register.sqlite"))));
    s.open();
    store::fillDemoData(s, {50, 3, 1});
    // Returns the name of the user a computer id is registered to, or an empty string when there
    // is no such row.
    auto owner = [&](const QString &id) {
        QString name;
        s.read([&](QSqlDatabase &db) {
            name = SqlQuery(db, QStringLiteral("SELECT k.adi FROM bilgisayarlar b JOIN kullanicilar k ON "
                                               "k.sirano = b.sirano WHERE b.bilgisayarid = ?"))
                       .bind(id)
                       .scalar()
                       .toString();
        });
        return name;
    };
    store::registerComputer(s, QStringLiteral("PC-1"), QStringLiteral("BAYI1001"));
    QCOMPARE(owner(QStringLiteral("PC-1")), QStringLiteral("BAYI1001"));
    // Registering the same computer again moves it to the new user instead of failing.
    store::registerComputer(s, QStringLiteral("PC-1"), QStringLiteral("MURAT"));
    QCOMPARE(owner(QStringLiteral("PC-1")), QStringLiteral("MURAT"));
    // An unknown user name and a blank computer id must both be refused with StoreError.
    QVERIFY_THROWS_EXCEPTION(store::StoreError, store::registerComputer(s, QStringLiteral("PC-2"), QStringLiteral("YOK")));
    QVERIFY_THROWS_EXCEPTION(store::StoreError, store::registerComputer(s, QStringLiteral("  "), QStringLiteral("MURAT")));
    // The refused registration of PC-2 left no row behind.
    QCOMPARE(owner(QStringLiteral("PC-2")), QString());
}

// Frames with at most 256 colours come back pixel for pixel; a noisy frame drives the
// LZW table past 4096 codes and through a reset.
void TestStore::gifRoundTrip()
{
    // 200 colours stay under the GIF limit of 256, so the frame can come back exactly.
    QList<QRgb> palette;
    for (int i = 0; i < 200; ++i)
        palette.append(qRgb(i, (i * 7) % 256, 255 - i));
    QImage noisy(180, 120, QImage::Format_RGB32);
    // The fixed seed keeps the noisy frame the same on every run.
    QRandomGenerator rng(42);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, palette[int(rng.bounded(200))]);
    QImage flat(180, 120, QImage::Format_RGB32);
    flat.fill(qRgb(10, 200, 30));

    // Each frame is paired with its delay; reading back 200 shows this encoder takes the delay in
    // milliseconds.
    const QByteArray gif = store::encodeGif({{noisy, 200}, {flat, 300}});
    QByteArray bytes = gif;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "gif");
    QCOMPARE(reader.imageCount(), 2);
    const QImage first = reader.read().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(first.size(), noisy.size());
    QCOMPARE(first, noisy);
    QCOMPARE(reader.nextImageDelay(), 200);
    const QImage second = reader.read().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(second.pixel(5, 5), qRgb(10, 200, 30));
    // An empty frame list yields an empty result, not a bare header.
    QVERIFY(store::encodeGif({}).isEmpty());
}

// The picture generator's layout: one palette for all frames, index 0 transparent and each
// frame cleared before the next, so what the second frame leaves transparent shows nothing.
void TestStore::gifSharedPaletteWithTransparency()
{
    // Index 0, magenta, is the transparent index passed to writeGif below.
    const QList<QRgb> palette{qRgb(255, 0, 255), qRgb(200, 10, 10), qRgb(10, 10, 200)};
    QList<store::IndexedGifFrame> frames;
    for (int f = 0; f < 2; ++f) {
        QImage pixels(20, 10, QImage::Format_Indexed8);
        for (int y = 0; y < pixels.height(); ++y) {
            uchar *line = pixels.scanLine(y);
            for (int x = 0; x < pixels.width(); ++x)
                line[x] = x / 10 == f ? uchar(1 + f) : 0;
        }
        frames.append({pixels, 7});
    }
    // The options are the palette, transparent index 0 and a flag.
    QByteArray bytes = store::writeGif(frames, {palette, 0, true});
    QVERIFY(bytes.startsWith("GIF89a"));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "gif");
    QCOMPARE(reader.imageCount(), 2);
    QCOMPARE(reader.loopCount(), -1); // for ever
    const QImage first = reader.read().convertToFormat(QImage::Format_ARGB32);
    // The delay of 7 comes back as 70 ms, so writeGif takes delays in hundredths of a second.
    QCOMPARE(reader.nextImageDelay(), 70);
    QCOMPARE(first.pixel(2, 5), qRgb(200, 10, 10));
    QCOMPARE(qAlpha(first.pixel(15, 5)), 0);
    const QImage second = reader.read().convertToFormat(QImage::Format_ARGB32);
    // Column 2 is transparent in the second frame, not still red, which shows the first frame was
    // cleared before the second was drawn.
    QCOMPARE(qAlpha(second.pixel(2, 5)), 0);
    QCOMPARE(second.pixel(15, 5), qRgb(10, 10, 200));
}

void TestStore::searchKeyFolding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("words");
    // Turkish letters fold to plain upper-case ASCII. The key drops every separator, while the
    // word form keeps word breaks as single spaces.
    QTest::newRow("turkish letters") << QStringLiteral("yağ süzgeci İç ışık ÖÇ") << QStringLiteral("YAGSUZGECIICISIKOC")
                                     << QStringLiteral("YAG SUZGECI IC ISIK OC");
    // Hyphens and dots separate words like spaces: "115-561.h" gives 115, 561 and H.
    QTest::newRow("oem code") << QStringLiteral("04E 115-561.h") << QStringLiteral("04E115561H") << QStringLiteral("04E 115 561 H");
    QTest::newRow("only punctuation") << QStringLiteral(" -/. ") << QString() << QString();
}

void TestStore::searchKeyFolding()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, words);
    QCOMPARE(store::searchKey(text), key);
    QCOMPARE(store::searchText(text), words);
}

void TestStore::lineAmounts_data()
{
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("ind1");
    QTest::addColumn<double>("ind2");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("vat");
    QTest::addColumn<QString>("text");
    // 3 x 100 = 300; -10 % = 270; -5 % = 256.50; VAT 20 % = 51.30
    QTest::newRow("two rates") << 3.0 << 100.0 << 10.0 << 5.0 << 43.5 << 51.3 << QStringLiteral("10+5");
    // 2 × 12.345 = 24.69 with no discount; 20 % VAT is 4.938, rounded to 4.94.
    QTest::newRow("no rate") << 2.0 << 12.345 << 0.0 << 0.0 << 0.0 << 4.94 << QStringLiteral("0");
    // 12.5 % of 200 is 25, net 175, and 20 % VAT is 35. The rate text uses a decimal comma,
    // "12,5".
    QTest::newRow("fraction rate") << 1.0 << 200.0 << 12.5 << 0.0 << 25.0 << 35.0 << QStringLiteral("12,5");
}

void TestStore::lineAmounts()
{
    QFETCH(double, qty);
    QFETCH(double, price);
    QFETCH(double, ind1);
    QFETCH(double, ind2);
    QFETCH(double, discount);
    QFETCH(double, vat);
    QFETCH(QString, text);
    // The third argument 20 is the VAT rate behind every expected VAT figure in the data rows.
    const store::LineAmounts a = store::computeLine(qty, price, 20, ind1, ind2, 0, 0);
    QCOMPARE(a.tutar, store::roundMoney(qty * price));
    // The expected discount covers both rates together: 300 − 256.50 = 43.50 in the first row.
    QCOMPARE(a.indirimtutar, discount);
    QCOMPARE(a.nettutar, store::roundMoney(a.tutar - discount));
    QCOMPARE(a.vergitutari, vat);
    // Non-zero rates are joined with "+" ("10+5"), and all zeros give "0".
    QCOMPARE(store::discountText(ind1, ind2, 0, 0), text);
}

KORVEL_TEST_MAIN(TestStore)
#include "tst_store.moc"
