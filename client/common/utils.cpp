/*
 * Holds the shared client helpers: message dialogs with local captions run on the UI thread,
 * connection opening with retries, dataset checks and money formatting, two-decimal rounding, URL
 * encoding, browser lookup, and address settings guarded by a mutex. MesajGoster is how the
 * loaders' continuations and BaglantiAc show their messages.
 */
#include "utils.h"

#include "buildconfig.h"
#include "clientdataset.h"
#include "displayformat.h"
#include "exception.h"
#include "shell.h"
#include "sqlconnection.h"
#include "utilsmachine.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <mutex>

using platform::MessageButton;
using platform::MessageKind;

namespace {

struct KindInfo {
    const char *caption;
    unsigned sound;
};

// Custom has no caption or sound, so such a dialog keeps its own title and stays silent.
bool kindInfo(MessageKind kind, KindInfo &info)
{
    switch (kind) {
    case MessageKind::Warning: info = {"Uyarı", platform::BeepType::Exclamation}; return true;
    case MessageKind::Error: info = {"Hata", platform::BeepType::Hand}; return true;
    case MessageKind::Information: info = {"Bilgi", platform::BeepType::Asterisk}; return true;
    case MessageKind::Question: info = {"Soru", platform::BeepType::Question}; return true;
    case MessageKind::Custom: break;
    }
    return false;
}

const struct {
    MessageButton button;
    const char *caption;
} kCaptions[] = {
    {MessageButton::Yes, "Evet"},          {MessageButton::No, "Hayır"},
    {MessageButton::Ok, "Tamam"},          {MessageButton::Cancel, "Vazgeç"},
    {MessageButton::Abort, "İptal"},       {MessageButton::Retry, "Tekrar"},
    {MessageButton::Ignore, "Atla"},       {MessageButton::YesToAll, "Tümüne Evet"},
    {MessageButton::NoToAll, "Tümüne Hayır"}, {MessageButton::Help, "Yardım"},
    {MessageButton::All, "Tümü"},          {MessageButton::Close, "Kapat"},
};

int showOnUiThread(const QString &text, MessageKind kind, platform::MessageButtons buttons,
                   MessageButton defaultButton)
{
    std::unique_ptr<QMessageBox> dialog(platform::CreateMessageDialog(text, kind, buttons));
    KindInfo info;
    if (kindInfo(kind, info)) {
        dialog->setWindowTitle(QString::fromUtf8(info.caption));
        platform::MessageBeep(info.sound);
    }
    // Only buttons the dialog actually has are renamed; a null from DialogButton skips the rest.
    for (const auto &c : kCaptions) {
        if (QPushButton *b = platform::DialogButton(*dialog, c.button))
            b->setText(QString::fromUtf8(c.caption));
    }
    // The default takes the focus when the dialog opens, so Enter and Space press it.
    if (QPushButton *b = platform::DialogButton(*dialog, defaultButton)) {
        dialog->setDefaultButton(b);
        b->setFocus(Qt::OtherFocusReason);
    }
    return platform::ExecMessageDialog(*dialog);
}

// Guards every address setting below, so each read or write sees a whole value whatever thread
// calls it.
std::mutex g_addressMutex;
QString g_serverHost = QString::fromUtf8(buildconfig::ServerHost);
QString g_serverPort = QString::fromUtf8(buildconfig::ServerPort);
QString g_webAddress = QString::fromUtf8(buildconfig::WebBaseAddress);
// Built once from the build-time web address. SetWebAdresi later leaves it unchanged; only
// SetResimAdresi replaces it.
QString g_imageAddress = QString::fromUtf8(buildconfig::WebBaseAddress) + u"resimgoster.ashx?id=";
QString g_posAddress = QString::fromUtf8(buildconfig::PosWebAddress);
QString g_lanWebAddress = QString::fromUtf8(buildconfig::LanWebBaseAddress);
bool g_lanAddresses = false;

QString readLocked(const QString &value)
{
    std::lock_guard lock(g_addressMutex);
    // The copy returned is made while the lock is held.
    return value;
}

void writeLocked(QString &target, const QString &value)
{
    std::lock_guard lock(g_addressMutex);
    target = value;
}

// Percent-encodes every byte of the UTF-8 form except ASCII printables outside `unsafe`.
QString percentEncode(const QString &part, const char *unsafe)
{
    const QByteArray utf8 = part.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        // The c > 32 test also keeps strchr from matching the set's terminating zero. For example,
        // a space becomes %20 and 'é' becomes %C3%A9.
        if (c > 32 && c < 127 && !std::strchr(unsafe, c)) {
            out += QLatin1Char(char(c));
        } else {
            // arg yields lower-case hex, and toUpper changes only those hex letters, since the
            // rest of this piece is '%' and digits.
            out += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

} // namespace

int MesajGoster(const QString &text, MessageKind kind, platform::MessageButtons buttons,
                MessageButton defaultButton)
{
    int result = platform::ModalResult::None;
    // Lets code on any thread, such as the loaders' continuations or BaglantiAc in background
    // work, raise a dialog; result stays None unless the lambda ran.
    platform::RunOnUiThread([&] { result = showOnUiThread(text, kind, buttons, defaultButton); });
    return result;
}

bool BaglantiAc(platform::TSQLConnection &baglanti, bool sonMesaj)
{
    // Allows up to 11 failed attempts, each showing its own message and waiting 500 ms, so an
    // unreachable server costs about 5.5 s. Only platform::Exception is retried; other exceptions
    // propagate.
    constexpr int Denemeler = 11;
    baglanti.Close();
    bool sonuc = false;
    int sayac = 0;
    do {
        try {
            baglanti.Open();
            sonuc = true;
        } catch (const platform::Exception &e) {
            platform::ShowMessage(e.Message());
            baglanti.Close();
            sonuc = false;
            ++sayac;
            QThread::msleep(500);
        }
    } while (!sonuc && sayac < Denemeler);
    if (!sonuc && sonMesaj)
        MesajGoster(BaglantiHataMesaji(), MessageKind::Error, MessageButton::Ok, MessageButton::Ok);
    return sonuc;
}

void OndalikBicimle(TClientDataSet &veri)
{
    for (int i = 0; i < veri.FieldCount(); ++i) {
        TField *alan = veri.Fields(i);
        // The type must match exactly, so a subclass of TFloatField keeps its format.
        if (typeid(*alan) == typeid(TFloatField))
            alan->SetDisplayFormat(QString::fromLatin1(platform::MoneyFormat));
    }
}

bool KayitVarmi(const TClientDataSet &veri)
{
    return veri.Active() && veri.RecordCount() != 0;
}

bool SeciliVarmi(TClientDataSet &veri)
{
    if (!KayitVarmi(veri))
        return false;
    TField *sec = veri.FieldByName(QStringLiteral("SEC"));
    // Moves the dataset's cursor, leaving it on the first selected row or past the last one; a SEC
    // field is required.
    veri.First();
    while (!veri.Eof()) {
        if (sec->AsInteger() == 1)
            return true;
        veri.Next();
    }
    return false;
}

QString BaglantiHataMesaji()
{
    return QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
}

double IkiHaneYuvarla(double x)
{
    if (!std::isfinite(x))
        throw platform::ConvertError(QStringLiteral("'%1' geçerli bir sayı değil").arg(x));
    // 15 significant digits: d.dddddddddddddde±xx, independent of the C locale.
    char buf[40];
    // For example, 2.675, stored slightly below its written value, prints as 2.67500000000000e+00,
    // so digits is 267500000000000 and exponent is 0.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
    const std::string_view text(buf, size_t(res.ptr - buf));
    const size_t e = text.find('e');
    std::string digits;
    digits += text[0];
    digits.append(text.substr(2, e - 2));
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    // Value = 0.d1d2...d15 x 10^(exponent + 1); keep the digits up to the second decimal.
    const int keep = exponent + 1 + 2;
    // For 2.675, keep is 3 and digits[3] is 5, so 267 rounds up to 268 and the result is 0.268e1 =
    // 2.68. Values below 0.001 (exponent -4 or less) give keep < 0 and return 0.
    if (keep < 0)
        return 0.0;
    // With exponent 12 or more, keep reaches 15 and the 15 digits hold no third decimal, so no
    // rounding is done.
    if (keep < int(digits.size())) {
        const bool up = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[size_t(i)] == '9')
                digits[size_t(i--)] = '0';
            if (i >= 0) {
                ++digits[size_t(i)];
            } else {
                // All nines carried out: 9.995 keeps 999, which becomes 000, gains a leading 1 and
                // exponent 1, giving 0.1000e2 = 10.
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
        // keep 0, as for 0.004, leaves no digits and returns 0; 0.005 instead carries to 0.1e-1 =
        // 0.01.
        if (digits.empty())
            return 0.0;
    }
    std::string number = (x < 0 ? "-0." : "0.") + digits + 'e' + std::to_string(exponent + 1);
    double result = 0;
    std::from_chars(number.data(), number.data() + number.size(), result);
    // A negative input that rounds to zero, such as -0.0, parses as -0; this returns +0 instead.
    return result == 0.0 ? 0.0 : result;
}

QString UrlKodla(const QString &address)
{
    const qsizetype schemeEnd = address.indexOf(u"://");
    qsizetype pathStart = 0;
    if (schemeEnd >= 0) {
        pathStart = address.size();
        for (qsizetype i = schemeEnd + 3; i < address.size(); ++i) {
            if (address[i] == u'/' || address[i] == u'?') {
                pathStart = i;
                break;
            }
        }
    }
    const QString head = address.left(pathStart);
    const QString rest = address.mid(pathStart);
    const qsizetype q = rest.indexOf(u'?');
    const QString path = q < 0 ? rest : rest.left(q);
    // The path encodes '+', but the query leaves it as is; in both parts &, = and ? pass
    // unchanged.
    QString out = head + percentEncode(path, "*#%<>+ []\"");
    if (q >= 0)
        out += u'?' + percentEncode(rest.mid(q + 1), "*#%<> []\"");
    return out;
}

QString UrlParcasiKodla(const QString &value)
{
    // For one value inside a query, this also encodes &, =, ? and +, so the value cannot split the
    // query.
    return percentEncode(value, "*#%<> []\"&=?+");
}

QStringList ChromeAdaylari(const QString &userName)
{
    return {
        QStringLiteral("/usr/bin/google-chrome-stable"),
        QStringLiteral("/usr/bin/google-chrome"),
        QStringLiteral("/opt/google/chrome/chrome"),
        QStringLiteral("/home/") + userName + QStringLiteral("/.local/opt/google/chrome/chrome"),
    };
}

QString ChromeYoluBul(const QString &root, const QString &userName)
{
    for (const QString &candidate : ChromeAdaylari(userName)) {
        // root prefixes each candidate, so a tree mounted elsewhere can be searched. The first
        // file found in list order wins, and the result is empty when none exists.
        if (QFileInfo(root + candidate).isFile())
            return root + candidate;
    }
    return {};
}

QString ChromeYoluBul()
{
    return ChromeYoluBul(QString(), KullaniciAdiAl());
}

QString ChromiumYoluBul(const QString &root)
{
    static const char *const candidates[] = {
        "/usr/bin/chromium",
        "/usr/bin/chromium-browser",
        "/snap/bin/chromium",
        "/var/lib/flatpak/exports/bin/org.chromium.Chromium",
    };
    for (const char *candidate : candidates) {
        const QString path = root + QString::fromLatin1(candidate);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

int IEVersiyonuAl()
{
    return 0;
}

double GunSayisi(const QDate &tarih)
{
    // Counts days since 30 December 1899: 1 January 1900 gives 2, and earlier dates give negative
    // values.
    return double(QDate(1899, 12, 30).daysTo(tarih));
}

void BuyukHarfGirisi(QLineEdit *kutu)
{
    // textEdited fires only for user edits and not for setText, so the upper-casing does not
    // trigger itself again. The cursor is clamped because the upper-case text may differ in
    // length.
    QObject::connect(kutu, &QLineEdit::textEdited, kutu, [kutu](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = kutu->cursorPosition();
            kutu->setText(upper);
            kutu->setCursorPosition(qMin(cursor, int(upper.size())));
        }
    });
}

QString BelgelerKlasoruAl()
{
    return platform::DocumentsFolder();
}

QString SunucuAdresi() { return readLocked(g_serverHost); }
void SetSunucuAdresi(const QString &host) { writeLocked(g_serverHost, host); }
QString SunucuPortu() { return readLocked(g_serverPort); }
void SetSunucuPortu(const QString &port) { writeLocked(g_serverPort, port); }
QString WebAdresi() { return readLocked(g_webAddress); }
void SetWebAdresi(const QString &address) { writeLocked(g_webAddress, address); }
QString ResimAdresi() { return readLocked(g_imageAddress); }
void SetResimAdresi(const QString &address) { writeLocked(g_imageAddress, address); }
bool LanAdresleri()
{
    std::lock_guard lock(g_addressMutex);
    return g_lanAddresses;
}
void SetLanAdresleri(bool lan)
{
    std::lock_guard lock(g_addressMutex);
    g_lanAddresses = lan;
}
QString PosWebAdresi() { return readLocked(g_posAddress); }
void SetPosWebAdresi(const QString &address) { writeLocked(g_posAddress, address); }
QString LanWebAdresi() { return readLocked(g_lanWebAddress); }
void SetLanWebAdresi(const QString &address) { writeLocked(g_lanWebAddress, address); }

void HataGoster(const std::exception &e)
{
    const auto *p = dynamic_cast<const platform::Exception *>(&e);
    // platform::Exception supplies its own message; any other exception's what() is decoded as
    // local 8-bit text.
    MesajGoster(p ? p->Message() : QString::fromLocal8Bit(e.what()), platform::MessageKind::Error,
                platform::MessageButton::Ok, platform::MessageButton::Ok);
}

void HataYakala(const std::function<void()> &fn)
{
    // Only std::exception is caught and shown; anything else propagates.
    try {
        fn();
    } catch (const std::exception &e) {
        HataGoster(e);
    }
}
