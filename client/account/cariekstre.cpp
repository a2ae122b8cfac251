/*
 * Checks every column the statement reads before any row is written, then carries one rounded
 * running total down the rows into BAKIYE and D.
 */
#include "cariekstre.h"

#include "exception.h"
#include "table.h"
#include "utils.h"

int EvrakTuru(const QString &turAdi)
{
    if (turAdi == u"Tediye" || turAdi == u"Tahsilat")
        return 1;
    if (turAdi.contains(u"Fatura", Qt::CaseSensitive))
        return 2;
    return 0;
}

void EkstreBakiyeHesapla(wire::Table &ekstre)
{
    // Throws on the first missing name; TURADI and IDNO are looked up only so that their absence
    // fails here.
    const auto kolon = [&](const char *ad) {
        const int c = ekstre.indexOf(QString::fromLatin1(ad));
        if (c < 0)
            throw platform::Exception(QStringLiteral("Ekstrede %1 alanı yok").arg(QLatin1String(ad)));
        return c;
    };
    const int borc = kolon("BORC");
    const int alacak = kolon("ALACAK");
    const int bakiye = kolon("BAKIYE");
    const int d = kolon("D");
    kolon("TURADI");
    kolon("IDNO");

    const QString borclu = QStringLiteral("B"), alacakli = QStringLiteral("A"), bos = QStringLiteral(" ");
    double toplam = 0;
    for (int r = 0; r < ekstre.rowCount(); ++r) {
        // realValue gives 0 for a null cell.
        toplam = IkiHaneYuvarla(toplam + (ekstre.realValue(r, borc) - ekstre.realValue(r, alacak)));
        ekstre.setValue(r, bakiye, toplam);
        ekstre.setValue(r, d, toplam > 0 ? borclu : toplam < 0 ? alacakli : bos);
    }
}
