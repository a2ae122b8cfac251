// While a tab load waits on a server that delays every call by 2 s, how long is the UI
// thread ever kept from its event loop? A 1 ms precise timer runs on the UI thread; the
// longest gap between two of its ticks from the start of the load to its continuation is
// the longest stall. Also reported: the time the show handler's set-up and the
// continuation take on the UI thread.
//
//   bench_sekmeyukleme [loads=5]        (QT_QPA_PLATFORM=offscreen by default)
#include "../headline.h"

#include "baglantiu.h"
#include "childprocess.h"
#include "clientdataset.h"
#include "datasource.h"
#include "dialogs.h"
#include "gifresim.h"
#include "gridview.h"
#include "oturum.h"
#include "proxim.h"
#include "sekmeyukleme.h"
#include "sqlconnection.h"
#include "table.h"
#include "utils.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(assets);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int loads = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir dir;
    testsupport::ChildProcess server;
    if (!server.start(QStringLiteral(KORVEL_SERVER_BIN),
                      {QStringLiteral("--db"), dir.filePath(QStringLiteral("b.sqlite")), QStringLiteral("--port"),
                       QStringLiteral("0"), QStringLiteral("--web-port"), QStringLiteral("0"),
                       QStringLiteral("--demo"), QStringLiteral("--demo-stock"), QStringLiteral("2000"),
                       QStringLiteral("--fault"), QStringLiteral("delay=2000")})) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.errorString()));
        return 1;
    }

    // A page as the main window builds it: grid, view, data source, dataset, animation.
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *gif = new TGifResim(&page);
    gif->setFixedSize(28, 27);
    gif->LoadFromFile(QStringLiteral(":/korvel/bekle.gif"));
    gif->hide();
    layout->addWidget(gif);
    auto *grid = new QWidget(&page);
    auto *gridLayout = new QVBoxLayout(grid);
    auto *dataset = new TClientDataSet(&page);
    auto *source = new TDataSource(dataset, &page);
    auto *view = new TGridView(grid);
    view->SetDataSource(source);
    gridLayout->addWidget(view);
    layout->addWidget(grid);
    page.resize(1200, 700);
    page.show();

    SetSunucuPortu(QString::number(server.port()));
    TOturum oturum;

    // Baseline: the same ticker for 2 s with nothing loading. On a busy machine the
    // scheduler alone causes gaps; the loads' figures are to be read against this one.
    double baselineMs = 0;
    {
        QElapsedTimer clock;
        qint64 lastTick = 0, longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
        });
        clock.start();
        ticker.start();
        QEventLoop idle;
        QTimer::singleShot(2000, &idle, &QEventLoop::quit);
        idle.exec();
        baselineMs = longest / 1e6;
        std::printf("idle baseline: longest gap of the UI ticker over 2 s without a load %.2f ms\n", baselineMs);
    }

    std::vector<double> stalls, setups, totals;
    for (int i = 0; i < loads; ++i) {
        QEventLoop loop;
        bool ended = false;
        bool failed = false;
        int rows = 0;
        TSekmeYukleme y;
        y.Grid = grid;
        y.View = view;
        y.Source = source;
        y.DataSet = dataset;
        y.Animasyon = gif;
        // The new-items list of the first demo account: a table of a few hundred rows.
        y.Cagri = [](TServerMethods1Client &proxy, std::unique_ptr<TSonucBilgisi>) { return proxy.YenilerVer2(1001); };
        y.Baslik = [&](const TClientDataSet &d, bool hata) {
            if (hata) {
                // The failure message would wait for a user; there is none here.
                std::fprintf(stderr, "load %d failed\n", i + 1);
                server.stop();
                std::exit(1);
            }
            ended = true;
            failed = hata;
            rows = d.RecordCount();
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
        };

        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
        });
        clock.start();
        ticker.start();
        QElapsedTimer setup;
        setup.start();
        SekmeYukle(y, &page, oturum);
        const double setupMs = setup.nsecsElapsed() / 1e6;
        lastTick = clock.nsecsElapsed();
        loop.exec();
        // Ticks after the continuation show how long it held the thread.
        QElapsedTimer tail;
        tail.start();
        while (tail.elapsed() < 20)
            app.processEvents();
        ticker.stop();
        if (!ended || failed) {
            std::fprintf(stderr, "load %d failed\n", i + 1);
            return 1;
        }
        const double stallMs = longest / 1e6;
        stalls.push_back(stallMs);
        setups.push_back(setupMs);
        totals.push_back(clock.nsecsElapsed() / 1e6);
        std::printf("load %d: %d rows, %.0f ms in all, set-up %.2f ms, longest UI stall %.2f ms\n", i + 1, rows,
                    totals.back(), setupMs, stallMs);
    }
    std::sort(stalls.begin(), stalls.end());
    std::printf("longest UI stall over %d loads: max %.2f ms, median %.2f ms (target <= 50 ms; idle baseline "
                "%.2f ms)\n",
                loads, stalls.back(), stalls[stalls.size() / 2], baselineMs);
    headline("tab load from a slow server", "longest UI stall %.1f ms (target <= 50; idle %.1f ms)", stalls.back(),
             baselineMs);
    server.stop();
    return 0;
}
