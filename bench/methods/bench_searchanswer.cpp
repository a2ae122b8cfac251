// Server side of the stock list: the search answer of 1,000 and 10,000 rows (the empty
// search with the search limit set to that size, and a word found in many items), from
// the request body to the answer's bytes through the dispatcher, without the network.
// CPU time of the calling thread is printed next to the wall time: on a shared machine it
// is what the answer costs when it does not wait for a core.
//
//     bench_searchanswer [--db FILE] [--runs N]
// FILE is a demo catalogue of 200,000 items (made on first use in the temporary folder by
// default); its setting 'stokaramalimit' is changed.
#include "../olcum.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <codec.h>
#include <cstdio>
#include <ctime>
#include <demodata.h>
#include <dispatch.h>
#include <sqlquery.h>
#include <store.h>
#include <vector>

namespace {

QByteArray body(const QJsonArray &parameters)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("_parameters"), parameters}}).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char *argv[])
{
    // The demo pictures are drawn with fonts, which need a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("db"), QStringLiteral("SQLite catalogue"), QStringLiteral("FILE"),
                      QDir::temp().filePath(QStringLiteral("korvel-bench-searchanswer-200000.sqlite"))});
    parser.addOption(
        {QStringLiteral("runs"), QStringLiteral("calls per case"), QStringLiteral("N"), QStringLiteral("15")});
    parser.process(app);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    store::Store store(store::Location::parse(parser.value(QStringLiteral("db"))));
    store.open();
    if (store.isEmpty()) {
        store::DemoOptions options;
        options.stockItems = 200000;
        store::fillDemoData(store, options);
    }
    methods::MethodTable table;
    methods::registerAllMethods(table);
    methods::ServerSettings settings;
    auto call = [&](const QString &method, const QJsonArray &parameters) {
        methods::CallResult r = methods::dispatchCall(table, store, settings, method, body(parameters));
        if (r.status != 200) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(method), r.body.constData());
            std::exit(1);
        }
        return r.body;
    };
    const QJsonValue session =
        QJsonDocument::fromJson(call(QStringLiteral("BuyukGetir"), {QStringLiteral("KORVEL-DEMO-BAYI1001")}))
            .object()
            .value(QStringLiteral("result"))
            .toArray()
            .last();

    std::printf("%-32s %6s %9s %12s %11s\n", "search answer", "rows", "bytes", "wall median", "cpu median");
    for (const int limit : {1000, 10000}) {
        store.write([&](QSqlDatabase &db) {
            store::execSql(db, QStringLiteral("DELETE FROM ayarlar WHERE anahtar = 'stokaramalimit'"));
            store::execSql(
                db, QStringLiteral("INSERT INTO ayarlar (anahtar, deger) VALUES ('stokaramalimit', '%1')").arg(limit));
        });
        for (const QString &text : {QString(), QStringLiteral("fren")}) {
            const QByteArray request = body({text, session});
            std::vector<double> wall, cpu;
            qsizetype bytes = 0;
            int rows = 0;
            for (int i = 0; i < runs + 2; ++i) {
                QElapsedTimer timer;
                const double cpuStart = olcum::threadCpuMs();
                timer.start();
                const methods::CallResult r =
                    methods::dispatchCall(table, store, settings, QStringLiteral("StokAraGetirQuelpa"), request);
                const double ms = double(timer.nsecsElapsed()) / 1e6;
                const double c = olcum::threadCpuMs() - cpuStart;
                if (i < 2)
                    continue; // warm-up: page cache, prepared statements
                wall.push_back(ms);
                cpu.push_back(c);
                bytes = r.body.size();
                if (i == 2)
                    rows = wire::tableFromJsonBytes(wire::splitResultArray(r.body).last()).rowCount();
            }
            std::printf("%-32s %6d %9lld %9.1f ms %8.1f ms\n",
                        qPrintable(QStringLiteral("limit %1, '%2'").arg(limit).arg(text)), rows,
                        static_cast<long long>(bytes), olcum::ozet(wall).median, olcum::ozet(cpu).median);
            headline(qPrintable(QStringLiteral("server search answer%1, %2 rows (target %3 ms)")
                                    .arg(text.isEmpty() ? QString() : QStringLiteral(" '%1'").arg(text))
                                    .arg(rows)
                                    .arg(limit == 1000 ? 10 : 60)),
                     "wall %.1f ms, CPU %.1f ms", olcum::ozet(wall).median, olcum::ozet(cpu).median);
            std::fflush(stdout);
        }
    }
    store.closeThreadConnection();
    return 0;
}
