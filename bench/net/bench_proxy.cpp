// Server calls through TServerMethods1Client on loopback against a real server process:
//   1. a small call (AcilisReklamAdet), one client in sequence;
//   2. the same with 32 clients at once, each on its own clone (the background-load pattern);
//   3. a session check (BuyukGetir: string in, record out), one client;
//   4. a catalogue page (StokAraGetirQuelpa, empty text: the first 1,000 rows) decoded
//      into a table, one client;
//   5. the proxy's own share: small calls through the typed method and through a bare
//      command, alternated on one connection.
//
//   bench_net_proxy [calls-per-client=2000]
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <dbxcommand.h>
#include <exception.h>
#include <functional>
#include <proxim.h>
#include <sqlconnection.h>
#include <table.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Nearest-rank percentile. The copy of the vector is sorted, and index p × size is clamped to the
// last element. With 200 values and p 0.99 the index is 198, the 199th smallest. With 4 values and
// p 0.5 the index is 2, the upper of the two middle values. An empty vector gives 0 instead of an
// out-of-range read.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// One run's result: every call's latency in microseconds from all clients merged, the wall time of
// the whole run, and the number of calls that threw.
struct Figures {
    std::vector<double> latenciesUs;
    double seconds = 0;
    int failures = 0;
};

// `call` runs once per iteration on the client's own proxy.
Figures run(const platform::TSQLConnection &main, int clients, int calls,
            const std::function<void(TServerMethods1Client &)> &call)
{
    // Each client writes only its own vector, so latency storage needs no lock. The failure count
    // is the one value the threads share, which is why it is atomic.
    std::vector<std::vector<double>> perClient(static_cast<size_t>(clients));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        // c is captured by value because the loop variable keeps changing. Everything else is
        // captured by reference, which holds because every thread is joined before run returns.
        threads.emplace_back([&, c] {
            // Each client clones the main connection, so no two threads share a connection. The
            // clone and its Open are outside every latency but inside the run's seconds.
            std::unique_ptr<platform::TSQLConnection> clone = main.Clone();
            try {
                clone->Open();
            } catch (const platform::Exception &) {
                // A client that cannot connect counts all its planned calls as failures and adds
                // no latencies, so the calls/s figure falls with it.
                failures += calls;
                return;
            }
            TServerMethods1Client proxy(clone.get());
            auto &lat = perClient[size_t(c)];
            lat.reserve(size_t(calls));
            for (int i = 0; i < calls; ++i) {
                const auto t0 = Clock::now();
                // A call that throws still adds its latency, so p50 and p99 include failed calls.
                try {
                    call(proxy);
                } catch (const platform::Exception &) {
                    ++failures;
                }
                lat.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            }
        });
    }
    for (auto &t : threads)
        t.join();
    Figures f;
    // The span covers thread creation, every clone's Open and the joins, so calls/s is below the
    // pure call rate, most of all with 32 clients.
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    f.failures = failures;
    for (auto &l : perClient)
        f.latenciesUs.insert(f.latenciesUs.end(), l.begin(), l.end());
    return f;
}

void report(const char *what, const Figures &f)
{
    // Throughput is the count of timed calls, failed ones included, over the run's seconds. If
    // every client fails to connect, there are no latencies and the line shows 0 calls/s.
    std::printf("%-58s %9.0f calls/s  p50 %8.1f us  p99 %8.1f us  failures %d\n", what,
                double(f.latenciesUs.size()) / f.seconds, percentile(f.latenciesUs, 0.50),
                percentile(f.latenciesUs, 0.99), f.failures);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives 0 from atoi and is clamped to 1.
    const int calls = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const QString server = QString::fromUtf8(KORVEL_SERVER_BIN);
    if (server.isEmpty()) {
        std::fprintf(stderr, "the substitute server is not part of this build\n");
        return 1;
    }
    // The temporary folder, with the server's SQLite file in it, is removed when dir goes out of
    // scope at the end of main.
    QTemporaryDir dir;
    QProcess process;
    // The server's stderr goes straight to this process's stderr, while its stdout stays readable
    // here for the ready line.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 for both ports lets the server take free ones. The demo catalogue has 5,000 items and
    // 8 accounts, and BENCH-PC is registered, which the BuyukGetir calls below rely on.
    process.start(server,
                  {QStringLiteral("--db"), dir.filePath(QStringLiteral("bench.sqlite")), QStringLiteral("--port"),
                   QStringLiteral("0"), QStringLiteral("--web-port"), QStringLiteral("0"), QStringLiteral("--demo"),
                   QStringLiteral("--demo-stock"), QStringLiteral("5000"), QStringLiteral("--demo-accounts"),
                   QStringLiteral("8"), QStringLiteral("--register-computer"), QStringLiteral("BENCH-PC"),
                   QStringLiteral("--as"), QStringLiteral("BAYI1001")});
    int port = 0;
    // Reads whole lines until one reads "ready <port>", and gives up once 60 s pass with no
    // output. For example, "ready  41234" is simplified and split into a port of 41234.
    while (port == 0 && process.waitForReadyRead(60000)) {
        while (process.canReadLine()) {
            const QList<QByteArray> words = process.readLine().simplified().split(' ');
            if (words.size() >= 2 && words[0] == "ready")
                port = words[1].toInt();
        }
    }
    // Also reached when the server exits first, or when the word after "ready" is not a number,
    // since toInt then gives 0.
    if (port == 0) {
        std::fprintf(stderr, "the server did not get ready\n");
        return 1;
    }

    // main is never opened. It only carries host, port and later the credentials that each Clone
    // starts from.
    platform::TSQLConnection main;
    main.SetHostName(QStringLiteral("127.0.0.1"));
    main.SetPort(QString::number(port));
    {
        // The login, as the client's: the session record gives name and password.
        auto connection = main.Clone();
        connection->Open();
        TServerMethods1Client proxy(connection.get());
        // This clone is made before SetAuthentication, so the login uses the session record's name
        // and password, which are fetched here.
        const auto record = proxy.BuyukGetir(QStringLiteral("BENCH-PC"));
        // Every clone made from here on, in run and in the blocks below, is created after the
        // credentials are set on main.
        main.SetAuthentication(record->ADI(), record->SIFRE());
    }

    report("AcilisReklamAdet, 1 client", run(main, 1, calls, [](TServerMethods1Client &p) { p.AcilisReklamAdet(); }));
    // Each of the 32 clients makes calls/8 calls, so the default of 2000 gives 250 each and 8,000
    // in all.
    report("AcilisReklamAdet, 32 clients on their own clones",
           run(main, 32, std::max(1, calls / 8), [](TServerMethods1Client &p) { p.AcilisReklamAdet(); }));
    report("BuyukGetir (record out), 1 client",
           run(main, 1, calls, [](TServerMethods1Client &p) { p.BuyukGetir(QStringLiteral("BENCH-PC")); }));

    // The record is copied into session so it outlives the connection. Each later call gets a
    // fresh heap copy through make_unique, because the method takes a unique_ptr.
    TSonucBilgisi session;
    {
        auto connection = main.Clone();
        connection->Open();
        TServerMethods1Client proxy(connection.get());
        session.Kopyala(*proxy.BuyukGetir(QStringLiteral("BENCH-PC")));
        // An untimed call shows how many rows the page holds.
        std::printf("catalogue page: %d rows\n",
                    proxy.StokAraGetirQuelpa(QString(), std::make_unique<TSonucBilgisi>(session)).rowCount());
    }
    // Only calls/20 pages are fetched, 100 by default, because each answer is large.
    report("StokAraGetirQuelpa, first rows decoded, 1 client",
           run(main, 1, std::max(1, calls / 20), [&session](TServerMethods1Client &p) {
               p.StokAraGetirQuelpa(QString(), std::make_unique<TSonucBilgisi>(session));
           }));

    {
        // The client's share of the catalogue page: the call, then decoding its table.
        auto connection = main.Clone();
        connection->Open();
        auto command = connection->CreateCommand();
        // Naming the server method on a bare command bypasses the typed proxy, so the call and the
        // table decoding can be timed apart.
        command->SetCommandType(QStringLiteral("DataSnap.ServerMethod"));
        command->SetText(QStringLiteral("TServerMethods1.StokAraGetirQuelpa"));
        std::vector<double> callUs, decodeUs;
        for (int i = 0; i < std::max(1, calls / 20); ++i) {
            // Both inputs are set again on each iteration. The table comes back in parameter 2 and
            // is taken out after ExecuteUpdate.
            command->Parameter(0).SetWideString(QString());
            command->Parameter(1).SetRecord(&session);
            const auto t0 = Clock::now();
            command->ExecuteUpdate();
            const auto t1 = Clock::now();
            // Kept to the end of the iteration: its release is in neither timing.
            const wire::Table table = command->Parameter(2).TakeTable();
            const auto t2 = Clock::now();
            callUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            decodeUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        }
        std::printf("StokAraGetirQuelpa split: call and transfer p50 %.1f us, table decode p50 %.1f us\n",
                    percentile(callUs, 0.5), percentile(decodeUs, 0.5));
    }

    {
        // Alternating the two keeps the machine's load alike for both; the median of the
        // per-pair differences is the proxy's cost over the bare command.
        auto connection = main.Clone();
        connection->Open();
        TServerMethods1Client proxy(connection.get());
        // Both commands are built once, outside the timed loop, on the connection the proxy also
        // uses, so creating them weighs on neither side.
        auto bare = [&connection](const QString &method) {
            auto command = connection->CreateCommand();
            command->SetCommandType(QStringLiteral("DataSnap.ServerMethod"));
            command->SetText(QStringLiteral("TServerMethods1.") + method);
            return command;
        };
        auto count = bare(QStringLiteral("AcilisReklamAdet"));
        auto check = bare(QStringLiteral("BuyukGetir"));
        const QString computer = QStringLiteral("BENCH-PC");
        struct Pair {
            const char *what;
            std::function<void()> typed, direct;
        };
        const Pair pairs[] = {
            {"AcilisReklamAdet", [&] { proxy.AcilisReklamAdet(); },
             [&] {
                 count->ExecuteUpdate();
                 // The result is read from parameter 0, as the typed method would read it, so both
                 // sides do the same work.
                 count->Parameter(0).GetInt32();
             }},
            {"BuyukGetir", [&] { proxy.BuyukGetir(computer); },
             [&] {
                 check->Parameter(0).SetWideString(computer);
                 check->ExecuteUpdate();
                 // The record is taken out of parameter 1, so the bare path also receives and owns
                 // it, just as the typed call does.
                 check->Parameter(1).TakeRecord<TSonucBilgisi>();
             }},
        };
        for (const Pair &pair : pairs) {
            std::vector<double> typedUs, directUs, differenceUs;
            for (int i = 0; i < calls; ++i) {
                // Which goes first alternates: the second of two calls in a row runs warmer.
                const bool typedFirst = i % 2 == 0;
                const auto t0 = Clock::now();
                typedFirst ? pair.typed() : pair.direct();
                const auto t1 = Clock::now();
                typedFirst ? pair.direct() : pair.typed();
                const auto t2 = Clock::now();
                const double first = std::chrono::duration<double, std::micro>(t1 - t0).count();
                const double second = std::chrono::duration<double, std::micro>(t2 - t1).count();
                // On even i the typed call is the first of the pair. On odd i the two readings are
                // swapped back, so each vector holds only its own kind.
                typedUs.push_back(typedFirst ? first : second);
                directUs.push_back(typedFirst ? second : first);
                // The median of these per-pair differences is not the difference of the two
                // medians printed beside it.
                differenceUs.push_back(typedUs.back() - directUs.back());
            }
            std::printf("%s, typed method vs bare command: p50 %.1f us vs %.1f us, median difference %.2f us\n",
                        pair.what, percentile(typedUs, 0.5), percentile(directUs, 0.5), percentile(differenceUs, 0.5));
        }
    }

    // The server is stopped so it does not outlive the benchmark, with up to 10 s allowed for it
    // to finish.
    process.terminate();
    process.waitForFinished(10000);
    return 0;
}
