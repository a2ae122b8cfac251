#pragma once
// What the two mail windows share: their own clone of the main connection and copy of the
// session record, a fixed client area centred on the owner, and the input warning.
#include <QDialog>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TSonucBilgisi;
namespace platform {
class TSQLConnection;
}

class TMailPenceresi : public QDialog {
    Q_OBJECT
public:
    ~TMailPenceresi() override;

    // Shared with a background send, which may outlast the window when the program ends.
    std::shared_ptr<platform::TSQLConnection> con;
    std::unique_ptr<TSonucBilgisi> Bilgim;

protected:
    TMailPenceresi(QWidget *AOwner, const platform::TSQLConnection &_c, const TSonucBilgisi &_b, const QString &baslik,
                   QSize alan);
    // A button of the bottom strip; Enter in a field never presses it.
    QPushButton *Dugme(const char *ad, const QString &metin);
    // Centres the window on its owner (the owner's screen when it has none).
    void OrtalaSahibine();

    // Selects the field's text, focuses it and shows `mesaj` as a warning.
    static void AlanUyarisi(QLineEdit *alan, const QString &mesaj);
    static void AlanUyarisi(QPlainTextEdit *alan, const QString &mesaj);
};
