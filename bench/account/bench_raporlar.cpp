// The reports window against the local substitute server, logged in as staff, with 1,000,
// 10,000 and 50,000 orders laid out in the server's database (each size in a month of its
// own, so one range holds exactly them):
//   - "Göster" on "Alınan Siparişler" until the grouped rows are shown, and the longest gap
//     of a 1 ms UI ticker meanwhile (the UI thread's longest stall);
//   - on the 50,000-row grid: expanding the largest group, and scrolling its rows to the end
//     and back, each with its longest UI stall.
//
//   bench_raporlar [rounds=5]        (QT_QPA_PLATFORM=offscreen by default)
#include "baglantiu.h"
#include "beklesinu.h"
#include "clientdataset.h"
#include "dialogs.h"
#include "gridview.h"
#include "olcum.h"
#include "pencerefixture.h"
#include "raporformu.h"
#include "sepetdb.h"
#include "sqlconnection.h"
#include "unit1.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// `adet` orders spread over the fixture's accounts (so over their salespeople) in `ay`.
bool siparisKur(int adet, const QString &ay)
{
    return carttest::sql(
        {QStringLiteral("INSERT INTO siparisler (carino, siparisno, tarih, veren, durum, tutar, nettutar, vergi) "
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
                        "c AS (SELECT carino, ROW_NUMBER() OVER (ORDER BY carino) - 1 AS k, "
                        "COUNT(*) OVER () AS m FROM cariler) "
                        "SELECT c.carino, 'B' || i, date('%2-01', '+' || (i % 28) || ' days'), 'BAYI', 2 + i % 6, "
                        "100 + (i % 97) * 1.25, 80 + (i % 97), 20 + (i % 97) * 0.25 FROM n JOIN c ON c.k = i % c.m")
             .arg(adet)
             .arg(ay)});
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    anapencere::Sunucu server;
    auto form = anaPencereAc(server, 1);
    if (!form)
        return 1;
    TForm1 &f = *form;

    Traporform w(&f, f.bagc->Clone(), *f.sbilgi);
    w.setWindowState(Qt::WindowNoState);
    w.resize(1600, 860);
    w.show();
    TGridView &v = *w.cxGrid1DBTableView1;

    const struct {
        int adet;
        const char *ay;
    } boylar[] = {{1000, "2040-01"}, {10000, "2041-01"}, {50000, "2042-01"}};
    for (const auto &b : boylar) {
        if (!siparisKur(b.adet, QString::fromLatin1(b.ay))) {
            std::fprintf(stderr, "%d orders not laid out\n", b.adet);
            return 1;
        }
        const QDate ilk = QDate::fromString(QString::fromLatin1(b.ay) + QStringLiteral("-01"), Qt::ISODate);
        w.tarih1->setDate(ilk);
        w.tarih2->setDate(ilk.addDays(30));
        std::vector<double> sureler, duraklamalar;
        for (int r = 0; r < rounds + 1; ++r) {
            bekle([] { return AsyncHavuzu()->activeThreadCount() == 0; });
            const Olcum o = olc([&] { w.Button1->click(); }, [&] { return !w.Yukleniyor(); });
            if (!o.tamam)
                return 2;
            if (r > 0) { // the first round warms the connection and the caches
                sureler.push_back(o.ms);
                duraklamalar.push_back(o.durma);
            }
        }
        if (w.siparis->RecordCount() != b.adet) {
            std::fprintf(stderr, "report shows %d rows\n", w.siparis->RecordCount());
            return 1;
        }
        const Ozet g = ozet(sureler), d = ozet(duraklamalar);
        std::printf("\"Göster\" -> %d orders shown in %d groups: min %.1f ms, median %.1f ms, max %.1f ms; "
                    "longest UI stall: median %.1f ms, max %.1f ms over %d rounds; total %s\n",
                    b.adet, v.GroupCount(), g.min, g.median, g.max, d.median, d.max, rounds,
                    qPrintable(v.FooterText(v.ColumnByFieldName(QStringLiteral("TUTAR")))));
        if (b.adet == 50000)
            headline("reports \"Göster\", 50,000 orders", "median %.1f ms, UI stall %.1f ms", g.median, d.median);
    }

    // The 50,000-row grouped grid: expand the largest group, scroll through it and back.
    int enBuyuk = 0;
    for (int g = 1; g < v.GroupCount(); ++g)
        if (v.GroupRecords(g).size() > v.GroupRecords(enBuyuk).size())
            enBuyuk = g;
    int grupSatiri = -1;
    for (int r = 0, g = 0; r < v.RowCount(); ++r) {
        if (v.IsGroupRow(r) && g++ == enBuyuk) {
            grupSatiri = r;
            break;
        }
    }
    if (grupSatiri < 0)
        return 1;
    const Olcum ac = olc([&] { v.SetGroupExpanded(grupSatiri, true); }, [] { return true; });
    QScrollBar *kaydirma = v.TableView()->verticalScrollBar();
    const Olcum asagi = olc(
        [&] {
            for (int i = 1; i <= 20; ++i) {
                kaydirma->setValue(kaydirma->maximum() * i / 20);
                QCoreApplication::processEvents();
            }
        },
        [] { return true; });
    const Olcum yukari = olc([&] { kaydirma->setValue(0); }, [] { return true; });
    std::printf("50,000-row grid: expanding a group of %zu rows %.1f ms (stall %.1f ms); scrolling to its end in "
                "20 steps %.1f ms (stall %.1f ms); back to the top %.1f ms (stall %.1f ms)\n",
                v.GroupRecords(enBuyuk).size(), ac.ms, ac.durma, asagi.ms, asagi.durma, yukari.ms, yukari.durma);
    return 0;
}
