#pragma once
// What the account benchmarks share besides ../olcum.h: a measurement of an action with the longest gap of a
// 1 ms UI ticker meanwhile (the UI thread's longest stall), and the main window they start
// from.
#include "../olcum.h"
#include "dialogs.h"
#include "pencerefixture.h"
#include "unit1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using olcum::bekle;
using olcum::Ozet;
using olcum::ozet;

struct Olcum {
    double ms = 0;    // from the action to `bitti`
    double durma = 0; // longest UI stall meanwhile
    bool tamam = true;
};

// Runs `is`, then the event loop until `bitti` holds (at most `sinir` ms).
inline Olcum olc(const std::function<void()> &is, const std::function<bool()> &bitti, int sinir = 120000)
{
    qint64 son = 0, enUzun = 0;
    QElapsedTimer saat;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 simdi = saat.nsecsElapsed();
        enUzun = std::max(enUzun, simdi - son);
        son = simdi;
    });
    saat.start();
    ticker.start();
    is();
    Olcum o;
    o.tamam = bekle(bitti, sinir);
    QCoreApplication::sendPostedEvents();
    o.ms = saat.nsecsElapsed() / 1e6;
    o.durma = std::max(enUzun, saat.nsecsElapsed() - son) / 1e6;
    return o;
}

// Starts the fixture's server, logs in as its user of kind `tip` and shows the main window
// at the size the figures are taken at, once its start-up sequence has ended. Null, with
// the reason on stderr, when that fails.
inline std::unique_ptr<TForm1> anaPencereAc(anapencere::Sunucu &server, int tip)
{
    platform::SetBeepHook([](unsigned) {});
    if (!server.baslat() || !server.kullaniciSec(tip)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.hata()));
        return nullptr;
    }
    auto form = anapencere::ac(tip);
    if (!form)
        return nullptr;
    form->resize(1634, 725);
    form->show();
    bekle([&] { return form->AcilisSirasiBitti(); });
    return form;
}
