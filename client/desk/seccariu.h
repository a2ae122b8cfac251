#pragma once
// The customer desk of the sales staff: accounts found by text or by the state of their
// orders, the focused account's card, its reports and balances, and the choice of the
// account to act for, which it writes into the session record it was given.
#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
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

// The desk as both of its openers show it: on the main connection and the session record
// themselves, both counts written, modal over `sahip`, freed afterwards. True when an
// account was chosen (it is in the record then).
bool CariSecimiAc(QWidget *sahip, platform::TSQLConnection &bag, TSonucBilgisi &bilgi);

class Tseccari : public QDialog {
    Q_OBJECT
public:
    explicit Tseccari(QWidget *owner = nullptr);
    ~Tseccari() override;

    // Set by the opener before anything else: the main connection itself and the session
    // record itself. Choosing an account changes the record in place.
    platform::TSQLConnection *bag = nullptr;
    TSonucBilgisi *bilgim = nullptr;

    // The counts on the buttons, asked once by the opener before showing the desk. A
    // failure is shown and leaves the captions as they are.
    void SepetSayisiYaz();
    void TusSonuclari();

    // A list is loading (the grid, the search box and the buttons are disabled meanwhile).
    bool Yukleniyor() const { return FYukleniyor; }
    // A report is being fetched and written.
    bool RaporHazirlaniyor() const { return FRaporHazirlaniyor; }
    // The document file of a report: the documents folder, "rapor", the sum of the two
    // numbers, ".pdf"; empty when there is no documents folder.
    static QString RaporDosyasi(int raporno, int carino);

    QWidget *Panel1 = nullptr; // the top strip
    QLineEdit *NEdit1 = nullptr;
    QPushButton *sBitBtn2 = nullptr;
    QPushButton *sepettus = nullptr;
    QPushButton *alinditus = nullptr;
    QPushButton *onaylanditus = nullptr;
    QPushButton *goruldutus = nullptr;
    QPushButton *parcalihazirlandi = nullptr;
    QPushButton *hazirlanditus = nullptr;
    QPushButton *sevktus = nullptr;

    QSplitter *Splitter1 = nullptr;
    QWidget *cxGrid1 = nullptr;
    TGridView *cxGrid1DBTableView1 = nullptr;
    TClientDataSet *CARILER = nullptr;
    TDataSource *DataSource1 = nullptr;

    QGroupBox *GroupBox1 = nullptr;
    QLabel *carikod = nullptr;
    QLabel *cariadi = nullptr;
    QLabel *yetkili = nullptr;
    QLabel *ozelkod = nullptr;
    QLabel *anagrup = nullptr;
    QLabel *altgrup = nullptr;
    QLabel *adres1 = nullptr;
    QLabel *adres2 = nullptr;
    QLabel *ilce = nullptr;
    QLabel *vergi = nullptr;
    QLabel *telefon1 = nullptr;
    QLabel *telefon2 = nullptr;
    QLabel *fax1 = nullptr;
    QLabel *fax2 = nullptr;
    QLabel *gsm = nullptr;
    QLabel *email = nullptr;
    QLabel *bakiye = nullptr;
    QLabel *vade = nullptr;
    QLabel *indirim = nullptr;

    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    QMenu *PopupMenu1 = nullptr;
    QAction *C1 = nullptr;
    QAction *B1 = nullptr;
    QAction *CariAlSatTablosuSatcl1 = nullptr;
    QAction *CariTopluAlacakVadeleri1 = nullptr;

public Q_SLOTS:
    void FormShow();
    void sBitBtn2Click();
    void sepettusClick();
    void alinditusClick();
    void onaylanditusClick();
    void goruldutusClick();
    void parcalihazirlandiClick();
    void hazirlanditusClick();
    void sevktusClick();
    void cxGrid1DBTableView1FocusedRecordChanged();
    void cxGrid1DBTableView1DblClick();
    void Button1Click();
    void Button2Click();
    void C1Click();
    void B1Click();
    void CariAlSatTablosuSatcl1Click();
    void CariTopluAlacakVadeleri1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using TListeCagrisi = std::function<wire::Table(TServerMethods1Client &, std::unique_ptr<TSonucBilgisi>)>;

    void buildTop();
    void buildCard();
    void buildGrid();
    void NEdit1KeyDown();
    // `kutuyaDon`: the search box takes the focus, its text selected, once the list is in.
    void CariListele(bool kutuyaDon);
    void DurumListele(int kod, bool kutuyaDon = false);
    void listeYukle(TListeCagrisi cagri, bool kutuyaDon);
    void listeDugmeleri(bool etkin);
    void listeGeldi(wire::Table &&liste);
    void kolonlariKur();
    void aramaKutusunaDon();
    void SeciliCariAl();
    // The focused row's field as text, or an invalid value when no row is focused.
    QVariant odaktaki(const char *alan) const;
    // CARINO of the focused row; 0 when none.
    int odaktakiCarino() const;
    // The dates of a report from the date dialog; false when it was closed without "Seç".
    bool tarihSor(bool ikiTarih, QDate &tarih1, QDate &tarih2);
    void RaporAc(int raporno, int carino, const QDate &tarih1, const QDate &tarih2, const QString &saticiadi);
    void raporHazirlaniyor(bool evet);
    // Runs an exchange over `bag` itself: one plain open, the call, the connection closed.
    // A failure is shown with its own text.
    void bagUzerinden(const std::function<void(TServerMethods1Client &)> &cagri);

    bool FYukleniyor = false;
    bool FRaporHazirlaniyor = false;
};
