// The statement page of the real main window against the local substitute server, with
// statements of 1,000, 10,000 and 20,000 rows laid out in the server's database:
//   - from the tab's activation to the rows shown with their running balance, and the
//     longest gap of a 1 ms UI ticker meanwhile (the UI thread's longest stall);
//   - a double-click on an invoice row until its window is shown;
//   - "Excel Kaydet" of 10,000 rows: written in the background, with the UI stall.
//
//   bench_cariekstre [rounds=5]        (QT_QPA_PLATFORM=offscreen by default)
#include "../olcum.h"
#include "ayrinti_faturau.h"
#include "baglantiu.h"
#include "beklesinu.h"
#include "cariekstresayfasi.h"
#include "clientdataset.h"
#include "dialogs.h"
#include "ekstredb.h"
#include "excelkaydet.h"
#include "gridview.h"
#include "olcum.h"
#include "pencerefixture.h"
#include "sepetdb.h"
#include "stoklistesisayfasi.h"
#include "unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace olcum;

namespace {

// `satir` rows alternating debit and credit, with the invoice `idno` on the first row.
bool ekstreKur(int carino, int satir, int idno)
{
    return carttest::sql(
        {QStringLiteral("DELETE FROM cari_hareketler WHERE carino = %1").arg(carino),
         QStringLiteral("INSERT INTO cari_hareketler (carino, tarih, turadi, evrak, borc, alacak, aciklama, belgeno) "
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                        "SELECT %1, date('2020-01-01', '+' || (i / 20) || ' days'), "
                        "CASE WHEN i % 2 = 1 THEN 'Satış Faturası' ELSE 'Tahsilat' END, 'E' || i, "
                        "CASE WHEN i % 2 = 1 THEN 100 + (i % 37) * 0.10 ELSE 0 END, "
                        "CASE WHEN i % 2 = 0 THEN 90 + (i % 41) * 0.10 ELSE 0 END, 'Hareket ' || i, "
                        "CASE WHEN i = 1 THEN %3 ELSE 0 END FROM n")
             .arg(carino)
             .arg(satir)
             .arg(idno)});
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
    auto form = anaPencereAc(server, 0);
    if (!form)
        return 1;
    TForm1 &f = *form;
    const int carino = f.sbilgi->CARINO();
    const int fatura = accounttest::faturaKur(carino);
    TCariEkstreSayfasi &p = *f.sccariekstre;

    for (const int satir : {1000, 10000, 20000}) {
        if (!ekstreKur(carino, satir, fatura)) {
            std::fprintf(stderr, "statement of %d rows not laid out\n", satir);
            return 1;
        }
        std::vector<double> sureler, duraklamalar;
        for (int r = 0; r < rounds + 1; ++r) {
            f.sPageControl1->setCurrentWidget(f.sstoklistesi);
            bekle([] { return AsyncHavuzu()->activeThreadCount() == 0; });
            const Olcum o =
                olc([&] { f.sPageControl1->setCurrentWidget(&p); }, [&] { return p.cxGrid5->isEnabled(); }, 60000);
            if (!o.tamam)
                return 2;
            if (r > 0) { // the first round warms the connection and the caches
                sureler.push_back(o.ms);
                duraklamalar.push_back(o.durma);
            }
        }
        if (p.EKSTRE->RecordCount() != satir) {
            std::fprintf(stderr, "statement shows %d rows\n", p.EKSTRE->RecordCount());
            return 1;
        }
        const Ozet g = ozet(sureler), d = ozet(duraklamalar);
        std::printf("statement shown, %d rows (load + balance + grid): min %.1f ms, median %.1f ms, max %.1f ms; "
                    "longest UI stall: median %.1f ms, max %.1f ms over %d rounds; last balance %s %s\n",
                    satir, g.min, g.median, g.max, d.median, d.max, rounds,
                    qPrintable(p.cxGridDBTableView4->DisplayText(
                        satir - 1, p.cxGridDBTableView4->ColumnByFieldName(QStringLiteral("BAKIYE")))),
                    qPrintable(p.cxGridDBTableView4->DisplayText(
                        satir - 1, p.cxGridDBTableView4->ColumnByFieldName(QStringLiteral("D")))));
        if (satir == 10000)
            headline("Cari Ekstre shown, 10,000 rows", "median %.1f ms, UI stall %.1f ms", g.median, d.median);

        if (satir == 10000) {
            std::vector<double> acilis;
            for (int r = 0; r < rounds; ++r) {
                p.cxGridDBTableView4->SetFocusedRow(0);
                QElapsedTimer t;
                t.start();
                double ms = -1;
                QTimer bak;
                bak.setInterval(1);
                QObject::connect(&bak, &QTimer::timeout, [&] {
                    if (auto *w = qobject_cast<Tayrinti_fatura *>(QApplication::activeModalWidget())) {
                        if (ms < 0)
                            ms = t.nsecsElapsed() / 1e6;
                        w->reject();
                    }
                });
                bak.start();
                p.cxGridDBTableView4DblClick();
                if (!bekle([&] { return ms >= 0 && p.cxGrid5->isEnabled(); }))
                    return 3;
                acilis.push_back(ms);
            }
            const Ozet a = ozet(acilis);
            std::printf("invoice window shown after a double-click: min %.1f ms, median %.1f ms, max %.1f ms\n", a.min,
                        a.median, a.max);

            // The page's own export: rows copied on the UI thread, written in the background
            // behind the progress dialog. The ticker shows how long the UI thread stalls.
            QTemporaryDir dir;
            std::vector<double> excel, excelDuraklama;
            for (int r = 0; r < rounds; ++r) {
                qint64 son = 0, enUzun = 0;
                QElapsedTimer t;
                QTimer ticker;
                ticker.setTimerType(Qt::PreciseTimer);
                ticker.setInterval(1);
                QObject::connect(&ticker, &QTimer::timeout, [&] {
                    const qint64 simdi = t.nsecsElapsed();
                    enUzun = std::max(enUzun, simdi - son);
                    son = simdi;
                });
                t.start();
                ticker.start();
                const QString yazilan =
                    ExcelYaz(&p, *p.cxGridDBTableView4, dir.filePath(QStringLiteral("ekstre.xlsx")));
                excel.push_back(t.nsecsElapsed() / 1e6);
                ticker.stop();
                excelDuraklama.push_back(std::max(enUzun, t.nsecsElapsed() - son) / 1e6);
                if (yazilan.isEmpty())
                    return 4;
            }
            const Ozet e = ozet(excel), ed = ozet(excelDuraklama);
            std::printf("Excel Kaydet, 10000 rows in the background with progress: min %.0f ms, median %.0f ms, "
                        "max %.0f ms; longest UI stall median %.1f ms, max %.1f ms\n",
                        e.min, e.median, e.max, ed.median, ed.max);
        }
    }
    return 0;
}
