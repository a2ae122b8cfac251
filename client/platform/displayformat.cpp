/*
 * Formats doubles through picture-format strings and rewrites those strings as spreadsheet
 * patterns. A format is split on unquoted ';' into up to three sections (positive, negative,
 * zero), and each section is parsed into a Section holding its literal prefix and suffix and its
 * digit counts. NumberFormat parses once and copies the locale's separators. Write picks a
 * section, turns the absolute value into decimal digits rounded by roundedDigits, and
 * Parsed::render lays them out with grouping and trimmed optional decimals. FormatFloat keeps one
 * NumberFormat per thread and uses the locale's own text for an empty format, NaN and infinities.
 */
#include "displayformat.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {
namespace {

// Literal text before the first digit placeholder goes to prefix, and all literal text after it
// goes to suffix. hasDigits is set by any '0', '#' or '.'; a section without it prints as text
// only. minIntDigits counts only '0' before the point, so a '#' there sets nothing but hasDigits.
struct Section {
    QString prefix;
    QString suffix;
    int minIntDigits = 0;
    int fixedDecimals = 0;    // '0' after the point
    int optionalDecimals = 0; // '#' after the point
    bool thousands = false;
    bool hasDigits = false;
};

// Splits on ';' outside quotes.
QStringList splitSections(const QString &format)
{
    // Quote characters stay in the section text so parseSection can still see them, and a ';'
    // between matching quotes does not split: "\"a;b\"0;-0" gives two sections.
    QStringList out;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            current += c;
        } else if (c == u';') {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last piece is always added, so an empty format gives one empty section and "0;" gives a
    // second, empty one.
    out << current;
    return out;
}

Section parseSection(const QString &text)
{
    Section s;
    bool afterPoint = false;
    QChar quote;
    for (QChar c : text) {
        // Chosen afresh for each character: once a placeholder or point has been seen, later
        // literal text lands in suffix, including text between digits.
        QString &literal = s.hasDigits ? s.suffix : s.prefix;
        if (!quote.isNull()) {
            // Only the same quote character closes the quote, and quote characters themselves are
            // dropped from the literal.
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            s.hasDigits = true;
            if (afterPoint) {
                if (c == u'0')
                    s.fixedDecimals += 1 + s.optionalDecimals, s.optionalDecimals = 0;
                else
                    ++s.optionalDecimals;
            } else if (c == u'0') {
                ++s.minIntDigits;
            }
        } else if (c == u',' && !afterPoint) {
            s.thousands = true;
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            s.hasDigits = true;
        } else {
            literal += c;
        }
    }
    return s;
}

// The digits of |value| rounded half away from zero at `decimals` places, taken from the
// number's 15 significant digits (what the user typed or the server sent, not binary noise):
// the integer digits without leading zeros, then exactly `decimals` fraction digits.
struct Digits {
    QVarLengthArray<char, 64> text;
    qsizetype intLength = 0;

    bool zero() const
    {
        // Also true for empty text, which is what a value below one leaves when rounded to no
        // decimals.
        return std::all_of(text.cbegin(), text.cend(), [](char c) { return c == '0'; });
    }
};

void roundedDigits(double value, int decimals, Digits &out)
{
    // 30 significant digits, rounded to 15 here: a value halfway between two 15-digit
    // numbers goes up, where to_chars at 15 digits would round it to even.
    char e[48]; // d.ddd...de±XXX
    // Precision 29 gives 30 significant digits of the absolute value, about 35 characters with the
    // exponent, which fits the 48-byte buffer.
    const auto written = std::to_chars(e, e + sizeof e, std::fabs(value), std::chars_format::scientific, 29);
    // The buffer holds no terminating zero: the exponent is read within what was written.
    const char *exponentAt = std::min(std::find(e, written.ptr, 'e') + 1, written.ptr);
    // from_chars accepts no leading '+', so it is skipped here; a '-' stays and is parsed.
    if (exponentAt < written.ptr && *exponentAt == '+')
        ++exponentAt;
    int exponent = 0;
    std::from_chars(exponentAt, written.ptr, exponent);
    char significant[15];
    // e[1] is the point, so the 15 digits are e[0] and e[2..15], and e[16], the 16th digit,
    // decides the rounding.
    significant[0] = e[0];
    std::copy(e + 2, e + 16, significant + 1);
    // For 2.675, stored as 2.674999999999999822..., the 16th digit is 9, and the carry runs
    // through the nines to give 267500000000000.
    if (e[16] >= '5') {
        int i = 14;
        for (; i >= 0 && significant[i] == '9'; --i)
            significant[i] = '0';
        if (i >= 0) {
            ++significant[i];
        } else {
            significant[0] = '1';
            ++exponent;
        }
    }

    auto &t = out.text;
    t.clear();
    // pointPos is the number of integer digits among the significant ones; zero or less means a
    // value below one. For 0.00123 the exponent is -3 and pointPos is -2, so t becomes "0", then
    // "00", then the digits, with intLength 1.
    const int pointPos = exponent + 1;
    if (pointPos <= 0) {
        t.append('0'); // room for a carry
        t.insert(t.end(), -pointPos, '0');
        t.append(significant, 15);
        out.intLength = 1;
    } else {
        // The leading '0' is counted in intLength as a guard digit: a carry out of the top digit,
        // as when 99.6 rounds to 100, lands there.
        t.append('0');
        t.append(significant, 15);
        if (pointPos > 15)
            t.insert(t.end(), pointPos - 15, '0');
        out.intLength = 1 + pointPos;
    }
    // For 2.675 at two decimals, t is "0267500000000000", intLength is 2 and end is 4. Since t[4]
    // is '5', t is cut to "0267" and rounded up to "0268".
    const qsizetype end = out.intLength + decimals;
    const bool roundUp = t.size() > end && t[end] >= '5';
    if (t.size() > end)
        t.resize(end);
    else
        t.insert(t.end(), end - t.size(), '0');
    if (roundUp) {
        qsizetype i = t.size() - 1;
        // The guard '0' at index 0 is never '9', so this loop stops inside the buffer.
        for (; t[i] == '9'; --i)
            t[i] = '0';
        ++t[i]; // the leading room stops the carry
    }
    // Only zeros in the integer part are removed, the guard included. "0268" becomes "268" with
    // intLength 1, and 0.05 at one decimal becomes "1" with intLength 0.
    qsizetype zeros = 0;
    while (zeros < out.intLength && t[zeros] == '0')
        ++zeros;
    t.remove(0, zeros);
    out.intLength -= zeros;
}

void append(TextBuffer &out, QStringView text)
{
    out.append(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
}

QString quoted(const QString &literal)
{
    if (literal.isEmpty())
        return {};
    QString escaped = literal;
    // Inner double quotes are doubled, which is the spreadsheet escape. Literals quoted with
    // single quotes in the source format come out double-quoted.
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString spreadsheetSection(const Section &s)
{
    QString intPattern;
    // With grouping, the pattern gets at least four places so that a ',' appears. One '0' gives
    // "###0" and then "#,##0"; two give "#,#00". Commas are inserted every three places from the
    // right.
    if (s.thousands) {
        const int len = std::max(4, s.minIntDigits);
        intPattern = QString(len - s.minIntDigits, u'#') + QString(s.minIntDigits, u'0');
        for (int i = intPattern.size() - 3; i > 0; i -= 3)
            intPattern.insert(i, u',');
    } else {
        intPattern = s.minIntDigits == 0 ? QStringLiteral("#") : QString(s.minIntDigits, u'0');
    }
    QString out = quoted(s.prefix) + intPattern;
    if (s.fixedDecimals + s.optionalDecimals > 0)
        out += u'.' + QString(s.fixedDecimals, u'0') + QString(s.optionalDecimals, u'#');
    return out + quoted(s.suffix);
}

} // namespace

struct NumberFormat::Parsed {
    Section sections[3];
    bool hasNegative = false;
    bool hasZero = false;
    QString groupSeparator;
    QString decimalPoint;

    void render(const Section &s, const Digits &d, TextBuffer &out) const
    {
        append(out, s.prefix);
        const qsizetype digits = std::max<qsizetype>(d.intLength, s.minIntDigits);
        for (qsizetype i = 0; i < digits; ++i) {
            // A separator goes before each position whose remaining count is a multiple of three.
            // For seven digits that is before i = 1 and i = 4, giving 1,234,567; a negative `at`
            // is a padding zero up to minIntDigits.
            if (s.thousands && i > 0 && (digits - i) % 3 == 0)
                append(out, groupSeparator);
            const qsizetype at = i - (digits - d.intLength);
            out.append(at < 0 ? u'0' : char16_t(d.text[at]));
        }
        // Trailing zero decimals are dropped, but not below fixedDecimals. With "0.0##", 1.5 has
        // the decimals "500" and shows as 1.5; when no decimals remain, no point is written.
        qsizetype keep = d.text.size() - d.intLength;
        while (keep > s.fixedDecimals && d.text[d.intLength + keep - 1] == '0')
            --keep;
        if (keep > 0) {
            append(out, decimalPoint);
            for (qsizetype i = 0; i < keep; ++i)
                out.append(char16_t(d.text[d.intLength + i]));
        }
        append(out, s.suffix);
    }
};

NumberFormat::NumberFormat(const QString &format, const QLocale &locale) : FFormat(format), FLocale(locale)
{
    // An empty format leaves FParsed null, so Write passes every value to FormatFloat.
    if (format.isEmpty())
        return;
    auto p = std::make_unique<Parsed>();
    const QStringList texts = splitSections(format);
    p->sections[0] = parseSection(texts.value(0));
    // An empty negative or zero section, as in "0;;0", counts as absent.
    p->hasNegative = texts.size() > 1 && !texts.at(1).isEmpty();
    p->hasZero = texts.size() > 2 && !texts.at(2).isEmpty();
    if (p->hasNegative)
        p->sections[1] = parseSection(texts.at(1));
    if (p->hasZero)
        p->sections[2] = parseSection(texts.at(2));
    p->groupSeparator = locale.groupSeparator();
    p->decimalPoint = locale.decimalPoint();
    FParsed = std::move(p);
}

NumberFormat::~NumberFormat() = default;

void NumberFormat::Write(double value, TextBuffer &out) const
{
    // FormatFloat answers these cases before it reaches its cached NumberFormat, so this call does
    // not lead back here.
    if (!FParsed || std::isnan(value) || std::isinf(value)) {
        append(out, FormatFloat(FFormat, value, FLocale));
        return;
    }
    const Parsed &p = *FParsed;
    // The section is chosen on the unrounded sign. roundedDigits works on the absolute value, so
    // the negative section prints only the signs it writes itself.
    const Section &chosen = value < 0 && p.hasNegative ? p.sections[1] : p.sections[0];
    if (!chosen.hasDigits) {
        append(out, chosen.prefix); // a section of text only
        return;
    }
    Digits digits;
    roundedDigits(value, chosen.fixedDecimals + chosen.optionalDecimals, digits);
    // Zero is tested after rounding to the chosen section's decimals, so -0.004 under "0.00"
    // counts as zero.
    const bool zero = digits.zero();
    if (zero && p.hasZero) {
        const Section &z = p.sections[2];
        if (!z.hasDigits) {
            append(out, z.prefix);
            return;
        }
        // The zero section has its own decimal count, so zero is turned into digits again for it.
        roundedDigits(0, z.fixedDecimals + z.optionalDecimals, digits);
        p.render(z, digits, out);
        return;
    }
    // A value that rounds to zero loses its sign, as the user reads it.
    if (value < 0 && !p.hasNegative && !zero)
        out.append(u'-');
    p.render(chosen, digits, out);
}

QString NumberFormat::ToString(double value) const
{
    TextBuffer out;
    Write(value, out);
    return QString(reinterpret_cast<const QChar *>(out.constData()), out.size());
}

QString FormatFloat(const QString &format, double value, const QLocale &locale)
{
    if (std::isnan(value) || std::isinf(value))
        return locale.toString(value);
    if (format.isEmpty()) {
        QLocale plain = locale;
        plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
        // Without a format, the locale writes up to 15 significant digits and no group separators.
        return plain.toString(value, 'g', 15);
    }
    // Callers mostly repeat one format (money): it is read once per thread.
    thread_local std::unique_ptr<NumberFormat> last;
    // Any change of format or locale rebuilds the cache, so alternating between two formats on one
    // thread parses the format on every call.
    if (!last || last->Format() != format || last->Locale() != locale)
        last = std::make_unique<NumberFormat>(format, locale);
    return last->ToString(value);
}

QString SpreadsheetNumberFormat(const QString &format)
{
    if (format.isEmpty())
        return {};
    QStringList parts;
    for (const QString &text : splitSections(format)) {
        const Section s = parseSection(text);
        // A text-only section becomes its quoted literal, and an empty section stays empty between
        // the ';' characters.
        parts << (s.hasDigits ? spreadsheetSection(s) : quoted(s.prefix));
    }
    return parts.join(u';');
}

QString FormatMoney(double value, const QLocale &locale)
{
    return FormatFloat(QString::fromLatin1(MoneyFormat), value, locale);
}

std::optional<double> ParseLocaleNumber(const QString &text, const QLocale &locale)
{
    QString t = text.trimmed();
    // Group separators are removed wherever they stand, so in a locale that groups with '.' and
    // uses ',' as the decimal point, "1.2.3,5" reads as 123.5.
    t.remove(locale.groupSeparator());
    bool ok = false;
    const double v = locale.toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace platform
