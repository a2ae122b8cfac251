/*
 * Copies a streamed document into memory and saves it atomically, but only when the copied length
 * matches the size the server announced.
 */
#include "belgekaydet.h"

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>

bool BelgeKaydet(QIODevice *akis, qint64 boy, const QString &dosya)
{
    if (!akis || boy <= 0)
        return false;
    if (!akis->isOpen() && !akis->open(QIODevice::ReadOnly))
        return false;
    akis->seek(0);
    QByteArray veri;
    char blok[1024];
    for (;;) {
        const qint64 n = akis->read(blok, sizeof blok);
        if (n > 0)
            veri.append(blok, n);
        // A block shorter than 1,024 bytes ends the copy, including 0 bytes or a read error. A
        // stream whose length is an exact multiple of 1,024 needs one more, empty, read to finish.
        if (n < qint64(sizeof blok))
            break;
    }
    if (veri.size() != boy)
        return false;
    QSaveFile f(dosya);
    return f.open(QIODevice::WriteOnly) && f.write(veri) == veri.size() && f.commit();
}
