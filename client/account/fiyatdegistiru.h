#pragma once
// The dialog that asks for an order line's new unit price and discount rate, showing the
// net and tax-inclusive price as they are typed.
#include <QDialog>

class QLabel;
class QPushButton;
class TCurrencyEdit;

class Tfiyatdegistir : public QDialog {
    Q_OBJECT
public:
    explicit Tfiyatdegistir(QWidget *owner = nullptr);

    TCurrencyEdit *_fiyat = nullptr;
    TCurrencyEdit *_iskonto = nullptr; // per cent, 0 to 100
    QLabel *LBLNET = nullptr;          // empty until either box is edited
    QLabel *LABELKDV = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

public Q_SLOTS:
    void _fiyatKeyUp();
    void _iskontoKeyUp();

private:
    void NetHesapla();
};
