/*
 * A collection or payment detail dialog. Twelve fixed columns are bound to TAH through
 * DataSource1, with Excel export and a hidden "PDF Al" button. belgeyazClick works only when `con`
 * is set. It opens the connection, asks the server for the virtual POS receipt of `sirano`, writes
 * it to DekontDosyasi(), closes the connection and opens the file in the system shell. Any failure
 * after the open ends in one generic error message.
 */
#include "ayrinti_tahsilatu.h"

#include "belgekaydet.h"
#include "clientdataset.h"
#include "datasource.h"
#include "excelkaydet.h"
#include "exception.h"
#include "gridview.h"
#include "proxim.h"
#include "sekmesayfasi.h"
#include "shell.h"
#include "sqlconnection.h"
#include "utils.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// One message covers every failure after the connection opened, whether the fetch failed or the
// save did.
void dekontAlinamadi()
{
    MesajGoster(QStringLiteral("Ödeme dekontu alınamadı !"), platform::MessageKind::Error, platform::MessageButton::Ok,
                platform::MessageButton::Ok);
}

} // namespace

Tayrinti_tahsilat::Tayrinti_tahsilat(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tayrinti_tahsilat"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntı"));

    TAH = new TClientDataSet(this);
    TAH->setObjectName(QStringLiteral("TAH"));
    DataSource1 = new TDataSource(TAH, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    auto *ana = new QVBoxLayout(this);
    cxGrid2 = IzgaraOlustur(this, QStringLiteral("cxGrid2"), QStringLiteral("cxGridDBTableView1"), nullptr,
                            cxGridDBTableView1);
    ana->addWidget(cxGrid2, 1);

    TGridView &v = *cxGridDBTableView1;
    v.BeginUpdate();
    // The captions are the field names themselves.
    const struct {
        const char *alan;
        bool gorunur, sunulan;
    } kolonlar[] = {
        {"Tarih", true, true}, {"Türü", true, true},     {"Cins", true, true},     {"Vade", true, true},
        {"Tutar", true, true}, {"Açıklama", true, true}, {"EvrakNo", false, true}, {"Ref", false, true},
        {"Saat", false, true}, {"Kur", false, false},    {"KurTL", false, false},  {"Döviz Tutar", false, false},
    };
    for (const auto &k : kolonlar) {
        const QString alan = QString::fromUtf8(k.alan);
        // The same UTF-8 text is used as both field name and caption, so a field renamed on the
        // server needs its entry here renamed to match.
        TGridColumn *c = v.CreateColumn(alan, alan);
        c->SetVisible(k.gorunur);
        c->SetVisibleForCustomization(k.sunulan);
    }
    v.SetReadOnly(true);
    v.SetIncrementalSearch(true);
    v.SetPullFocusing(true);
    v.SetHeaderFilter(true);
    v.SetHeaderHeight(40);
    v.SetDataRowHeight(40);
    v.SetDataSource(DataSource1);
    v.EndUpdate();

    auto *dugmeler = new QHBoxLayout;
    belgeyaz = new QPushButton(QStringLiteral("PDF Al"), this);
    belgeyaz->setObjectName(QStringLiteral("belgeyaz"));
    // Starts hidden. Even when shown, its click does nothing until `con` is set.
    belgeyaz->setVisible(false);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    dugmeler->addWidget(belgeyaz);
    dugmeler->addStretch(1);
    dugmeler->addWidget(Button2);
    dugmeler->addWidget(Button1);
    ana->addLayout(dugmeler);
    resize(900, 400);

    SaveDialog1 = ExcelDialoguKur(this);
    connect(belgeyaz, &QPushButton::clicked, this, &Tayrinti_tahsilat::belgeyazClick);
    connect(Button1, &QPushButton::clicked, this, &Tayrinti_tahsilat::KapatClick);
    connect(Button2, &QPushButton::clicked, this, &Tayrinti_tahsilat::Button2Click);
}

void Tayrinti_tahsilat::EnIyile()
{
    if (TAH->Active())
        OndalikBicimle(*TAH);
}

// Falls back to the home folder when BelgelerKlasoruAl returns nothing. With `sirano` 42 the
// result is "sanalposodeme42.pdf" inside that folder, with native separators. The same number
// always maps to the same file.
QString Tayrinti_tahsilat::DekontDosyasi() const
{
    QString klasor = BelgelerKlasoruAl();
    if (klasor.isEmpty())
        klasor = QDir::homePath();
    return QDir::toNativeSeparators(QDir(klasor).filePath(QStringLiteral("sanalposodeme%1.pdf").arg(sirano)));
}

void Tayrinti_tahsilat::belgeyazClick()
{
    // Without a lent connection there is nothing to fetch from, so the click is ignored.
    if (!con)
        return;
    const QString dosya = DekontDosyasi();
    try {
        // If the open fails, the exception's own text is shown and the method returns before any
        // Close, because nothing was opened.
        con->Open();
    } catch (const platform::Exception &e) {
        MesajGoster(e.Message(), platform::MessageKind::Error, platform::MessageButton::Ok,
                    platform::MessageButton::Ok);
        return;
    }

    // `tam` becomes true only when BelgeKaydet reports that the stream was written. A
    // std::exception from the proxy or the save is logged and leaves it false.
    bool tam = false;
    try {
        TServerMethods1Client proxy(con);
        qint64 boy = 0;
        const std::unique_ptr<QBuffer> akis = proxy.SAnalPosPdfVer(sirano, boy);
        tam = BelgeKaydet(akis.get(), boy, dosya);
    } catch (const std::exception &e) {
        qWarning("receipt fetch failed: %s", e.what());
    }
    // Reached on success and on a caught failure alike, so the lent connection is always closed
    // after a successful Open.
    con->Close();

    if (!tam) {
        dekontAlinamadi();
        return;
    }
    // The path goes back to '/' separators so QUrl::fromLocalFile builds a proper file URL for the
    // shell to open.
    platform::ShellOpen(QUrl::fromLocalFile(QDir::fromNativeSeparators(dosya)).toString());
}

void Tayrinti_tahsilat::KapatClick()
{
    close();
}

void Tayrinti_tahsilat::Button2Click()
{
    ExcelKaydet(this, *SaveDialog1, *cxGridDBTableView1);
}
