#pragma once
#include <QLineEdit>
#include <optional>

// A money box: shows its value in its display format ("#,###,##0.00" unless set) in the
// user's locale, also while it is edited, and is read-only until the window unlocks it.
// Typed text may carry the format's literal text ("12,50 TL"); values outside the limits
// are taken as the nearest limit.
class TCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget *parent = nullptr);

    double Value() const { return FValue; }
    void SetValue(double value);

    // Display format in the picture syntax of platform::FormatFloat.
    void SetDisplayFormat(const QString &format);
    void SetMinValue(double value) { FMin = value; }
    void SetMaxValue(double value) { FMax = value; }

    // The number the text shows now, within the limits; empty text is 0, text that is no
    // number is empty.
    std::optional<double> TextValue() const;

Q_SIGNALS:
    void ValueChanged(double value);

private:
    void metinDegisti(const QString &text);
    QString bicimle(double value) const;

    double FValue = 0;
    QString FFormat;
    QStringList FLiterals; // the format's literal words, dropped from typed text
    double FMin;
    double FMax;
};
