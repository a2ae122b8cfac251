/*
 * Runs server loads in the background and finishes them on the UI thread, counting overlapping
 * loads in Qt dynamic properties on the grid, view and dataset. SekmeYukle disables the grid,
 * detaches the view and hands work a record holding a cloned connection and a copied session
 * record. done applies the answer only if no newer one was applied, then restores the controls
 * once the last overlapping load has ended. PencereYukle shares the grid counter but leaves views
 * and datasets to its callbacks. Both lambdas share each record, so it outlives the caller's
 * struct.
 */
#include "sekmeyukleme.h"

#include "beklesinu.h"
#include "clientdataset.h"
#include "datasource.h"
#include "exception.h"
#include "gifresim.h"
#include "gridview.h"
#include "oturum.h"
#include "proxim.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"
#include "utils.h"

#include <QVariant>

namespace {

// Loads of one grid may overlap (a tab activated twice quickly). The grid stays disabled
// and the animation shown until the last of them ends, and an older answer never
// replaces a newer one.
const char *const RunningProperty = "korvelLoadsRunning";
// Each load takes a ticket from StartedProperty, and AppliedProperty holds the ticket of the
// answer now shown. If loads 1 and 2 start and 2 ends first, applied becomes 2; load 1's answer
// then fails 1 > 2 and is dropped.
const char *const StartedProperty = "korvelLoadsStarted";
const char *const AppliedProperty = "korvelLoadApplied";
// Tab loads of one view: only the last of them re-attaches the view, whatever window
// loads of the same grid still run.
const char *const ViewRunningProperty = "korvelViewLoadsRunning";

int bump(QObject *o, const char *name, int delta)
{
    // A property never set reads as an invalid QVariant, whose toInt() is 0, so the first bump by
    // 1 returns 1.
    const int v = o->property(name).toInt() + delta;
    o->setProperty(name, v);
    return v;
}

struct TSekmeKaydi {
    bool hata = false;
    TSekmeYukleme Yukleme;
    std::unique_ptr<platform::TSQLConnection> Baglanti;
    std::unique_ptr<TSonucBilgisi> Bilgi;
    std::unique_ptr<wire::Table> Sonuc;
    int Bilet = 0;
};

void work(TSekmeKaydi &k)
{
    // Failure is assumed until the very end, so a connection that did not open (SunucuCagrisi
    // returning false) counts as failed, just as an exception does.
    k.hata = true;
    try {
        wire::Table sonuc;
        if (SunucuCagrisi(*k.Baglanti, TBaglantiMesaji::Yok,
                          [&](TServerMethods1Client &proxy) { sonuc = k.Yukleme.Cagri(proxy, std::move(k.Bilgi)); })) {
            if (k.Yukleme.Isle)
                k.Yukleme.Isle(sonuc);
            k.Sonuc = std::make_unique<wire::Table>(std::move(sonuc));
            k.hata = false;
        }
    } catch (const std::exception &e) {
        qWarning("tab load failed: %s", e.what());
    } catch (...) {
        qWarning("tab load failed");
    }
    // The clone is released here, right after the call, instead of when the record is dropped
    // after the continuation.
    k.Baglanti.reset();
}

void done(TSekmeKaydi &k)
{
    const TSekmeYukleme &y = k.Yukleme;
    // A failed load, a load without a dataset or answer, or one overtaken by a newer applied
    // ticket leaves the dataset unchanged; the counters below still run.
    if (!k.hata && y.DataSet && k.Sonuc && k.Bilet > (y.DataSet->property(AppliedProperty).toInt())) {
        // Replace the content only while no view shows it and its controls are disabled.
        if (y.View)
            y.View->SetDataSource(nullptr);
        y.DataSet->DisableControls();
        try {
            y.DataSet->LoadFromTable(std::move(*k.Sonuc));
            OndalikBicimle(*y.DataSet);
            y.DataSet->setProperty(AppliedProperty, k.Bilet);
        } catch (const std::exception &e) {
            qWarning("tab load: answer not usable: %s", e.what());
            // An answer that cannot be loaded turns the load into a failed one, so Baslik gets
            // hata true and the error message shows. EnableControls still runs to balance
            // DisableControls.
            k.hata = true;
        }
        y.DataSet->EnableControls();
    }
    if (y.Baslik && y.DataSet)
        y.Baslik(*y.DataSet, k.hata);
    // Without a grid there is nothing to count, so the load counts as the last one.
    const bool last = !y.Grid || bump(y.Grid, RunningProperty, -1) <= 0;
    if (y.View && bump(y.View, ViewRunningProperty, -1) <= 0)
        y.View->SetDataSource(y.Source);
    // Every load called BeginUpdate on the view at start, so each one ends its own update here,
    // whether or not it re-attached the source.
    if (y.View)
        y.View->EndUpdate();
    if (last) {
        if (y.Grid)
            y.Grid->setEnabled(true);
        if (y.Animasyon)
            y.Animasyon->GizleDurdur();
    }
    if (k.hata)
        MesajGoster(BaglantiHataMesaji(), platform::MessageKind::Error, platform::MessageButton::Ok,
                    platform::MessageButton::Ok);
}

} // namespace

void SekmeYukle(const TSekmeYukleme &yukleme, QObject *sayfa, const TOturum &oturum)
{
    auto k = std::make_shared<TSekmeKaydi>();
    k->Yukleme = yukleme;
    k->Baglanti = oturum.BaglantiKlonu();
    k->Bilgi = oturum.BilgiKopyasi();
    if (yukleme.DataSet)
        k->Bilet = bump(yukleme.DataSet, StartedProperty, 1);

    if (yukleme.Animasyon)
        yukleme.Animasyon->GosterAnim();
    if (yukleme.Grid) {
        yukleme.Grid->setEnabled(false);
        bump(yukleme.Grid, RunningProperty, 1);
    }
    if (yukleme.View) {
        bump(yukleme.View, ViewRunningProperty, 1);
        yukleme.View->SetDataSource(nullptr);
        yukleme.View->BeginUpdate();
    }
    Async([k] { work(*k); })->Await(sayfa, [k] { done(*k); });
}

namespace {

struct TPencereKaydi {
    TPencereYukleme Yukleme;
    std::shared_ptr<platform::TSQLConnection> Baglanti;
    std::unique_ptr<TSonucBilgisi> Bilgi;
    bool baglandi = false;
    bool hata = false;
    QString hataMetni;
};

} // namespace

void PencereYukle(const TPencereYukleme &yukleme, QObject *sayfa, const TOturum &oturum)
{
    TPencereYukleme y = yukleme;
    if (!y.Baglanti)
        y.Baglanti = oturum.BaglantiKlonu();
    PencereYukle(y, sayfa, oturum.BilgiKopyasi());
}

void PencereYukle(const TPencereYukleme &yukleme, QObject *sayfa, std::unique_ptr<TSonucBilgisi> bilgi)
{
    Q_ASSERT(yukleme.Baglanti);
    auto k = std::make_shared<TPencereKaydi>();
    k->Yukleme = yukleme;
    k->Baglanti = yukleme.Baglanti;
    // The record keeps its own reference in Baglanti. Clearing the copy inside Yukleme lets the
    // background's reset drop it after the call, while any pointer the caller holds stays alive.
    k->Yukleme.Baglanti.reset();
    k->Bilgi = std::move(bilgi);
    if (yukleme.Animasyon)
        yukleme.Animasyon->GosterAnim();
    if (yukleme.Grid) {
        yukleme.Grid->setEnabled(false);
        bump(yukleme.Grid, RunningProperty, 1);
    }
    Async([k] {
        try {
            k->baglandi = SunucuCagrisi(*k->Baglanti, k->Yukleme.Acilis, [&](TServerMethods1Client &proxy) {
                if (k->Yukleme.Cagri)
                    k->Yukleme.Cagri(proxy, *k->Bilgi);
            });
        } catch (const platform::Exception &e) {
            k->hata = true;
            k->hataMetni = e.Message();
        } catch (const std::exception &e) {
            k->hata = true;
            k->hataMetni = QString::fromUtf8(e.what());
        } catch (...) {
            k->hata = true;
        }
        k->Baglanti.reset();
    })->Await(sayfa, [k] {
        const TPencereYukleme &y = k->Yukleme;
        if (y.Bitti)
            y.Bitti();
        const bool last = !y.Grid || bump(y.Grid, RunningProperty, -1) <= 0;
        if (last) {
            if (y.Grid)
                y.Grid->setEnabled(true);
            if (y.Animasyon)
                y.Animasyon->GizleDurdur();
        }
        if (k->hata) {
            MesajGoster(k->hataMetni.isEmpty() || y.GenelHata ? BaglantiHataMesaji() : k->hataMetni,
                        platform::MessageKind::Error, platform::MessageButton::Ok, platform::MessageButton::Ok);
            return;
        }
        if (y.Goster)
            y.Goster(k->baglandi);
    });
}
