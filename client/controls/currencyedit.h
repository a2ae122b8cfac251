#pragma once
#include <QLineEdit>

// A money box: shows its value as "#,###,##0.00" in the user's locale, also while it is
// edited, and is read-only until the window unlocks it.
class TCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget *parent = nullptr);

    double Value() const { return FValue; }
    void SetValue(double value);

Q_SIGNALS:
    void ValueChanged(double value);

private:
    void metinDegisti(const QString &text);
    double FValue = 0;
};
