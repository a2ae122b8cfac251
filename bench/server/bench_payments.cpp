// One card payment as the payment page records it: the write transaction that reads the
// balance and writes the receipt, the collection and the statement row (SQLite, demo data
// of 60 accounts, a year of statement rows each), and the balance read alone.
#include "../gbenchheadline.h"

#include "demodata.h"
#include "payments.h"
#include "store.h"

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

store::Store &demoStore()
{
    static QTemporaryDir dir;
    static store::Store s(store::Location::parse(dir.filePath(QStringLiteral("odeme.sqlite"))));
    static const bool filled = [] {
        s.open();
        store::fillDemoData(s, {500, 60, 1});
        return true;
    }();
    Q_UNUSED(filled);
    return s;
}

void BM_recordCardPayment(benchmark::State &state)
{
    store::Store &s = demoStore();
    static qint64 n = 0; // keys stay unique over the runs the library makes
    for (auto _ : state) {
        store::CardReceipt receipt;
        const store::PaymentResult r =
            store::recordCardPayment(s,
                                     {1001, 0.01, QStringLiteral("Ayşe Kaya"), QStringLiteral("1111"), 1,
                                      QStringLiteral("%1").arg(++n, 32, 16, QLatin1Char('0'))},
                                     &receipt);
        if (r != store::PaymentResult::Recorded)
            state.SkipWithError("payment not recorded");
        benchmark::DoNotOptimize(receipt.receiptNo);
    }
}
BENCHMARK(BM_recordCardPayment)->Unit(benchmark::kMicrosecond);

void BM_accountBalance(benchmark::State &state)
{
    store::Store &s = demoStore();
    for (auto _ : state) {
        double balance = 0;
        s.read([&](QSqlDatabase &db) { balance = store::accountBalance(db, 1002); });
        benchmark::DoNotOptimize(balance);
    }
}
BENCHMARK(BM_accountBalance)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    // The demo pictures are drawn with fonts, which need a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto times = gbench::run(argc, argv);
    if (times.count("BM_recordCardPayment"))
        headline("card payment: write transaction", "%.0f us", times.at("BM_recordCardPayment").ms * 1e3);
    if (times.count("BM_accountBalance"))
        headline("account balance read", "%.0f us", times.at("BM_accountBalance").ms * 1e3);
    return 0;
}
