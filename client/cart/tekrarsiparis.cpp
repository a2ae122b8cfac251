/*
 * Puts the lines of an earlier order back into the cart. TekrarSatirlari turns an order dataset
 * into one line per stock number. TekrarSiparisVer asks the user, then runs TekrarSiparisCalis as
 * a background task over the connection while a modal progress dialog shows progress. A timer on
 * the dialog reads a shared atomic counter to move the bar, and the dialog's cancel sets a shared
 * flag that the worker reads. Both live in one TTekrarIsi captured by shared pointer. When the
 * task ends, the dialog is closed, the cart is reloaded if any line went in, and
 * TekrarSonucMetni's report is shown.
 */
#include "tekrarsiparis.h"

#include "anapencere.h"
#include "beklesinu.h"
#include "clientdataset.h"
#include "exception.h"
#include "sqlconnection.h"
#include "table.h"
#include "utils.h"

#include <QHash>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <cmath>
#include <memory>

namespace {

// Gives the text of field `ad` at record `kayit`, or an empty string when the dataset lacks that
// field, so a missing code or name column gives blank text instead of a failure.
QString alan(const TClientDataSet &d, const char *ad, int kayit)
{
    const TField *f = d.FindField(QString::fromLatin1(ad));
    return f ? f->AsStringAt(kayit) : QString();
}

// The search row of item `stokno` among the exact matches of `kod`.
std::optional<THizliAday> satilanAday(IHizliSunucu &sunucu, const QString &kod, int stokno)
{
    // A blank code is not searched, so an empty finish code goes straight on to the barcode search
    // in TekrarSiparisCalis.
    if (kod.trimmed().isEmpty())
        return std::nullopt;
    // Only a candidate with the same stock number counts, so a code that now finds another item
    // does not stand in for this one.
    for (const THizliAday &a : AdaylariCikar(sunucu.Ara(kod), kod))
        if (a.StokNo == stokno)
            return a;
    return std::nullopt;
}

// State shared by the worker and the GUI thread. Vazgec is written by the dialog's cancel and read
// by the worker; Islenen is written by the worker and read by the timer, so both are atomic.
// Satirlar, Sonuc and Baglandi are written by the worker and read in the Await callback.
struct TTekrarIsi {
    QList<TTekrarSatiri> Satirlar;
    TTekrarSonucu Sonuc;
    std::atomic<bool> Vazgec{false};
    std::atomic<int> Islenen{0};
    bool Baglandi = false;
};

} // namespace

QList<TTekrarSatiri> TekrarSatirlari(const TClientDataSet &siparis)
{
    QList<TTekrarSatiri> r;
    // Each lookup needs the one before it. An inactive dataset, or one without STOK_STOKNO or
    // MIKTAR, gives an empty list.
    const TField *stokno = siparis.Active() ? siparis.FindField(QStringLiteral("STOK_STOKNO")) : nullptr;
    const TField *miktar = stokno ? siparis.FindField(QStringLiteral("MIKTAR")) : nullptr;
    if (!miktar)
        return r;
    // Maps a stock number to its index in `r`. For example, stock 7 with quantities 2 and then 3
    // gives one line of 5 that keeps the first row's codes and name.
    QHash<int, qsizetype> yer;
    for (int i = 0; i < siparis.RecordCount(); ++i) {
        const int no = int(stokno->AsLargeIntAt(i));
        if (const auto it = yer.constFind(no); it != yer.constEnd()) {
            r[*it].Miktar += miktar->AsFloatAt(i);
            continue;
        }
        // The index is stored before the append, so it equals the position the new line takes.
        yer.insert(no, r.size());
        r.append({no, alan(siparis, "FINISHKOD", i), alan(siparis, "BARKOD", i), alan(siparis, "STOKADI", i),
                  miktar->AsFloatAt(i)});
    }
    return r;
}

void TekrarSiparisCalis(const QList<TTekrarSatiri> &satirlar, IHizliSunucu &sunucu, TTekrarSonucu &sonuc,
                        const std::atomic<bool> &vazgec, std::atomic<int> &islenen)
{
    // The cart is read once before any line. Raises below also update this local copy, so the next
    // raise of the same item starts from the amount just written.
    QHash<int, THizliSepetSatiri> sepet;
    try {
        sepet = sunucu.Sepet();
    } catch (const platform::Exception &e) {
        // A failure to read the cart ends the run before any line is looked at, with Islenen still
        // 0.
        sonuc.Kesinti = e.Message();
        return;
    }
    for (const TTekrarSatiri &s : satirlar) {
        // Cancel is checked only between lines, so a line already begun always finishes.
        if (vazgec) {
            sonuc.Durduruldu = true;
            break;
        }
        try {
            // The finish code is tried first and the barcode second; either way the match must
            // carry the same stock number.
            std::optional<THizliAday> aday = satilanAday(sunucu, s.FinishKod, s.StokNo);
            if (!aday)
                aday = satilanAday(sunucu, s.Barkod, s.StokNo);
            if (!aday) {
                sonuc.Satilmayan << s.Ad();
            } else {
                // The quantity is first rounded up to a whole number, for example 2.5 to 3, and
                // then passed to KoliyeYuvarla with the item's package size from the server.
                const int miktar = KoliyeYuvarla(int(std::ceil(s.Miktar)), sunucu.Koli(s.StokNo));
                // An item already in the cart raises its line: never a second line of it.
                if (const auto it = sepet.find(s.StokNo); it != sepet.end()) {
                    // The server gets the new total rather than the increment, and the local copy
                    // is kept in step with it.
                    sunucu.Guncelle(*it, it->Miktar + miktar);
                    it->Miktar += miktar;
                } else {
                    sunucu.Ekle(*aday, miktar);
                }
                ++sonuc.Eklenen;
            }
        } catch (const platform::RemoteError &e) {
            // The server answered and refused this line: the others may still go in.
            sonuc.Reddedilen << s.Ad() + QStringLiteral(": ") + e.Message();
        } catch (const platform::Exception &e) {
            // Any other platform error ends the whole run. The remaining lines are neither counted
            // nor listed.
            sonuc.Kesinti = e.Message();
            break;
        }
        // Unsold and refused lines count as processed; a line whose error ended the run does not.
        ++sonuc.Islenen;
        ++islenen;
    }
}

// Builds one report text: the added count always comes first, then each non-empty section after a
// blank line.
QString TekrarSonucMetni(const TTekrarSonucu &s, int toplam)
{
    QStringList m;
    m << QStringLiteral("%1 satır sepete eklendi.").arg(s.Eklenen);
    if (!s.Satilmayan.isEmpty())
        m << QString() << QStringLiteral("Artık satılmadığı için eklenmeyen ürünler:") << s.Satilmayan;
    if (!s.Reddedilen.isEmpty())
        m << QString() << QStringLiteral("Sunucunun eklemediği satırlar:") << s.Reddedilen;
    if (s.Durduruldu)
        m << QString() << QStringLiteral("İşlem durduruldu: %1 satırın %2 tanesi işlendi.").arg(toplam).arg(s.Islenen);
    if (!s.Kesinti.isEmpty())
        m << QString()
          << QStringLiteral("Bağlantı kesildi, %1 satırın %2 tanesi işlendi: ").arg(toplam).arg(s.Islenen) + s.Kesinti;
    return m.join(u'\n');
}

void TekrarSiparisVer(IAnaPencere &ana, QWidget *pencere, const QList<TTekrarSatiri> &satirlar, THizliBaglanti baglanti)
{
    if (satirlar.isEmpty())
        return;
    if (MesajGoster(QStringLiteral("Bu siparişin satırları sepete eklensin mi ?"), platform::MessageKind::Question,
                    platform::MessageButton::Yes | platform::MessageButton::No,
                    platform::MessageButton::Yes) != platform::ModalResult::Yes)
        return;
    // An empty connection function is replaced by one for the session.
    if (!baglanti)
        baglanti = OturumBaglantisi(ana.Oturum());

    // The shared pointer keeps the state alive for the dialog, timer and task lambdas, whichever
    // of them runs last.
    auto is = std::make_shared<TTekrarIsi>();
    is->Satirlar = satirlar;
    const int toplam = int(satirlar.size());
    auto *ilerleme = new QProgressDialog(QStringLiteral("Satırlar sepete ekleniyor..."), QStringLiteral("Vazgeç"), 0,
                                         toplam, pencere);
    ilerleme->setObjectName(QStringLiteral("TekrarSiparisIlerleme"));
    // WindowModal blocks only the owner window. A minimum duration of 0 shows the dialog at once.
    // With auto close and auto reset off, the dialog stays open at the maximum until the callback
    // closes it.
    ilerleme->setWindowModality(Qt::WindowModal);
    ilerleme->setMinimumDuration(0);
    ilerleme->setAutoClose(false);
    ilerleme->setAutoReset(false);
    QObject::connect(ilerleme, &QProgressDialog::canceled, ilerleme, [is] { is->Vazgec = true; });
    auto *sayac = new QTimer(ilerleme);
    // The dialog is updated by polling the atomic counter every 50 ms rather than by signals from
    // the worker. The timer is a child of the dialog and dies with it.
    QObject::connect(sayac, &QTimer::timeout, ilerleme, [is, ilerleme] { ilerleme->setValue(is->Islenen); });
    sayac->start(50);
    ilerleme->setValue(0);

    // These guarded pointers become null if the dialog or the timer is destroyed before the
    // callback runs, for example along with their parent window.
    const QPointer<QProgressDialog> dialog(ilerleme);
    const QPointer<QTimer> zamanlayici(sayac);
    Async([is, baglanti] {
        try {
            // Baglandi holds the connection function's result, which the callback uses to tell a
            // failed connection from a finished run.
            is->Baglandi = baglanti([&](IHizliSunucu &sunucu) {
                TekrarSiparisCalis(is->Satirlar, sunucu, is->Sonuc, is->Vazgec, is->Islenen);
            });
        } catch (const std::exception &e) {
            // A std::exception that escapes the connection becomes Kesinti text, so it reaches the
            // report instead of leaving the task.
            is->Sonuc.Kesinti = QString::fromLocal8Bit(e.what());
        }
    })->Await(pencere, [is, dialog, zamanlayici, toplam, &ana] {
        // A modal dialog's setValue processes events, so this may run inside the timer's
        // own call on the dialog: it is hidden now and deleted once that call has returned.
        if (zamanlayici)
            zamanlayici->stop();
        if (dialog) {
            dialog->hide();
            dialog->deleteLater();
        }
        // A failed connection that left no message gets only the general connection error, without
        // a run report.
        if (!is->Baglandi && is->Sonuc.Kesinti.isEmpty()) {
            MesajGoster(BaglantiHataMesaji(), platform::MessageKind::Error, platform::MessageButton::Ok,
                        platform::MessageButton::Ok);
            return;
        }
        // The cart is reloaded only when at least one line was added or raised.
        if (is->Sonuc.Eklenen > 0)
            ana.SepetYenile();
        MesajGoster(TekrarSonucMetni(is->Sonuc, toplam), platform::MessageKind::Information,
                    platform::MessageButton::Ok, platform::MessageButton::Ok);
    });
}
