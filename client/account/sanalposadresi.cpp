#include "sanalposadresi.h"

#include "utils.h"

QString SanalPosAdresi(bool lan, qint32 carino, const QString &cariAdi, const QString &durum)
{
    QString taban = lan ? LanWebAdresi() : PosWebAdresi();
    if (!taban.endsWith(u'/'))
        taban += u'/';
    return taban + QStringLiteral("zandrokart.html?carino=") + QString::number(carino) +
           QStringLiteral("&sube=MERKEZ&firmasi=") + UrlParcasiKodla(cariAdi) + QStringLiteral("&bakiye=") +
           UrlParcasiKodla(durum);
}
