#pragma once
// The reports window of the sales staff: the orders taken in a date range grouped by
// salesperson, and the best-selling items of the range.
#include <QDialog>
#include <memory>

namespace platform {
class TSQLConnection;
}
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class TClientDataSet;
class TDataSource;
class TGridView;
class TSonucBilgisi;

class Traporform : public QDialog {
    Q_OBJECT
public:
    // `bag` is the window's own connection (a clone of the main one), released with the
    // window; `sbilgi` is the session record, read afresh at every "Göster".
    Traporform(QWidget *owner, std::unique_ptr<platform::TSQLConnection> bag, const TSonucBilgisi &sbilgi);
    ~Traporform() override;

    // Shared with a running report, which may outlive the window.
    std::shared_ptr<platform::TSQLConnection> bag;
    const TSonucBilgisi &sbilgi;

    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QDateEdit *tarih1 = nullptr;
    QDateEdit *tarih2 = nullptr;
    QPushButton *Button1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *tabsiparis = nullptr;
    QWidget *tabstok = nullptr;

    TClientDataSet *siparis = nullptr;
    TDataSource *DataSource1 = nullptr;
    QWidget *cxGrid1 = nullptr;
    TGridView *cxGrid1DBTableView1 = nullptr;

    TClientDataSet *stok = nullptr;
    TDataSource *DataSource2 = nullptr;
    QWidget *cxGrid2 = nullptr;
    TGridView *cxGridDBTableView1 = nullptr;

    // A report is loading ("Göster" and the pickers are disabled meanwhile).
    bool Yukleniyor() const { return FYukleniyor; }

public Q_SLOTS:
    void FormCreate();
    void Button1Click();

private:
    void raporuYukle(bool siparisRaporu);
    void yukleniyor(bool evet);
    bool FYukleniyor = false;
};
