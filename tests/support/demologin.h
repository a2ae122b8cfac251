#pragma once
// Credentials for tests that talk to the substitute server. Every call but the login's
// own needs the user's name and password; a test learns them as the login does, from the
// session record the server gives a registered computer.
#include <QString>

namespace httplib {
class Client;
}

namespace testsupport {

struct Login {
    QString user;
    QString password;
};

// The name and password of the user `computerId` is registered to on the server at
// 127.0.0.1:port (empty when the computer is unknown or the server does not answer).
Login demoLogin(int port, const QString &computerId);

// Makes every later request of a raw HTTP client carry the login (HTTP Basic).
void addCredentials(httplib::Client &client, const Login &login);

} // namespace testsupport
