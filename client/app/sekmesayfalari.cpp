/*
 * Builds tab pages lazily. Ekle puts an empty widget in each tab. kur later calls the tab's
 * builder and swaps the real page into the same position, keeping its icon, text, tooltip,
 * what's-this, enabled and visible states. The placeholder is then deleted, the page is recorded
 * and the kuruldu callback runs. Pages can be built on demand by name or widget, all at once, or
 * one per event-loop turn.
 */
#include "sekmesayfalari.h"

#include "sekmesayfasi.h"

#include <QIcon>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

TSekmeSayfalari::TSekmeSayfalari(QTabWidget &sekmeler, std::function<void(TSekmeSayfasi &)> kuruldu)
    : QObject(&sekmeler), m_sekmeler(sekmeler), m_kuruldu(std::move(kuruldu))
{
}

void TSekmeSayfalari::Ekle(const QString &ad, const QIcon &ikon, const QString &baslik, TKurucu kur)
{
    // The placeholder carries the tab's name. addTab reparents it into the tab widget, which gives
    // kur a parent for the real page.
    auto *yer = new QWidget;
    yer->setObjectName(ad);
    m_sekmeler.addTab(yer, ikon, baslik);
    // sayfa stays null until the page is built; kur treats null as "not built yet".
    m_sekme.push_back({ad, std::move(kur), yer, nullptr});
}

int TSekmeSayfalari::Sira(const QString &ad) const
{
    for (const TSekme &s : m_sekme)
        if (s.ad == ad)
            return m_sekmeler.indexOf(s.sayfa ? static_cast<QWidget *>(s.sayfa) : s.yer);
    return -1;
}

TSekmeSayfasi *TSekmeSayfalari::Kur(const QString &ad)
{
    for (TSekme &s : m_sekme)
        if (s.ad == ad)
            return kur(s);
    return nullptr;
}

TSekmeSayfasi *TSekmeSayfalari::Kur(QWidget *sekme)
{
    for (TSekme &s : m_sekme)
        if (sekme && (sekme == s.yer || sekme == s.sayfa))
            return kur(s);
    return nullptr;
}

void TSekmeSayfalari::SiraylaKur()
{
    // The next turn is the window's own (its pending layout and show events); the pages
    // follow from the turn after it, one per turn.
    QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, &TSekmeSayfalari::siradakiniKur); });
}

void TSekmeSayfalari::HepsiniKur()
{
    for (TSekme &s : m_sekme)
        kur(s);
}

void TSekmeSayfalari::siradakiniKur()
{
    // Builds only the first unbuilt page, then schedules itself again. Once a pass finds nothing
    // to build, it stops.
    for (TSekme &s : m_sekme) {
        if (!s.sayfa) {
            kur(s);
            QTimer::singleShot(0, this, &TSekmeSayfalari::siradakiniKur);
            return;
        }
    }
}

TSekmeSayfasi *TSekmeSayfalari::kur(TSekme &sekme)
{
    if (sekme.sayfa)
        return sekme.sayfa;
    QWidget *yer = sekme.yer;
    // The page gets the placeholder's parent, the tab widget's internal stack. It must carry the
    // same object name as the tab.
    TSekmeSayfasi *sayfa = sekme.kur(yer->parentWidget());
    Q_ASSERT(sayfa && sayfa->objectName() == sekme.ad);
    sekme.sayfa = sayfa;
    // With yer cleared, Sira and Kur(QWidget*) look only at the page from now on.
    sekme.yer = nullptr;
    {
        // The page takes the stand-in's tab with all the tab shows; the same tab stays
        // current, so the window hears of no change.
        const QSignalBlocker sessiz(&m_sekmeler);
        const int i = m_sekmeler.indexOf(yer);
        const bool gecerli = m_sekmeler.currentIndex() == i;
        // Inserting at i pushes the placeholder to i + 1, so its tab's settings are read from i +
        // 1 while they are copied.
        m_sekmeler.insertTab(i, sayfa, m_sekmeler.tabIcon(i), m_sekmeler.tabText(i));
        m_sekmeler.setTabToolTip(i, m_sekmeler.tabToolTip(i + 1));
        m_sekmeler.setTabWhatsThis(i, m_sekmeler.tabWhatsThis(i + 1));
        m_sekmeler.setTabEnabled(i, m_sekmeler.isTabEnabled(i + 1));
        m_sekmeler.setTabVisible(i, m_sekmeler.isTabVisible(i + 1));
        // The page becomes current before the placeholder is removed. Without this, removing the
        // current tab would move the current index elsewhere.
        if (gecerli)
            m_sekmeler.setCurrentIndex(i);
        m_sekmeler.removeTab(i + 1);
    }
    // Deleted only after removeTab, so the tab widget no longer holds a pointer to it.
    delete yer;
    m_sayfalar << sayfa;
    // The callback runs after the swap, so it sees the page already in its tab.
    if (m_kuruldu)
        m_kuruldu(*sayfa);
    return sayfa;
}
