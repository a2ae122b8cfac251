/*
 * Encodes a list of frames into GIF bytes held in memory, using giflib. writeGif opens an encoder
 * whose write callback appends to a QByteArray. It then writes the screen descriptor with an
 * optional shared 256-entry color table, a looping extension when there is more than one frame,
 * and each 8-bit indexed frame with its graphics control block and, when no palette is shared, its
 * own table. encodeGif turns arbitrary images into indexed frames before calling writeGif. Any
 * failure yields an empty array.
 */
#include "gifencoder.h"

#include <algorithm>
#include <gif_lib.h>
#include <memory>
#include <vector>

namespace store {

namespace {

struct MapDeleter {
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// giflib wants a power-of-two table; 256 entries keep the code size at 8 bits for every frame.
ColorMap makeColorMap(const QList<QRgb> &palette)
{
    // A null map from a failed allocation is returned as is, and every caller treats it as
    // failure.
    ColorMap map(GifMakeMapObject(256, nullptr));
    if (!map)
        return map;
    for (int i = 0; i < 256; ++i) {
        // Palettes shorter than 256 are padded with black; entries past 256 are ignored.
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        map->Colors[i] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    return map;
}

int appendToArray(GifFileType *gif, const GifByteType *data, int length)
{
    // UserData is the QByteArray handed to EGifOpen in writeGif; returning the full length reports
    // every byte as written.
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

bool putLoopForever(GifFileType *gif)
{
    // The NETSCAPE2.0 application extension with repeat count 0 asks viewers to loop endlessly.
    GifByteType loop[3] = {1, 0, 0}; // sub-block 1, repeat count 0
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool putFrame(GifFileType *gif, const IndexedGifFrame &frame, const GifLayout &layout, int width, int height)
{
    GraphicsControlBlock control{};
    control.DisposalMode = layout.clearBetweenFrames ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = frame.delayCs;
    // A negative transparentIndex means the frame has no transparent color.
    control.TransparentColor = layout.transparentIndex < 0 ? NO_TRANSPARENT_COLOR : layout.transparentIndex;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK)
        return false;

    ColorMap local;
    // With a shared palette the frame uses the global table, so local stays null and no local
    // table is written.
    if (layout.sharedPalette.isEmpty()) {
        local = makeColorMap(frame.pixels.colorTable());
        if (!local)
            return false;
    }
    // Each frame covers the whole canvas from the origin, not interlaced.
    if (EGifPutImageDesc(gif, 0, 0, width, height, false, local.get()) != GIF_OK)
        return false;
    // giflib masks the line in place, so it gets a copy rather than the image's own memory.
    std::vector<GifPixelType> line(size_t(width), 0);
    for (int y = 0; y < height; ++y) {
        const uchar *source = frame.pixels.constScanLine(y);
        std::copy(source, source + width, line.begin());
        if (EGifPutLine(gif, line.data(), width) != GIF_OK)
            return false;
    }
    return true;
}

} // namespace

QByteArray writeGif(const QList<IndexedGifFrame> &frames, const GifLayout &layout)
{
    if (frames.isEmpty())
        return {};
    const QSize size = frames.first().pixels.size();
    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, appendToArray, &error);
    if (!gif)
        return {};
    // Extensions such as the graphics control block need the GIF89 header.
    EGifSetGifVersion(gif, true);

    bool ok = true;
    {
        ColorMap shared;
        if (!layout.sharedPalette.isEmpty()) {
            shared = makeColorMap(layout.sharedPalette);
            ok = shared != nullptr;
        }
        // The shared map must stay alive only until the screen descriptor is written, hence the
        // inner scope.
        ok = ok && EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, shared.get()) == GIF_OK;
    }
    if (ok && frames.size() > 1)
        ok = putLoopForever(gif);
    for (qsizetype i = 0; ok && i < frames.size(); ++i) {
        const IndexedGifFrame &frame = frames[i];
        // A frame that is not Indexed8 or differs in size from the first stops encoding and makes
        // the result empty.
        ok = frame.pixels.format() == QImage::Format_Indexed8 && frame.pixels.size() == size &&
             putFrame(gif, frame, layout, size.width(), size.height());
    }
    // Closing writes the trailer and frees the handle in every case.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok ? out : QByteArray();
}

QByteArray encodeGif(const QList<GifFrame> &frames)
{
    if (frames.isEmpty())
        return {};
    const QSize size = frames.first().image.size();
    QList<IndexedGifFrame> indexed;
    indexed.reserve(frames.size());
    for (const GifFrame &frame : frames) {
        // Each image is scaled to the first frame's size and reduced to 8-bit indexed color
        // without dithering.
        indexed.append({frame.image.convertToFormat(QImage::Format_RGB32)
                            .scaled(size)
                            .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither),
                        qMax(1, frame.delayMs / 10)});
    }
    return writeGif(indexed);
}

} // namespace store
