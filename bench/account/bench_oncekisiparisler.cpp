// The previous-orders page of the real main window against the local substitute server,
// with orders and lines laid out in the server's database:
//   - "Önceki Siparişler" with 1,000, 5,000 and 10,000 orders, from the tab's activation to
//     the rows shown with their columns fitted;
//   - an order of 500 lines, from the double-click to its window shown with rows, totals
//     and footer;
//   - "Tüm Siparişler" with 10,000 lines, from the menu item to the window shown;
//   - for each, the longest gap of a 1 ms UI ticker meanwhile (the UI thread's longest stall);
//   - "Excel Kaydet" of the 10,000 movement lines through the progress path (ExcelYaz).
//
//   bench_oncekisiparisler [rounds=5]        (QT_QPA_PLATFORM=offscreen by default)
#include "../headline.h"

#include "ayrinti_siparisu.h"
#include "baglantiu.h"
#include "beklesinu.h"
#include "clientdataset.h"
#include "dialogs.h"
#include "excelkaydet.h"
#include "gridview.h"
#include "oncekisiparislersayfasi.h"
#include "pencerefixture.h"
#include "proxim.h"
#include "sepetdb.h"
#include "siparisdb.h"
#include "siparisdipalani.h"
#include "sqlconnection.h"
#include "stoklistesisayfasi.h"
#include "tumsiparisleru.h"
#include "unit1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Ozet {
    double min, median, max;
};

Ozet ozet(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// Runs the event loop until `kosul` holds, looking every millisecond; the thread sleeps
// in between, so the server and the background load keep the machine's cores.
bool bekle(const std::function<bool()> &kosul, int ms = 60000)
{
    if (kosul())
        return true;
    QEventLoop dongu;
    QElapsedTimer t;
    t.start();
    QTimer bak;
    bak.setInterval(1);
    bool tamam = false;
    QObject::connect(&bak, &QTimer::timeout, [&] {
        tamam = kosul();
        if (tamam || t.elapsed() > ms)
            dongu.quit();
    });
    bak.start();
    dongu.exec();
    return tamam;
}

// Measures from `basla` until `bitti` holds: the elapsed time and the longest gap of a
// 1 ms ticker on the UI thread meanwhile. The ticker asks `bitti`, so the end is seen also
// inside a modal window's event loop. Negative time when it never ended.
struct Olcum {
    double ms = -1, duraklama = 0;
};

Olcum olc(const std::function<void()> &basla, const std::function<bool()> &bitti)
{
    Olcum o;
    qint64 son = 0, enUzun = 0;
    QElapsedTimer saat;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (o.ms >= 0)
            return;
        const qint64 simdi = saat.nsecsElapsed();
        enUzun = std::max(enUzun, simdi - son);
        son = simdi;
        if (bitti()) {
            o.ms = simdi / 1e6;
            o.duraklama = enUzun / 1e6;
        }
    });
    saat.start();
    ticker.start();
    basla();
    bekle([&] { return o.ms >= 0; });
    return o;
}

// A modal window of type W: measured once it is shown, then `icinde` runs and the window
// is closed.
template <typename W> Olcum pencereOlc(const std::function<void()> &basla, const std::function<void(W &)> &icinde = {})
{
    const Olcum o = olc(basla, [&] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return false;
        QTimer::singleShot(0, w, [w, icinde] {
            if (icinde)
                icinde(*w);
            w->reject();
        });
        return true;
    });
    bekle([] { return !QApplication::activeModalWidget() && AsyncHavuzu()->activeThreadCount() == 0; });
    return o;
}

void yaz(const char *ne, const std::vector<double> &sureler, const std::vector<double> &duraklamalar, int rounds,
         bool manset = false)
{
    const Ozet g = ozet(sureler), d = ozet(duraklamalar);
    std::printf("%s: min %.1f ms, median %.1f ms, max %.1f ms; longest UI stall: median %.1f ms, max %.1f ms "
                "over %d rounds\n",
                ne, g.min, g.median, g.max, d.median, d.max, rounds);
    if (manset)
        headline(ne, "median %.1f ms, UI stall %.1f ms", g.median, d.median);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    platform::SetBeepHook([](unsigned) {});

    anapencere::Sunucu server;
    if (!server.baslat() || !server.kullaniciSec(0)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.hata()));
        return 1;
    }
    auto form = anapencere::ac(0);
    if (!form)
        return 1;
    TForm1 &f = *form;
    f.resize(1634, 725);
    f.show();
    bekle([&] { return f.AcilisSirasiBitti(); });
    const int carino = f.sbilgi->CARINO();
    TOncekiSiparislerSayfasi &p = *f.sonceki;

    const auto sekmeyiAc = [&] {
        f.sPageControl1->setCurrentWidget(f.sstoklistesi);
        bekle([] { return AsyncHavuzu()->activeThreadCount() == 0; });
        return olc([&] { f.sPageControl1->setCurrentWidget(&p); },
                   [&] {
                       if (!p.cxGrid3->isEnabled())
                           return false;
                       QCoreApplication::sendPostedEvents(); // the queued column fit
                       return true;
                   });
    };

    for (const int siparis : {1000, 5000, 10000}) {
        if (!accounttest::siparisleriDoldur(carino, siparis, 0)) {
            std::fprintf(stderr, "%d orders not laid out\n", siparis);
            return 1;
        }
        std::vector<double> sureler, duraklamalar;
        for (int r = 0; r < rounds + 1; ++r) {
            const Olcum o = sekmeyiAc();
            if (o.ms < 0)
                return 2;
            if (r > 0) { // the first round warms the connection and the caches
                sureler.push_back(o.ms);
                duraklamalar.push_back(o.duraklama);
            }
        }
        if (p.ONCEKILER->RecordCount() != siparis) {
            std::fprintf(stderr, "the tab shows %d orders\n", p.ONCEKILER->RecordCount());
            return 1;
        }
        const QByteArray ne = QByteArrayLiteral("Önceki Siparişler shown, ") + QByteArray::number(siparis) + " orders";
        yaz(ne.constData(), sureler, duraklamalar, rounds, siparis == 10000);
    }

    // One order of 500 lines.
    if (!accounttest::siparisleriDoldur(carino, 1, 500) || sekmeyiAc().ms < 0)
        return 1;
    {
        std::vector<double> sureler, duraklamalar;
        QString genel;
        int satir = 0;
        for (int r = 0; r < rounds + 1; ++r) {
            p.cxGridDBTableView2->SetFocusedRow(0);
            const Olcum o = pencereOlc<Tayrinti_siparis>([&] { Q_EMIT p.cxGridDBTableView2->DblClick(); },
                                                         [&](Tayrinti_siparis &w) {
                                                             satir = w.cxGridDBTableView1->RowCount();
                                                             genel = w.Dip->geneltoplaml->text();
                                                         });
            if (o.ms < 0)
                return 3;
            if (r > 0) {
                sureler.push_back(o.ms);
                duraklamalar.push_back(o.duraklama);
            }
        }
        yaz("order of 500 lines shown after a double-click", sureler, duraklamalar, rounds);
        std::printf("  (%d rows, Genel Toplam %s)\n", satir, qPrintable(genel));
    }

    // 10,000 lines over 500 orders.
    if (!accounttest::siparisleriDoldur(carino, 500, 20) || sekmeyiAc().ms < 0)
        return 1;
    {
        std::vector<double> sureler, duraklamalar, excel;
        int satir = 0;
        QTemporaryDir dir;
        for (int r = 0; r < rounds + 1; ++r) {
            const bool say = r > 0;
            const Olcum o = pencereOlc<Ttumsiparisler>(
                [&] { p.T1->trigger(); },
                [&](Ttumsiparisler &w) {
                    satir = w.cxGrid1DBTableView1->RowCount();
                    if (!say)
                        return;
                    QElapsedTimer t;
                    t.start();
                    if (!ExcelYaz(&w, *w.cxGrid1DBTableView1, dir.filePath(QStringLiteral("hareket.xlsx"))).isEmpty())
                        excel.push_back(t.nsecsElapsed() / 1e6);
                });
            if (o.ms < 0)
                return 4;
            if (say) {
                sureler.push_back(o.ms);
                duraklamalar.push_back(o.duraklama);
            }
        }
        if (satir != 10000) {
            std::fprintf(stderr, "Tüm Siparişler shows %d lines\n", satir);
            return 1;
        }
        yaz("Tüm Siparişler shown, 10000 lines", sureler, duraklamalar, rounds, true);
        // Of which the server's answer alone: the call on a connection of its own.
        std::vector<double> cagri;
        for (int r = 0; r < rounds; ++r) {
            auto baglanti = f.bagc->Clone();
            baglanti->Open();
            TServerMethods1Client proxy(baglanti.get());
            QElapsedTimer t;
            t.start();
            const int n = proxy.TumSiparislerVer(carino, 0).rowCount();
            cagri.push_back(t.nsecsElapsed() / 1e6);
            if (n != 10000)
                return 1;
        }
        const Ozet c = ozet(cagri);
        std::printf("  of which TumSiparislerVer answered and decoded: min %.1f ms, median %.1f ms, max %.1f ms\n",
                    c.min, c.median, c.max);
        if (excel.size() != size_t(rounds)) {
            std::fprintf(stderr, "Excel Kaydet wrote %zu of %d files\n", excel.size(), rounds);
            return 1;
        }
        const Ozet e = ozet(excel);
        std::printf("Excel Kaydet, 10000 movement lines in the background with progress: min %.0f ms, median %.0f ms, "
                    "max %.0f ms\n",
                    e.min, e.median, e.max);
    }
    return 0;
}
