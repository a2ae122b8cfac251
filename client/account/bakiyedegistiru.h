#pragma once
// The dialog that asks for an order line's new open quantity, beside what was ordered,
// delivered and is still open.
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class Tbakiyedegistir : public QDialog {
    Q_OBJECT
public:
    explicit Tbakiyedegistir(QWidget *owner = nullptr);

    // The quantity on hand is for the sales staff (kinds 1 and 2) only.
    void MusteriTipineGoreAyarla(int musteriTipi);

    // The line's values, each beside its caption.
    QLabel *barkod = nullptr;
    QLabel *adi = nullptr;
    QLabel *finishkod = nullptr;
    QLabel *marka = nullptr;
    QLabel *model = nullptr;
    QLabel *alinansiparis = nullptr;
    QLabel *teslimedilen = nullptr;
    QLabel *elimizde = nullptr;
    QLabel *eskibakiye = nullptr;
    QSpinBox *adet = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

public Q_SLOTS:
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Enter is swallowed and closes with OK while the quantity is above 0.
    bool adetKeyDown(int key);
    QLabel *FElimizdeBaslik = nullptr;
};
