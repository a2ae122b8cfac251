/*
 * Runs a quick-order dialog. Codes with quantities come in as pasted text, a list file or scanner
 * reads; they become lines in m_satirlar, are looked up on the server in the background, and once
 * found are sent to the cart together. Goster rebuilds every view from m_satirlar, and the hidden
 * YER column maps a grid row back to its list index. m_eslesme (a lookup job shared by up to four
 * workers) and m_ekleme (the adding job) hold the running state; while either is set, Eslestir and
 * btnSepeteEkleClick start nothing new. Each pass reports progress through its Biten counter,
 * which a 50 ms timer reads, and ends in EslesmeBitti or EklemeBitti, which apply the results and
 * emit IslemBitti.
 */
#include "hizlisiparis.h"

#include "anapencere.h"
#include "beklesinu.h"
#include "clientdataset.h"
#include "datasource.h"
#include "displayformat.h"
#include "exception.h"
#include "excelkaydet.h"
#include "gridview.h"
#include "oturum.h"
#include "sepetsekmesi.h"
#include "table.h"
#include "utils.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Matching calls at once, each over a clone of its own.
constexpr int eslesmeIscisi = 4;

using T = wire::ColumnType;

// Column indices into the table built by bosTablo, so the order here must match the order of its
// addColumn calls. cYer is written by Goster but has no entry in the constructor's column list, so
// it stays hidden and serves only OdaktakiSatir.
enum Sutun { cSira, cGirdi, cKod, cAdi, cIstenen, cMiktar, cFiyat, cTutar, cDurum, cAciklama, cYer };

// The string widths (250, 50, 200, 250) are the limits that Goster cuts its texts to with left()
// before storing them.
wire::Table bosTablo()
{
    wire::Table t;
    t.addColumn({QStringLiteral("SATIR"), T::Int32});
    t.addColumn({QStringLiteral("GIRDI"), T::String, 250});
    t.addColumn({QStringLiteral("KOD"), T::String, 50});
    t.addColumn({QStringLiteral("ADI"), T::String, 200});
    t.addColumn({QStringLiteral("ISTENEN"), T::Int32});
    t.addColumn({QStringLiteral("MIKTAR"), T::Int32});
    t.addColumn({QStringLiteral("FIYAT"), T::Double});
    t.addColumn({QStringLiteral("TUTAR"), T::Double});
    t.addColumn({QStringLiteral("DURUM"), T::Int32});
    t.addColumn({QStringLiteral("ACIKLAMA"), T::String, 250});
    t.addColumn({QStringLiteral("YER"), T::Int32});
    return t;
}

// Builds the note shown for a line from its state. Failed lines show their own message. A waiting
// line shows "Aranamadı: " plus the reason left by an earlier pass, or nothing if it has none. An
// ambiguous line shows its candidate count. A found line collects notes joined by "; ": one when
// the adjusted quantity differs from the requested one (asked 5 with a package of 6 gives "Koli
// adedine yuvarlandı (6)"), and one when the stock is already in the cart.
QString aciklama(const THizliSiparisSatiri &s)
{
    if (s.Durum == THizliDurum::Hatali || s.Durum == THizliDurum::Eklenemedi)
        return s.Mesaj;
    if (s.Durum == THizliDurum::Bekliyor)
        return s.Mesaj.isEmpty() ? QString() : QStringLiteral("Aranamadı: ") + s.Mesaj;
    if (s.Durum == THizliDurum::BirdenFazla)
        return QStringLiteral("%1 stok eşleşti, seçin").arg(QLocale().toString(s.Adaylar.size()));
    QStringList notlar;
    if (s.Aday() && s.Duzeltilmis() != s.Istenen())
        notlar << QStringLiteral("Koli adedine yuvarlandı (%1)").arg(QLocale().toString(s.Koli()));
    if (s.Sepette)
        notlar << QStringLiteral("Sepette var, miktarı artırılacak");
    return notlar.join(QStringLiteral("; "));
}

// A warning box with OK as its only button, used for every refusal in this dialog.
void uyar(const QString &metin)
{
    MesajGoster(metin, platform::MessageKind::Warning, platform::MessageButton::Ok, platform::MessageButton::Ok);
}

} // namespace

// Builds the whole dialog in code: input row, preview grid, line buttons with totals, and the
// progress row. The closing Goster call loads the empty grid and sets the buttons' first state.
THizliSiparis::THizliSiparis(IAnaPencere &ana, QWidget *parent) : QDialog(parent), m_ana(ana)
{
    setObjectName(QStringLiteral("HizliSiparis"));
    setWindowTitle(QStringLiteral("Hızlı Sipariş"));
    resize(1000, 640);
    // Each call makes a fresh connection from the main window's session. Eslestir calls it once
    // per worker and btnSepeteEkleClick once per adding pass, so no connection is shared between
    // threads.
    m_uretici = [this] { return OturumBaglantisi(m_ana.Oturum()); };

    auto *ana_ = new QVBoxLayout(this);

    // Input: pasted text, a file, the scanner box.
    auto *girdi = new QHBoxLayout;
    metinedit = new QPlainTextEdit(this);
    metinedit->setObjectName(QStringLiteral("metinedit"));
    metinedit->setPlaceholderText(QStringLiteral("Her satıra bir kod ve miktar yapıştırın (ör. 12345;4)"));
    metinedit->setMaximumHeight(110);
    girdi->addWidget(metinedit, 1);
    auto *girdiDugmeleri = new QVBoxLayout;
    btnListeyeAl = new QPushButton(QStringLiteral("Listeye Al"), this);
    btnListeyeAl->setObjectName(QStringLiteral("btnListeyeAl"));
    btnDosyaAc = new QPushButton(QStringLiteral("Dosyadan Al..."), this);
    btnDosyaAc->setObjectName(QStringLiteral("btnDosyaAc"));
    okutedit = new QLineEdit(this);
    okutedit->setObjectName(QStringLiteral("okutedit"));
    okutedit->setPlaceholderText(QStringLiteral("Barkod okutun"));
    girdiDugmeleri->addWidget(btnListeyeAl);
    girdiDugmeleri->addWidget(btnDosyaAc);
    girdiDugmeleri->addWidget(okutedit);
    girdiDugmeleri->addStretch();
    girdi->addLayout(girdiDugmeleri);
    ana_->addLayout(girdi);

    // The preview.
    satirlar = new TClientDataSet(this);
    satirlar->setObjectName(QStringLiteral("satirlar"));
    DataSource_Satirlar = new TDataSource(satirlar, this);
    DataSource_Satirlar->setObjectName(QStringLiteral("DataSource_Satirlar"));
    onizleme = new TGridView(this);
    onizleme->setObjectName(QStringLiteral("onizleme"));
    struct Kolon {
        const char *alan;
        const char *baslik;
        int agirlik;
    };
    const Kolon kolonlar[] = {{"SATIR", "Satır", 1},       {"GIRDI", "Girilen", 3},   {"KOD", "Kod", 2},
                              {"ADI", "Stok Açıklama", 4}, {"ISTENEN", "İstenen", 1}, {"MIKTAR", "Miktar", 1},
                              {"FIYAT", "Net Fiyat", 1},   {"TUTAR", "Tutar", 1},     {"DURUM", "Durum", 2},
                              {"ACIKLAMA", "Açıklama", 4}};
    // Each column's weight goes into its tag for the auto width and also sets a starting width of
    // 40·weight + 30. For example, Stok Açıklama with weight 4 starts at 190 px.
    for (const Kolon &k : kolonlar) {
        TGridColumn *c = onizleme->CreateColumn(QString::fromLatin1(k.alan), QString::fromUtf8(k.baslik));
        c->SetTag(k.agirlik);
        c->SetWidth(40 * k.agirlik + 30);
    }
    // The status column shows an icon and a caption chosen by the integer Goster stores as
    // int(s.Durum). Each THizliDurum value the lines can hold needs an item here, or its cell has
    // no picture.
    TGridColumn *durum = onizleme->ColumnByFieldName(QStringLiteral("DURUM"));
    durum->SetKind(TCellKind::ImageCombo);
    durum->SetShowDescriptions(true);
    const QStyle *st = style();
    durum->AddImageComboItem(int(THizliDurum::Hatali), st->standardIcon(QStyle::SP_MessageBoxCritical),
                             QStringLiteral("Hatalı"));
    durum->AddImageComboItem(int(THizliDurum::Bekliyor), st->standardIcon(QStyle::SP_BrowserReload),
                             QStringLiteral("Aranıyor"));
    durum->AddImageComboItem(int(THizliDurum::Bulundu), st->standardIcon(QStyle::SP_DialogApplyButton),
                             QStringLiteral("Bulundu"));
    durum->AddImageComboItem(int(THizliDurum::BirdenFazla), st->standardIcon(QStyle::SP_MessageBoxQuestion),
                             QStringLiteral("Birden fazla"));
    durum->AddImageComboItem(int(THizliDurum::Bulunamadi), st->standardIcon(QStyle::SP_DialogCancelButton),
                             QStringLiteral("Bulunamadı"));
    durum->AddImageComboItem(int(THizliDurum::Eklenemedi), st->standardIcon(QStyle::SP_MessageBoxWarning),
                             QStringLiteral("Eklenemedi"));
    // The columns share the window's width in the proportions of their weights.
    onizleme->SetColumnAutoWidth(true);
    onizleme->SetDataSource(DataSource_Satirlar);
    ana_->addWidget(onizleme, 1);

    // Line actions and totals.
    auto *satirDugmeleri = new QHBoxLayout;
    // Takes the member pointer by reference so the created button is stored in that member, and
    // adds it to the line-action row in call order.
    auto dugme = [this, satirDugmeleri](QPushButton *&b, const char *ad, const char *yazi) {
        b = new QPushButton(QString::fromUtf8(yazi), this);
        b->setObjectName(QString::fromLatin1(ad));
        satirDugmeleri->addWidget(b);
    };
    dugme(btnMiktar, "btnMiktar", "Miktar Değiştir...");
    dugme(btnSec, "btnSec", "Stok Seç...");
    dugme(btnSatirSil, "btnSatirSil", "Satırı Sil");
    dugme(btnTekrarAra, "btnTekrarAra", "Aranamayanları Tekrar Ara");
    dugme(btnKopyala, "btnKopyala", "Bulunamayanları Kopyala");
    dugme(btnDisariAktar, "btnDisariAktar", "Bulunamayanları Excel'e Kaydet...");
    satirDugmeleri->addStretch();
    toplaml = new QLabel(this);
    toplaml->setObjectName(QStringLiteral("toplaml"));
    satirDugmeleri->addWidget(toplaml);
    ana_->addLayout(satirDugmeleri);

    // Progress and the step itself.
    auto *alt = new QHBoxLayout;
    durumlabel = new QLabel(this);
    durumlabel->setObjectName(QStringLiteral("durumlabel"));
    durumlabel->setTextFormat(Qt::PlainText);
    alt->addWidget(durumlabel, 1);
    ilerleme = new QProgressBar(this);
    ilerleme->setObjectName(QStringLiteral("ilerleme"));
    ilerleme->setVisible(false);
    alt->addWidget(ilerleme, 1);
    btnIptal = new QPushButton(QStringLiteral("İptal"), this);
    btnIptal->setObjectName(QStringLiteral("btnIptal"));
    btnIptal->setVisible(false);
    alt->addWidget(btnIptal);
    btnSepeteEkle = new QPushButton(QStringLiteral("Sepete Ekle"), this);
    btnSepeteEkle->setObjectName(QStringLiteral("btnSepeteEkle"));
    // With default and auto-default off, Return pressed in the scanner box only fires
    // returnPressed instead of also pressing Sepete Ekle. The loop below clears auto-default on
    // every other button for the same reason.
    btnSepeteEkle->setDefault(false);
    btnSepeteEkle->setAutoDefault(false);
    alt->addWidget(btnSepeteEkle);
    btnKapat = new QPushButton(QStringLiteral("Kapat"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    btnKapat->setAutoDefault(false);
    alt->addWidget(btnKapat);
    ana_->addLayout(alt);
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // Every 50 ms while a pass runs, IlerlemeYaz copies the worker counters into the bar.
    // DugmeleriAyarla starts and stops the timer.
    m_ilerlemeZamani = new QTimer(this);
    m_ilerlemeZamani->setInterval(50);

    connect(btnListeyeAl, &QPushButton::clicked, this, &THizliSiparis::btnListeyeAlClick);
    connect(btnDosyaAc, &QPushButton::clicked, this, &THizliSiparis::btnDosyaAcClick);
    connect(okutedit, &QLineEdit::returnPressed, this, &THizliSiparis::okuteditReturn);
    connect(btnMiktar, &QPushButton::clicked, this, &THizliSiparis::btnMiktarClick);
    connect(btnSec, &QPushButton::clicked, this, &THizliSiparis::btnSecClick);
    connect(btnSatirSil, &QPushButton::clicked, this, &THizliSiparis::btnSatirSilClick);
    connect(btnTekrarAra, &QPushButton::clicked, this, [this] { Eslestir(); });
    connect(btnKopyala, &QPushButton::clicked, this, &THizliSiparis::btnKopyalaClick);
    connect(btnDisariAktar, &QPushButton::clicked, this, &THizliSiparis::btnDisariAktarClick);
    connect(btnIptal, &QPushButton::clicked, this, &THizliSiparis::btnIptalClick);
    connect(btnSepeteEkle, &QPushButton::clicked, this, &THizliSiparis::btnSepeteEkleClick);
    connect(btnKapat, &QPushButton::clicked, this, &THizliSiparis::reject);
    // A double-click opens the stock choice for a line that matched several stocks, and the
    // quantity prompt for any other line.
    connect(onizleme, &TGridView::DblClick, this, [this] {
        const int i = OdaktakiSatir();
        if (i >= 0 && m_satirlar[i].Durum == THizliDurum::BirdenFazla)
            btnSecClick();
        else
            btnMiktarClick();
    });
    connect(m_ilerlemeZamani, &QTimer::timeout, this, &THizliSiparis::IlerlemeYaz);
    Goster();
}

// Reuses a dialog already open as a direct child of parent, found by its object name. Otherwise it
// creates one that deletes itself on close, so the next call after closing starts with an empty
// list. Without a parent a new dialog is made on each call. Blank text is not added.
THizliSiparis *THizliSiparis::Ac(IAnaPencere &ana, QWidget *parent, const QString &metin)
{
    auto *d = parent ? parent->findChild<THizliSiparis *>(QStringLiteral("HizliSiparis"), Qt::FindDirectChildrenOnly)
                     : nullptr;
    if (!d) {
        d = new THizliSiparis(ana, parent);
        d->setAttribute(Qt::WA_DeleteOnClose);
    }
    d->show();
    d->raise();
    d->activateWindow();
    if (!metin.trimmed().isEmpty())
        d->MetinEkle(metin);
    return d;
}

// ------------------------------------------------------------------ input

bool THizliSiparis::SatirlariEkle(const THizliOkuma &okuma)
{
    // The checks run in this order: read error, size limit, then nothing to add. Any of them
    // rejects the whole batch, so with 10 lines present and 5 allowed, even a single new line is
    // refused. The false return keeps the text in the box for btnListeyeAlClick.
    if (!okuma.Hata.isEmpty()) {
        uyar(okuma.Hata);
        return false;
    }
    if (m_satirlar.size() + okuma.Satirlar.size() > HizliSiparisEnFazlaSatir) {
        uyar(QStringLiteral("Liste en fazla %1 satır olabilir.").arg(QLocale().toString(HizliSiparisEnFazlaSatir)));
        return false;
    }
    if (okuma.Satirlar.isEmpty()) {
        uyar(QStringLiteral("Listede kod bulunamadı."));
        return false;
    }
    for (const THizliSatir &s : okuma.Satirlar) {
        THizliSiparisSatiri y;
        // Only the base THizliSatir part is copied in; the lookup fields keep their defaults. A
        // line read with an error becomes Hatali and is never sent for lookup.
        static_cast<THizliSatir &>(y) = s;
        y.Durum = s.Hata.isEmpty() ? THizliDurum::Bekliyor : THizliDurum::Hatali;
        y.Mesaj = s.Hata;
        m_satirlar << y;
    }
    Goster();
    Eslestir();
    return true;
}

bool THizliSiparis::MetinEkle(const QString &metin)
{
    return SatirlariEkle(HizliMetinOku(metin));
}

bool THizliSiparis::DosyaEkle(const QString &yol)
{
    return SatirlariEkle(HizliDosyaOku(yol));
}

void THizliSiparis::KodOkut(const QString &kod)
{
    const QString k = kod.trimmed();
    if (k.isEmpty())
        return;
    // A repeat scan is matched by its normalised key, not by the raw text. The search starts from
    // the newest line and only counts lines with PaketSayisi > 0, so lines that were pasted or
    // given a typed quantity are not bumped. For example, scanning A, A, A yields one line with
    // PaketSayisi 3.
    const QString anahtar = HizliKodAnahtari(k);
    for (int i = m_satirlar.size() - 1; i >= 0; --i) {
        THizliSiparisSatiri &s = m_satirlar[i];
        if (s.PaketSayisi > 0 && HizliKodAnahtari(s.Kod) == anahtar) {
            ++s.PaketSayisi;
            Goster();
            return;
        }
    }
    // The limit is checked only when a new line would be added; bumping an existing line's package
    // count is always allowed.
    if (m_satirlar.size() >= HizliSiparisEnFazlaSatir) {
        uyar(QStringLiteral("Liste en fazla %1 satır olabilir.").arg(QLocale().toString(HizliSiparisEnFazlaSatir)));
        return;
    }
    THizliSiparisSatiri s;
    s.Satir = m_satirlar.size() + 1;
    s.Metin = k;
    s.Kod = k;
    s.PaketSayisi = 1;
    // An overlong code is kept as a Hatali line so it stays visible. Eslestir skips it because
    // only Bekliyor lines are looked up.
    if (k.size() > 200) {
        s.Durum = THizliDurum::Hatali;
        s.Mesaj = s.Hata = QStringLiteral("Kod çok uzun");
    }
    m_satirlar << s;
    Goster();
    Eslestir();
}

void THizliSiparis::btnListeyeAlClick()
{
    // The box is cleared only when the text was accepted, so rejected input can be corrected in
    // place.
    if (MetinEkle(metinedit->toPlainText()))
        metinedit->clear();
}

void THizliSiparis::btnDosyaAcClick()
{
    const QString yol = QFileDialog::getOpenFileName(this, QStringLiteral("Liste Dosyası"), QString(),
                                                     QStringLiteral("Listeler (*.xlsx *.csv *.txt)"));
    if (!yol.isEmpty())
        DosyaEkle(yol);
}

// Clears the box after each read so the next barcode starts empty.
void THizliSiparis::okuteditReturn()
{
    KodOkut(okutedit->text());
    okutedit->clear();
}

// ------------------------------------------------------------------ matching

void THizliSiparis::Eslestir()
{
    if (m_eslesme || m_ekleme)
        return; // the pass in hand picks the new codes up when it ends
    // Collects the waiting lines and sends each normalised key only once, using the trimmed
    // spelling of the first line that has it. Lines in any other state are left as they are.
    QStringList kodlar;
    QSet<QString> gorulen;
    for (const THizliSiparisSatiri &s : std::as_const(m_satirlar)) {
        if (s.Durum != THizliDurum::Bekliyor)
            continue;
        const QString a = HizliKodAnahtari(s.Kod);
        if (!gorulen.contains(a)) {
            gorulen.insert(a);
            kodlar << s.Kod.trimmed();
        }
    }
    if (kodlar.isEmpty())
        return;
    // One job is shared by all workers and by the dialog. It owns the code list, and its Biten and
    // Iptal fields are read for progress and cancelling.
    auto is = std::make_shared<THizliEslesme>(std::move(kodlar));
    m_eslesme = is;
    // The worker count is capped at four and at the number of codes: 2 codes start 2 workers, 10
    // codes start 4.
    const int isci = qMin(eslesmeIscisi, int(is->Kodlar.size()));
    // kalan counts unfinished workers and is decreased in each completion callback, so the last
    // worker to finish calls EslesmeBitti. baglanan is atomic because the worker bodies raise it
    // from other threads. The pass counts as connected if at least one worker got a connection.
    auto kalan = std::make_shared<int>(isci);
    auto baglanan = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < isci; ++i) {
        THizliBaglanti baglanti = m_uretici();
        // A worker that throws is counted the same as one that could not connect.
        Async([is, baglanti, baglanan] {
            try {
                if (baglanti([&](IHizliSunucu &s) { EslesmeCalis(*is, s); }))
                    ++*baglanan;
            } catch (const std::exception &) {
            }
        })->Await(this, [this, kalan, baglanan] {
            if (--*kalan > 0)
                return;
            EslesmeBitti(*baglanan > 0);
        });
    }
    // Buttons and progress switch to the running state at once, before any worker has reported
    // back.
    DugmeleriAyarla();
    IlerlemeYaz();
}

void THizliSiparis::EslesmeBitti(bool baglandi)
{
    // The job is taken out of m_eslesme first, so the Eslestir call further down sees no pass
    // running. The text given to EslesmeyiUygula depends on whether any worker connected.
    const std::shared_ptr<THizliEslesme> is = std::move(m_eslesme);
    m_eslesme.reset();
    EslesmeyiUygula(m_satirlar, *is,
                    baglandi ? QStringLiteral("İptal edildi") : QStringLiteral("Sunucuya bağlanılamadı"));
    // The cart contents read during the pass replace m_sepet, which btnSecClick later uses to mark
    // a chosen stock as already in the cart.
    if (is->Sepet)
        m_sepet = *is->Sepet;
    // A waiting line with no message is one no pass has left a reason on, such as a code scanned
    // while this pass ran.
    bool yeni = false;
    for (const THizliSiparisSatiri &s : std::as_const(m_satirlar))
        yeni = yeni || (s.Durum == THizliDurum::Bekliyor && s.Mesaj.isEmpty());
    // The cancel flag is read here because the job goes out of scope when this method returns.
    const bool iptal = is->Iptal;
    Goster();
    if (!baglandi)
        durumlabel->setText(QStringLiteral("Sunucuya bağlanılamadı; kodlar aranamadı."));
    else if (iptal)
        durumlabel->setText(QStringLiteral("Arama iptal edildi."));
    else
        durumlabel->clear();
    // Codes scanned meanwhile are looked up now; a cancelled or failed pass stops here.
    if (baglandi && !iptal && yeni)
        Eslestir();
    DugmeleriAyarla();
    // Emitted after every pass, even when a follow-up pass has just been started above.
    Q_EMIT IslemBitti();
}

// ------------------------------------------------------------------ adding

void THizliSiparis::btnSepeteEkleClick()
{
    // A second press while the pass runs, or one that slipped through, sends nothing.
    if (m_ekleme || m_eslesme)
        return;
    // Found lines are grouped for sending; if there are no groups, nothing is started and m_ekleme
    // stays empty.
    std::vector<THizliGrup> gruplar = GruplaraAyir(m_satirlar);
    if (gruplar.empty()) {
        uyar(QStringLiteral("Sepete eklenecek bulunmuş satır yok."));
        return;
    }
    // The job is kept in m_ekleme while it runs, so further adds and lookups are refused and the
    // input widgets stay disabled until the callback clears it.
    auto is = std::make_shared<THizliEkleme>(std::move(gruplar));
    m_ekleme = is;
    THizliBaglanti baglanti = m_uretici();
    // The connection result and any exception text live in shared objects because the worker
    // writes them on its own thread and the completion callback reads them.
    auto baglandi = std::make_shared<bool>(false);
    auto hata = std::make_shared<QString>();
    Async([is, baglanti, baglandi, hata] {
        try {
            *baglandi = baglanti([&](IHizliSunucu &s) { EklemeCalis(*is, s); });
        } catch (const std::exception &e) {
            *hata = QString::fromLocal8Bit(e.what());
        }
    })->Await(this, [this, is, baglandi, hata] {
        int eklenen = 0;
        // Nothing is applied to the lines when the connection failed or the cart could not be
        // read; in those cases eklenen stays 0.
        if (!*baglandi)
            durumlabel->setText(QStringLiteral("Sunucuya bağlanılamadı; hiçbir satır gönderilmedi."));
        else if (!is->GenelHata.isEmpty())
            durumlabel->setText(QStringLiteral("Sepet okunamadı; hiçbir satır gönderilmedi: ") + is->GenelHata);
        else
            eklenen = EklemeyiUygula(m_satirlar, *is);
        // Exception text overrides any message set above it.
        if (!hata->isEmpty())
            durumlabel->setText(*hata);
        // Cleared before EklemeBitti so that its DugmeleriAyarla call enables the buttons again.
        m_ekleme.reset();
        EklemeBitti(eklenen);
    });
    DugmeleriAyarla();
    IlerlemeYaz();
}

void THizliSiparis::EklemeBitti(int eklenen)
{
    // Counts every Eklenemedi line in the list, including those left over from an earlier adding
    // pass.
    int hatali = 0;
    for (const THizliSiparisSatiri &s : std::as_const(m_satirlar))
        hatali += s.Durum == THizliDurum::Eklenemedi ? 1 : 0;
    // With nothing added and no failed lines, the label keeps whatever the completion callback
    // set.
    if (eklenen > 0) {
        QString yazi = QStringLiteral("%1 satır sepete eklendi.").arg(QLocale().toString(eklenen));
        if (hatali > 0)
            yazi += QStringLiteral(" %1 satır eklenemedi.").arg(QLocale().toString(hatali));
        durumlabel->setText(yazi);
        // The cart reloads once, for all lines.
        HataYakala([this] { m_ana.SepetYenile(); });
    } else if (hatali > 0) {
        durumlabel->setText(QStringLiteral("%1 satır eklenemedi.").arg(QLocale().toString(hatali)));
    }
    Goster();
    DugmeleriAyarla();
    Q_EMIT IslemBitti();
}

void THizliSiparis::btnIptalClick()
{
    // Only sets the flags; the workers stop on their own, and each pass still ends in EslesmeBitti
    // or EklemeBitti. IlerlemeYaz leaves the label alone while a flag is set, so this text stays
    // visible.
    if (m_eslesme)
        m_eslesme->Iptal = true;
    if (m_ekleme)
        m_ekleme->Iptal = true;
    durumlabel->setText(QStringLiteral("İptal ediliyor..."));
}

void THizliSiparis::reject()
{
    // Closing while lines are being added would hide what was added; stop first.
    if (m_ekleme) {
        // During an add, Kapat or Escape only cancels; the dialog stays open and must be closed
        // again once the pass ends. A running lookup is flagged to cancel, and the dialog closes
        // at once.
        btnIptalClick();
        return;
    }
    if (m_eslesme)
        m_eslesme->Iptal = true;
    QDialog::reject();
}

// ------------------------------------------------------------------ line actions

int THizliSiparis::OdaktakiSatir() const
{
    // Row focus on a non-record row (record index < 0) gives -1, and so does no focus at all.
    const int row = onizleme->FocusedRow();
    if (row < 0 || onizleme->RecordIndex(row) < 0)
        return -1;
    // The list index comes from the hidden YER column because the grid row number is not used as
    // the list index. A YER past the end of the list also gives -1.
    const QVariant yer = onizleme->Value(row, QStringLiteral("YER"));
    return yer.isValid() && yer.toInt() < m_satirlar.size() ? yer.toInt() : -1;
}

void THizliSiparis::btnMiktarClick()
{
    const int i = OdaktakiSatir();
    if (i < 0 || Calisiyor())
        return;
    THizliSiparisSatiri &s = m_satirlar[i];
    // A failed line with no code cannot be fixed by a quantity, so the prompt is not shown.
    if (s.Durum == THizliDurum::Hatali && s.Kod.isEmpty())
        return;
    bool ok = false;
    // The prompt starts from the requested quantity, allows 1 to 1,000,000 and steps by the
    // package size. With a package of 12, each arrow press moves by 12.
    const int miktar = QInputDialog::getInt(this, QStringLiteral("Miktar"), QStringLiteral("Miktar:"), s.Istenen(), 1,
                                            1000000, qMax(1, s.Koli()), &ok);
    if (!ok)
        return;
    s.Miktar = miktar;
    // Zero package count makes later scans of this code start a new line instead of adding to this
    // one.
    s.PaketSayisi = 0;
    if (s.Durum == THizliDurum::Hatali) {
        // The quantity was the line's fault; the code is looked up now.
        s.Durum = THizliDurum::Bekliyor;
        s.Hata.clear();
        s.Mesaj.clear();
        Goster();
        Eslestir();
        return;
    }
    Goster();
}

void THizliSiparis::btnSecClick()
{
    const int i = OdaktakiSatir();
    // Nothing to choose unless the line has at least two candidates.
    if (i < 0 || Calisiyor() || m_satirlar[i].Adaylar.size() < 2)
        return;
    THizliSiparisSatiri &s = m_satirlar[i];
    QStringList secenekler;
    for (const THizliAday &a : std::as_const(s.Adaylar))
        secenekler << QStringLiteral("%1 - %2 (%3)").arg(a.Kod, a.Adi, a.Barkod);
    bool ok = false;
    const QString secim =
        QInputDialog::getItem(this, QStringLiteral("Stok Seç"), QStringLiteral("%1 için stok:").arg(s.Kod), secenekler,
                              qMax(0, s.Secilen), false, &ok);
    if (!ok)
        return;
    // The chosen index is found again from the text picked in the list.
    s.Secilen = int(secenekler.indexOf(secim));
    s.Durum = THizliDurum::Bulundu;
    // The "already in cart" note reflects the cart contents read by the last lookup pass.
    s.Sepette = m_sepet.contains(s.Adaylar[s.Secilen].StokNo);
    Goster();
}

void THizliSiparis::btnSatirSilClick()
{
    const int i = OdaktakiSatir();
    if (i < 0 || Calisiyor())
        return;
    // Other lines keep their Satir numbers; YER indices are rebuilt by Goster.
    m_satirlar.removeAt(i);
    Goster();
}

// Gives one line per not-found row, with the code and requested quantity separated by a tab. The
// result is empty when there are none, which the copy and export buttons use as their check.
QString THizliSiparis::BulunamayanlarMetni() const
{
    QStringList satirlar_;
    for (const THizliSiparisSatiri &s : m_satirlar)
        if (s.Durum == THizliDurum::Bulunamadi)
            satirlar_ << s.Kod + QLatin1Char('\t') + QString::number(s.Istenen());
    return satirlar_.join(QLatin1Char('\n'));
}

void THizliSiparis::btnKopyalaClick()
{
    const QString metin = BulunamayanlarMetni();
    if (metin.isEmpty()) {
        uyar(QStringLiteral("Bulunamayan satır yok."));
        return;
    }
    QApplication::clipboard()->setText(metin);
    durumlabel->setText(QStringLiteral("Bulunamayan satırlar panoya kopyalandı."));
}

void THizliSiparis::btnDisariAktarClick()
{
    if (BulunamayanlarMetni().isEmpty()) {
        uyar(QStringLiteral("Bulunamayan satır yok."));
        return;
    }
    const QString dosya = m_ana.ExcelDosyasiSor();
    if (dosya.isEmpty())
        return;
    // A grid of its own with the code and quantity under the captions the list reader knows.
    TClientDataSet veri;
    veri.AddField(QStringLiteral("KOD"), TFieldType::String, 200);
    veri.AddField(QStringLiteral("MIKTAR"), TFieldType::Integer);
    veri.AddField(QStringLiteral("GIRDI"), TFieldType::String, 250);
    veri.CreateDataSet();
    for (const THizliSiparisSatiri &s : std::as_const(m_satirlar)) {
        if (s.Durum != THizliDurum::Bulunamadi)
            continue;
        veri.Append();
        veri.FieldByName(QStringLiteral("KOD"))->SetAsString(s.Kod);
        veri.FieldByName(QStringLiteral("MIKTAR"))->SetAsInteger(s.Istenen());
        veri.FieldByName(QStringLiteral("GIRDI"))->SetAsString(s.Metin);
        veri.Post();
    }
    TDataSource kaynak(&veri);
    TGridView gorunum;
    gorunum.CreateColumn(QStringLiteral("KOD"), QStringLiteral("Kod"));
    gorunum.CreateColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"));
    gorunum.CreateColumn(QStringLiteral("GIRDI"), QStringLiteral("Girilen"));
    gorunum.SetDataSource(&kaynak);
    // ExcelYaz returns the path it wrote, or an empty string, in which case the label is left
    // unchanged.
    const QString yazilan = ExcelYaz(this, gorunum, dosya);
    if (!yazilan.isEmpty())
        durumlabel->setText(QStringLiteral("Bulunamayan satırlar kaydedildi: ") + yazilan);
}

// ------------------------------------------------------------------ showing

void THizliSiparis::Goster()
{
    // The whole table is rebuilt from m_satirlar on every call, so each change to the list only
    // needs a call to Goster.
    wire::Table t = bosTablo();
    t.reserve(int(m_satirlar.size()));
    double toplam = 0, kdvDahil = 0;
    int bulunan = 0, bulunamayan = 0, secilecek = 0, hatali = 0;
    for (int i = 0; i < m_satirlar.size(); ++i) {
        const THizliSiparisSatiri &s = m_satirlar[i];
        const THizliAday *a = s.Aday();
        const int r = t.appendRow();
        t.setInt(r, cSira, s.Satir);
        t.setText(r, cGirdi, s.Metin.left(250));
        // When a candidate is chosen, its code and name are shown; otherwise the typed code is
        // shown, cut to the column's 50 characters.
        t.setText(r, cKod, a ? a->Kod : s.Kod.left(50));
        if (a)
            t.setText(r, cAdi, a->Adi);
        // A failed line has no trusted quantity, so its requested cell stays empty.
        if (s.Durum != THizliDurum::Hatali)
            t.setInt(r, cIstenen, s.Istenen());
        if (a) {
            t.setInt(r, cMiktar, s.Duzeltilmis());
            t.setReal(r, cFiyat, a->NetFiyat);
            t.setReal(r, cTutar, a->NetFiyat * s.Duzeltilmis());
        }
        t.setInt(r, cDurum, int(s.Durum));
        t.setText(r, cAciklama, aciklama(s).left(250));
        t.setInt(r, cYer, i);
        // The totals add up only lines that will be sent. This relies on Gonderilir() being true
        // only when a candidate is chosen, since a is dereferenced here. For example, 3 lines at
        // 10.00 net each with adjusted quantity 2 add 60.00 to toplam.
        if (s.Gonderilir()) {
            ++bulunan;
            toplam += a->NetFiyat * s.Duzeltilmis();
            kdvDahil += a->KdvDahil * s.Duzeltilmis();
        }
        bulunamayan += s.Durum == THizliDurum::Bulunamadi ? 1 : 0;
        secilecek += s.Durum == THizliDurum::BirdenFazla ? 1 : 0;
        hatali += s.Durum == THizliDurum::Hatali ? 1 : 0;
    }
    // Loading a new table resets the grid's focus, so the focused row is saved first and restored
    // only if it still exists after the list shrank.
    const int odak = onizleme->FocusedRow();
    satirlar->LoadFromTable(std::move(t));
    // Field display formats are set again after each load because LoadFromTable rebuilds the
    // fields.
    satirlar->FieldByName(QStringLiteral("FIYAT"))->SetDisplayFormat(QString::fromLatin1(platform::MoneyFormat));
    satirlar->FieldByName(QStringLiteral("TUTAR"))->SetDisplayFormat(QString::fromLatin1(platform::MoneyFormat));
    if (odak >= 0 && odak < onizleme->RowCount())
        onizleme->SetFocusedRow(odak);
    const QLocale l;
    toplaml->setText(QStringLiteral("Bulunan: %1   Seçilecek: %2   Bulunamayan: %3   Hatalı: %4   Toplam: %5   "
                                    "KDV Dahil: %6")
                         .arg(l.toString(bulunan), l.toString(secilecek), l.toString(bulunamayan), l.toString(hatali),
                              TutarYazisi(toplam), TutarYazisi(kdvDahil)));
    DugmeleriAyarla();
}

void THizliSiparis::DugmeleriAyarla()
{
    const bool calisiyor = Calisiyor();
    const bool bos = m_satirlar.isEmpty();
    // Editing and sending need an idle dialog and at least one line. Input stays enabled during a
    // lookup, because newly added lines wait and are picked up when the pass ends. Input is
    // disabled only during an add.
    btnSepeteEkle->setEnabled(!calisiyor && !bos);
    btnMiktar->setEnabled(!calisiyor && !bos);
    btnSec->setEnabled(!calisiyor && !bos);
    btnSatirSil->setEnabled(!calisiyor && !bos);
    bool bekleyen = false;
    for (const THizliSiparisSatiri &s : std::as_const(m_satirlar))
        bekleyen = bekleyen || s.Durum == THizliDurum::Bekliyor;
    // Retry appears only when waiting lines exist and no pass runs.
    btnTekrarAra->setVisible(bekleyen && !calisiyor);
    btnListeyeAl->setEnabled(!m_ekleme);
    btnDosyaAc->setEnabled(!m_ekleme);
    okutedit->setEnabled(!m_ekleme);
    // Copy and export follow only whether the list is empty; both warn when there is no not-found
    // line.
    btnKopyala->setEnabled(!bos);
    btnDisariAktar->setEnabled(!bos);
    ilerleme->setVisible(calisiyor);
    btnIptal->setVisible(calisiyor);
    if (calisiyor)
        m_ilerlemeZamani->start();
    else
        m_ilerlemeZamani->stop();
}

void THizliSiparis::IlerlemeYaz()
{
    const QLocale l;
    // The lookup pass is checked first; only one of the two jobs is set at a time because each
    // start refuses while the other runs. Biten is clamped to the total so the bar never passes
    // its maximum.
    if (m_eslesme) {
        const int n = int(m_eslesme->Kodlar.size());
        ilerleme->setRange(0, n);
        ilerleme->setValue(qMin(n, m_eslesme->Biten.load()));
        if (!m_eslesme->Iptal)
            durumlabel->setText(
                QStringLiteral("Kodlar aranıyor: %1 / %2").arg(l.toString(ilerleme->value()), l.toString(n)));
    } else if (m_ekleme) {
        const int n = int(m_ekleme->Gruplar.size());
        ilerleme->setRange(0, n);
        ilerleme->setValue(qMin(n, m_ekleme->Biten.load()));
        // While cancelling, the label keeps the "İptal ediliyor..." text set by btnIptalClick.
        if (!m_ekleme->Iptal)
            durumlabel->setText(
                QStringLiteral("Sepete ekleniyor: %1 / %2").arg(l.toString(ilerleme->value()), l.toString(n)));
    }
}
