#pragma once
// The base of every tab page of the main window. A page owns its controls, dataset, view,
// popup menu and slots; it loads through SekmeYukle (busy animation, disabled grid,
// detached view, background call on a clone, continuation, failure message) and writes
// its caption with its count.
#include "anapencere.h"
#include "sekmeyukleme.h"

#include <QWidget>

class TDataSource;
class TGridView;
class TOturum;

// A count before the tab's short title, "=" between, no blanks: "12=Yeni Stoklar".
QString SayiliBaslik(qint64 sayi, const QString &kisaAd);

// A read-only grid of a page or window: a container named `gridAdi`, child of `sahip`,
// holding a view named `gorunumAdi` on `kaynak` (nullptr: attached later). The caller
// places the container in its layout.
QWidget *IzgaraOlustur(QWidget *sahip, const QString &gridAdi, const QString &gorunumAdi, TDataSource *kaynak,
                       TGridView *&gorunum);

class TSekmeSayfasi : public QWidget {
    Q_OBJECT
public:
    // `ad` is the tab's fixed name and becomes the page's objectName.
    TSekmeSayfasi(IAnaPencere &ana, const QString &ad, QWidget *parent = nullptr);

    // The page became the current tab: loads what it shows.
    virtual void Yukle() {}
    // The page stopped being the current tab.
    virtual void Birakildi() {}
    // Columns and menu items that depend on the user kind; every call starts from the
    // page's initial state.
    virtual void MusteriTipineGoreAyarla(int musteriTipi) { Q_UNUSED(musteriTipi); }

protected:
    IAnaPencere &Ana() const { return FAna; }
    TOturum &Oturum() const;
    // Starts a background load bound to this page: its continuation never runs once the
    // page is gone.
    void SekmeYukle(const TSekmeYukleme &yukleme);
    void BaslikYaz(const QString &baslik);
    // Adds a read-only grid filling the page: a container named `gridAdi` holding a view
    // named `gorunumAdi` on `kaynak` (nullptr: an unbound view). Returns the container.
    QWidget *IzgaraEkle(const QString &gridAdi, const QString &gorunumAdi, TDataSource *kaynak, TGridView *&gorunum);

private:
    IAnaPencere &FAna;
};
