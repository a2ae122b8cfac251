#pragma once
// The SMTP sink of the mail tests (smtpsink.py) as a child process, and what it received:
//
//     testsupport::SmtpSink sink;
//     QVERIFY2(sink.start(), qPrintable(sink.errorString()));
//     ... --smtp-url sink.url() ...
//     QTRY_COMPARE(sink.messages().size(), 1);
//     const testsupport::SinkMessage m = sink.messages().first();
#include "childprocess.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// One received message, decoded: header names in lower case (unfolded, RFC 2047 words
// decoded), the body decoded from its transfer encoding with "\r\n" turned into "\n".
struct SinkMessage {
    QStringList recipients; // envelope
    QHash<QString, QString> headers;
    QString body;
    QByteArray raw;

    QString header(const char *name) const { return headers.value(QString::fromLatin1(name).toLower()); }
};

SinkMessage decodeMessage(const QByteArray &raw);

// A free loopback port at the moment of asking (for a sink that starts later on it).
int freeLoopbackPort();

class SmtpSink {
public:
    // `port` 0: one of the sink's choosing. `extra`: --refuse CODE --count N, --silent.
    bool start(int port = 0, const QStringList &extra = {});
    int stop() { return m_process.stop(); }
    int port() const { return m_process.port(); }
    QString url() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(port()); }
    QString errorString() const { return m_process.errorString(); }
    // Every message received so far, in order (survives a restart of the sink).
    QList<SinkMessage> messages() const;

private:
    QTemporaryDir m_dir;
    ChildProcess m_process;
};

} // namespace testsupport
