#pragma once
// The order movements window: the lines of every order of the account, of all items or
// of one stock item.
#include <QDialog>
#include <memory>

class QFileDialog;
class QPushButton;
class TClientDataSet;
class TDataSource;
class TGridView;
class TServerMethods1Client;
class TSonucBilgisi;
namespace platform {
class TSQLConnection;
}
namespace wire {
class Table;
}

class Ttumsiparisler : public QDialog {
    Q_OBJECT
public:
    explicit Ttumsiparisler(QWidget *parent = nullptr);
    ~Ttumsiparisler() override;

    // The lines of the account of `bilgi`, of item `stokno` or (0) of every item; runs on
    // the load's proxy, before the window exists.
    static wire::Table Getir(TServerMethods1Client &proxy, const TSonucBilgisi &bilgi, int stokno);

    // Sales staff (kinds 1 and 2) see the quantity on hand; kind 3 never sees the stock status.
    void MusteriTipineGoreAyarla(int musteriTipi);
    // Left and top 50, the screen's size less 100 across and 150 down.
    void Goster();

    // The main session record, shared; the stock number asked for; the connection the
    // lines came over, the window's own.
    TSonucBilgisi *bilgi = nullptr;
    int stokno = 0;
    std::shared_ptr<platform::TSQLConnection> bagim;

    TClientDataSet *bakiyesepet = nullptr;
    TDataSource *DataSource1 = nullptr;
    QWidget *cxGrid1 = nullptr;
    TGridView *cxGrid1DBTableView1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QFileDialog *SaveDialog1 = nullptr; // made when "Excel Kaydet" is first pressed

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
};
