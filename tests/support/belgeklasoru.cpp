#include "belgeklasoru.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>

namespace testsupport {

BelgeKlasoru::BelgeKlasoru()
{
    if (!m_ev.isValid())
        return;
    // The documents folder follows the home folder when no user-dirs file says otherwise.
    qputenv("HOME", QFile::encodeName(m_ev.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_ev.filePath(QStringLiteral("config"))));
    m_belgeler = m_ev.filePath(QStringLiteral("Documents"));
    m_hazir = QDir().mkpath(m_belgeler);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "acildi");
}

BelgeKlasoru::~BelgeKlasoru()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

QString BelgeKlasoru::yol(const QString &dosya) const
{
    return QDir(m_belgeler).filePath(dosya);
}

} // namespace testsupport
