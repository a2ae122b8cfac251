#pragma once
// The invoice window: the invoice's lines, its header from the first line and its totals
// exactly as the server computed them.
#include <QDialog>

class QFileDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class TClientDataSet;
class TDataSource;
class TGridView;

class Tayrinti_fatura : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_fatura(QWidget *parent = nullptr);

    // Best fit, totals from `alt`, header from the first row of `fatura`, size and
    // placement, then the money format of the float fields of `fatura`.
    void EnIyile();

    TClientDataSet *fatura = nullptr;
    TClientDataSet *alt = nullptr;
    TDataSource *DataSource1 = nullptr;
    QWidget *cxGrid2 = nullptr;
    TGridView *cxGridDBTableView1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *_evrakcinsi = nullptr;
    QLabel *_saticiadi = nullptr;
    QLabel *_tarih = nullptr;
    QLabel *_evrakno = nullptr;
    QLabel *_vadegun = nullptr;
    QLabel *aratoplaml = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *vergil = nullptr;
    QLabel *geneltoplaml = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;

public Q_SLOTS:
    void KapatClick();
    void Button2Click();
};
