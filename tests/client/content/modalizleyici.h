#pragma once
// Watches the modal windows while a main window starts: message boxes are answered and
// their texts kept; the opening advertisement, once its first load has ended, is counted
// and handed to `reklam` (by default closed with "Kapat"). Polls with a timer, so it works
// inside the modal loops.
#include "acilisreklamu.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>

class ModalIzleyici : public QObject {
public:
    explicit ModalIzleyici(std::function<void(Tacilisreklam &)> reklam = {}) : m_reklam(std::move(reklam))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalIzleyici::poll);
        m_timer.start(20);
    }

    QStringList mesajlar;
    int reklamlar = 0;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            mesajlar << box->text();
            box->reject();
        } else if (auto *w = qobject_cast<Tacilisreklam *>(modal); w && w != m_son && !w->Yukleniyor()) {
            m_son = w;
            ++reklamlar;
            if (m_reklam)
                m_reklam(*w);
            else
                w->Button1xxx->click();
        }
    }

    std::function<void(Tacilisreklam &)> m_reklam;
    QPointer<Tacilisreklam> m_son;
    QTimer m_timer;
};
