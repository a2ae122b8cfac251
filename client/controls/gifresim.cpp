/*
 * Loads GIF bytes into a QMovie that the label plays, and keeps the movie and the buffer it reads
 * from as a pair that attach swaps in and frees together. LoadFromFile reads the whole file and
 * hands the bytes to LoadFromData. A file that cannot be opened becomes empty data, which clears
 * the picture. Frame scaling follows SetProportional and every resize. Playback follows Animate,
 * which starts, pauses or resumes the movie.
 */
#include "gifresim.h"

#include <QBuffer>
#include <QFile>
#include <QMovie>
#include <QResizeEvent>

TGifResim::TGifResim(QWidget *owner) : QLabel(owner)
{
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
}

TGifResim::~TGifResim() = default;

void TGifResim::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    LoadFromData(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void TGifResim::LoadFromData(const QByteArray &data)
{
    // The movie reads its frames from this buffer, so the buffer must live exactly as long as the
    // movie; attach stores and deletes both together.
    auto *buffer = new QBuffer(this);
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    auto *movie = new QMovie(buffer, QByteArrayLiteral("gif"), this);
    // Rejected data still goes through attach with nulls, so any GIF loaded before is dropped and
    // the label is cleared.
    if (data.isEmpty() || !movie->isValid() || movie->frameCount() == 0) {
        delete movie;
        delete buffer;
        attach(nullptr, nullptr);
        return;
    }
    attach(movie, buffer);
    // Set only after attach, because attach resets the size to empty.
    FLogicalScreenSize = GifLogicalScreenSize(data);
}

QSize TGifResim::GifLogicalScreenSize(const QByteArray &data)
{
    // "GIF87a" or "GIF89a", then width and height as little-endian 16-bit numbers.
    if (data.size() < 10 || !data.startsWith("GIF8") || (data[4] != '7' && data[4] != '9') || data[5] != 'a')
        return {};
    // Reads a little-endian word: bytes 0x40 0x01 at offset 6 give 0x0140 = 320.
    auto word = [&](int at) { return int(quint8(data[at])) | int(quint8(data[at + 1])) << 8; };
    return {word(6), word(8)};
}

void TGifResim::attach(QMovie *movie, QBuffer *buffer)
{
    if (m_movie) {
        m_movie->stop();
        setMovie(nullptr);
        delete m_movie;
        delete m_buffer;
    }
    m_movie = movie;
    m_buffer = buffer;
    FLogicalScreenSize = QSize();
    clear();
    if (!m_movie)
        return;
    // CacheAll keeps decoded frames, so a repeated loop does not decode the buffer again.
    m_movie->setCacheMode(QMovie::CacheAll);
    applyScale();
    setMovie(m_movie);
    // A newly loaded picture shows its first frame; the animation starts only through a
    // later change of Animate.
    m_movie->jumpToFrame(0);
}

bool TGifResim::HasGif() const
{
    return m_movie != nullptr;
}

bool TGifResim::IsRunning() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

void TGifResim::SetProportional(bool on)
{
    FProportional = on;
    applyScale();
}

void TGifResim::SetAnimate(bool value)
{
    if (value == FAnimate)
        return;
    FAnimate = value;
    if (!m_movie)
        return;
    if (value) {
        // A paused movie resumes from its current frame; a stopped one, as after loading (which
        // only jumps to frame 0), is started from the beginning.
        if (m_movie->state() == QMovie::Paused)
            m_movie->setPaused(false);
        else
            m_movie->start();
    } else {
        m_movie->setPaused(true);
    }
}

void TGifResim::GosterAnim()
{
    SetAnimate(true);
    show();
}

void TGifResim::GizleDurdur()
{
    hide();
    SetAnimate(false);
}

void TGifResim::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    applyScale();
}

void TGifResim::applyScale()
{
    if (!m_movie)
        return;
    // Without proportional scaling, or before the control has any area, the movie plays at its own
    // frame size.
    if (!FProportional || width() <= 0 || height() <= 0) {
        m_movie->setScaledSize(QSize());
        return;
    }
    QSize frame = m_movie->currentImage().size();
    if (frame.isEmpty())
        return;
    // Example: 100x50 frames in a 300x300 control are scaled to 300x150.
    m_movie->setScaledSize(frame.scaled(size(), Qt::KeepAspectRatio));
}
