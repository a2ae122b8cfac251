// The "Bakiyeler" tab of the real main window against the local substitute server, logged
// in as staff of kind 2, with open order lines laid out in the server's database:
//   - 1,000 and 10,000 open lines, from the tab's activation to the rows and totals shown;
//   - "Bakiye Değiştir" on a line of the 1,000, from "Değiştir" in its dialog to the list
//     reloaded (the call, the success message answered at once, the reload);
//   - for each, the longest gap of a 1 ms UI ticker meanwhile (the UI thread's longest stall).
//
//   bench_bakiyeler [rounds=5]        (QT_QPA_PLATFORM=offscreen on a 1920x1080 screen by default)
#include "baglantiu.h"
#include "bakiyedegistiru.h"
#include "bakiyelersayfasi.h"
#include "bakiyesiparisleru.h"
#include "beklesinu.h"
#include "clientdataset.h"
#include "gridview.h"
#include "olcum.h"
#include "proxim.h"
#include "sepetdb.h"
#include "siparisdb.h"
#include "siparisdipalani.h"
#include "sqlconnection.h"
#include "stoklistesisayfasi.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>

namespace {

// `siparis` orders of `carino` with `satir` open lines each: 4 of each line delivered.
bool bakiyeKur(int carino, int siparis, int satir)
{
    return accounttest::siparisleriDoldur(carino, siparis, satir) &&
           carttest::sql({QStringLiteral("UPDATE siparis_satirlari SET teslimedilen = 4, miktar = kalan + 4, "
                                         "ilkfiyat = birimfiyat, iskonto1 = 10 WHERE carino = %1")
                              .arg(carino)});
}

struct TSonuclar {
    std::vector<double> sureler, duraklamalar, isler; // time, longest UI gap, UI-thread CPU in the longest
};

void yaz(const char *ne, const TSonuclar &s, int rounds)
{
    const Ozet g = ozet(s.sureler), d = ozet(s.duraklamalar), i = ozet(s.isler);
    std::printf("%s: min %.1f ms, median %.1f ms, max %.1f ms; longest UI stall: median %.1f ms, max %.1f ms "
                "(UI-thread work in a gap at most %.1f ms) over %d rounds\n",
                ne, g.min, g.median, g.max, d.median, d.max, i.max, rounds);
}

// Answers the change's dialogs as they come up: "Evet" to the question, 3 and "Değiştir" in
// the dialog (noting when), "Tamam" to the message.
struct TCevaplayici {
    QTimer zaman;
    QElapsedTimer *saat = nullptr;
    double degistir = -1; // ms on `saat` when "Değiştir" was pressed
    bool mesajGeldi = false;
    TCevaplayici()
    {
        zaman.setInterval(1);
        QObject::connect(&zaman, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (auto *d = qobject_cast<Tbakiyedegistir *>(w)) {
                d->adet->setValue(3);
                degistir = saat->nsecsElapsed() / 1e6;
                d->Button1->click();
            } else if (auto *m = qobject_cast<QMessageBox *>(w)) {
                for (QAbstractButton *b : m->buttons()) {
                    if (b->text() == QStringLiteral("Evet") || b->text() == QStringLiteral("Tamam")) {
                        mesajGeldi = mesajGeldi || b->text() == QStringLiteral("Tamam");
                        b->click();
                        break;
                    }
                }
            }
        });
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // A wide screen, where the list's columns share its width by their weights.
    QTemporaryDir ekranDir;
    const QString ekran = ekranDir.filePath(QStringLiteral("ekran.json"));
    if (QFile f(ekran); f.open(QIODevice::WriteOnly))
        f.write(R"({"screens":[{"name":"genis","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96}]})");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(ekran));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    anapencere::Sunucu server;
    auto form = anaPencereAc(server, 2);
    if (!form)
        return 1;
    TForm1 &f = *form;
    std::printf("screen %d px wide\n", f.screen()->geometry().width());
    const int carino = f.sbilgi->CARINO();
    TBakiyelerSayfasi &p = *f.sTabbakiyeler;
    const auto yuklendi = [&p] {
        Tbakiyesiparisler *w = p.benimbakiyesiparisler;
        return w && !w->isHidden() && w->cxGrid2->isEnabled();
    };
    double isMs = 0; // the UI thread's own CPU time in its longest gap during the last measurement
    const auto sekmeyiAc = [&] {
        f.sPageControl1->setCurrentWidget(f.sstoklistesi);
        bekle([] { return AsyncHavuzu()->activeThreadCount() == 0; }, 60000, QEventLoop::WaitForMoreEvents);
        olcum::Nabiz nabiz;
        const Olcum o =
            olc([&] { f.sPageControl1->setCurrentWidget(&p); }, yuklendi, 120000, QEventLoop::WaitForMoreEvents);
        isMs = nabiz.enUzunIsMs();
        return o;
    };

    const struct {
        int siparis, satir;
    } boylar[] = {{100, 10}, {500, 20}};
    for (const auto &b : boylar) {
        const int acik = b.siparis * b.satir;
        if (!bakiyeKur(carino, b.siparis, b.satir)) {
            std::fprintf(stderr, "%d open lines not laid out\n", acik);
            return 1;
        }
        TSonuclar sonuc;
        for (int r = 0; r < rounds + 1; ++r) {
            const Olcum o = sekmeyiAc();
            if (!o.tamam)
                return 2;
            if (r > 0) { // the first round warms the connection and the caches
                sonuc.sureler.push_back(o.ms);
                sonuc.duraklamalar.push_back(o.durma);
                sonuc.isler.push_back(isMs);
            }
        }
        Tbakiyesiparisler &w = *p.benimbakiyesiparisler;
        if (w.bakiyesepet->RecordCount() != acik) {
            std::fprintf(stderr, "the tab shows %d lines\n", w.bakiyesepet->RecordCount());
            return 1;
        }
        const QByteArray ne = QByteArrayLiteral("Bakiyeler shown with totals, ") + QByteArray::number(acik) +
                              " open lines (Genel Toplam " + w.Dip->geneltoplaml->text().toUtf8() + ")";
        yaz(ne.constData(), sonuc, rounds);
        // Of which the server's answer alone: the call on a connection of its own.
        std::vector<double> cagri;
        for (int r = 0; r < rounds; ++r) {
            auto baglanti = f.bagc->Clone();
            baglanti->Open();
            TServerMethods1Client proxy(baglanti.get());
            QElapsedTimer t;
            t.start();
            if (proxy.BakiyelerVer2(carino).rowCount() != acik)
                return 1;
            cagri.push_back(t.nsecsElapsed() / 1e6);
        }
        const Ozet c = ozet(cagri);
        std::printf("  of which BakiyelerVer2 answered and decoded: min %.1f ms, median %.1f ms, max %.1f ms\n", c.min,
                    c.median, c.max);
    }

    // "Bakiye Değiştir" at 1,000 lines: the focused line's balance set to 3 each round.
    if (!bakiyeKur(carino, 100, 10) || !sekmeyiAc().tamam)
        return 1;
    {
        Tbakiyesiparisler &w = *p.benimbakiyesiparisler;
        TSonuclar sonuc;
        for (int r = 0; r < rounds + 1; ++r) {
            w.cxGridDBTableView1->SetFocusedRow(500 + r);
            bekle([] { return AsyncHavuzu()->activeThreadCount() == 0; });
            TCevaplayici cevap;
            QElapsedTimer saat;
            cevap.saat = &saat;
            cevap.zaman.start();
            saat.start();
            olcum::Nabiz nabiz;
            const Olcum o = olc(
                [&] { w.B2->trigger(); },
                [&] { return cevap.mesajGeldi && w.cxGrid2->isEnabled() && AsyncHavuzu()->activeThreadCount() == 0; },
                120000, QEventLoop::WaitForMoreEvents);
            if (!o.tamam || cevap.degistir < 0)
                return 3;
            if (r > 0) {
                sonuc.sureler.push_back(saat.nsecsElapsed() / 1e6 - cevap.degistir);
                sonuc.duraklamalar.push_back(o.durma);
                sonuc.isler.push_back(nabiz.enUzunIsMs());
            }
        }
        yaz("Bakiye Değiştir at 1000 lines, from Değiştir to the list reloaded", sonuc, rounds);
    }
    return 0;
}
