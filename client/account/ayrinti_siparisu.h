#pragma once
// The order detail window: one order's lines, its footer information and the totals
// worked out from the lines.
#include <QDialog>
#include <memory>

class IAnaPencere;
class QFileDialog;
class QPushButton;
class TClientDataSet;
class TDataSource;
class TGridView;
class TSiparisDipAlani;
class TSiparisDipAyrinti;

class Tayrinti_siparis : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_siparis(QWidget *parent = nullptr);
    ~Tayrinti_siparis() override;

    // The totals of the lines of `sepet` into the totals area, then DipGoster.
    // "Tekrar Sipariş" follows whether there are lines.
    void SepetHesapla();
    // The footer `asagi` into the footer area, then the window's size and place.
    void DipGoster();

    TClientDataSet *sepet = nullptr;
    TDataSource *DataSource1 = nullptr;
    QWidget *cxGrid2 = nullptr;
    TGridView *cxGridDBTableView1 = nullptr;
    // The order's footer; empty fields when the server had none.
    std::unique_ptr<TSiparisDipAyrinti> asagi;
    TSiparisDipAlani *Dip = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    // "Tekrar Sipariş": the order's lines into the cart again; usable with lines and `Ana`.
    QPushButton *TekrarSiparis = nullptr;
    // The main window the cart belongs to; nullptr leaves "Tekrar Sipariş" disabled.
    IAnaPencere *Ana = nullptr;
    QFileDialog *SaveDialog1 = nullptr; // made when "Excel Kaydet" is first pressed

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void TekrarSiparisClick();
    void cxGrid2Resize();

private:
    void FormCreate();
    void FormDestroy();
};
