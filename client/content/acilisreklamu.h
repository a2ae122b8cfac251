#pragma once
// The opening advertisement: after start-up the server's advertisements one at a time,
// browsed with the picture buttons or the arrow keys; a click on the picture closes the
// window with "OK" when the advertisement has an action, any other key with "Cancel".
#include <QDialog>
#include <QString>
#include <memory>

class IAnaPencere;
class QLabel;
class QPushButton;
class QToolButton;
class TGifResim;
class TResimKutusu;
class TSonucBilgisi;
namespace platform {
class TSQLConnection;
}

class Tacilisreklam : public QDialog {
    Q_OBJECT
public:
    explicit Tacilisreklam(QWidget *AOwner = nullptr);
    ~Tacilisreklam() override;

    QLabel *Label1 = nullptr;
    TResimKutusu *cxImage1 = nullptr;
    QToolButton *Button1 = nullptr;
    QToolButton *Button2 = nullptr;
    TGifResim *gifstokara = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Button1xxx = nullptr;

    // Its own clone and session copy; a running load keeps them until it ends, also when
    // the window is gone by then.
    std::shared_ptr<platform::TSQLConnection> con;
    std::shared_ptr<TSonucBilgisi> Bilgim;
    int sirasi = 1; // 1-based position of the advertisement
    int adet = 0;   // count as the server last reported it
    QString arama;  // action text of the advertisement on screen

    // Takes a clone of `_c` and a copy of `_b` (on the UI thread) and loads the first one.
    void Ac(QWidget *AOwner, const platform::TSQLConnection &_c, const TSonucBilgisi &_b);
    // Loads and shows the advertisement at position i in the background; buttons off and
    // the busy animation on meanwhile. A failed load keeps what is on screen.
    void REsimGoster(int i);
    bool Yukleniyor() const { return FYukleniyor; }

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button1xxxClick();
    void cxImage1Click();

protected:
    // Sees every key of the window and its children first.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void FormKeyDown(int key);

private:
    void konumYaz();
    void git(int yeniSira);

    int FGosterilen = 0; // position of the advertisement on screen, 0 before the first
    bool FYukleniyor = false;
};

// Shows the opening advertisement modally over `sahip` when `adet` is not 0, then runs the
// action it closed with: the campaign page, the new-items page (through the main window,
// which refuses a page the role hides) or the catalogue search, after the window is freed.
void AcilisReklamGoster(IAnaPencere &ana, QWidget *sahip, int adet);
