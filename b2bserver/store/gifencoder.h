#pragma once
// Animated GIF89a through giflib (Qt reads GIF but cannot write it). Shared with the
// client's picture generator, which brings its own palette.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

namespace store {

// A frame already reduced to palette indices.
struct IndexedGifFrame {
    QImage pixels; // Format_Indexed8; its colour table is the frame's own unless the GIF has a shared one
    int delayCs = 10;
};

struct GifLayout {
    QList<QRgb> sharedPalette; // empty: every frame carries its own colour table
    int transparentIndex = -1;
    bool clearBetweenFrames = false; // dispose of each frame to the background rather than keep it
};

// All frames must have the size of the first one; colour tables are padded to 256 entries.
// Loops forever when there is more than one frame. Empty for no frames or when giflib fails.
QByteArray writeGif(const QList<IndexedGifFrame> &frames, const GifLayout &layout = {});

struct GifFrame {
    QImage image;
    int delayMs = 100;
};

// Any pictures, each reduced by Qt to a palette of its own; scaled to the first one's size.
QByteArray encodeGif(const QList<GifFrame> &frames);

} // namespace store
