#pragma once
// A home folder of the test's own with an empty Documents folder, where the program saves
// the documents it fetches, and a record of the files it hands to the desktop to open
// instead of opening them. One at a time: it sets HOME and XDG_CONFIG_HOME and takes over
// the "file" URL handler while it lives.
#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

namespace testsupport {

class BelgeKlasoru : public QObject {
    Q_OBJECT
public:
    BelgeKlasoru();
    ~BelgeKlasoru() override;

    // False when the folders could not be made.
    bool hazir() const { return m_hazir; }
    // The Documents folder, and a file's path in it.
    QString belgeler() const { return m_belgeler; }
    QString yol(const QString &dosya) const;

    // The files opened so far, in order.
    QList<QUrl> acilan;

public Q_SLOTS:
    void acildi(const QUrl &adres) { acilan << adres; }

private:
    QTemporaryDir m_ev;
    QString m_belgeler;
    bool m_hazir = false;
};

} // namespace testsupport
