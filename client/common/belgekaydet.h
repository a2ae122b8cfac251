#pragma once
// Saving a document the server streamed (a receipt, a report) as it arrived.
#include <QString>

class QIODevice;

// Copies `akis` from its start in blocks of 1,024 bytes until a block comes back shorter,
// and writes the copy to `dosya` only when its length equals `boy`, the size the server
// announced; a size of 0 or a short copy writes nothing. The file is written beside the
// old one and renamed over it when complete, so a failed copy never leaves half a
// document. True when the file was written.
bool BelgeKaydet(QIODevice *akis, qint64 boy, const QString &dosya);
