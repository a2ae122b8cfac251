#pragma once
// The date selection dialog: two dates, "Seç" confirms. Callers read both pickers after an
// OK result and may hide the second pair to ask for a single date.
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

class Ttarihsec : public QDialog {
    Q_OBJECT
public:
    explicit Ttarihsec(QWidget *owner = nullptr);

    QLabel *Label1 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QPushButton *Button1 = nullptr;

public Q_SLOTS:
    void FormCreate();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
