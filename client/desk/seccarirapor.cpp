// The desk's reports: the dates asked, the PDF fetched and written in the background and
// handed to the shell.
#include "baglantiu.h"
#include "beklesinu.h"
#include "belgekaydet.h"
#include "proxim.h"
#include "seccariu.h"
#include "shell.h"
#include "sqlconnection.h"
#include "sunucucagrisi.h"
#include "tarihsecu.h"
#include "utils.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QUrl>

namespace {

// The report's inputs, copied out of the desk before the run so the background work reads neither
// the widgets nor the session record; the connection is a clone that belongs to the job alone.
struct TRaporIsi {
    std::unique_ptr<platform::TSQLConnection> Baglanti;
    int Raporno = 0, Idno = 0, Carino = 0;
    QString Saticiadi;
    double Tarih1 = 0, Tarih2 = 0;
    QString Dosya;
};

// Background: one plain open of the clone, the call, the document written when it came
// complete. Nothing is reported: a report that did not come leaves no file.
void raporuIndir(TRaporIsi &is)
{
    try {
        SunucuCagrisi(*is.Baglanti, TBaglantiMesaji::Duz, [&](TServerMethods1Client &proxy) {
            qint64 boy = 0;
            const std::unique_ptr<QBuffer> akis =
                proxy.RaporGetir(is.Raporno, is.Raporno, is.Idno, is.Carino, is.Saticiadi, is.Tarih1, is.Tarih2, boy);
            // The stream is written while still inside the exchange, so the buffer and its length
            // `boy` are used before `akis` goes out of scope.
            BelgeKaydet(akis.get(), boy, is.Dosya);
        });
    } catch (const std::exception &e) {
        qWarning("report %d not delivered: %s", is.Raporno, e.what());
    }
    // The clone is dropped on the worker after a success or a caught failure alike, so no closed
    // exchange keeps it alive.
    is.Baglanti.reset();
}

} // namespace

QString Tseccari::RaporDosyasi(int raporno, int carino)
{
    const QString klasor = BelgelerKlasoruAl();
    if (klasor.isEmpty())
        return {};
    // Example: report 6 for account 1234 gives "<documents>/rapor1240.pdf", and report 6 with
    // account 0 gives "rapor6.pdf"; the path is joined with '/' and turned back to native
    // separators at the end.
    return QDir::toNativeSeparators(QDir::fromNativeSeparators(klasor) + QStringLiteral("/rapor") +
                                    QString::number(raporno + carino) + QStringLiteral(".pdf"));
}

bool Tseccari::tarihSor(bool ikiTarih, QDate &tarih1, QDate &tarih2)
{
    Ttarihsec d(this);
    if (!ikiTarih) {
        d.Label2->setVisible(false);
        d.DateTimePicker2->setVisible(false);
    }
    if (d.exec() != QDialog::Accepted)
        return false;
    tarih1 = d.DateTimePicker1->date();
    // When only one date is asked, both ends of the range are that same day.
    tarih2 = ikiTarih ? d.DateTimePicker2->date() : tarih1;
    return true;
}

void Tseccari::C1Click()
{
    const int carino = odaktakiCarino();
    // odaktakiCarino returns 0 when no row is focused, so this test also covers an empty grid; a
    // report already running blocks a second one.
    if (carino <= 0 || FRaporHazirlaniyor)
        return;
    QDate t1, t2;
    if (tarihSor(false, t1, t2))
        RaporAc(6, carino, t1, t2, odaktaki("SATICISI").toString());
}

void Tseccari::CariAlSatTablosuSatcl1Click()
{
    // The focused row must be an account, but the table is of the account chosen now.
    if (odaktakiCarino() <= 0 || FRaporHazirlaniyor)
        return;
    QDate t1, t2;
    if (tarihSor(true, t1, t2))
        RaporAc(7, bilgim->CARINO(), t1, t2, odaktaki("SATICISI").toString());
}

void Tseccari::CariTopluAlacakVadeleri1Click()
{
    if (FRaporHazirlaniyor)
        return;
    QDate t1, t2;
    if (tarihSor(false, t1, t2))
        RaporAc(6, 0, t1, t2, bilgim->MusteriTipi() == 1 ? bilgim->ADI() : QStringLiteral("."));
}

void Tseccari::RaporAc(int raporno, int carino, const QDate &tarih1, const QDate &tarih2, const QString &saticiadi)
{
    const QString dosya = RaporDosyasi(raporno, carino);
    if (dosya.isEmpty()) {
        MesajGoster(QStringLiteral("Belgeler klasörü bulunamadı, rapor kaydedilemedi."), platform::MessageKind::Error,
                    platform::MessageButton::Ok, platform::MessageButton::Ok);
        return;
    }
    // An older report of that name never opens in place of this one.
    if (QFile::exists(dosya))
        QFile::remove(dosya);

    // Shared, so the job outlives this call and is held by both the worker lambda and the
    // completion handler.
    auto is = std::make_shared<TRaporIsi>();
    is->Baglanti = bag->Clone();
    is->Raporno = raporno;
    is->Idno = bilgim->Sirano();
    is->Carino = carino;
    is->Saticiadi = saticiadi;
    is->Tarih1 = GunSayisi(tarih1);
    is->Tarih2 = GunSayisi(tarih2);
    is->Dosya = dosya;

    // Set before the run starts and cleared only in the completion handler, so the four menu
    // actions stay disabled for the whole fetch.
    raporHazirlaniyor(true);
    Async([is] { raporuIndir(*is); })->Await(this, [this, is] {
        raporHazirlaniyor(false);
        // Any older file was removed above, so only a file written by this run can be opened.
        if (QFile::exists(is->Dosya))
            platform::ShellOpen(QUrl::fromLocalFile(QDir::fromNativeSeparators(is->Dosya)).toString());
    });
}

void Tseccari::raporHazirlaniyor(bool evet)
{
    FRaporHazirlaniyor = evet;
    for (QAction *a : {C1, B1, CariAlSatTablosuSatcl1, CariTopluAlacakVadeleri1})
        a->setEnabled(!evet);
    if (evet)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}
