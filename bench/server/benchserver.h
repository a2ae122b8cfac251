#pragma once
// The substitute server for the server benchmarks: started on free loopback ports over
// demo data in a folder of the caller's, and the login of a demo customer.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <httplib.h>

#include <string>

namespace benchserver {

// Starts the server with `stockItems` demo items; the call port, or 0 when it did not
// start. Its log goes to `logFile` (none: discarded).
inline int start(QProcess &server, const QTemporaryDir &dir, int stockItems, const QString &logFile = QString())
{
    server.setStandardErrorFile(logFile.isEmpty() ? QProcess::nullDevice() : logFile);
    server.start(QStringLiteral(KORVEL_SERVER_BIN),
                 {QStringLiteral("--db"), dir.filePath(QStringLiteral("bench.sqlite")), QStringLiteral("--port"),
                  QStringLiteral("0"), QStringLiteral("--web-port"), QStringLiteral("0"), QStringLiteral("--demo"),
                  QStringLiteral("--demo-stock"), QString::number(stockItems)});
    while (server.waitForReadyRead(60000)) {
        const QList<QByteArray> words = server.readLine().simplified().split(' ');
        if (words.size() >= 3 && words[0] == "ready")
            return words[1].toInt();
    }
    return 0;
}

struct Login {
    std::string user, password;
};

// The login of a demo customer, as the client learns it from its session record.
inline Login demoLogin(int port)
{
    httplib::Client client("127.0.0.1", port);
    const auto res = client.Post("/datasnap/rest/TServerMethods1/%22BuyukGetir%22",
                                 R"({"_parameters":["KORVEL-DEMO-BAYI1001"]})", "application/json");
    const QJsonObject fields = QJsonDocument::fromJson(QByteArray::fromStdString(res ? res->body : std::string()))
                                   .object()[QStringLiteral("result")]
                                   .toArray()
                                   .at(0)
                                   .toObject()[QStringLiteral("fields")]
                                   .toObject();
    return {fields[QStringLiteral("FADI")].toString().toStdString(),
            fields[QStringLiteral("FSIFRE")].toString().toStdString()};
}

} // namespace benchserver
