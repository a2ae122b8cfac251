// The address of the payment page: the keys in their order, each value encoded so that it
// stays one value, and the base the login's network choice picks.
#include "sanalposadresi.h"
#include "testmain.h"
#include "utils.h"

#include <QUrlQuery>

class TestSanalPosAdresi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // These base addresses are set once for every row. The LAN base is used when the lan
        // column is true.
        SetPosWebAdresi(QStringLiteral("https://odeme.korvel.example/"));
        SetLanWebAdresi(QStringLiteral("http://192.0.2.7:8080/"));
    }

    void adres_data()
    {
        QTest::addColumn<bool>("lan");
        QTest::addColumn<int>("carino");
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("durum");
        QTest::addColumn<QString>("beklenen");
        // A space becomes %20. Dots and commas in the balance stay as they are.
        QTest::newRow("plain name") << false << 52 << "ABC OTO"
                                    << "1.250,00 TL"
                                    << "https://odeme.korvel.example/zandrokart.html?carino=52&sube=MERKEZ"
                                       "&firmasi=ABC%20OTO&bakiye=1.250,00%20TL";
        // Turkish letters appear percent-encoded in their UTF-8 form.
        QTest::newRow("Turkish letters") << false << 7 << "ÖZ ÇINAR OTO"
                                         << "-3,10 TL"
                                         << "https://odeme.korvel.example/zandrokart.html?carino=7&sube=MERKEZ"
                                            "&firmasi=%C3%96Z%20%C3%87INAR%20OTO&bakiye=-3,10%20TL";
        // An ampersand in the name becomes %26, so it cannot start a new key.
        QTest::newRow("ampersand") << false << 52 << "A&B OTO"
                                   << "0,00 TL"
                                   << "https://odeme.korvel.example/zandrokart.html?carino=52&sube=MERKEZ"
                                      "&firmasi=A%26B%20OTO&bakiye=0,00%20TL";
        // %, +, =, # and ? are each encoded. Left raw, they would be read as an escape, a space, a
        // key-value split, a fragment start or a second query.
        QTest::newRow("percent, plus, equals, hash, question")
            << false << 52 << "%50+ OTO"
            << "a=b#c?d"
            << "https://odeme.korvel.example/zandrokart.html?carino=52&sube=MERKEZ"
               "&firmasi=%2550%2B%20OTO&bakiye=a%3Db%23c%3Fd";
        // With lan true, the LAN base replaces the payment base, while the path and keys stay the
        // same.
        QTest::newRow("office network") << true << 1001 << "ABC OTO"
                                        << "1,00 TL"
                                        << "http://192.0.2.7:8080/zandrokart.html?carino=1001&sube=MERKEZ"
                                           "&firmasi=ABC%20OTO&bakiye=1,00%20TL";
    }

    void adres()
    {
        QFETCH(bool, lan);
        QFETCH(int, carino);
        QFETCH(QString, ad);
        QFETCH(QString, durum);
        QFETCH(QString, beklenen);
        const QString adres = SanalPosAdresi(lan, carino, ad, durum);
        QCOMPARE(adres, beklenen);
        // Read back, the query holds the four keys and the values as given.
        const QUrl url(adres, QUrl::StrictMode);
        QVERIFY(url.isValid());
        const QUrlQuery q(url);
        QCOMPARE(q.queryItems().size(), 4);
        QCOMPARE(q.queryItemValue(QStringLiteral("carino")), QString::number(carino));
        QCOMPARE(q.queryItemValue(QStringLiteral("sube")), QStringLiteral("MERKEZ"));
        // Fully decoded, the name and balance must round-trip to exactly the input strings.
        QCOMPARE(q.queryItemValue(QStringLiteral("firmasi"), QUrl::FullyDecoded), ad);
        QCOMPARE(q.queryItemValue(QStringLiteral("bakiye"), QUrl::FullyDecoded), durum);
    }

    void sadeAdIcinUrlKodlaIleAyni()
    {
        // Where the values need no protection, the result is the whole address encoded at once.
        const QString ham = PosWebAdresi() + QStringLiteral("zandrokart.html?carino=52&sube=MERKEZ&firmasi=ÖZ OTO"
                                                            "&bakiye=1.250,00 TL");
        // For values with no reserved characters, encoding each value alone gives the same result
        // as encoding the whole raw address in one step.
        QCOMPARE(SanalPosAdresi(false, 52, QStringLiteral("ÖZ OTO"), QStringLiteral("1.250,00 TL")), UrlKodla(ham));
    }
};

KORVEL_TEST_MAIN(TestSanalPosAdresi)
#include "tst_sanalposadresi.moc"
