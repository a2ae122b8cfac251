#pragma once
// The stock list page: the catalogue search started from the main window's search bar,
// the list with its columns, popup menu and column fit, and the road to the stock detail.
#include "kolontanimi.h"
#include "sekmesayfasi.h"

class QAction;
class QLineEdit;
class QMenu;
class TClientDataSet;
class TDataSource;
class TGifResim;
class TGridView;
struct TGridStyles;

class TStokListesiSayfasi : public TSekmeSayfasi {
    Q_OBJECT
public:
    // The search box and the busy animation live in the main window's search bar; the
    // page takes the keys typed into the box.
    TStokListesiSayfasi(IAnaPencere &ana, QLineEdit *araedit, TGifResim *gifstokara, const TGridStyles &stiller,
                        QWidget *parent = nullptr);

    void MusteriTipineGoreAyarla(int musteriTipi) override;

    QLineEdit *araedit = nullptr;
    TGifResim *gifstokara = nullptr;
    QWidget *cxGrid1 = nullptr;
    TGridView *cxGrid1DBTableView1 = nullptr;
    TClientDataSet *stok = nullptr;
    TDataSource *DataSource1 = nullptr;
    QMenu *popstok = nullptr;
    QAction *S2 = nullptr;
    QAction *B1 = nullptr;
    QAction *S3 = nullptr;
    QAction *StokHareketleri1 = nullptr;

public Q_SLOTS:
    void araeditKeyPress(QChar &Key);
    void SpeedButton2Click();
    void SpeedButton1Click();
    void cxGrid1Resize();
    void StokKolonlariYay();
    void cxGrid1DBTableView1DblClick();
    void S2Click();
    void S3Click();
    // "Sipariş Bakiyeleriniz": the balances of the session's account.
    void B1Click();
    void StokHareketleri1Click();
    // The movements of the focused row's item for the session's account, in their window.
    void StokHareketleriGoster();

private:
    void StokAra();
    void StokListesiGeldi(const TClientDataSet &veri, bool hata);
    void aramaKutusunaDon();
    kolon::TRolKolonlari m_rolKolonlari;
};
