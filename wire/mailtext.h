#pragma once
// Texts of the mail methods that the client writes and the server reads back: the body's
// comma-text form and the check of a mail address.
#include <QString>
#include <QStringList>

namespace wire {

// The logical lines of a multi-line text ("\r\n", "\n" or "\r" end a line); a line break
// at the very end adds no empty line. An empty text has no lines.
QStringList textLines(const QString &text);

// Items joined with ","; an item is quoted when it is empty or holds a blank, a comma,
// a double quote or a character below the blank, with inner quotes doubled.
QString commaText(const QStringList &items);
// commaText(textLines(text)): the form a mail body travels in.
inline QString commaTextOfText(const QString &text)
{
    return commaText(textLines(text));
}
// Reads a comma text back into its items. Lenient about input no writer of ours makes:
// text after a closing quote belongs to the item, and a missing closing quote ends the
// item at the end of the text.
QStringList splitCommaText(const QString &text);

// The longest mail address accepted (RFC 5321 path limit).
constexpr int maxMailAddressLength = 254;
// A plain address: exactly one "@", a local part of ASCII letters, digits and the usual
// signs without empty dot-separated parts, a domain of letter/digit/hyphen labels with at
// least one dot, no blanks, at most maxMailAddressLength characters. The text is trimmed
// first.
bool isMailAddress(const QString &text);

} // namespace wire
