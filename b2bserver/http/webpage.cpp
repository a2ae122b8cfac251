/*
 * Helpers for the HTML pages: reading request parameters as strictly decoded UTF-8, escaping HTML,
 * spotting control characters, and wrapping a body in a shared page frame sent as UTF-8 HTML.
 */
#include "webpage.h"

#include <QStringDecoder>
#include <httplib.h>

namespace http {

bool param(const httplib::Request &req, const char *name, QString *out)
{
    const std::string raw = req.get_param_value(name);
    // A stateless decoder flags invalid bytes; `out` still receives the decoded text, but the
    // caller gets false.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *out = utf8.decode(QByteArray::fromStdString(raw));
    return !utf8.hasError();
}

QString escapeHtml(const QString &text)
{
    return text.toHtmlEscaped();
}

// For example, "a\tb" passes in multi-line mode but fails in single-line mode, because a tab is
// Other_Control.
bool hasControl(const QString &text, bool multiLine)
{
    for (QChar c : text) {
        if (multiLine && (c == u'\n' || c == u'\r' || c == u'\t'))
            continue;
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return true;
    }
    return false;
}

QString htmlPage(const QString &title, const QString &body, const QString &style)
{
    // Only the title is escaped, and it appears twice via %1. Body and style go in raw, so callers
    // must escape them.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\">"
                          "<title>%1</title><style>"
                          "body{font-family:Tahoma,sans-serif;margin:24px;color:#222}"
                          "h1{color:#e20a17;font-size:20px}label{display:block;margin-top:10px;font-weight:bold}"
                          "input,textarea{width:100%;max-width:520px;padding:4px;font:inherit}"
                          "textarea{height:90px}.hata{color:#b00;font-weight:bold}.kimlik{color:#444}"
                          "button{margin-top:14px;padding:6px 18px;font-weight:bold}%3"
                          "</style></head><body><h1>%1</h1>%2</body></html>")
        .arg(escapeHtml(title), body, style);
}

void sendHtml(httplib::Response &res, int status, const QString &html)
{
    res.status = status;
    res.set_content(html.toUtf8().toStdString(), "text/html; charset=utf-8");
}

} // namespace http
