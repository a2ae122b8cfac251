#pragma once
// The collection window: the rows of a collection or payment document and, for a card
// payment, "PDF Al" that fetches its receipt as a PDF into the documents folder and opens it.
#include <QDialog>

class QFileDialog;
class QPushButton;
class TClientDataSet;
class TDataSource;
class TGridView;
namespace platform {
class TSQLConnection;
}

class Tayrinti_tahsilat : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_tahsilat(QWidget *parent = nullptr);

    // The money format of the float fields of TAH.
    void EnIyile();
    // The receipt's file: the documents folder (the home folder when unknown) and
    // "sanalposodeme<sirano>.pdf".
    QString DekontDosyasi() const;

    TClientDataSet *TAH = nullptr;
    TDataSource *DataSource1 = nullptr;
    QWidget *cxGrid2 = nullptr;
    TGridView *cxGridDBTableView1 = nullptr;
    QPushButton *belgeyaz = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;
    int sirano = 0;
    platform::TSQLConnection *con = nullptr; // lent by the opener, not owned

public Q_SLOTS:
    void belgeyazClick();
    void KapatClick();
    void Button2Click();
};
