#pragma once
// The stock movements window: the movements of one item for the session's account, as the
// server lists them, with their count and average prices.
#include <QDialog>

namespace wire {
class Table;
}
class QPushButton;
class TClientDataSet;
class TDataSource;
class TGridView;

class Thareket_stok : public QDialog {
    Q_OBJECT
public:
    explicit Thareket_stok(QWidget *owner = nullptr);

    // A window owned by `owner` whose `har` holds the packet (taken over); the caller shows
    // it modally and frees it.
    static Thareket_stok *Ac(QWidget *owner, wire::Table &&paket);

    TClientDataSet *har = nullptr;
    TDataSource *DataSource1 = nullptr;
    QWidget *cxGrid1 = nullptr;
    TGridView *cxGrid1DBTableView1 = nullptr;
    QPushButton *Button1 = nullptr;

public Q_SLOTS:
    void Button1Click();
};
