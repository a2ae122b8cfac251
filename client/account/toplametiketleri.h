#pragma once
// Pieces the order, balance and invoice windows build alike.
#include <QString>

class QFormLayout;
class QLabel;
class QWidget;

// A plain-text label, named when `ad` is given.
QLabel *DuzEtiket(QWidget *parent, const char *ad, const QString &metin = {});

// The five totals beside their captions ("Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:",
// "Genel Toplam:"), right-aligned, in a form layout for the caller to place.
QFormLayout *ToplamEtiketleriKur(QWidget *sahip, QLabel *&aratoplaml, QLabel *&indiriml, QLabel *&nettutarl,
                                 QLabel *&vergil, QLabel *&geneltoplaml);
