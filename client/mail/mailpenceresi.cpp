/*
 * Base setup for the mail windows: the constructor clones the caller's connection and copies the
 * session record so each window owns both, then fixes title, modality and size. Subclasses build
 * their widgets on top, call OrtalaSahibine once sized, and report bad input through AlanUyarisi,
 * whose two overloads share one template.
 */
#include "mailpenceresi.h"

#include "baglantiu.h"
#include "sqlconnection.h"
#include "utils.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

TMailPenceresi::TMailPenceresi(QWidget *AOwner, const platform::TSQLConnection &_c, const TSonucBilgisi &_b,
                               const QString &baslik, QSize alan)
    : QDialog(AOwner), con(_c.Clone()), Bilgim(std::make_unique<TSonucBilgisi>())
{
    Bilgim->Kopyala(_b);
    setWindowTitle(baslik);
    setModal(true);
    setFixedSize(alan);
}

TMailPenceresi::~TMailPenceresi() = default;

QPushButton *TMailPenceresi::Dugme(const char *ad, const QString &metin)
{
    auto *b = new QPushButton(metin, this);
    b->setObjectName(QString::fromLatin1(ad));
    b->setAutoDefault(false);
    return b;
}

void TMailPenceresi::OrtalaSahibine()
{
    // Uses the owner's top-level window, so a dialog owned by a child widget centres on the whole
    // window; a hidden or missing owner falls back to the primary screen's free area.
    const QWidget *sahip = parentWidget() ? parentWidget()->window() : nullptr;
    QRect alan;
    if (sahip && sahip->isVisible())
        alan = sahip->frameGeometry();
    else if (const QScreen *ekran = QGuiApplication::primaryScreen())
        alan = ekran->availableGeometry();
    // With neither owner nor screen the rectangle stays empty and the position is left unchanged.
    if (alan.isValid())
        move(alan.center() - rect().center());
}

namespace {

template <class TAlan> void alanUyarisi(TAlan *alan, const QString &mesaj)
{
    alan->selectAll();
    alan->setFocus();
    MesajGoster(mesaj, platform::MessageKind::Warning, platform::MessageButton::Ok, platform::MessageButton::Ok);
    // The box took the focus; the field gets it back with its text still selected.
    alan->selectAll();
    alan->setFocus();
}

} // namespace

void TMailPenceresi::AlanUyarisi(QLineEdit *alan, const QString &mesaj)
{
    alanUyarisi(alan, mesaj);
}

void TMailPenceresi::AlanUyarisi(QPlainTextEdit *alan, const QString &mesaj)
{
    alanUyarisi(alan, mesaj);
}
