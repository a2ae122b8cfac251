#pragma once
// The area below an order's lines: the order's footer information (status, delivery,
// cargo, who placed it, the two messages) and the totals of its lines. The order detail
// and the balances window show the same area.
#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class TSiparisDipAyrinti;
struct TSiparisToplami;

// The size of the order windows that show this area: the screen less 100 across and 150
// down, left edge 50, centred vertically on the owner's window.
void SiparisPenceresiBoyutla(QWidget &pencere);

class TSiparisDipAlani : public QWidget {
    Q_OBJECT
public:
    explicit TSiparisDipAlani(QWidget *parent = nullptr);

    // The footer's fields into the labels and memos. With `saticiNotuIle` a seller's note
    // that is not blank follows the taker's note under a separator line.
    void DipGoster(const TSiparisDipAyrinti &dip, bool saticiNotuIle);
    void ToplamlariGoster(const TSiparisToplami &t);

    // The window's buttons go here, left of the footer.
    QVBoxLayout *Dugmeler = nullptr;

    QGroupBox *GroupBox1 = nullptr;
    QLabel *_sipdurun = nullptr;
    QLabel *_teslimcinsi = nullptr;
    QLabel *_kargocinsi = nullptr;
    QLabel *_kargo = nullptr;
    QLabel *_veren = nullptr;
    QPlainTextEdit *_sizin = nullptr;
    QPlainTextEdit *_bizim = nullptr;
    QLabel *aratoplaml = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *vergil = nullptr;
    QLabel *geneltoplaml = nullptr;
};
