#include "currencyedit.h"

#include "displayformat.h"

TCurrencyEdit::TCurrencyEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setReadOnly(true);
    SetValue(0);
    connect(this, &QLineEdit::textEdited, this, &TCurrencyEdit::metinDegisti);
    // Typed text is shown in the money format again once the box is left.
    connect(this, &QLineEdit::editingFinished, this, [this] { setText(platform::FormatMoney(FValue)); });
}

void TCurrencyEdit::SetValue(double value)
{
    FValue = value;
    setText(platform::FormatMoney(value));
    Q_EMIT ValueChanged(value);
}

void TCurrencyEdit::metinDegisti(const QString &text)
{
    // Text that is no number (yet) leaves the value as it was.
    if (const auto v = platform::ParseLocaleNumber(text.isEmpty() ? QStringLiteral("0") : text)) {
        FValue = *v;
        Q_EMIT ValueChanged(FValue);
    }
}
