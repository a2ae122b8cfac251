/*
 * Two-date dialog. The constructor lays out two label–picker rows and the "Seç" button, then sets
 * both pickers to today. Each time the dialog is shown it shrinks to fit, centres over its owner's
 * window and focuses the first picker. Pressing "Seç" accepts the dialog.
 */
#include "tarihsecu.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// Qt::Tool makes this a small tool window that belongs to its owner.
Ttarihsec::Ttarihsec(QWidget *owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("Ttarihsec"));
    setWindowTitle(QStringLiteral("Tarih Seç"));

    auto *grid = new QGridLayout(this);
    const auto satir = [&](int r, QLabel *&etiket, const char *etiketAdi, QDateEdit *&secici, const char *seciciAdi) {
        etiket = new QLabel(QStringLiteral("Tarih 1:"), this);
        etiket->setObjectName(QString::fromLatin1(etiketAdi));
        secici = new QDateEdit(this);
        secici->setObjectName(QString::fromLatin1(seciciAdi));
        secici->setCalendarPopup(true);
        secici->setMinimumWidth(140);
        etiket->setBuddy(secici);
        grid->addWidget(etiket, r, 0);
        grid->addWidget(secici, r, 1);
    };
    satir(0, Label1, "Label1", DateTimePicker1, "DateTimePicker1");
    satir(1, Label2, "Label2", DateTimePicker2, "DateTimePicker2");
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button, "Seç" is also triggered by Enter.
    Button1->setDefault(true);
    grid->addWidget(Button1, 2, 1, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, &Ttarihsec::Button1Click);
    // Called only after both pickers exist, since it writes to them.
    FormCreate();
}

void Ttarihsec::FormCreate()
{
    // Nothing is remembered between uses: every dialog starts at today.
    const QDate bugun = QDate::currentDate();
    DateTimePicker1->setDate(bugun);
    DateTimePicker2->setDate(bugun);
}

void Ttarihsec::Button1Click()
{
    accept();
}

void Ttarihsec::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Sizing comes first so rect() already has the final size when the centre is computed.
    adjustSize();
    if (const QWidget *sahip = parentWidget() ? parentWidget()->window() : nullptr)
        move(sahip->frameGeometry().center() - rect().center());
    DateTimePicker1->setFocus();
}
