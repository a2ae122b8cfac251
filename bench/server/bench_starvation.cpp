// Does a fresh client get its answers while other connections hold the server? 64 idle
// kept-alive connections and 64 clients sending a request a byte at a time are opened
// from other loopback addresses (127.0.0.2, 127.0.0.3), then one fresh client calls a
// small method in sequence; its latency is compared with the same calls on an idle server.
//
//   bench_server_starvation [calls=500]
#include "benchserver.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int connectFrom(const char *source, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof(local));
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(quint16(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&remote), sizeof(remote)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Works on a copy, so ms keeps its call order. p = 1.0 gives index n, held to n - 1, which is the
// maximum. With 500 values, p50 is index 250 and p99 is index 495.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// One client makes `calls` sequential POSTs on a single kept-alive connection, timed in
// milliseconds. The 30 s read timeout turns a call that gets no answer into a failure instead of
// an endless wait.
void measure(const char *what, int port, const std::string &user, const std::string &password, int calls)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(30, 0);
    client.set_basic_auth(user, password);
    std::vector<double> ms;
    int failures = 0;
    for (int i = 0; i < calls; ++i) {
        const auto t0 = Clock::now();
        const auto res = client.Post("/datasnap/rest/TServerMethods1/%22KayanYaziGetir%22", R"({"_parameters":[]})",
                                     "application/json");
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!res || res->status != 200)
            ++failures;
    }
    std::printf("%-44s calls %4d  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms  failures %d\n", what, calls,
                percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1.0), failures);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int calls = app.arguments().size() > 1 ? app.arguments()[1].toInt() : 500;

    QTemporaryDir dir;
    QProcess server;
    const int port = benchserver::start(server, dir, 500);
    if (port <= 0) {
        std::fprintf(stderr, "server did not start\n");
        return 1;
    }
    const benchserver::Login login = benchserver::demoLogin(port);
    const std::string &user = login.user;
    const std::string &password = login.password;

    // The baseline is taken before any other connection is opened.
    measure("fresh client, server otherwise idle", port, user, password, calls);

    // 64 idle: one whole request each, then nothing more on the kept-alive connection.
    std::vector<int> idle, slow;
    // The blank line ends the request head, so each idle connection carries exactly one complete
    // request. MSG_NOSIGNAL makes a send on a closed socket fail instead of raising SIGPIPE, and a
    // connection is kept only when its send went out.
    const std::string probe = "GET /datasnap/rest/DSAdmin/GetPlatformName HTTP/1.1\r\nHost: x\r\n\r\n";
    for (int i = 0; i < 64; ++i) {
        const int fd = connectFrom("127.0.0.2", port);
        if (fd >= 0 && ::send(fd, probe.data(), probe.size(), MSG_NOSIGNAL) > 0)
            idle.push_back(fd);
    }
    // 64 slow: a request head sent one byte every 100 ms.
    const std::string head = "POST /datasnap/rest/TServerMethods1/%22KayanYaziGetir%22 HTTP/1.1\r\nHost: x\r\n"
                             "Content-Type: application/json\r\nContent-Length: 18\r\n\r\n{\"_parameters\":[]}";
    // These are only connected here; their bytes come from the trickle thread.
    for (int i = 0; i < 64; ++i) {
        const int fd = connectFrom("127.0.0.3", port);
        if (fd >= 0)
            slow.push_back(fd);
    }
    std::atomic<bool> done{false};
    // The head and its 18-byte body come to 148 bytes, so without done the thread ends after about
    // 14.8 s. Each step sends the same next byte to every slow socket.
    std::thread trickle([&] {
        for (size_t at = 0; !done && at < head.size(); ++at) {
            for (const int fd : slow)
                ::send(fd, head.data() + at, 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Gives the idle requests time to be answered, and the slow sockets time to receive their
    // first few bytes, before measuring starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::printf("open: %zu idle, %zu slow-sending connections\n", idle.size(), slow.size());
    measure("fresh client, 64 idle + 64 slow connections", port, user, password, calls);
    // The thread notices done within one 100 ms sleep.
    done = true;
    trickle.join();
    for (const int fd : idle)
        ::close(fd);
    for (const int fd : slow)
        ::close(fd);

    server.terminate();
    server.waitForFinished(10000);
    return 0;
}
