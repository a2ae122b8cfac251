#include "currencyedit.h"

#include "displayformat.h"

#include <limits>

TCurrencyEdit::TCurrencyEdit(QWidget *parent)
    : QLineEdit(parent), FMin(std::numeric_limits<double>::lowest()), FMax(std::numeric_limits<double>::max())
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setReadOnly(true);
    SetValue(0);
    connect(this, &QLineEdit::textEdited, this, &TCurrencyEdit::metinDegisti);
    // Typed text is shown in the display format again once the box is left.
    connect(this, &QLineEdit::editingFinished, this, [this] { setText(bicimle(FValue)); });
}

void TCurrencyEdit::SetValue(double value)
{
    FValue = qBound(FMin, value, FMax);
    setText(bicimle(FValue));
    Q_EMIT ValueChanged(FValue);
}

void TCurrencyEdit::SetDisplayFormat(const QString &format)
{
    FFormat = format;
    FLiterals.clear();
    // Whatever is not a digit placeholder, separator or quote is literal text.
    QString literal;
    for (const QChar c : QString(format + u';')) {
        if (QStringLiteral("0#,.;\"'").contains(c)) {
            if (!literal.trimmed().isEmpty() && !FLiterals.contains(literal.trimmed()))
                FLiterals << literal.trimmed();
            literal.clear();
        } else if (c != u'-') {
            literal += c;
        }
    }
    setText(bicimle(FValue));
}

QString TCurrencyEdit::bicimle(double value) const
{
    return FFormat.isEmpty() ? platform::FormatMoney(value) : platform::FormatFloat(FFormat, value);
}

std::optional<double> TCurrencyEdit::TextValue() const
{
    QString t = text();
    for (const QString &l : FLiterals)
        t.remove(l);
    if (t.trimmed().isEmpty())
        return 0.0;
    if (const auto v = platform::ParseLocaleNumber(t))
        return qBound(FMin, *v, FMax);
    return std::nullopt;
}

void TCurrencyEdit::metinDegisti(const QString &)
{
    // Text that is no number (yet) leaves the value as it was.
    if (const auto v = TextValue()) {
        FValue = *v;
        Q_EMIT ValueChanged(FValue);
    }
}
