#pragma once
// The few shell services the client uses.
#include <QString>
#include <QStringList>

namespace platform {

// Hands the address to the desktop's default handler (a browser for web addresses).
bool ShellOpen(const QString &address);

// The user's documents folder without a trailing separator; empty when unknown.
QString DocumentsFolder();

// Starts a program with its arguments as a process of its own that outlives this one.
// False when it could not be started.
bool StartDetached(const QString &program, const QStringList &arguments);

} // namespace platform
