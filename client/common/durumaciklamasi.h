#pragma once
// The legend of the stock status pictures: "Durum Açıklaması:", then each state's picture
// and text, as the main window and the balances window show it below their lists.
class QFrame;
class QWidget;

// `kritikIle` adds the critical stock level after "Stok mevcut".
QFrame *DurumAciklamasiKur(QWidget *parent, bool kritikIle);
