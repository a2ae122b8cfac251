/*
 * Runs the Python SMTP sink script as a ChildProcess that writes each received message as an .eml
 * file into a temporary directory, and parses those files back into SinkMessage values.
 * decodeMessage splits the header from the body at the first blank line, unfolds continuation
 * lines, decodes UTF-8 Base64 encoded words and a Base64 body. messages() rereads the directory on
 * every call, in file-name order.
 */
#include "smtpsink.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>

namespace testsupport {

namespace {

QString decodeWords(const QString &value)
{
    // Only Base64 words in UTF-8 are decoded; any other encoded word stays as written.
    static const QRegularExpression word(QStringLiteral(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Blanks between two encoded words are not part of the text.
    QString joined = value;
    joined.replace(QRegularExpression(QStringLiteral(R"(\?=\s+=\?)")), QStringLiteral("?==?"));
    // Bytes of neighbouring encoded words are joined before UTF-8 decoding, so a multibyte
    // character split across two words comes out whole.
    QByteArray bytes;
    qsizetype at = 0;
    QString out;
    auto it = word.globalMatch(joined);
    while (it.hasNext()) {
        const auto m = it.next();
        // Plain text between words first flushes the bytes gathered so far.
        if (m.capturedStart() > at) {
            out += QString::fromUtf8(bytes);
            bytes.clear();
            out += joined.mid(at, m.capturedStart() - at);
        }
        bytes += QByteArray::fromBase64(m.captured(1).toLatin1());
        at = m.capturedEnd();
    }
    return out + QString::fromUtf8(bytes) + joined.mid(at);
}

} // namespace

SinkMessage decodeMessage(const QByteArray &raw)
{
    SinkMessage m;
    m.raw = raw;
    // With no blank line, left(-1) keeps the whole message as the header and the body is empty.
    const qsizetype split = raw.indexOf("\r\n\r\n");
    const QByteArray head = raw.left(split);
    QByteArray body = split < 0 ? QByteArray() : raw.mid(split + 4);
    QList<QByteArray> lines;
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // A folded line is appended without its line break; its leading blank stays.
        if (!lines.isEmpty() && (l.startsWith(' ') || l.startsWith('\t')))
            lines.last() += l;
        else
            lines.append(l);
    }
    for (const QByteArray &l : lines) {
        const qsizetype colon = l.indexOf(':');
        // Lines with no colon, or a colon in first place, are skipped.
        if (colon <= 0)
            continue;
        const QString name = QString::fromLatin1(l.left(colon)).toLower();
        const QString value = decodeWords(QString::fromUtf8(l.mid(colon + 1)).trimmed());
        // The envelope recipients come from this header, split at commas. For other headers a
        // repeated name keeps only its last value.
        if (name == QLatin1String("x-sink-rcpt"))
            m.recipients = value.split(u',', Qt::SkipEmptyParts);
        else
            m.headers.insert(name, value);
    }
    if (m.header("Content-Transfer-Encoding").compare(QLatin1String("base64"), Qt::CaseInsensitive) == 0)
        body = QByteArray::fromBase64(body);
    m.body = QString::fromUtf8(body).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return m;
}

int freeLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

bool SmtpSink::start(int port, const QStringList &extra)
{
    // Script and interpreter paths come from build-time macros; the ChildProcess waits for the
    // default "ready" line, and port() reads its first field.
    const QString script = QStringLiteral(KORVEL_SMTP_SINK);
    return m_process.start(
        QStringLiteral(KORVEL_PYTHON),
        QStringList{script, QStringLiteral("--port"), QString::number(port), QStringLiteral("--dir"), m_dir.path()} +
            extra);
}

QList<SinkMessage> SmtpSink::messages() const
{
    QList<SinkMessage> out;
    const QDir dir(m_dir.path());
    // Name order fixes the order of the returned messages.
    for (const QString &name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out.append(decodeMessage(f.readAll()));
    }
    return out;
}

} // namespace testsupport
