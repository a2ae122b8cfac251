// Round trips of small remote calls on loopback against a real server process:
// one client in sequence, then 32 clients at once, each on its own kept-alive connection.
//
//   bench_server_calls [calls-per-client=3000] [method=KayanYaziGetir]
//   KORVEL_BENCH_NAGLE=1  clients leave Nagle on (as a client without TCP_NODELAY)
//   KORVEL_BENCH_SERVER_LOG=file  keep the server's per-request log
#include "benchserver.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The outcome of one runClients call: every call's latency in microseconds, failed calls included,
// and the wall time of the whole run.
struct Run {
    std::vector<double> latenciesUs;
    double seconds = 0;
    int failures = 0;
};

double percentile(std::vector<double> &v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

std::string g_user, g_password; // the login every call carries

// Starts one thread per client. Each thread has its own keep-alive connection and makes `calls`
// sequential POSTs. A thread fills only its own perClient slot, so no lock is needed, and the
// slots are merged after every thread has joined.
Run runClients(int port, int clients, int calls, const std::string &path, const std::string &body)
{
    std::vector<std::vector<double>> perClient(static_cast<size_t>(clients));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        // c is copied because the loop variable moves on. Everything else is captured by
        // reference, which holds because all threads are joined before the function returns.
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_basic_auth(g_user, g_password);
            client.set_tcp_nodelay(!qEnvironmentVariableIsSet("KORVEL_BENCH_NAGLE"));  // headers and body go out as separate writes
            auto &lat = perClient[size_t(c)];
            lat.reserve(size_t(calls));
            for (int i = 0; i < calls; ++i) {
                const auto t0 = Clock::now();
                // The first call of each client also opens its connection, so that call's time
                // includes the connect.
                auto res = client.Post(path.c_str(), body, "application/json; charset=utf-8");
                lat.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
                if (!res || res->status != 200) {
                    // Failed calls stay in the latencies, and only the first three failures across
                    // all clients are printed.
                    if (++failures <= 3)
                        std::fprintf(stderr, "call %d of client %d failed after %.1f ms: %s\n", i, c,
                                     lat.back() / 1000.0,
                                     res ? std::to_string(res->status).c_str() : httplib::to_string(res.error()).c_str());
                }
            }
        });
    }
    for (auto &t : threads)
        t.join();
    Run run;
    // Measured from before the first thread is created, so thread start-up and connecting both
    // fall inside seconds.
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.failures = failures;
    for (auto &l : perClient)
        run.latenciesUs.insert(run.latenciesUs.end(), l.begin(), l.end());
    return run;
}

void report(const char *what, int clients, Run &run)
{
    // Calls per second is the call count over wall time; for example, 24000 calls in 4 s gives
    // 6000.
    const double total = double(run.latenciesUs.size());
    std::printf("%-34s clients %2d  calls %6.0f  %8.0f calls/s  p50 %7.1f us  p99 %7.1f us  failures %d\n", what,
                clients, total, total / run.seconds, percentile(run.latenciesUs, 0.50),
                percentile(run.latenciesUs, 0.99), run.failures);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A non-numeric argument becomes 0 calls.
    const int calls = args.size() > 1 ? args[1].toInt() : 3000;
    const QString method = args.size() > 2 ? args[2] : QStringLiteral("KayanYaziGetir");

    QTemporaryDir dir;
    QProcess server;
    // KORVEL_BENCH_SERVER_LOG keeps the per-request log.
    const int port = benchserver::start(server, dir, 2000, qEnvironmentVariable("KORVEL_BENCH_SERVER_LOG"));
    if (port <= 0) {
        std::fprintf(stderr, "server did not start\n");
        return 1;
    }
    const benchserver::Login login = benchserver::demoLogin(port);
    g_user = login.user;
    g_password = login.password;

    // %22 is a URL-encoded double quote, so the method name reaches the server in quotes.
    const std::string path = "/datasnap/rest/TServerMethods1/%22" + method.toStdString() + "%22";
    const std::string body = R"({"_parameters":[]})";
    std::printf("server on 127.0.0.1:%d, SQLite, method %s, %d calls per client\n", port, qPrintable(method), calls);

    runClients(port, 4, 200, path, body);  // warm-up: connections, prepared caches
    Run one = runClients(port, 1, calls, path, body);
    report("small call, one client", 1, one);
    // Each of the 32 clients makes a quarter of calls: 3000 gives 750 each, 24000 in all.
    Run many = runClients(port, 32, calls / 4, path, body);
    report("small call, 32 concurrent clients", 32, many);

    // The same session lookup that demoLogin makes, with the same argument.
    const std::string sessionBody = R"({"_parameters":["KORVEL-DEMO-BAYI1001"]})";
    const std::string sessionPath = "/datasnap/rest/TServerMethods1/%22BuyukGetir%22";
    Run lookups = runClients(port, 32, calls / 4, sessionPath, sessionBody);
    report("BuyukGetir (join of 4 tables), 32", 32, lookups);

    server.terminate();
    // Waits up to 10 s for the server to exit after the terminate request.
    server.waitForFinished(10000);
    return 0;
}
