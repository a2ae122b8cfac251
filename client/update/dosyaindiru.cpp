/*
 * Downloads the installer, checks its detached libsodium signature, writes it to the local data
 * folder and starts it, then ends the program. FormActivate starts the work on the first
 * activation: it prepares the folder, removes an old installer, decodes the public key and fetches
 * the body. kurulumGeldi checks that answer and fetches the same address with ".sig" appended,
 * imzaGeldi checks the signature's size, and dogrulaVeYaz verifies and writes in the background
 * before Baslat runs the file. Every failure goes through NetHTTPClient1RequestError, and m_bitti
 * lets only one ending call Bitir.
 */
#include "dosyaindiru.h"

#include "beklesinu.h"
#include "buildconfig.h"
#include "shell.h"
#include "utils.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>
#include <cstdio>
#include <sodium.h>
#include <unistd.h>

namespace {

// Path on the server, appended to KurulumSunucusu; the next constant is the local file name in
// YerelVeriKlasoru.
const char KurulumYolu[] = "/exe/KorvelSetup.exe";
const char KurulumDosyasi[] = "KorvelSetup.exe";
// The transfer time-out of every request; the 60-second text in cevapHatasi matches it.
constexpr int ZamanAsimiMs = 60000;
// Every valid detached signature has exactly this many bytes.
constexpr int ImzaBoyu = crypto_sign_BYTES;

// Guards the three settings below. Each getter returns a copy under the lock, so any thread may
// read them while another thread sets them.
QMutex g_ayarKilidi;
QString g_kurulumSunucusu = QString::fromUtf8(buildconfig::InstallerHost);
QString g_anahtar = QString::fromLatin1(buildconfig::UpdatePublicKey);
qint64 g_sinir = buildconfig::UpdateMaxBytes;

QString sayi(qint64 n)
{
    // Formatted with the default locale, including its group separators.
    return QLocale().toString(n);
}

// The texts of a failed answer. A status other than 200 names the status; a 200 whose
// body stopped short of its announced length, or broke off, was cut.
QString cevapHatasi(QNetworkReply *cevap, qint64 okunan)
{
    // Status 0 means no HTTP answer arrived at all.
    const int durum = cevap->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (durum != 0 && durum != 200)
        return QStringLiteral("Sunucu %1 yanıtı verdi.").arg(durum);
    if (durum == 200) {
        const QVariant uzunluk = cevap->header(QNetworkRequest::ContentLengthHeader);
        // A decoded body has another length than the one announced for the wire.
        const bool kodlu = !cevap->rawHeader("Content-Encoding").isEmpty() &&
                           cevap->rawHeader("Content-Encoding").toLower() != "identity";
        // A 200 counts as cut when the reply has an error, or when an uncoded body's byte count
        // differs from Content-Length, for example 1,000,000 announced and 999,000 read.
        if (cevap->error() != QNetworkReply::NoError || (uzunluk.isValid() && !kodlu && okunan != uzunluk.toLongLong()))
            return QStringLiteral("İndirme yarıda kesildi.");
        // Empty means the answer arrived whole.
        return {};
    }
    // Without any status, the network error alone chooses the text.
    switch (cevap->error()) {
    case QNetworkReply::NoError:
        return QStringLiteral("Sunucudan yanıt alınamadı.");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Sunucuya bağlanılamadı (%1).").arg(cevap->url().host());
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        // Both errors are reported as the 60-second time-out of ZamanAsimiMs.
        return QStringLiteral("Sunucu 60 saniye içinde yanıt vermedi.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("İndirme yarıda kesildi.");
    default:
        return QStringLiteral("İndirme başarısız oldu: %1").arg(cevap->errorString());
    }
}

// The verified body under a temporary name in the folder, owner-only, then renamed over
// the final name: no reader ever sees a partial installer. Empty on success.
QString yaz(const QByteArray &govde, const QString &hedef)
{
    const QString hata = QStringLiteral("Kurulum dosyası yazılamadı: %1").arg(QDir::toNativeSeparators(hedef));
    // The six X's become a unique suffix. The file sits in the target folder, so the rename stays
    // on one file system.
    QTemporaryFile gecici(hedef + QStringLiteral(".XXXXXX"));
    if (!gecici.open())
        return hata;
    // Owner read, write and execute only, set before any byte is written.
    if (!gecici.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return hata;
    // fsync puts the bytes on disk before the rename makes them visible under the final name.
    if (gecici.write(govde) != govde.size() || !gecici.flush() || ::fsync(gecici.handle()) != 0)
        return hata;
    gecici.close();
    // rename replaces any file already under the final name in a single step.
    if (std::rename(QFile::encodeName(gecici.fileName()).constData(), QFile::encodeName(hedef).constData()) != 0)
        return hata;
    // Auto-remove is switched off only after a successful rename; on every earlier return the
    // destructor deletes the temporary file.
    gecici.setAutoRemove(false);
    return {};
}

} // namespace

QString KurulumSunucusu()
{
    // Each getter and setter takes the same lock.
    QMutexLocker kilit(&g_ayarKilidi);
    return g_kurulumSunucusu;
}

void SetKurulumSunucusu(const QString &host)
{
    QMutexLocker kilit(&g_ayarKilidi);
    g_kurulumSunucusu = host;
}

QString GuncellemeAnahtari()
{
    QMutexLocker kilit(&g_ayarKilidi);
    return g_anahtar;
}

void SetGuncellemeAnahtari(const QString &hex)
{
    QMutexLocker kilit(&g_ayarKilidi);
    g_anahtar = hex;
}

qint64 IndirmeSiniri()
{
    QMutexLocker kilit(&g_ayarKilidi);
    return g_sinir;
}

void SetIndirmeSiniri(qint64 bytes)
{
    QMutexLocker kilit(&g_ayarKilidi);
    g_sinir = bytes;
}

QString YerelVeriKlasoru()
{
    QString kok = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is not a valid data home; fall back to the default.
    if (kok.isEmpty() || QDir::isRelativePath(kok))
        kok = QDir::homePath() + QStringLiteral("/.local/share");
    // cleanPath removes doubled or trailing slashes: "/data//" gives "/data/korveloto".
    return QDir::cleanPath(kok + QStringLiteral("/korveloto"));
}

QString IlerlemeYazisi(qint64 okunan, qint64 toplam, const QLocale &yerel)
{
    // An unknown or zero total gives an empty text.
    if (toplam <= 0)
        return {};
    QLocale l = yerel;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // For example, 5,242,880 of 10,485,760 bytes gives 50.00 percent and 5.00/10.00 Mb, with the
    // given locale's decimal separator.
    const double yuzde = double(okunan) / double(toplam) * 100.0;
    const double okunanMb = double(okunan) / 1024.0 / 1024.0;
    const double toplamMb = double(toplam) / 1024.0 / 1024.0;
    return u"Bilgi: %" + l.toString(yuzde, 'f', 2) + u"  İndirilen: " + l.toString(okunanMb, 'f', 2) + u'/' +
           l.toString(toplamMb, 'f', 2) + u" Mb";
}

Tdosyaindir::Tdosyaindir(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dosyaindir"));
    setWindowTitle(QStringLiteral("Dosya İndir"));
    setFixedSize(543, 309);
    QFont yazi(QStringLiteral("Tahoma"));
    yazi.setPixelSize(11);
    setFont(yazi);

    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->setSpacing(0);

    sLabel1 = new QLabel(this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    QFont buyuk(QStringLiteral("Tahoma"));
    buyuk.setPixelSize(27);
    sLabel1->setFont(buyuk);
    QPalette renk = sLabel1->palette();
    renk.setColor(QPalette::WindowText, QColor(67, 76, 88));
    sLabel1->setPalette(renk);
    sLabel1->setAlignment(Qt::AlignCenter);
    sLabel1->setWordWrap(true);
    duzen->addWidget(sLabel1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(58);
    auto *panelDuzeni = new QVBoxLayout(Panel1);
    panelDuzeni->setContentsMargins(8, 4, 8, 6);
    bilgi = new QLabel(Panel1);
    bilgi->setObjectName(QStringLiteral("bilgi"));
    QFont kalin(QStringLiteral("Tahoma"));
    kalin.setPixelSize(13);
    kalin.setBold(true);
    bilgi->setFont(kalin);
    panelDuzeni->addWidget(bilgi);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    panelDuzeni->addWidget(ProgressBar1);
    duzen->addWidget(Panel1);

    m_ag = new QNetworkAccessManager(this);
    // The platform's start and exit functions, called through these members at the end of
    // dogrulaVeYaz and NetHTTPClient1RequestError.
    Baslat = platform::StartDetached;
    Bitir = platform::RequestExit;

    // Centres the window on its own screen, or on the primary screen when it has none yet.
    if (QScreen *ekran = screen() ? screen() : QGuiApplication::primaryScreen())
        move(ekran->availableGeometry().center() - rect().center());
}

Tdosyaindir::~Tdosyaindir()
{
    // A transfer still running when the window is destroyed is aborted, so it does not outlive the
    // window.
    if (m_cevap)
        m_cevap->abort();
}

Tdosyaindir *Tdosyaindir::Yeni(QWidget *owner, int sunucuSurumu)
{
    auto *f = new Tdosyaindir(owner);
    // The version line shows the server's version, then the client's, for example "Version:
    // 42-41".
    f->sLabel1->setText(QStringLiteral("Korvel Oto Yedek Parça B2B Programının\r\nYeni versiyonu indirilecektir\r\n"
                                       "Lütfen Bekleyiniz...!\r\nVersion: ") +
                        QString::number(sunucuSurumu) + u'-' + QString::number(buildconfig::ClientVersion));
    // The address is fixed at creation; a later SetKurulumSunucusu does not change this window.
    f->Adres = QUrl(KurulumSunucusu() + QLatin1String(KurulumYolu));
    f->basladi = false;
    return f;
}

QString Tdosyaindir::YerelDosya()
{
    return YerelVeriKlasoru() + u'/' + QLatin1String(KurulumDosyasi);
}

void Tdosyaindir::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Runs on every activation; FormActivate lets only the first one through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Every way out ends the program; the close box and Esc do not stop the download.
void Tdosyaindir::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void Tdosyaindir::reject() {}

QNetworkReply *Tdosyaindir::istek(const QUrl &adres)
{
    QNetworkRequest r(adres);
    // The transfer is aborted when no data moves for 60 seconds.
    r.setTransferTimeout(ZamanAsimiMs);
    // Redirects are followed, except from https to http.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Cookies are neither sent nor stored.
    r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Always fetched from the network, never from a cache.
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8");
    r.setRawHeader("Accept-Language", "en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4");
    r.setRawHeader("User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                 "Chrome/60.0.3112.32 Safari/537.36");
    return m_ag->get(r);
}

void Tdosyaindir::FormActivate()
{
    if (basladi)
        return;
    // Set before any check, so a failed start is never retried by a later activation.
    basladi = true;

    const QString klasor = YerelVeriKlasoru();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(klasor)) {
        NetHTTPClient1RequestError(
            QStringLiteral("Veri klasörü oluşturulamadı: %1").arg(QDir::toNativeSeparators(klasor)));
        return;
    }
    const QString dosya = YerelDosya();
    // A dangling link fails exists(), but isSymLink() still catches it, so it is removed too.
    if (QFileInfo(dosya).exists() || QFileInfo(dosya).isSymLink()) {
        if (!QFile::remove(dosya)) {
            NetHTTPClient1RequestError(
                QStringLiteral("Eski kurulum dosyası silinemedi: %1").arg(QDir::toNativeSeparators(dosya)));
            return;
        }
    }
    // Without a key nothing downloaded could ever be started, so nothing is fetched.
    const QString hex = GuncellemeAnahtari().trimmed();
    if (hex.isEmpty()) {
        NetHTTPClient1RequestError(QStringLiteral("Güncelleme doğrulama anahtarı tanımlı değil."));
        return;
    }
    // fromHex skips characters that are not hex digits, so the checks below compare the result
    // against the input.
    m_anahtar = QByteArray::fromHex(hex.toLatin1());
    // The input must have twice the key length in characters, the decoded key must have the key
    // length, and re-encoding it must give the lower-cased input; only the last check catches a
    // character outside 0-9 and a-f.
    if (hex.size() != 2 * crypto_sign_PUBLICKEYBYTES || m_anahtar.size() != crypto_sign_PUBLICKEYBYTES ||
        m_anahtar.toHex() != hex.toLatin1().toLower()) {
        NetHTTPClient1RequestError(QStringLiteral("Güncelleme doğrulama anahtarı geçersiz."));
        return;
    }

    m_govde.clear();
    m_sinirAsildi = false;
    // The limit is read once here, and both lambdas capture that value.
    const qint64 sinir = IndirmeSiniri();
    QNetworkReply *cevap = istek(Adres);
    m_cevap = cevap;
    // An announced length above the limit aborts the transfer before any of the body is read.
    connect(cevap, &QNetworkReply::metaDataChanged, this, [this, cevap, sinir] {
        const QVariant uzunluk = cevap->header(QNetworkRequest::ContentLengthHeader);
        if (uzunluk.isValid() && uzunluk.toLongLong() > sinir) {
            m_sinirAsildi = true;
            cevap->abort();
        }
    });
    connect(cevap, &QNetworkReply::readyRead, this, [this, cevap, sinir] {
        // Once the body passes the limit it is dropped at once and the reply aborted; kurulumGeldi
        // then reports the limit instead of the abort error.
        m_govde += cevap->readAll();
        if (m_govde.size() > sinir) {
            m_sinirAsildi = true;
            m_govde.clear();
            cevap->abort();
        }
    });
    // The signal's order is received, then total; NetHTTPClient1ReceiveData takes them the other
    // way round.
    connect(cevap, &QNetworkReply::downloadProgress, this,
            [this](qint64 okunan, qint64 toplam) { NetHTTPClient1ReceiveData(toplam, okunan); });
    // When the body's transfer finishes, kurulumGeldi takes over.
    connect(cevap, &QNetworkReply::finished, this, &Tdosyaindir::kurulumGeldi);
}

void Tdosyaindir::NetHTTPClient1ReceiveData(qint64 icerikUzunlugu, qint64 okunan)
{
    // An unknown total (-1) or a total of 0 leaves the text and the bar unchanged.
    if (icerikUzunlugu <= 0)
        return;
    bilgi->setText(IlerlemeYazisi(okunan, icerikUzunlugu));
    // The bar counts in ints; beyond that it counts KiB.
    const int olcek = icerikUzunlugu > INT_MAX ? 1024 : 1;
    // For example, a total of 3,221,225,472 bytes exceeds INT_MAX, so the bar's maximum becomes
    // 3,145,728 KiB.
    ProgressBar1->setMaximum(int(icerikUzunlugu / olcek));
    // Clamped, so the value never passes the maximum.
    ProgressBar1->setValue(int(qMin(okunan, icerikUzunlugu) / olcek));
}

void Tdosyaindir::kurulumGeldi()
{
    QNetworkReply *cevap = m_cevap;
    // After an error has ended the window, m_bitti turns away any late finished signal.
    if (!cevap || m_bitti)
        return;
    // deleteLater keeps the reply alive long enough for the reads below.
    cevap->deleteLater();
    m_cevap = nullptr;
    if (m_sinirAsildi) {
        NetHTTPClient1RequestError(
            QStringLiteral("İndirilen dosya izin verilen boyutu (%1 bayt) aşıyor.").arg(sayi(IndirmeSiniri())));
        return;
    }
    // Picks up any bytes that readyRead did not deliver before finished.
    m_govde += cevap->readAll();
    const QString hata = cevapHatasi(cevap, m_govde.size());
    if (!hata.isEmpty()) {
        NetHTTPClient1RequestError(hata);
        return;
    }

    // The signature is fetched from the installer's address with ".sig" appended.
    QNetworkReply *imza = istek(QUrl(Adres.toString() + QStringLiteral(".sig")));
    m_cevap = imza;
    m_imza.clear();
    // A signature has a fixed size; anything much longer is not read into memory.
    connect(imza, &QNetworkReply::readyRead, this, [this, imza] {
        m_imza += imza->readAll();
        // For a 64-byte signature the cut-off is 256 bytes.
        if (m_imza.size() > 4 * ImzaBoyu)
            imza->abort();
    });
    connect(imza, &QNetworkReply::finished, this, &Tdosyaindir::imzaGeldi);
}

void Tdosyaindir::imzaGeldi()
{
    QNetworkReply *cevap = m_cevap;
    if (!cevap || m_bitti)
        return;
    cevap->deleteLater();
    m_cevap = nullptr;
    m_imza += cevap->readAll();
    // An HTTP status other than 200 fails before the size is checked.
    const int durum = cevap->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (durum != 0 && durum != 200) {
        NetHTTPClient1RequestError(
            QStringLiteral("İmza dosyası alınamadı: sunucu %1 yanıtı verdi; dosya çalıştırılmadı.").arg(durum));
        return;
    }
    const auto gecersiz = [this](const QString &okunan) {
        NetHTTPClient1RequestError(
            QStringLiteral("İmza dosyası geçersiz: %1 bayt yerine %2 bayt; dosya çalıştırılmadı.")
                .arg(sayi(ImzaBoyu), okunan));
    };
    // Covers the abort in the readyRead lambda above; the text says "more" rather than a byte
    // count.
    if (m_imza.size() > 4 * ImzaBoyu) {
        gecersiz(QStringLiteral("daha fazla"));
        return;
    }
    // A body short of its announced length was cut on the way (a resent request may end
    // without an error), not a wrong signature.
    if (const QString hata = cevapHatasi(cevap, m_imza.size()); !hata.isEmpty()) {
        NetHTTPClient1RequestError(u"İmza dosyası alınamadı: " + hata);
        return;
    }
    // Only a signature of exactly ImzaBoyu bytes goes on to verification.
    if (m_imza.size() != ImzaBoyu) {
        gecersiz(sayi(m_imza.size()));
        return;
    }
    dogrulaVeYaz();
}

// Checking a large body and writing it take a while; the window keeps painting meanwhile.
void Tdosyaindir::dogrulaVeYaz()
{
    auto sonuc = std::make_shared<QString>();
    // Copies are taken on the UI thread, and the background works only on these copies.
    const QByteArray govde = m_govde, imza = m_imza, anahtar = m_anahtar;
    const QString hedef = YerelDosya();
    // The window's copy of the body is freed, since the background holds its own.
    m_govde.clear();
    Async([=] {
        // sodium_init may be called more than once; only a negative result is a failure.
        if (sodium_init() < 0) {
            *sonuc = QStringLiteral("İmza denetimi başlatılamadı; dosya çalıştırılmadı.");
            return;
        }
        // A nonzero result means the signature does not match this body under this key, and
        // nothing is written.
        if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(imza.constData()),
                                        reinterpret_cast<const unsigned char *>(govde.constData()),
                                        size_t(govde.size()),
                                        reinterpret_cast<const unsigned char *>(anahtar.constData())) != 0) {
            *sonuc = QStringLiteral("İndirilen dosyanın imzası doğrulanamadı; dosya çalıştırılmadı.");
            return;
        }
        *sonuc = yaz(govde, hedef);
    })->Await(this, [this, sonuc, hedef] {
        // An error that ended the window first makes this result ignored.
        if (m_bitti)
            return;
        if (!sonuc->isEmpty()) {
            NetHTTPClient1RequestError(*sonuc);
            return;
        }
        // The installer is started with "--silent" as its only argument.
        if (!Baslat(hedef, {QStringLiteral("--silent")})) {
            NetHTTPClient1RequestError(
                QStringLiteral("Kurulum programı başlatılamadı: %1").arg(QDir::toNativeSeparators(hedef)));
            return;
        }
        // Set before Bitir, so any later callback does nothing.
        m_bitti = true;
        Bitir(0);
    });
}

void Tdosyaindir::NetHTTPClient1RequestError(const QString &hata)
{
    // Only the first ending, an error or a success, goes on.
    if (m_bitti)
        return;
    m_bitti = true;
    // A transfer still running is aborted.
    if (m_cevap)
        m_cevap->abort();
    // Also removes a file that yaz already wrote when only the start failed.
    QFile::remove(YerelDosya());
    MesajGoster(u"Hata Oluştu !\n"
                u"Hata: " +
                    hata,
                platform::MessageKind::Error, platform::MessageButton::Ok, platform::MessageButton::Ok);
    // An error ends the program as well, with code 0.
    Bitir(0);
}
