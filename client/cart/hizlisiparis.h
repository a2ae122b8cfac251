#pragma once
// Quick order: a list of codes (pasted, read from a file or scanned) matched against the
// catalogue in the background and put into the server-side cart in one step.
#include "hizlisiparisislemi.h"

#include <QDialog>

class IAnaPencere;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TClientDataSet;
class TDataSource;
class TGridView;

class THizliSiparis : public QDialog {
    Q_OBJECT
public:
    // Connections are made from the session by default; tests hand in a maker of their own.
    THizliSiparis(IAnaPencere &ana, QWidget *parent = nullptr);
    // The window of `parent` (a new one when it has none), shown, with `metin` taken in.
    static THizliSiparis *Ac(IAnaPencere &ana, QWidget *parent, const QString &metin = {});
    void SetBaglantiUretici(std::function<THizliBaglanti()> uretici) { m_uretici = std::move(uretici); }

    // Appends lines of pasted text and matches them; false (with the reason shown) when
    // the text was refused.
    bool MetinEkle(const QString &metin);
    bool DosyaEkle(const QString &yol);
    // One scanned code: a code already in the list gets one package more.
    void KodOkut(const QString &kod);

    const QList<THizliSiparisSatiri> &Satirlar() const { return m_satirlar; }
    bool Calisiyor() const { return m_eslesme || m_ekleme; }
    // The lines not found, one a line as they were read.
    QString BulunamayanlarMetni() const;

    QPlainTextEdit *metinedit = nullptr;
    QPushButton *btnListeyeAl = nullptr;
    QPushButton *btnDosyaAc = nullptr;
    QLineEdit *okutedit = nullptr;
    TGridView *onizleme = nullptr;
    TClientDataSet *satirlar = nullptr;
    TDataSource *DataSource_Satirlar = nullptr;
    QPushButton *btnMiktar = nullptr;
    QPushButton *btnSec = nullptr;
    QPushButton *btnSatirSil = nullptr;
    QPushButton *btnTekrarAra = nullptr;
    QPushButton *btnKopyala = nullptr;
    QPushButton *btnDisariAktar = nullptr;
    QLabel *durumlabel = nullptr;
    QLabel *toplaml = nullptr;
    QProgressBar *ilerleme = nullptr;
    QPushButton *btnIptal = nullptr;
    QPushButton *btnSepeteEkle = nullptr;
    QPushButton *btnKapat = nullptr;

public Q_SLOTS:
    void btnListeyeAlClick();
    void btnDosyaAcClick();
    void okuteditReturn();
    void btnMiktarClick();
    void btnSecClick();
    void btnSatirSilClick();
    void btnKopyalaClick();
    void btnDisariAktarClick();
    void btnIptalClick();
    void btnSepeteEkleClick();

Q_SIGNALS:
    // A background pass has ended and its results are in the list.
    void IslemBitti();

protected:
    void reject() override;

private:
    bool SatirlariEkle(const THizliOkuma &okuma);
    void Eslestir();
    void EslesmeBitti(bool baglandi);
    void EklemeBitti(int eklenen);
    void Goster();
    void DugmeleriAyarla();
    void IlerlemeYaz();
    int OdaktakiSatir() const;

    IAnaPencere &m_ana;
    std::function<THizliBaglanti()> m_uretici;
    QList<THizliSiparisSatiri> m_satirlar;
    QHash<int, THizliSepetSatiri> m_sepet;
    std::shared_ptr<THizliEslesme> m_eslesme;
    std::shared_ptr<THizliEkleme> m_ekleme;
    QTimer *m_ilerlemeZamani = nullptr;
};
