#pragma once
// The "Sanal Pos" tab: on every activation it asks the server for the account's status
// text and opens the wholesaler's payment page with it, in a browser of this computer (or
// in the embedded view when the system's browser component is new enough). Nothing is
// kept between activations.
#include "sekmesayfasi.h"

#include <QStringList>
#include <functional>

class QWebEngineView;

class TSanalPosSayfasi : public TSekmeSayfasi {
    Q_OBJECT
public:
    explicit TSanalPosSayfasi(IAnaPencere &ana, QWidget *parent = nullptr);

    void Yukle() override { ssShow(); }

    // The status text of the session's account on the UI thread, over a clone of the
    // connection opened without the final failure message; empty on any failure.
    QString CariDurumAl();

    QWebEngineView *sitem = nullptr;

    // The look-ups the page makes, replaceable for tests: the system browser component's
    // major version, Chrome, Chromium, the desktop's default browser (opens the address),
    // and the detached start of a browser program.
    std::function<int()> IEVersiyonu;
    std::function<QString()> ChromeYolu;
    std::function<QString()> ChromiumYolu;
    std::function<bool(const QString &adres)> VarsayilanTarayici;
    std::function<bool(const QString &program, const QStringList &argumanlar)> Baslat;

public Q_SLOTS:
    void ssShow();

private:
    // Starts the browser program with the address; the error when it cannot be started.
    void TarayiciBaslat(const QString &program, const QString &adres);
};
