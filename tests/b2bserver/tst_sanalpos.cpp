// The wholesaler's payment page over plain HTTP: the account's own name and balance
// whatever the query says, every bad card input refused with nothing stored, a good
// payment recorded once per transaction key and visible through the account methods.
#include "methodsfixture.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>
#include <httplib.h>
#include <proxim.h>
#include <testmain.h>
#include <thread>

using namespace methodstest;

namespace {

using Fields = QList<QPair<QString, QString>>;

// What a request to the payment page returned. get and post return a default Answer (status 0,
// empty texts) when httplib gets no response at all, so any status comparison then fails.
struct Answer {
    int status = 0;
    QString body;
    QString cacheControl;
};

// The card number and CVV of the valid payment. badPaymentsStoreNothing checks that a refused page
// never repeats either of them. The card starts with 4, and the rows below show that such a card
// takes a three-digit CVV.
const char kCard[] = "4111 1111 1111 1111";
const char kCvv[] = "736";
// Accounts of the test's own, next to the demo's.
const int kZero = 9001, kEscaped = 9002, kRace = 9003, kInactive = 9004;

// Each value is percent-encoded before it is added to the query, so '&', '=' and '+' inside a
// value, or the non-ASCII holder name, cannot split or change the form fields. The query is then
// taken fully encoded as the POST body.
QByteArray form(const Fields &fields)
{
    QUrlQuery q;
    for (const auto &f : fields)
        q.addQueryItem(f.first, QString::fromUtf8(QUrl::toPercentEncoding(f.second)));
    return q.toString(QUrl::FullyEncoded).toUtf8();
}

QString keyOf(const QString &page)
{
    // The 32-digit lowercase hex key from the hidden form field. The result is empty when the page
    // has no form or the key has another shape. The pattern is static, so it is compiled only
    // once.
    static const QRegularExpression key(QStringLiteral("name=\"islemanahtari\" value=\"([0-9a-f]{32})\""));
    return key.match(page).captured(1);
}

QString idText(const QString &page, const QString &id)
{
    // Returns the text from the end of the tag with this id up to the next '<'. Text that contains
    // markup therefore yields only its first part, and a missing id yields an empty string. The id
    // goes into the pattern unescaped, so it must be plain letters.
    const QRegularExpression re(QStringLiteral("id=\"%1\"[^>]*>([^<]*)<").arg(id));
    return re.match(page).captured(1);
}

} // namespace

// The payment page tests. They use m_server, m_proxy, startServer, scalar and cell from
// MethodsTest, and rows added in initTestCase.
class TstSanalPos : public MethodsTest {
    Q_OBJECT

    Answer get(const QString &query)
    {
        // A new client on the web port for every call, so each request has its own connection.
        // This is what lets twoPaymentsCannotExceedTheBalance post from two threads at once.
        httplib::Client c("127.0.0.1", m_server.webPort());
        // The query is appended as given, so callers pass it already percent-encoded, as in %20
        // and %FF.
        const auto r = c.Get(QString(QStringLiteral("/zandrokart.html?") + query).toStdString());
        if (!r)
            return {};
        return {r->status, QString::fromUtf8(r->body), QString::fromStdString(r->get_header_value("Cache-Control"))};
    }

    Answer post(const QByteArray &body) const
    {
        httplib::Client c("127.0.0.1", m_server.webPort());
        // The same form content type a browser sends when the payment form is submitted.
        const auto r = c.Post("/zandrokart.html", body.toStdString(), "application/x-www-form-urlencoded");
        if (!r)
            return {};
        return {r->status, QString::fromUtf8(r->body), QString::fromStdString(r->get_header_value("Cache-Control"))};
    }

    // A complete, valid payment of `carino`; `change` replaces fields.
    QByteArray payment(int carino, const QString &amount, const QString &key, const Fields &change = {}) const
    {
        // The defaults make up a valid payment whenever the test runs. The expiry is always two
        // years ahead in MM/yy form, and 3 is one of the installment choices the page offers.
        Fields f{{"carino", QString::number(carino)},
                 {"sube", "MERKEZ"},
                 {"kartsahibi", "Ayşe Kaya"},
                 {"kartno", kCard},
                 {"sonkullanma", QDate::currentDate().addYears(2).toString("MM/yy")},
                 {"cvv", kCvv},
                 {"tutar", amount},
                 {"taksit", "3"},
                 {"islemanahtari", key}};
        // Each change replaces the field of the same name. A name that is not among the defaults
        // is ignored, not added.
        for (const auto &c : change) {
            for (auto &v : f) {
                if (v.first == c.first)
                    v.second = c.second;
            }
        }
        // A change to a null QString drops the field from the form entirely, as in the "no key"
        // row. An empty but non-null string would still be sent as an empty value.
        f.removeIf([](const auto &v) { return v.second.isNull(); });
        return form(f);
    }

    // Row counts of the three tables a payment writes to, joined with '/'. For example, counts 3,
    // 5 and 20 give "3/5/20". Comparing the texts before and after a post shows whether any row
    // was written.
    QString rowCounts()
    {
        QStringList n;
        for (const char *table : {"sanalpos_fisleri", "tahsilatlar", "cari_hareketler"})
            n << scalar(m_server.database(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                     .toString();
        return n.join(u'/');
    }

    double balance(int carino)
    {
        const QString text = m_proxy->CariDurumVer(carino);
        return QLocale(QLocale::Turkish).toDouble(text.chopped(3));
    }

    void exec(const QString &sql)
    {
        // A failing QVERIFY2 here only returns from exec. The failure is recorded, but the calling
        // slot carries on.
        QSqlQuery q(m_server.database());
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + u' ' + sql));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // startServer returns an empty string on success and a description of the problem
        // otherwise.
        const QString problem = startServer();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // kZero has no movements. kEscaped has markup, an entity and quotes in its name, to test
        // escaping. kRace is for the concurrent payments. kInactive has aktif 0, so the page must
        // not find it.
        exec(QStringLiteral("INSERT INTO cariler (carino, carikod, cariadi, aktif) VALUES "
                            "(%1, 'T-SIFIR', 'SIFIR OTO', 1), (%2, 'T-KACIS', 'Öz <b>&amp;</b> \"Oto\"', 1), "
                            "(%3, 'T-YARIS', 'YARIŞ OTO', 1), (%4, 'T-PASIF', 'PASİF OTO', 0)")
                 .arg(kZero)
                 .arg(kEscaped)
                 .arg(kRace)
                 .arg(kInactive));
        // Each of these three accounts gets one debit of 1000, so each has 1.000,00 TL to pay.
        // kZero gets none and has nothing to pay.
        for (int carino : {kEscaped, kRace, kInactive})
            exec(QStringLiteral("INSERT INTO cari_hareketler (carino, tarih, turadi, borc) "
                                "VALUES (%1, '2026-01-05', 'Satış Faturası', 1000)")
                     .arg(carino));
    }

    void pageShowsTheDatabasesNameAndBalance()
    {
        // The query offers a different firm name and balance. The page must ignore both and show
        // what the database holds for the account.
        const Answer a =
            get(QStringLiteral("carino=%1&sube=MERKEZ&firmasi=BASKA%20FIRMA&bakiye=999.999,00%20TL").arg(kEscaped));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.cacheControl, QStringLiteral("no-store"));
        // The stored name already holds "&amp;", so the page escapes its '&' again as "&amp;amp;".
        // The '<', '>' and '"' characters become entities too.
        QCOMPARE(idText(a.body, "cariadi"), QStringLiteral("Öz &lt;b&gt;&amp;amp;&lt;/b&gt; &quot;Oto&quot;"));
        QCOMPARE(idText(a.body, "bakiye"), QStringLiteral("1.000,00 TL"));
        QCOMPARE(idText(a.body, "sube"), QStringLiteral("MERKEZ"));
        QVERIFY(!a.body.contains(QStringLiteral("BASKA")));
        // "999" could appear only if the balance given in the query leaked into the page.
        QVERIFY(!a.body.contains(QStringLiteral("999")));
        // value="1.000,00" is the amount field, filled in with the whole balance.
        for (const char *text : {"Kart Sahibi", "Kart Numarası", "Son Kullanma (Ay/Yıl)", "Güvenlik Kodu (CVV)",
                                 "Tutar (TL)", "Tek Çekim", "3 Taksit", "6 Taksit", ">Öde<", "value=\"1.000,00\""})
            QVERIFY2(a.body.contains(QString::fromUtf8(text)), text);
        QVERIFY(!keyOf(a.body).isEmpty());
        // A second load of the same account must issue a different transaction key.
        QVERIFY(keyOf(get(QStringLiteral("carino=%1").arg(kEscaped)).body) != keyOf(a.body));
    }

    void badAddresses_data()
    {
        // Invalid or missing carino, or a firm name that is not UTF-8, gives 400. An unknown or
        // inactive account gives 404. No error page may carry the payment form.
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("no carino") << "sube=MERKEZ" << 400 << "Ödeme adresi geçersiz.";
        QTest::newRow("carino not a number") << "carino=52a" << 400 << "Ödeme adresi geçersiz.";
        // %FF%FE decodes to bytes that are not valid UTF-8.
        QTest::newRow("name not UTF-8") << "carino=1001&firmasi=%FF%FE" << 400 << "Ödeme adresi geçersiz.";
        QTest::newRow("unknown account") << "carino=424242" << 404 << "Cari hesap bulunamadı.";
        QTest::newRow("inactive account") << QString("carino=%1").arg(kInactive) << 404 << "Cari hesap bulunamadı.";
    }

    void badAddresses()
    {
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QString, text);
        const Answer a = get(query);
        QCOMPARE(a.status, status);
        QVERIFY2(a.body.contains(text), qPrintable(a.body));
        QVERIFY(!a.body.contains(QStringLiteral("<form")));
    }

    void badPaymentsStoreNothing_data()
    {
        // Each row changes fields of an otherwise valid payment of 1.000,00 for kEscaped. It names
        // the expected status and a piece of the expected message.
        QTest::addColumn<Fields>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("problem");
        QTest::newRow("Luhn") << Fields{{"kartno", "4111 1111 1111 1112"}} << 400 << "Kart numarası geçersiz";
        // Twelve digits, one below the 13 to 19 range.
        QTest::newRow("12 digits") << Fields{{"kartno", "4111-1111-1111"}} << 400 << "13 ile 19 hane";
        QTest::newRow("letters") << Fields{{"kartno", "4111 1111 1111 111A"}} << 400 << "yalnızca rakam";
        QTest::newRow("expired") << Fields{{"sonkullanma", "01/20"}} << 400 << "son kullanma tarihi geçmiş";
        QTest::newRow("month 13") << Fields{{"sonkullanma", "13/30"}} << 400 << "01 ile 12";
        // An expiry 21 years ahead, written with a four-digit year.
        QTest::newRow("too far") << Fields{{"sonkullanma", QDate::currentDate().addYears(21).toString("MM/yyyy")}}
                                 << 400 << "Son kullanma tarihi geçersiz";
        QTest::newRow("short CVV") << Fields{{"cvv", "12"}} << 400 << "(CVV) 3 haneli";
        // A card starting with 37 together with the default three-digit CVV. Such cards require
        // four digits.
        QTest::newRow("three-digit CVV of a 37 card")
            << Fields{{"kartno", "3782 822463 10005"}} << 400 << "(CVV) 4 haneli";
        QTest::newRow("four-digit CVV of a 4 card") << Fields{{"cvv", "1234"}} << 400 << "(CVV) 3 haneli";
        QTest::newRow("amount 0") << Fields{{"tutar", "0"}} << 400 << "sıfırdan büyük";
        QTest::newRow("negative") << Fields{{"tutar", "-5"}} << 400 << "sıfırdan büyük";
        QTest::newRow("three decimals") << Fields{{"tutar", "12,345"}} << 400 << "iki ondalık";
        // One kuruş over the 1.000,00 balance of kEscaped.
        QTest::newRow("above the balance")
            << Fields{{"tutar", "1.000,01"}} << 400 << "ödenecek bakiyeden (1.000,00 TL)";
        QTest::newRow("no holder") << Fields{{"kartsahibi", "  "}} << 400 << "Kart sahibinin adı boş";
        // A U+0001 control character inside the holder's name.
        QTest::newRow("control character in the holder")
            << Fields{{"kartsahibi", QStringLiteral("Ali\u0001Veli")}} << 400 << "geçersiz karakterler";
        // 101 characters, one more than the limit of 100.
        QTest::newRow("holder too long") << Fields{{"kartsahibi", QString(101, u'A')}} << 400 << "en fazla 100";
        QTest::newRow("installments") << Fields{{"taksit", "12"}} << 400 << "Taksit seçimi";
        // The null value removes the key field from the form (see payment).
        QTest::newRow("no key") << Fields{{"islemanahtari", QString()}} << 400 << "İşlem anahtarı";
        // An unknown account in a POST gives 400, while the same account in a GET gives 404.
        QTest::newRow("unknown account") << Fields{{"carino", "424242"}} << 400 << "Cari hesap bulunamadı.";
    }

    void badPaymentsStoreNothing()
    {
        QFETCH(Fields, change);
        QFETCH(int, status);
        QFETCH(QString, problem);
        // The counts before and after the post must be equal: a refused payment writes no row to
        // any of the three tables.
        const QString before = rowCounts();
        const Answer a =
            post(payment(kEscaped, "1.000,00", keyOf(get(QStringLiteral("carino=%1").arg(kEscaped)).body), change));
        QCOMPARE(a.status, status);
        QVERIFY2(a.body.contains(problem), qPrintable(a.body));
        QCOMPARE(rowCounts(), before);
        // The refused page must not echo the card digits back, and must not put the CVV back into
        // a field value.
        QVERIFY(!a.body.contains(QStringLiteral("1111 1111")));
        QVERIFY(!a.body.contains(QStringLiteral("value=\"%1\"").arg(QLatin1String(kCvv))));
    }

    void severalProblemsAtOnce()
    {
        // An amount of "abc", no key, a four-digit card number and a letter as CVV. All four
        // problems must be reported in a single answer.
        const Answer a = post(payment(kEscaped, "abc", QString(), {{"kartno", "1234"}, {"cvv", "x"}}));
        QCOMPARE(a.status, 400);
        for (const char *problem : {"13 ile 19 hane", "(CVV) 3 haneli", "Tutar geçersiz", "İşlem anahtarı"})
            QVERIFY2(a.body.contains(QString::fromUtf8(problem)), problem);
        // The holder's name is written back into the form, so it need not be typed again.
        QVERIFY(a.body.contains(QStringLiteral("value=\"Ayşe Kaya\"")));
    }

    void goodPaymentIsRecordedOnce()
    {
        // 1001 is a demo account. Its balance must be above 10 for the payment of 10,50 below.
        const int carino = 1001;
        const double before = balance(carino);
        QVERIFY(before > 10);
        // Gives "10,50", the Turkish form of 10.5 with two decimals.
        const QString amount = QLocale(QLocale::Turkish).toString(10.5, 'f', 2);
        const QString key = keyOf(get(QStringLiteral("carino=%1").arg(carino)).body);
        const QString counts = rowCounts();
        const Answer a = post(payment(carino, amount, key));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.cacheControl, QStringLiteral("no-store"));
        // The receipt page carries the receipt number, a reference starting with VP, the masked
        // card number and the remaining balance.
        const int receipt = idText(a.body, "dekontno").toInt();
        QVERIFY(receipt > 0);
        QVERIFY(idText(a.body, "referans").startsWith(QStringLiteral("VP")));
        QCOMPARE(idText(a.body, "kartno"), QStringLiteral("**** **** **** 1111"));
        QCOMPARE(QLocale(QLocale::Turkish).toDouble(idText(a.body, "kalanbakiye").chopped(3)), before - 10.5);
        // The good payment must write at least one row.
        QVERIFY(counts != rowCounts());

        QSqlDatabase db = m_server.database();
        QCOMPARE(
            scalar(db, QStringLiteral("SELECT kartno FROM sanalpos_fisleri WHERE sirano = %1").arg(receipt)).toString(),
            QStringLiteral("**** **** **** 1111"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT islemanahtari FROM sanalpos_fisleri WHERE sirano = %1").arg(receipt))
                     .toString(),
                 key);
        // Neither the number nor the security code is kept in any text of the payment.
        for (const char *sql : {"SELECT kartsahibi || '|' || kartno || '|' || banka || '|' || onaykodu || '|' || "
                                "referans FROM sanalpos_fisleri WHERE sirano = %1",
                                "SELECT aciklama || '|' || evrakno || '|' || ref || '|' || cins FROM tahsilatlar "
                                "WHERE sanalposno = %1"}) {
            // The columns are joined with '|' and split again. In SQL, a NULL column turns the
            // whole concatenation into NULL, which would give a single empty piece. So more than
            // three pieces also proves the row exists and no column is NULL.
            const QStringList texts = scalar(db, QString::fromLatin1(sql).arg(receipt)).toString().split(u'|');
            QVERIFY(texts.size() > 3);
            for (const QString &text : texts)
                QVERIFY2(!text.contains(QStringLiteral("41111111")) && text != QLatin1String(kCvv), qPrintable(text));
        }

        QCOMPARE(balance(carino), before - 10.5);
        // The last row of the account statement must be the new collection: type Tahsilat with
        // 10.5 as credit.
        const wire::Table statement = m_proxy->CariEkstreVer(carino);
        const int last = statement.rowCount() - 1;
        QCOMPARE(cell(statement, last, "TURADI").toString(), QStringLiteral("Tahsilat"));
        QCOMPARE(cell(statement, last, "ALACAK").toDouble(), 10.5);
        // The IDNO of that row is the collection. The collection must be a credit card entry and
        // must point back to the same receipt through SanalposSiranoVer.
        const int collection = cell(statement, last, "IDNO").toInt();
        const wire::Table t = m_proxy->Tahsilat(collection);
        QCOMPARE(cell(t, 0, "Cins").toString(), QStringLiteral("Kredi Kartı"));
        QCOMPARE(cell(t, 0, "Açıklama").toString(), QStringLiteral("Sanal POS ile kredi kartı tahsilatı"));
        QCOMPARE(m_proxy->SanalposSiranoVer(collection), receipt);
        qint64 size = 0;
        // The receipt PDF comes as a buffer, with its size as an out value.
        const std::unique_ptr<QBuffer> pdf = m_proxy->SAnalPosPdfVer(receipt, size);
        QVERIFY(size > 0);
        QVERIFY(pdf->data().startsWith("%PDF"));

        // A reload posts the same form again: the same receipt, nothing new.
        const QString after = rowCounts();
        const Answer again = post(payment(carino, amount, key));
        QCOMPARE(again.status, 200);
        QCOMPARE(idText(again.body, "dekontno").toInt(), receipt);
        QCOMPARE(rowCounts(), after);
        QCOMPARE(balance(carino), before - 10.5);
        // The key is this account's: another account cannot show that receipt.
        const Answer foreign = post(payment(kEscaped, "1,00", key));
        // 1,00 is well within kEscaped's untouched balance, so the refusal can only come from the
        // key belonging to account 1001.
        QCOMPARE(foreign.status, 400);
        QCOMPARE(rowCounts(), after);
    }

    void nothingToPay()
    {
        // kZero has no movements, so the page shows the nothing-to-pay message instead of a form.
        const Answer page = get(QStringLiteral("carino=%1").arg(kZero));
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains(QStringLiteral("Ödenecek bakiyeniz bulunmamaktadır.")));
        QVERIFY(!page.body.contains(QStringLiteral("<form")));
        const QString before = rowCounts();
        // A well-formed key that no page issued. The post is refused with the nothing-to-pay
        // message, and nothing is written.
        const Answer a = post(payment(kZero, "1,00", QStringLiteral("0123456789abcdef0123456789abcdef")));
        QCOMPARE(a.status, 400);
        QVERIFY(a.body.contains(QStringLiteral("Ödenecek bakiyeniz bulunmamaktadır.")));
        QCOMPARE(rowCounts(), before);
    }

    // Two payments of 600 against a balance of 1000. Either one alone fits, both together would
    // exceed the balance, so exactly one may succeed.
    void twoPaymentsCannotExceedTheBalance()
    {
        const QString before = rowCounts();
        Answer a[2];
        // Distinct keys, so the second payment is not taken as a reload of the first.
        const QByteArray bodies[2] = {payment(kRace, "600,00", QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa1")),
                                      payment(kRace, "600,00", QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2"))};
        // Each thread writes only its own element of a, and builds its own client inside post. The
        // joins come before any result is read.
        std::thread t0([&] { a[0] = post(bodies[0]); });
        std::thread t1([&] { a[1] = post(bodies[1]); });
        t0.join();
        t1.join();
        QCOMPARE(QList<int>({a[0].status, a[1].status}).count(200), 1);
        QCOMPARE(QList<int>({a[0].status, a[1].status}).count(400), 1);
        QCOMPARE(scalar(m_server.database(),
                        QStringLiteral("SELECT COUNT(*) FROM sanalpos_fisleri WHERE carino = %1").arg(kRace))
                     .toInt(),
                 1);
        // 1000 − 600 leaves 400 after the single accepted payment.
        QCOMPARE(balance(kRace), 400.0);
        QVERIFY(before != rowCounts());
    }
};

KORVEL_TEST_MAIN(TstSanalPos)
#include "tst_sanalpos.moc"
