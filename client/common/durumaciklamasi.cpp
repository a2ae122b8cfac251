/*
 * Builds the status legend as a 27-pixel-high frame with bold 11-pixel dark grey text. It holds a
 * title label, then a 16×16 picture and a caption label for each state, then a stretch. The
 * optional critical entry is skipped unless requested, and the widgets are numbered in the order
 * they are shown.
 */
#include "durumaciklamasi.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

QFrame *DurumAciklamasiKur(QWidget *parent, bool kritikIle)
{
    auto *panel = new QFrame(parent);
    panel->setFixedHeight(27);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    panel->setFont(font);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, QColor(67, 76, 88));
    panel->setPalette(palette);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(4);
    auto *title = new QLabel(QStringLiteral("Durum Açıklaması:"), panel);
    title->setObjectName(QStringLiteral("lbldurumaciklama"));
    row->addWidget(title);
    // The list order is the display order, not the order of the status values; for example,
    // "Tedarik Sürecinde" comes before "Özel Sipariş".
    const struct {
        const char *icon;
        const char *caption;
        bool kritik;
    } entries[] = {
        {"durum1_var", "Stok mevcut", false},
        {"durum_kritik", "Kritik Seviye", true},
        {"durum2_telefon", "Telefon Açınız", false},
        {"durum3_yolda", "Yolda", false},
        {"durum5_tedarik", "Tedarik Sürecinde", false},
        {"durum4_ozel", "Özel Sipariş", false},
        {"durum0_yok", "Yok", false},
    };
    // n counts only the entries actually shown, so the object names stay consecutive. "Telefon
    // Açınız" is durumresim2 without the critical entry and durumresim3 with it.
    int n = 0;
    for (const auto &e : entries) {
        if (e.kritik && !kritikIle)
            continue;
        ++n;
        auto *icon = new QLabel(panel);
        icon->setPixmap(QPixmap(QStringLiteral(":/korvel/%1.png").arg(QLatin1String(e.icon)))
                            .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        icon->setFixedSize(16, 16);
        icon->setAlignment(Qt::AlignCenter);
        icon->setObjectName(QStringLiteral("durumresim%1").arg(n));
        row->addWidget(icon);
        // The spaces separate each caption from its picture and from the next picture.
        auto *label = new QLabel(u' ' + QString::fromUtf8(e.caption) + QStringLiteral("   "), panel);
        label->setObjectName(QStringLiteral("durumyazi%1").arg(n));
        row->addWidget(label);
    }
    // The stretch keeps the legend packed to the left.
    row->addStretch(1);
    return panel;
}
