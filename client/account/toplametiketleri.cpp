/*
 * Label helpers shared by the order, balance and invoice windows. DuzEtiket makes plain-text
 * labels. ToplamEtiketleriKur builds the captioned totals column and returns the five value labels
 * through its reference parameters.
 */
#include "toplametiketleri.h"

#include <QFormLayout>
#include <QLabel>

QLabel *DuzEtiket(QWidget *parent, const char *ad, const QString &metin)
{
    auto *l = new QLabel(metin, parent);
    if (ad)
        l->setObjectName(QString::fromLatin1(ad));
    // Plain text keeps a value containing '<' from being read as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QFormLayout *ToplamEtiketleriKur(QWidget *sahip, QLabel *&aratoplaml, QLabel *&indiriml, QLabel *&nettutarl,
                                 QLabel *&vergil, QLabel *&geneltoplaml)
{
    auto *toplamlar = new QFormLayout;
    const auto toplam = [&](const QString &baslik, QLabel *&deger, const char *ad) {
        deger = DuzEtiket(sahip, ad);
        deger->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // 120 px minimum keeps the right-aligned amounts in a steady column as their lengths
        // change.
        deger->setMinimumWidth(120);
        toplamlar->addRow(DuzEtiket(sahip, nullptr, baslik), deger);
    };
    toplam(QStringLiteral("Toplam:"), aratoplaml, "aratoplaml");
    toplam(QStringLiteral("İndirim Toplam:"), indiriml, "indiriml");
    toplam(QStringLiteral("Ara Toplam:"), nettutarl, "nettutarl");
    toplam(QStringLiteral("Vergi:"), vergil, "vergil");
    toplam(QStringLiteral("Genel Toplam:"), geneltoplaml, "geneltoplaml");
    return toplamlar;
}
