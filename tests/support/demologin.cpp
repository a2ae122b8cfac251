/*
 * Gets the user name and password registered to a computer from the substitute server's login
 * call, and makes a raw HTTP client send them as Basic authentication.
 */
#include "demologin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

namespace testsupport {

Login demoLogin(int port, const QString &computerId)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    // Sends {"_parameters":[computerId]} in compact form.
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("_parameters"), QJsonArray{computerId}}})
                                .toJson(QJsonDocument::Compact);
    const auto res = client.Post("/datasnap/rest/TServerMethods1/%22BuyukGetir%22", body.constData(),
                                 size_t(body.size()), "application/json");
    // A failed connection or any status other than 200 gives an empty Login.
    if (!res || res->status != 200)
        return {};
    // Walks result[0].fields; a missing or mistyped step yields an empty value, so a malformed
    // answer gives empty strings rather than an error.
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(res->body))
                                   .object()
                                   .value(QLatin1String("result"))
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value(QLatin1String("fields"))
                                   .toObject();
    return {record.value(QLatin1String("FADI")).toString(), record.value(QLatin1String("FSIFRE")).toString()};
}

void addCredentials(httplib::Client &client, const Login &login)
{
    client.set_basic_auth(login.user.toStdString(), login.password.toStdString());
}

} // namespace testsupport
