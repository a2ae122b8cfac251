#pragma once
// Pieces the server's HTML pages share: query and form values as checked UTF-8 text,
// escaping, control characters, the page frame and the answer.
#include <QString>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace http {

// A query or form value as text; false when it is not valid UTF-8.
bool param(const httplib::Request &req, const char *name, QString *out);

QString escapeHtml(const QString &text);

// Control or format characters; multiLine lets line breaks and tabs through.
bool hasControl(const QString &text, bool multiLine);

// A Turkish UTF-8 page: the title as heading, `body` as given (already escaped), `style`
// added to the shared style sheet.
QString htmlPage(const QString &title, const QString &body, const QString &style = QString());

void sendHtml(httplib::Response &res, int status, const QString &html);

} // namespace http
