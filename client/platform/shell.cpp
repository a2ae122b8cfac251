/*
 * Thin wrappers over Qt's desktop, standard-path and process services that report failure as false
 * or as an empty string.
 */
#include "shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

bool ShellOpen(const QString &address)
{
    return QDesktopServices::openUrl(QUrl(address));
}

QString DocumentsFolder()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        return {};
    path = QDir::toNativeSeparators(QDir::cleanPath(path));
    // Drops trailing separators but keeps a lone root separator such as "/".
    while (path.size() > 1 && path.endsWith(QDir::separator()))
        path.chop(1);
    return path;
}

bool StartDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace platform
