#pragma once
// The server's log: one line per event on standard error.
#include <QByteArray>
#include <QString>

namespace methods {

// Writes one whole line (a line break is added).
void logLine(const QByteArray &line);
// `text` with control characters (line breaks included) written as \xNN, so a value
// sent by a client cannot forge log lines.
QByteArray escapeForLog(const QByteArray &text);
inline QByteArray escapeForLog(const QString &text) { return escapeForLog(text.toUtf8()); }
// A short random identifier that ties an answer to the log line holding its detail.
QString newErrorId();

} // namespace methods
