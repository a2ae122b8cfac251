// The stock search's plans on SQLite answer alike: reading the rarest token's items and
// sorting them, walking the code index with the tokens' items held in memory, and walking
// with each item looked up, for one and several tokens, page limits below and above the
// number of matches, and items taken out of the catalogue.
#include "codec.h"
#include "demodata.h"
#include "dispatch.h"
#include "sqlquery.h"
#include "store.h"
#include "table.h"
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

namespace {

QByteArray body(const QJsonArray &parameters)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("_parameters"), parameters}}).toJson(QJsonDocument::Compact);
}

struct Plan {
    const char *name;
    int sortUpTo;
    int setUpTo;
};

// Every plan the thresholds reach, the first being the reference.
const Plan plans[] = {
    {"sorted", 1000000, 1000000},
    {"walk, every token held", -1, 1000000},
    {"walk, every token looked up", -1, -1},
    {"walk, rare tokens held, common ones looked up", -1, 40},
};

} // namespace

class SearchPlans : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<store::Store> m_store;
    methods::MethodTable m_table;
    QJsonValue m_session;
    QString m_lastCode;

    QByteArray call(const methods::ServerSettings &settings, const QString &method, const QJsonArray &parameters)
    {
        const methods::CallResult r = methods::dispatchCall(m_table, *m_store, settings, method, body(parameters));
        if (r.status != 200)
            qWarning("%s: %s", qPrintable(method), r.body.constData());
        return r.status == 200 ? r.body : QByteArray();
    }

    void setLimit(int limit)
    {
        m_store->write([&](QSqlDatabase &db) {
            store::execSql(db, QStringLiteral("DELETE FROM ayarlar WHERE anahtar = 'stokaramalimit'"));
            store::execSql(
                db, QStringLiteral("INSERT INTO ayarlar (anahtar, deger) VALUES ('stokaramalimit', '%1')").arg(limit));
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_store = std::make_unique<store::Store>(store::Location::parse(m_dir.filePath(QStringLiteral("s.sqlite"))));
        m_store->open();
        store::fillDemoData(*m_store, {2500, 5, 1});
        // Items out of the catalogue keep their keys; no plan may list them.
        m_store->write([](QSqlDatabase &db) {
            store::execSql(db, QStringLiteral("UPDATE stoklar SET aktif = 0 WHERE stokno % 7 = 3"));
        });
        // The last active item in code order: a walk for it ends only where the catalogue does.
        m_store->read([&](QSqlDatabase &db) {
            m_lastCode = store::SqlQuery(db, QStringLiteral("SELECT kod FROM stoklar WHERE aktif = 1 ORDER BY kod "
                                                            "DESC, stokno DESC LIMIT 1"))
                             .scalar()
                             .toString();
        });
        QVERIFY(!m_lastCode.isEmpty());
        methods::registerAllMethods(m_table);
        const QByteArray login = call({}, QStringLiteral("BuyukGetir"), {QStringLiteral("KORVEL-DEMO-BAYI1001")});
        m_session = QJsonDocument::fromJson(login).object().value(QStringLiteral("result")).toArray().last();
        QVERIFY(m_session.isObject());
    }

    void plansAnswerAlike_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        for (const int limit : {7, 1000}) {
            for (const char *text : {"", "fren", "FİLTRESİ", "fren ön", "ön fren", "yag motor", "krv-1", "869", "1",
                                     "a 1", "ILTRE", "QQQZZZ"})
                QTest::addRow("'%s', limit %d", text, limit) << QString::fromUtf8(text) << limit;
            QTest::addRow("last item's code, limit %d", limit) << m_lastCode << limit;
        }
    }

    void plansAnswerAlike()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        setLimit(limit);
        QByteArray reference;
        for (const Plan &plan : plans) {
            methods::ServerSettings settings;
            settings.searchSortUpTo = plan.sortUpTo;
            settings.searchSetUpTo = plan.setUpTo;
            const QByteArray answer = call(settings, QStringLiteral("StokAraGetirQuelpa"), {text, m_session});
            QVERIFY2(!answer.isEmpty(), plan.name);
            if (reference.isEmpty()) {
                reference = answer;
                continue;
            }
            QVERIFY2(answer == reference, plan.name);
        }
        const wire::Table t = wire::tableFromJsonBytes(wire::splitResultArray(reference).last());
        QVERIFY(t.rowCount() <= limit);
        for (int r = 0; r < t.rowCount(); ++r)
            QVERIFY(t.value(r, t.indexOf(QStringLiteral("STOK_STOKNO"))).toInt() % 7 != 3);
    }

    void cleanupTestCase()
    {
        if (m_store)
            m_store->closeThreadConnection();
    }
};

KORVEL_TEST_MAIN(SearchPlans)
#include "tst_searchplans.moc"
