// The customer desk against the local substitute server, logged in as staff, over demo data
// of 1,000 and then 10,000 accounts:
//   - "Tüm Carileri Listeler" until the accounts are shown, with the longest gap of a 1 ms
//     UI ticker meanwhile (the UI thread's longest stall);
//   - with 10,000 accounts, "Cari Toplu Alacak Vadeleri" from the chosen date until the
//     PDF is written and handed to the shell, with the longest UI stall meanwhile.
//
//   bench_seccari [rounds=5]        (QT_QPA_PLATFORM=offscreen by default)
#include "../account/olcum.h"
#include "baglantiu.h"
#include "beklesinu.h"
#include "clientdataset.h"
#include "gridview.h"
#include "modaldialog.h"
#include "proxim.h"
#include "seccariu.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {

// Receives the file addresses the desk hands to the shell.
class Kabuk : public QObject {
    Q_OBJECT
public:
    int acilan = 0;
public Q_SLOTS:
    void ac(const QUrl &) { ++acilan; }
};

bool cariler(int hesap, int rounds, Kabuk &kabuk)
{
    anapencere::Sunucu server;
    QElapsedTimer hazirlik;
    hazirlik.start();
    if (!server.baslat({}, {QStringLiteral("--demo-accounts"), QString::number(hesap)}, 600000) ||
        !server.kullaniciSec(1)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.hata()));
        return false;
    }
    std::printf("demo data of %d accounts ready in %.1f s\n", hesap, hazirlik.elapsed() / 1000.0);
    auto form = anapencere::ac(1);
    if (!form)
        return false;
    Tseccari d(form.get());
    d.bag = form->bagc;
    d.bilgim = form->sbilgi;
    d.show();

    std::vector<double> sureler, duraklamalar;
    for (int r = 0; r < rounds + 1; ++r) {
        bekle([] { return AsyncHavuzu()->activeThreadCount() == 0; });
        // The wait sleeps between events: a busy wait would take a core from the background
        // call and the server on this two-core machine.
        olcum::Nabiz nabiz;
        d.sBitBtn2->click();
        const bool tamam = bekle([&] { return !d.Yukleniyor(); }, 120000, QEventLoop::WaitForMoreEvents);
        const double ms = nabiz.ms(), durma = nabiz.enUzunMs();
        if (!tamam || d.cxGrid1DBTableView1->RowCount() != hesap) {
            std::fprintf(stderr, "the desk shows %d accounts\n", d.cxGrid1DBTableView1->RowCount());
            return false;
        }
        if (r > 0) { // the first round warms the connection and the caches
            sureler.push_back(ms);
            duraklamalar.push_back(durma);
        }
    }
    // The call alone: the same request answered and decoded, without the window.
    std::vector<double> sunucu;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer saat;
        saat.start();
        KlondaSunucuCagrisi(*form->bagc, TBaglantiMesaji::Yok, [&](TServerMethods1Client &proxy) {
            auto kopya = std::make_unique<TSonucBilgisi>();
            kopya->Kopyala(*form->sbilgi);
            proxy.CariAra(std::move(kopya), QString());
        });
        sunucu.push_back(saat.nsecsElapsed() / 1e6);
    }
    const Ozet g = ozet(sureler), s = ozet(duraklamalar), c = ozet(sunucu);
    std::printf("\"Tüm Carileri Listeler\" -> %d accounts shown: min %.1f ms, median %.1f ms, max %.1f ms; "
                "longest UI stall: median %.1f ms, max %.1f ms over %d rounds\n",
                hesap, g.min, g.median, g.max, s.median, s.max, rounds);
    std::printf("  the call alone (answered and decoded, no window): median %.1f ms\n", c.median);
    if (hesap < 10000)
        return true;

    std::vector<double> rapor, raporDurma;
    for (int r = 0; r < rounds; ++r) {
        const int once = kabuk.acilan;
        QElapsedTimer saat;
        std::unique_ptr<olcum::Nabiz> nabiz;
        testsupport::ModalDialogHelper dialogs(20000);
        testsupport::DialogAnswer tarih;
        tarih.button = QStringLiteral("Seç");
        tarih.inspect = [&](QWidget *) {
            // From the chosen date on: the dialog itself is the user's time.
            saat.start();
            nabiz = std::make_unique<olcum::Nabiz>();
        };
        dialogs.expect(tarih);
        d.CariTopluAlacakVadeleri1->trigger();
        if (!dialogs.waitDone() || !bekle([&] { return kabuk.acilan > once; }, 60000, QEventLoop::WaitForMoreEvents)) {
            std::fprintf(stderr, "report not opened: %s\n", qPrintable(dialogs.failure()));
            return false;
        }
        rapor.push_back(saat.nsecsElapsed() / 1e6);
        raporDurma.push_back(nabiz->enUzunMs());
    }
    const QString dosya = Tseccari::RaporDosyasi(6, 0);
    const Ozet rg = ozet(rapor), rs = ozet(raporDurma);
    std::printf("\"Cari Toplu Alacak Vadeleri\" over %d accounts -> PDF of %lld bytes written and opened: min %.1f ms, "
                "median %.1f ms, max %.1f ms; longest UI stall: median %.1f ms, max %.1f ms over %d rounds\n",
                hesap, QFile(dosya).size(), rg.min, rg.median, rg.max, rs.median, rs.max, rounds);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    platform::SetBeepHook([](unsigned) {});
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir ev;
    qputenv("HOME", QFile::encodeName(ev.path()));
    QDir().mkpath(ev.filePath(QStringLiteral("Documents")));
    Kabuk kabuk;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &kabuk, "ac");

    for (int hesap : {1000, 10000})
        if (!cariler(hesap, rounds, kabuk))
            return 1;
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    return 0;
}

#include "bench_seccari.moc"
