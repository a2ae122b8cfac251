#pragma once
// The main window's tab pages, each built when it is first needed. Until then its tab holds
// a light stand-in named as the page, under the page's caption and icon. The page takes the
// stand-in's place when its tab is activated, when the window asks for it, or in a turn of
// the event loop after the window is made, one page per turn: all the pages at once keep
// the window from its first paint for several frames.
#include <QList>
#include <QObject>
#include <functional>
#include <vector>

class QIcon;
class QTabWidget;
class TSekmeSayfasi;

class TSekmeSayfalari : public QObject {
public:
    // Builds a page as a child of `alan`, the tab widget's page area (a page made elsewhere
    // and moved there would have every control polished again under the style sheet).
    using TKurucu = std::function<TSekmeSayfasi *(QWidget *alan)>;

    // `kuruldu` runs for every page once it is in its tab.
    TSekmeSayfalari(QTabWidget &sekmeler, std::function<void(TSekmeSayfasi &)> kuruldu);

    // Adds the tab of the page named `ad`, with its stand-in.
    void Ekle(const QString &ad, const QIcon &ikon, const QString &baslik, TKurucu kur);
    // The index of the tab of the page named `ad`, built or not; -1 when there is none.
    int Sira(const QString &ad) const;
    // The page named `ad`, or the page of a tab's widget (the page or its stand-in), built
    // now when it was not yet; nullptr when there is none.
    TSekmeSayfasi *Kur(const QString &ad);
    TSekmeSayfasi *Kur(QWidget *sekme);
    // Builds the pages not built yet, one per turn of the event loop (call once).
    void SiraylaKur();
    // Builds the pages not built yet, now.
    void HepsiniKur();
    // The pages built so far, in the order they were built.
    const QList<TSekmeSayfasi *> &Sayfalar() const { return m_sayfalar; }

private:
    struct TSekme {
        QString ad;
        TKurucu kur;
        QWidget *yer = nullptr; // the stand-in until the page is built
        TSekmeSayfasi *sayfa = nullptr;
    };
    TSekmeSayfasi *kur(TSekme &sekme);
    void siradakiniKur();

    QTabWidget &m_sekmeler;
    std::function<void(TSekmeSayfasi &)> m_kuruldu;
    std::vector<TSekme> m_sekme;
    QList<TSekmeSayfasi *> m_sayfalar;
};
