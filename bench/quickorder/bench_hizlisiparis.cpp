// The quick order against the substitute server over a large catalogue: a list of codes
// pasted, matched in the background and put into the cart, with the UI thread's longest
// stall during each pass.
//
//   bench_hizlisiparis [--items 200000] [--codes 500] [--runs 3] [--keep DIR]
// The catalogue is generated once per size into DIR (default: the temporary folder).
#include "../olcum.h"
#include "anapencere.h"
#include "beklesinu.h"
#include "childprocess.h"
#include "dialogs.h"
#include "disip.h"
#include "hizlisiparis.h"
#include "pencerefixture.h"
#include "oturum.h"
#include "utils.h"
#include "utilsmachine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>

namespace {

// Opens a SQLite connection named "bench" on the file and runs the statements in order. When
// kodlar is given, it also appends at most adet active stock codes to it. Returns false when the
// file does not open, a statement fails or the code query fails. A failing statement and its error
// are printed to stderr, and the remaining statements are skipped.
bool sql(const QString &db, const QStringList &statements, QStringList *kodlar = nullptr, int adet = 0)
{
    bool ok = true;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        d.setDatabaseName(db);
        ok = d.open();
        QSqlQuery q(d);
        for (const QString &s : statements)
            if (ok && !q.exec(s)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(s), qPrintable(q.lastError().text()));
                ok = false;
            }
        if (ok && kodlar) {
            // Codes spread over the catalogue, a few in lower case and one of them unknown.
            ok = q.exec(QStringLiteral("SELECT kod FROM stoklar WHERE aktif = 1 ORDER BY (stokno * 7919) % 100003 "
                                       "LIMIT %1")
                            .arg(adet));
            // With fewer active items than adet the list is simply shorter, and main uses
            // kodlar.size() rather than the option from here on.
            while (ok && q.next())
                kodlar->append(q.value(0).toString());
        }
        d.close();
    }
    // This runs after the block, when the handle and the query no longer exist. Qt warns when a
    // connection still in use is removed, and the name must be free for the next call to add it
    // again.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return ok;
}

// A window interface that owns the login session and nothing else. Every other override returns
// false or empty, or does nothing, so the quick order window runs with no tabs, search or cart
// view behind it.
class Pencere : public IAnaPencere {
public:
    explicit Pencere(std::unique_ptr<TOturum> o) : m_oturum(std::move(o)) {}
    TOturum &Oturum() override { return *m_oturum; }
    bool SekmeyeGec(const QString &) override { return false; }
    void SekmeBasligiYaz(QWidget *, const QString &) override {}
    void SepetYenile() override {}
    void StokAyrintisiAc(TGridView &, TClientDataSet &, TAyrintiListesi) override {}
    void Ara(const QString &) override {}
    void AramaKutusunaDon() override {}
    QString ExcelDosyasiSor() override { return {}; }
    void HizliSiparisAc(const QString &) override {}
    void SiparisHareketleriGoster(int) override {}
    void StokHareketleriAc(wire::Table &&) override {}
    void BakiyeSiparisleriGoster() override {}

private:
    std::unique_ptr<TOturum> m_oturum;
};

// The results of one pass in milliseconds, filled by olc from olcum::Nabiz.
struct Olcum {
    double toplamMs = 0;
    double enUzunMs = 0;
    double enUzunIsMs = 0; // the same gap counted in the UI thread's own CPU time
};

// Runs `baslat` and the event loop until the window's pass has ended: the whole time and
// the longest UI stall, in wall-clock and in the UI thread's own CPU time.
template <class F> Olcum olc(THizliSiparis &d, F baslat)
{
    olcum::Nabiz nabiz;
    baslat();
    // Calisiyor() reports the window's own pass. Events keep being delivered meanwhile, so work
    // posted back to the UI thread is handled, and the loop ends only once the pass is over.
    while (d.Calisiyor())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return {nabiz.ms(), nabiz.enUzunMs(), nabiz.enUzunIsMs()};
}

// Takes a copy so the caller's order is kept. For an even count the upper middle value is
// returned: {4, 1, 3, 2} sorts to {1, 2, 3, 4} and gives 3. Every vector passed here holds one
// value per run, and runs is at least 1.
double medyan(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // This is set before QApplication exists, because that is when the platform plugin is chosen;
    // the window is then drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("items"), QStringLiteral("catalogue size"), QStringLiteral("N"), QStringLiteral("200000")});
    parser.addOption(
        {QStringLiteral("codes"), QStringLiteral("codes in the list"), QStringLiteral("N"), QStringLiteral("500")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("runs"), QStringLiteral("N"), QStringLiteral("3")});
    parser.addOption(
        {QStringLiteral("keep"), QStringLiteral("folder of the database"), QStringLiteral("DIR"), QDir::tempPath()});
    parser.process(app);
    const int items = parser.value(QStringLiteral("items")).toInt();
    // The code count and run count are held at 1 or more, while the item count is passed on as
    // given.
    const int codes = std::max(1, parser.value(QStringLiteral("codes")).toInt());
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    // The item count is part of the file name, so each catalogue size keeps its own database, and
    // later runs of the same size reuse it.
    const QString db = QDir(parser.value(QStringLiteral("keep")))
                           .filePath(QStringLiteral("korvel-bench-hizlisiparis-%1.sqlite").arg(items));
    // Settings the client writes go under a folder of their own instead of the user's
    // configuration.
    qputenv("XDG_CONFIG_HOME",
            QFile::encodeName(QDir::tempPath() + QStringLiteral("/korvel-bench-hizlisiparis-config")));
    platform::SetBeepHook([](unsigned) {});

    // Decided before the server starts, since the server creates the file.
    const bool fresh = !QFile::exists(db);
    QElapsedTimer hazirlik;
    hazirlik.start();
    testsupport::ChildProcess server;
    QStringList args{QStringLiteral("--db"),       db,
                     QStringLiteral("--port"),     QStringLiteral("0"),
                     QStringLiteral("--web-port"), QStringLiteral("0")};
    // Only a new file is filled with demo data; an existing file is opened as it is.
    if (fresh)
        args << QStringLiteral("--demo") << QStringLiteral("--demo-stock") << QString::number(items);
    // Port 0 lets the system choose both ports. The wait for the ready line is up to 30 * 60 *
    // 1000 ms, which on a new file has to cover generating the catalogue.
    if (!server.start(QStringLiteral(KORVEL_SERVER_BIN), args, QStringLiteral("ready"), 30 * 60 * 1000)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    if (fresh)
        std::printf("catalogue of %d items generated in %.1f s\n", items, double(hazirlik.elapsed()) / 1000.0);
    QStringList kodlar;
    // INSERT OR REPLACE lets a kept database be reused. User 991 (BENCHQ, the login used below)
    // gets the lowest account and salesman numbers, and this machine's id is registered to that
    // user.
    if (!sql(db,
             {QStringLiteral("INSERT OR REPLACE INTO kullanicilar (sirano, adi, sifre, musteritipi, aktif, carino, "
                             "saticino) VALUES (991, 'BENCHQ', 'BENCHQ', 0, 1, (SELECT MIN(carino) FROM cariler), "
                             "(SELECT MIN(saticino) FROM saticilar))"),
              QStringLiteral("INSERT OR REPLACE INTO bilgisayarlar (bilgisayarid, sirano) VALUES ('%1', 991)")
                  .arg(BilgisayarIdAl())},
             &kodlar, codes))
        return 1;
    // Points the client at the ports the server actually bound.
    SetSunucuPortu(QString::number(server.port()));
    SetDisIpAdresi(QStringLiteral("http://127.0.0.1:%1/ip").arg(server.webPort()));

    auto oturum = anapencere::girisYap(QStringLiteral("BENCHQ"), QStringLiteral("BENCHQ"));
    if (!oturum)
        return 1;
    Pencere ana(std::move(oturum));

    QString liste;
    // Each line is a code, a tab and a quantity cycling from 1 to 4, and indices 3, 13, 23 and so
    // on are written in lower case. For example, i = 3 gives a lower-case code with quantity 4,
    // and i = 5 gives quantity 2.
    for (int i = 0; i < kodlar.size(); ++i)
        liste += (i % 10 == 3 ? kodlar[i].toLower() : kodlar[i]) + QStringLiteral("\t%1\n").arg(1 + i % 4);

    std::vector<double> eslesme, eslesmeDurak, ekleme, eklemeDurak, eslesmeIs, eklemeIs;
    for (int r = 0; r < runs; ++r) {
        // A new window for each run, so no lines carry over from the previous run. The short wait
        // lets the window show before timing starts.
        THizliSiparis d(ana);
        d.show();
        QTest::qWait(50);
        // First pass: pasting the list starts the matching, which is timed until the window stops.
        const Olcum e = olc(d, [&] { d.MetinEkle(liste); });
        int bulunan = 0;
        // Counts the lines whose Gonderilir() is true; this is the "found" figure.
        for (const THizliSiparisSatiri &s : d.Satirlar())
            bulunan += s.Gonderilir() ? 1 : 0;
        // Second pass: the add button, timed the same way on the same window.
        const Olcum k = olc(d, [&] { d.btnSepeteEkle->click(); });
        std::printf("run %d: %d codes, %d found, matched in %.0f ms (longest UI stall %.1f ms, %.1f ms of it "
                    "working); added in %.0f ms (longest UI stall %.1f ms, %.1f ms working), %d lines left: %s\n",
                    r + 1, int(kodlar.size()), bulunan, e.toplamMs, e.enUzunMs, e.enUzunIsMs, k.toplamMs, k.enUzunMs,
                    k.enUzunIsMs, int(d.Satirlar().size()), qPrintable(d.durumlabel->text()));
        std::fflush(stdout);
        eslesme.push_back(e.toplamMs);
        eslesmeDurak.push_back(e.enUzunMs);
        eslesmeIs.push_back(e.enUzunIsMs);
        eklemeIs.push_back(k.enUzunIsMs);
        ekleme.push_back(k.toplamMs);
        eklemeDurak.push_back(k.enUzunMs);
    }
    std::printf("median over %d runs: match %.0f ms (stall %.1f ms, working %.1f ms), add %.0f ms (stall %.1f ms, "
                "working %.1f ms)\n",
                runs, medyan(eslesme), medyan(eslesmeDurak), medyan(eslesmeIs), medyan(ekleme), medyan(eklemeDurak),
                medyan(eklemeIs));
    headline("quick order, 500 codes matched", "median %.0f ms, UI stall %.1f ms", medyan(eslesme),
             medyan(eslesmeDurak));
    headline("quick order, 500 lines added", "median %.0f ms, UI stall %.1f ms", medyan(ekleme), medyan(eklemeDurak));
    // The account's cart grew by every run; it is emptied for the next benchmark.
    sql(db, {QStringLiteral("DELETE FROM sepet WHERE carino = (SELECT carino FROM kullanicilar WHERE sirano = 991)")});
    // Waits for every task in the client's pool before the server is stopped.
    AsyncHavuzu()->waitForDone();
    server.stop();
    return 0;
}
