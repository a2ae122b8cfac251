/*
 * Validates a posted card payment form and collects every problem it finds instead of stopping at
 * the first one. checkCardForm runs a check for each field and writes the normalised values into a
 * CheckedCard as it goes. checkNumber uses luhnValid, and checkAmount uses parseAmount and
 * overBalanceProblem. newTransactionKey produces keys in the same 32-character lower-case hex form
 * that wellFormedKey accepts.
 */
#include "cardform.h"

#include "methodhelpers.h"
#include "webpage.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace http {

namespace {

// The limit is compared against the holder name after simplified(), so runs of whitespace count as
// a single character.
const int kHolderMax = 100;

// Writes the digits to *digits even when a problem is returned, because the caller still needs
// them for the last four digits and the security-code length. It returns at most one problem,
// checked in this order: stray characters, length, Luhn.
QStringList checkNumber(const QString &raw, QString *digits)
{
    QString d;
    bool other = false;
    for (QChar c : raw) {
        if (c == u' ' || c == u'-')
            continue;
        // Only ASCII digits are kept; any other digit character sets the error flag.
        if (c >= u'0' && c <= u'9')
            d += c;
        else
            other = true;
    }
    *digits = d;
    if (other)
        return {QStringLiteral("Kart numarası yalnızca rakam içermelidir.")};
    if (d.size() < 13 || d.size() > 19)
        return {QStringLiteral("Kart numarası 13 ile 19 hane arasında olmalıdır.")};
    if (!luhnValid(d))
        return {QStringLiteral("Kart numarası geçersiz, lütfen kontrol ediniz.")};
    return {};
}

QStringList checkExpiry(const QString &raw, const QDate &today)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})\\s*/\\s*(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = form.match(raw);
    if (!m.hasMatch())
        return {QStringLiteral("Son kullanma tarihi AA/YY biçiminde olmalıdır.")};
    const int month = m.captured(1).toInt();
    int year = m.captured(2).toInt();
    // A two-digit year is read as 20YY, so "12/27" means 2027, while a four-digit year is used as
    // written.
    if (m.captured(2).size() == 2)
        year += 2000;
    if (month < 1 || month > 12)
        return {QStringLiteral("Son kullanma ayı 01 ile 12 arasında olmalıdır.")};
    // Months are counted from year zero. On a date in March 2024, now is 24291, so "03/24" is
    // accepted and "02/24" is rejected. The upper bound is 24531, so "03/44" passes and "04/44"
    // fails.
    const int months = year * 12 + month;
    const int now = today.year() * 12 + today.month();
    if (months < now)
        return {QStringLiteral("Kartın son kullanma tarihi geçmiş.")};
    if (months > now + 20 * 12)
        return {QStringLiteral("Son kullanma tarihi geçersiz.")};
    return {};
}

// The leading minus is removed before parsing, so "-5" gets the "greater than zero" message
// instead of the format message. *amount is written only when every check passes, and an amount
// equal to the balance is allowed.
QStringList checkAmount(const QString &raw, double balance, double *amount)
{
    double value = 0;
    int decimals = 0;
    const QString text = raw.trimmed();
    const bool negative = text.startsWith(u'-');
    if (!parseAmount(negative ? text.mid(1) : text, &value, &decimals))
        return {QStringLiteral("Tutar geçersiz; örnek: 1.250,00")};
    if (decimals > 2)
        return {QStringLiteral("Tutar en fazla iki ondalık hane içerebilir.")};
    if (negative || value <= 0)
        return {QStringLiteral("Tutar sıfırdan büyük olmalıdır.")};
    if (value > balance)
        return {overBalanceProblem(balance)};
    *amount = value;
    return {};
}

} // namespace

QString overBalanceProblem(double balance)
{
    return QStringLiteral("Tutar ödenecek bakiyeden (%1 TL) fazla olamaz.").arg(methods::moneyText(balance));
}

// Walks from the rightmost digit and doubles every second digit, subtracting 9 from any result
// above 9. For "18": 8 + (1×2) = 10, so it is valid.
bool luhnValid(const QString &digits)
{
    int sum = 0;
    bool twice = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int d = digits[i].digitValue();
        if (d < 0 || d > 9)
            return false;
        const int v = twice ? d * 2 : d;
        sum += v > 9 ? v - 9 : v;
        twice = !twice;
    }
    // An empty string would give a sum of 0, so it is rejected explicitly.
    return !digits.isEmpty() && sum % 10 == 0;
}

// The Turkish pattern is tried first, so "1.250" is read as 1250 and not 1.25. "12.5" does not fit
// the Turkish pattern, falls through to the plain pattern, and gives 12.5 with one decimal.
bool parseAmount(const QString &text, double *value, int *decimals)
{
    // Turkish: dots group thousands, a comma starts the decimals. Plain: digits with an
    // optional dot before the decimals.
    static const QRegularExpression turkish(QStringLiteral("^(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d+))?$"));
    static const QRegularExpression plain(QStringLiteral("^(\\d+)\\.(\\d{1,2})$"));
    QRegularExpressionMatch m = turkish.match(text);
    if (!m.hasMatch())
        m = plain.match(text);
    if (!m.hasMatch())
        return false;
    QString whole = m.captured(1);
    whole.remove(u'.');
    const QString fraction = m.captured(2);
    // More than 12 whole digits are refused, which bounds the value before conversion.
    if (whole.size() > 12)
        return false;
    *decimals = int(fraction.size());
    bool ok = false;
    const QString number = whole + u'.' + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    *value = number.toDouble(&ok);
    return ok;
}

// The system generator fills four 32-bit words, and each is written as 8 zero-padded lower-case
// hex digits, giving the 32 characters wellFormedKey requires.
QString newTransactionKey()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString key;
    for (quint32 w : words)
        key += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    return key;
}

bool wellFormedKey(const QString &key)
{
    // Upper-case hex digits are rejected.
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    return form.match(key).hasMatch();
}

// Every field is checked even after earlier failures, and out is filled partly along the way. The
// caller should use out only when the returned list is empty.
QStringList checkCardForm(const CardForm &form, double balance, const QDate &today, CheckedCard *out)
{
    QStringList problems;
    out->holder = form.holder.simplified();
    if (out->holder.isEmpty())
        problems << QStringLiteral("Kart sahibinin adı boş bırakılamaz.");
    else if (out->holder.size() > kHolderMax)
        problems << QStringLiteral("Kart sahibinin adı en fazla %1 karakter olabilir.").arg(kHolderMax);
    else if (hasControl(form.holder, false))
        problems << QStringLiteral("Kart sahibinin adı geçersiz karakterler içeriyor.");

    QString digits;
    problems << checkNumber(form.number, &digits);
    // The last four digits are taken even from a rejected number; fewer than four digits gives
    // however many exist.
    out->lastFour = digits.right(4);
    problems << checkExpiry(form.expiry, today);

    // American Express numbers (34, 37) carry a four-digit code, the others three.
    const int cvvLength = digits.startsWith(QLatin1String("34")) || digits.startsWith(QLatin1String("37")) ? 4 : 3;
    static const QRegularExpression cvv(QStringLiteral("^\\d+$"));
    const QString code = form.cvv.trimmed();
    if (code.size() != cvvLength || !cvv.match(code).hasMatch())
        problems << QStringLiteral("Güvenlik kodu (CVV) %1 haneli olmalıdır.").arg(cvvLength);

    problems << checkAmount(form.amount, balance, &out->amount);

    const QString installments = form.installments.trimmed();
    // Only the exact strings "1", "3" or "6" are accepted, so "01" is refused.
    if (installments == QLatin1String("1") || installments == QLatin1String("3") || installments == QLatin1String("6"))
        out->installments = installments.toInt();
    else
        problems << QStringLiteral("Taksit seçimi geçersiz.");

    out->key = form.key.trimmed();
    if (!wellFormedKey(out->key))
        problems << QStringLiteral("İşlem anahtarı eksik veya geçersiz; lütfen ödeme sayfasını yeniden açınız.");
    return problems;
}

} // namespace http
