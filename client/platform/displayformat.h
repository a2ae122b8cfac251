#pragma once
// Number display formats in the classic picture syntax the windows use, for example
// "#,###,##0.00", "#,###,##00.00" or ",0.00 TL;-,0.00 TL":
//   0  a digit that is always shown     #  a digit shown when significant
//   ,  thousands separators on           .  decimal point
//   "..." or '...'  literal text         anything else is literal text as well
//   up to three sections separated by ';': positive; negative; zero.
// A negative section prints the absolute value (it carries its own sign, if any); without
// one the positive section is used with a leading minus. Halves round away from zero on the
// number's 15 significant digits, so 2.675 shows as "2,68" as the user expects.
// Separators come from the QLocale given (the default locale when none is given).
#include <QLocale>
#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <optional>

namespace platform {

// The money format every amount is shown in.
inline constexpr char MoneyFormat[] = "#,###,##0.00";
QString FormatMoney(double value, const QLocale &locale = QLocale());

// The user's number text as a double: group separators allowed, blanks around it
// ignored, nothing else. Empty when it is no number.
std::optional<double> ParseLocaleNumber(const QString &text, const QLocale &locale = QLocale());

QString FormatFloat(const QString &format, double value, const QLocale &locale = QLocale());

// Room for a number's text written without a heap allocation.
using TextBuffer = QVarLengthArray<char16_t, 96>;

// A display format read once, for the many numbers of a column: the same text as
// FormatFloat, written into a buffer without a heap allocation per number (a format's
// plain form, infinities and NaN excepted, which take the locale's own text).
class NumberFormat {
public:
    explicit NumberFormat(const QString &format, const QLocale &locale = QLocale());
    ~NumberFormat();
    NumberFormat(const NumberFormat &) = delete;
    NumberFormat &operator=(const NumberFormat &) = delete;

    const QString &Format() const { return FFormat; }
    const QLocale &Locale() const { return FLocale; }
    // Appends the text of `value` to `out`.
    void Write(double value, TextBuffer &out) const;
    QString ToString(double value) const;

private:
    struct Parsed;
    QString FFormat;
    QLocale FLocale;
    std::unique_ptr<const Parsed> FParsed; // null for the empty format
};

// The same format written for a spreadsheet cell ("#,##0.00", literal text quoted), so a
// number exported with it looks as it does on screen. Empty for an empty format.
QString SpreadsheetNumberFormat(const QString &format);

} // namespace platform
