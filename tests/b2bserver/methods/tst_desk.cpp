// Desk, content and mail methods through the proxy: account lists and counts, the tab
// counts, PDF reports, opening-screen pictures and banners that decode, the mail outbox
// and the account card; and how long the proxy keeps what the server returned.
#include <QBuffer>
#include <QImage>
#include <QSqlQuery>
#include <baglantiu.h>
#include <mobilstokunit.h>
#include <proxim.h>
#include <sqlconnection.h>
#include <testmain.h>

#include "methodsfixture.h"

using namespace methodstest;
using T = wire::ColumnType;

namespace {

// Collects the CARINO column as a set, so duplicate rows collapse and comparisons check which
// accounts appear, not how often.
QSet<int> accountsOf(const wire::Table &t)
{
    QSet<int> set;
    for (int r = 0; r < t.rowCount(); ++r)
        set.insert(cell(t, r, "CARINO").toInt());
    return set;
}

// Runs a query and collects its first column. A query that fails to execute yields an empty set,
// which accountsByOrderState then rejects.
QSet<int> accountsBy(QSqlDatabase db, const QString &sql)
{
    QSet<int> set;
    QSqlQuery q(db);
    if (q.exec(sql)) {
        while (q.next())
            set.insert(q.value(0).toInt());
    }
    return set;
}

} // namespace

// Besides the customer session from MethodsTest, this class keeps a staff session for the calls
// only staff may make.
class DeskMethods : public MethodsTest {
    Q_OBJECT

    std::unique_ptr<TSonucBilgisi> m_staff;

private Q_SLOTS:
    void initTestCase()
    {
        const QString problem = startServer();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The staff session is built once and copied into each call through copyOf, because a call
        // takes ownership of the session it gets.
        m_staff = m_server.session(staff);
        QVERIFY(m_staff);
    }

    void accountSearch()
    {
        // An empty text asks for every account the staff user may see.
        const wire::Table all = m_proxy->CariAra(copyOf(*m_staff), QString());
        QCOMPARE(checkColumns(all, {{"CARINO", T::Int32},     {"CARIKOD", T::String},     {"CARIADI", T::String},
                                    {"SATICISI", T::String},  {"TLBAKIYE", T::Double},    {"DURUM", T::String},
                                    {"YETKILI", T::String},   {"OZELKOD", T::String},     {"ANAGRUP", T::String},
                                    {"ALTGRUP", T::String},   {"ADRES1", T::String},      {"ADRES2", T::String},
                                    {"ILCE", T::String},      {"IL", T::String},          {"VERGIDAIRESI", T::String},
                                    {"VERGINO", T::String},   {"TEL1", T::String},        {"TEL2", T::String},
                                    {"FAX1", T::String},      {"FAX2", T::String},        {"GSM", T::String},
                                    {"EMAIL", T::String},     {"VADE", T::Int32},         {"INDIRIM", T::Double},
                                    {"KOD1", T::String},      {"VADEKONTROLGUN", T::Int32}, {"SEPET", T::Int32},
                                    {"ALINDI", T::Int32},     {"ONAYLANDI", T::Int32},    {"GORULDU", T::Int32},
                                    {"HAZIRLANDI", T::Int32}, {"PARCALIHAZIRLANDI", T::Int32}}),
                 QString());
        // The staff user must see ten accounts.
        QCOMPARE(all.rowCount(), 10);
        for (int r = 0; r < all.rowCount(); ++r) {
            const int carino = cell(all, r, "CARINO").toInt();
            // For each listed account, ALINDI must equal its count of orders in state 2 and SEPET
            // its count of cart rows.
            QCOMPARE(cell(all, r, "ALINDI").toInt(),
                     scalar(m_server.database(),
                            QStringLiteral("SELECT COUNT(*) FROM siparisler WHERE carino = %1 AND durum = 2").arg(carino))
                         .toInt());
            QCOMPARE(cell(all, r, "SEPET").toInt(),
                     scalar(m_server.database(), QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = %1").arg(carino))
                         .toInt());
        }
        // A word of a name typed in lower case with its Turkish letters finds that account.
        const QString name = cell(all, 0, "CARIADI").toString();
        // section(' ', 1, 1) takes the second space-separated word of the first account's name.
        const QString word = name.section(QLatin1Char(' '), 1, 1);
        const wire::Table found = m_proxy->CariAra(copyOf(*m_staff), QLocale(QLocale::Turkish).toLower(word));
        // The found list must be non-empty, no longer than the full list, and include the first
        // account.
        QVERIFY(found.rowCount() > 0 && found.rowCount() <= all.rowCount());
        QVERIFY(accountsOf(found).contains(cell(all, 0, "CARINO").toInt()));
        // A text that matches no account returns an empty table, not a failure.
        QCOMPARE(m_proxy->CariAra(copyOf(*m_staff), QStringLiteral("QQQZZZ")).rowCount(), 0);
        // A customer finds only its own account.
        QCOMPARE(accountsOf(m_proxy->CariAra(copyOf(*m_customer), QString())), QSet<int>{1001});
    }

    void accountsByOrderState_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("sql");
        // Code 1 is the cart list, compared with the accounts in sepet. Codes 2 to 7 are order
        // states, each compared with the accounts that have an order in that durum.
        QTest::newRow("cart") << 1 << "SELECT DISTINCT carino FROM sepet";
        for (int state = 2; state <= 7; ++state)
            QTest::addRow("state %d", state) << state
                                             << QStringLiteral("SELECT DISTINCT carino FROM siparisler WHERE durum = %1")
                                                    .arg(state);
    }

    void accountsByOrderState()
    {
        QFETCH(int, code);
        QFETCH(QString, sql);
        const QSet<int> expected = accountsBy(m_server.database(), sql);
        // An empty expected set is rejected, so a state without data or a failing query cannot
        // pass by comparing two empty sets.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(accountsOf(m_proxy->CariSepetVer(copyOf(*m_staff), code)), expected);
    }

    void countsForTheDesk()
    {
        // Code 8 lies past the last code the lists use and must be refused.
        QVERIFY(!failureOf([&] { m_proxy->CariSepetVer(copyOf(*m_staff), 8); }).isEmpty());
        // For staff the cart count is the number of distinct accounts with a cart.
        QCOMPARE(m_proxy->SepetSayisi(copyOf(*m_staff)),
                 scalar(m_server.database(), QStringLiteral("SELECT COUNT(DISTINCT carino) FROM sepet")).toInt());
        // For the customer the count is 1 if its own cart has rows and 0 otherwise, which COUNT(*)
        // > 0 yields as an integer.
        QCOMPARE(m_proxy->SepetSayisi(copyOf(*m_customer)),
                 scalar(m_server.database(), QStringLiteral("SELECT COUNT(*) > 0 FROM sepet WHERE carino = 1001")).toInt());
    }

    // The counts on the desk's buttons are the lengths of the lists the buttons show, also
    // with an account that is no longer active but kept its cart and orders.
    void countsMatchTheLists()
    {
        QSqlDatabase db = m_server.database();
        // The lowest account number with a cart is made inactive. The next check requires it to
        // have orders too, so both the cart list and the order lists are covered.
        const int pasif = scalar(db, QStringLiteral("SELECT MIN(carino) FROM sepet")).toInt();
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("UPDATE cariler SET aktif = 0 WHERE carino = %1").arg(pasif)));
        QVERIFY(scalar(db, QStringLiteral("SELECT COUNT(*) FROM siparisler WHERE carino = %1").arg(pasif)).toInt() > 0);
        const int sepet = m_proxy->SepetSayisi(copyOf(*m_staff));
        const std::unique_ptr<TTusSonuclari> t = m_proxy->TusSonuclariVer(copyOf(*m_staff));
        // The counts are listed in the same order as codes 1 to 7 of CariSepetVer (the cart, then
        // the states), so the two lists compare entry by entry.
        QList<int> sayilar{sepet, t->Alindi(), t->Onaylandi(), t->Goruldu(), t->ParcaliHazirlandi(), t->Hazirlandi(),
                           t->SevkEdildi()};
        QList<int> listeler;
        for (int code = 1; code <= 7; ++code) {
            const wire::Table liste = m_proxy->CariSepetVer(copyOf(*m_staff), code);
            // The inactive account must be missing from every list, just as it must be missing
            // from the counts.
            QVERIFY(!accountsOf(liste).contains(pasif));
            listeler << liste.rowCount();
        }
        // The account is reactivated before the final comparison, so a failing QCOMPARE does not
        // leave it inactive for later tests.
        QVERIFY(q.exec(QStringLiteral("UPDATE cariler SET aktif = 1 WHERE carino = %1").arg(pasif)));
        QCOMPARE(sayilar, listeler);
    }

    void tabCounts_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("customer") << customer;
        QTest::newRow("kind 4 sees no campaigns") << kind4Customer;
    }

    void tabCounts()
    {
        QFETCH(QString, user);
        auto session = m_server.session(user);
        // The account number is read before the session is moved into BalonGetir.
        const int carino = session->CARINO();
        const wire::Table t = m_proxy->BalonGetir(std::move(session));
        // The answer is a single row of five values: four integer counts followed by a double.
        QCOMPARE(t.rowCount(), 1);
        QCOMPARE(t.columnCount(), 5);
        for (int c = 0; c < 4; ++c)
            QCOMPARE(t.column(c).type, T::Int32);
        QCOMPARE(t.column(4).type, T::Double);
        QSqlDatabase db = m_server.database();
        // Column 0 is the account's cart rows, column 1 the new items, column 2 the account's
        // campaign rows (or 0 for the kind-4 customer), and column 3 the number of opening
        // screens.
        QCOMPARE(t.intValue(0, 0), scalar(db, QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = %1").arg(carino)).toLongLong());
        QCOMPARE(t.intValue(0, 1), scalar(db, QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE yeni = 1")).toLongLong());
        QCOMPARE(t.intValue(0, 2), user == kind4Customer ? 0 : m_proxy->KampanyaliVer2(carino, 0).rowCount());
        QCOMPARE(t.intValue(0, 3), qint64(m_proxy->AcilisReklamAdet()));
        // Column 4 is the remaining quantity summed over the account's order lines. COALESCE makes
        // an account with no lines expect 0 rather than NULL.
        QCOMPARE(t.realValue(0, 4),
                 scalar(db, QStringLiteral("SELECT COALESCE(SUM(kalan), 0) FROM siparis_satirlari WHERE carino = %1")
                                .arg(carino))
                     .toDouble());
    }

    void reportsArePdfs_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("carino");
        QTest::addColumn<QString>("representative");
        QTest::newRow("account summary") << 6 << 1001 << "Murat Kaya";
        QTest::newRow("receivables of everyone") << 6 << 0 << ".";
        QTest::newRow("receivables of one representative") << 6 << 0 << "SELIN";
        QTest::newRow("sales table") << 7 << 1002 << "Selin Aksoy";
    }

    void reportsArePdfs()
    {
        QFETCH(int, report);
        QFETCH(int, carino);
        QFETCH(QString, representative);
        qint64 size = -1;
        // The period start is a day count computed with QDate::daysTo, and the end lies 364 days
        // after it.
        const double from = double(QDate(1899, 12, 30).daysTo(QDate(2026, 1, 1)));
        const auto connection = m_server.connect(staff);
        TServerMethods1Client proxy(connection.get());
        // RaporGetir takes the report number twice and the staff caller's Sirano, and writes the
        // byte count of the stream into size.
        const QByteArray pdf =
            proxy.RaporGetir(report, report, m_staff->Sirano(), carino, representative, from, from + 364, size)->data();
        // The result must start with the PDF signature, and size, set to -1 beforehand, must now
        // equal the byte count.
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(size, qint64(pdf.size()));
    }

    void reportsAreRefused_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("user");
        QTest::addColumn<int>("carino");
        // Each row changes one input from a valid call: the report number, the calling user or the
        // account.
        QTest::newRow("unknown report") << 5 << 2 << 1001;
        QTest::newRow("customer as the caller") << 6 << 101 << 1001;
        QTest::newRow("unknown account") << 6 << 2 << 424242;
    }

    void reportsAreRefused()
    {
        QFETCH(int, report);
        QFETCH(int, user);
        QFETCH(int, carino);
        qint64 size = -1;
        const auto connection = m_server.connect(staff);
        TServerMethods1Client proxy(connection.get());
        // Only a non-empty failure is required; the message itself is not checked.
        QVERIFY(!failureOf([&] { proxy.RaporGetir(report, report, user, carino, QString(), 46000, 46001, size); })
                     .isEmpty());
    }

    void openingScreensCarryJpegPictures()
    {
        const int count = m_proxy->AcilisReklamAdet();
        // count must be positive, so the loop below compares at least one screen.
        QVERIFY(count > 0);
        const std::unique_ptr<TAcilisEkranlariki> all = m_proxy->AcilisEkranlarVer2();
        QVERIFY(all);
        QCOMPARE(all->Ekranlar().size(), count);
        for (int i = 0; i < count; ++i) {
            const TAcilisEkran &screen = all->Ekranlar()[i];
            // Resim carries the picture as a hex string; decoded, it must give bytes that QImage
            // reads as a JPEG.
            const QByteArray bytes = QByteArray::fromHex(screen.Resim().toLatin1());
            QVERIFY(!QImage::fromData(bytes, "JPEG").isNull());
            // Asking for one screen by index must return the same fields as the list's entry at
            // that index.
            const std::unique_ptr<TAcilisEkran> one = m_proxy->AcilisREklamVer(i);
            QVERIFY(one);
            QCOMPARE(one->SiraNo(), screen.SiraNo());
            QCOMPARE(one->Baslik(), screen.Baslik());
            QCOMPARE(one->Arama(), screen.Arama());
            QCOMPARE(one->Resim(), screen.Resim());
        }
        // An index past the end, or below zero, returns a null pointer rather than a failure.
        QVERIFY(!m_proxy->AcilisREklamVer(count));
        QVERIFY(!m_proxy->AcilisREklamVer(-1));
    }

    void bannersDecode_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("plain") << 1 << QByteArray("PNG");
        QTest::newRow("top") << 2 << QByteArray("GIF");
        QTest::newRow("bottom") << 3 << QByteArray("BMP");
    }

    void bannersDecode()
    {
        QFETCH(int, variant);
        QFETCH(QByteArray, format);
        qint64 size = -1;
        // Each variant writes its byte count into size and returns a buffer whose content must
        // decode in the row's format.
        const std::unique_ptr<QBuffer> stream = variant == 1   ? m_proxy->BannerResimVer(size)
                                                : variant == 2 ? m_proxy->BannerResimVer2(size)
                                                               : m_proxy->BannerResimVer3(size);
        QCOMPARE(size, qint64(stream->size()));
        QVERIFY(!QImage::fromData(stream->data(), format.constData()).isNull());
    }

    void mailsKeepEveryField_data()
    {
        QTest::addColumn<bool>("passwordRequest");
        QTest::newRow("mail") << false;
        QTest::newRow("password change request") << true;
    }

    void mailsKeepEveryField()
    {
        QFETCH(bool, passwordRequest);
        QStringList v;
        // Every field gets a distinct value with Turkish letters, so a swapped column or a lost
        // character shows up.
        for (int i = 0; i < 17; ++i)
            v.append(QStringLiteral("alan%1 ğüşİ").arg(i));
        // Field 14 is the mail address and must be well formed, since the request is refused
        // otherwise.
        v[14] = QStringLiteral("ali@korveloto.example");
        // The password request takes 16 values and the plain mail 17, the last of which is stored
        // in konu. Both return the number of the stored mail.
        const int number = passwordRequest
                               ? m_proxy->MailGonserCari(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                                                         v[10], v[11], v[12], v[13], v[14], v[15])
                               : m_proxy->MailGonserCariNormal(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                                               v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16]);
        QSqlQuery q(m_server.database());
        QVERIFY(q.exec(QStringLiteral("SELECT tur, idsi, baslik, firmaadi, adres1, adres2, ilce, sehir, telefon, fax, "
                                      "vd, vn, yetkili, kullaniciadi, sifre, mail, kargoambar, konu, durum "
                                      "FROM mail_kutusu WHERE mailno = %1")
                           .arg(number)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), passwordRequest ? "sifre" : "mail");
        // Values 0 to 15 map in order to the columns idsi to kargoambar, so index 13 is sifre.
        for (int i = 0; i < 16; ++i)
            // A plain mail never keeps a password, whatever the client sends.
            QCOMPARE(q.value(1 + i).toString(), i == 13 && !passwordRequest ? QString() : v[i]);
        // Only the plain mail stores a value in konu; the request leaves it empty.
        QCOMPARE(q.value(17).toString(), passwordRequest ? QString() : v[16]);
        QCOMPARE(q.value(18).toInt(), 0); // waiting: this server has no SMTP server
    }

    void badMailsAreNotStored_data()
    {
        QTest::addColumn<bool>("passwordRequest");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // both adds the same case twice, once for the plain mail and once for the password
        // request.
        const auto both = [](const char *name, int field, const QString &value, const QString &message) {
            QTest::newRow(qPrintable(QStringLiteral("mail: ") + QString::fromUtf8(name)))
                << false << field << value << message;
            QTest::newRow(qPrintable(QStringLiteral("request: ") + QString::fromUtf8(name)))
                << true << field << value << message;
        };
        both("empty subject", 1, QString(), QStringLiteral("Konu boş olamaz."));
        both("blank subject", 1, QStringLiteral("  "), QStringLiteral("Konu boş olamaz."));
        // 251 characters is one past the 250 the expected message allows.
        both("251 characters", 2, QString(251, u'ş'), QStringLiteral("Firma Adı en fazla 250 karakter olabilir."));
        // A line break or tab in a field is refused, shown here on two different fields.
        both("header injection", 1, QStringLiteral("Konu\r\nBcc: x@y"),
             QStringLiteral("Konu satır sonu ya da kontrol karakteri içeremez."));
        both("tab in a field", 13, QStringLiteral("a\tb"),
             QStringLiteral("Şifre satır sonu ya da kontrol karakteri içeremez."));
        QTest::newRow("mail: blank body")
            << false << 16 << QStringLiteral("\"  \",\"\"") << QStringLiteral("Mail boş olamaz.");
        QTest::newRow("mail: empty body") << false << 16 << QString() << QStringLiteral("Mail boş olamaz.");
        QTest::newRow("mail: 20.001 characters")
            << false << 16 << QString(20001, u'a') << QStringLiteral("Mail en fazla 20.000 karakter olabilir.");
        const char *const required[][2] = {{"2", "Firma Adı"},      {"3", "Adres"},   {"5", "İlçe"},
                                           {"6", "Şehir"},          {"7", "Telefon"}, {"11", "Yetkili"},
                                           {"12", "Kullanıcı Adı"}, {"13", "Şifre"},  {"14", "Mail"}};
        // Each required field of the request, set to a single blank, must be refused with that
        // field's name in the message.
        for (const auto &r : required)
            QTest::newRow(qPrintable(QStringLiteral("request: no ") + QString::fromUtf8(r[1])))
                << true << QString::fromLatin1(r[0]).toInt() << QStringLiteral(" ")
                << QString::fromUtf8(r[1]) + QStringLiteral(" boş olamaz.");
        // Each malformed address in field 14 must be refused with the same message.
        for (const char *address :
             {"ali@", "@x.com", "ali veli@x.com", "ali@x", "ali@@x.com", "ali@x..com", "şule@x.com"})
            QTest::newRow(qPrintable(QStringLiteral("request: ") + QString::fromUtf8(address)))
                << true << 14 << QString::fromUtf8(address) << QStringLiteral("Mail adresi geçersiz.");
    }

    void badMailsAreNotStored()
    {
        QFETCH(bool, passwordRequest);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // All 17 values start as x, valid for every field, and field 14 as a well-formed address,
        // so only the field the row names is wrong.
        QStringList v(17, QStringLiteral("x"));
        v[14] = QStringLiteral("ali@korveloto.example");
        v[field] = value;
        const int before = scalar(m_server.database(), QStringLiteral("SELECT COUNT(*) FROM mail_kutusu")).toInt();
        const QString failure = failureOf([&] {
            if (passwordRequest)
                m_proxy->MailGonserCari(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                                        v[13], v[14], v[15]);
            else
                m_proxy->MailGonserCariNormal(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11],
                                              v[12], v[13], v[14], v[15], v[16]);
        });
        // The failure text must equal the message exactly, and the outbox must keep its row count,
        // so nothing is stored on refusal.
        QCOMPARE(failure, message);
        QCOMPARE(scalar(m_server.database(), QStringLiteral("SELECT COUNT(*) FROM mail_kutusu")).toInt(), before);
    }

    // The card holds what the mail windows read, and only the caller's own.
    void accountCardOfAComputer()
    {
        // The proxy runs on the customer's own connection, which is what the ownership checks
        // below depend on.
        const auto connection = m_server.connect(customer);
        TServerMethods1Client proxy(connection.get());
        // With 0 as the first argument, the card is looked up by the computer id.
        const std::unique_ptr<TMobilCariBilgisi> card = proxy.MobilCariBilgisiGetir(0, m_customer->BILGISAYARID());
        QVERIFY(card);
        QCOMPARE(card->CARIADI(), m_customer->CariAdi());
        QCOMPARE(card->KULLANICIADI(), m_customer->ADI());
        QCOMPARE(card->SIFRE(), m_customer->SIFRE());
        QVERIFY(!card->ADRES1().isEmpty() && !card->SEHIR().isEmpty() && !card->ILCE().isEmpty());
        // The card leaves CARINO, SATICIADI and BILGISAYARID empty even for its owner.
        QCOMPARE(card->CARINO(), 0);
        QCOMPARE(card->SATICIADI(), QString());
        QCOMPARE(card->BILGISAYARID(), QString());
        // An unregistered computer id returns a null card rather than a failure.
        QVERIFY(!proxy.MobilCariBilgisiGetir(0, QStringLiteral("NOBODY-KNOWS-ME")));

        const auto other = m_server.session(otherCustomer);
        const QString refused = QStringLiteral("Bu hesaba erişim yetkiniz yok.");
        // Asking on this customer's connection for another customer's Sirano or computer id must
        // fail with the exact refusal text.
        QCOMPARE(failureOf([&] { proxy.MobilCariBilgisiGetir(other->Sirano(), QString()); }), refused);
        QCOMPARE(failureOf([&] { proxy.MobilCariBilgisiGetir(0, other->BILGISAYARID()); }), refused);
    }

    // A returned record is the caller's, whatever the proxy is called for next, the same
    // method included; an argument is the proxy's even when the server refuses.
    void proxyResultsAreTheCallers()
    {
        const auto connection = m_server.connect();
        TServerMethods1Client proxy(connection.get());
        // kept is held across calls to other methods and to the same method again; its fields must
        // not change meanwhile.
        const std::unique_ptr<TAcilisEkran> kept = proxy.AcilisREklamVer(0);
        QVERIFY(kept);
        const QString title = kept->Baslik();
        const QString picture = kept->Resim();
        QVERIFY(proxy.AcilisEkranlarVer2());
        QVERIFY(proxy.TusSonuclariVer(copyOf(*m_staff)));
        QVERIFY(proxy.SiparisAytintisiDip(0, 1));
        const std::unique_ptr<TAcilisEkran> next = proxy.AcilisREklamVer(1);
        // next must be another record with a non-zero SiraNo, so the comparisons below would catch
        // kept being overwritten.
        QVERIFY(next && next->SiraNo() != 0);
        QCOMPARE(kept->Baslik(), title);
        QCOMPARE(kept->Resim(), picture);

        auto session = copyOf(*m_customer);
        session->SetSIFRE(QStringLiteral("yanlis"));
        // The moved session must be null after the call even though the server refused it, so the
        // proxy takes the argument either way.
        QVERIFY(!failureOf([&] { m_proxy->SepetHepsiniSil(std::move(session)); }).isEmpty());
        QVERIFY(!session);
    }
};

KORVEL_TEST_MAIN(DeskMethods)
#include "tst_desk.moc"
