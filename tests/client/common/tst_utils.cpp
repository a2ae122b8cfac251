// The shared helpers: message box, rounding, address encoding, dataset tests, look-ups.
#include "clientdataset.h"
#include "dialogs.h"
#include "exception.h"
#include "modaldialog.h"
#include "table.h"
#include "testmain.h"
#include "utils.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>

#include <cmath>

using platform::MessageButton;
using platform::MessageButtons;
using platform::MessageKind;

// Registering the platform enum and flag types lets them serve as QTest data columns and be read
// back with QFETCH.
Q_DECLARE_METATYPE(platform::MessageKind)
Q_DECLARE_METATYPE(platform::MessageButton)
Q_DECLARE_METATYPE(platform::MessageButtons)

namespace {

// What the box looked like when it opened, read before Enter is pressed in it.
struct Seen {
    QString title;
    // Sorted after collection, so the comparison ignores the order in which the box lays out its
    // buttons.
    QStringList captions;
    // Text of the focused widget when it is a button. It stays empty when focus is on something
    // else.
    QString focused;
    QString defaultCaption;
    // Whether the box belongs to the application's main thread. The background-thread case checks
    // this.
    bool onUiThread = false;
};

// Presses Enter in the next modal box, after recording its state.
void pressEnterInNextBox(Seen &seen)
{
    // MesajGoster blocks in a modal loop until the box closes, so the watcher must already be
    // running. A timer firing every 10 ms keeps being served by the main thread's event loop
    // inside that modal loop. The timer has no parent and frees itself with deleteLater once it
    // has handled a box.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // The lambda captures `seen` by reference. Both callers keep their Seen on the stack until the
    // box has been answered and the call has returned.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Ticks before a visible message box is the active modal widget do nothing, and the timer
        // keeps polling.
        if (!box || !box->isVisible())
            return;
        // Stopping on the first tick that finds the box means the state is recorded and Enter is
        // pressed exactly once.
        timer->stop();
        timer->deleteLater();
        seen.title = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            seen.captions << b->text();
        seen.captions.sort();
        if (QWidget *f = box->focusWidget())
            seen.focused = qobject_cast<QAbstractButton *>(f) ? static_cast<QAbstractButton *>(f)->text() : QString();
        if (QPushButton *d = box->defaultButton())
            seen.defaultCaption = d->text();
        seen.onUiThread = box->thread() == qApp->thread();
        // Enter goes to the focused widget, so the answer is whichever button holds focus. That is
        // why the expected result depends on the focused caption. With no focus widget, the key
        // goes to the box itself.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    timer->start();
}

// Columns are added in list order, so a column's index is its position in the list. Callers set
// cells by those indexes.
wire::Table tableOf(std::initializer_list<std::pair<const char *, wire::ColumnType>> columns)
{
    wire::Table t;
    for (const auto &[name, type] : columns)
        t.addColumn(wire::ColumnInfo{QString::fromLatin1(name), type, 0, true});
    return t;
}

} // namespace

class TestUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The application title set here is what the Custom row expects as its window title. The beep
    // hook appends each requested sound type to m_beeps.
    void initTestCase()
    {
        platform::SetApplicationTitle(QStringLiteral("Korvel Oto Yedek Parça B2B"));
        platform::SetBeepHook([this](unsigned type) { m_beeps << type; });
    }
    // QtTest calls init before every data row, so m_beeps holds only the sounds of the current
    // row.
    void init() { m_beeps.clear(); }

    void mesajGoster_data();
    void mesajGoster();
    void mesajGosterFromBackgroundThread();

    void ikiHaneYuvarla_data();
    void ikiHaneYuvarla();
    void ikiHaneYuvarlaRejectsNonNumbers();

    void urlKodla_data();
    void urlKodla();

    void ondalikBicimleFormatsOnlyFloatFields();
    void kayitVeSeciliVarmi_data();
    void kayitVeSeciliVarmi();

    void chromeYoluBul_data();
    void chromeYoluBul();
    void chromiumYoluBul();
    void belgelerKlasoruHasNoTrailingSeparator();

private:
    // Sound types passed to the beep hook, in call order.
    QList<unsigned> m_beeps;
};

// Each row gives the kind, the shown buttons and the default button. It also gives the expected
// title, the captions (compared regardless of order), the caption that must have focus and be the
// default, the value MesajGoster returns for Enter, and the sounds requested.
void TestUtils::mesajGoster_data()
{
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<MessageButton>("defaultButton");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<unsigned>>("beeps");

    // Caption lists shared by several rows. Expected captions are Turkish whatever the button
    // flags are called.
    const QStringList ok{QStringLiteral("Tamam")};
    const QStringList yesNo{QStringLiteral("Evet"), QStringLiteral("Hayır")};
    QTest::newRow("error OK") << MessageKind::Error << MessageButtons(MessageButton::Ok) << MessageButton::Ok
                              << "Hata" << ok << "Tamam" << 1 << QList<unsigned>{0x10};
    QTest::newRow("information OK") << MessageKind::Information << MessageButtons(MessageButton::Ok)
                                    << MessageButton::Ok << "Bilgi" << ok << "Tamam" << 1 << QList<unsigned>{0x40};
    QTest::newRow("warning OK") << MessageKind::Warning << MessageButtons(MessageButton::Ok) << MessageButton::Ok
                                << "Uyarı" << ok << "Tamam" << 1 << QList<unsigned>{0x30};
    QTest::newRow("question, default Yes") << MessageKind::Question << (MessageButton::Yes | MessageButton::No)
                                           << MessageButton::Yes << "Soru" << yesNo << "Evet" << 6
                                           << QList<unsigned>{0x20};
    QTest::newRow("question, default No") << MessageKind::Question << (MessageButton::Yes | MessageButton::No)
                                          << MessageButton::No << "Soru" << yesNo << "Hayır" << 7
                                          << QList<unsigned>{0x20};
    // No kind: the application title and no sound.
    QTest::newRow("custom") << MessageKind::Custom << MessageButtons(MessageButton::Ok) << MessageButton::Ok
                            << "Korvel Oto Yedek Parça B2B" << ok << "Tamam" << 1 << QList<unsigned>{};
    // All ten button flags at once. Each maps to its own caption, and the default Retry button
    // receives focus, so Enter returns 4.
    QTest::newRow("every caption, default Retry")
        << MessageKind::Warning
        << (MessageButton::Yes | MessageButton::No | MessageButton::Ok | MessageButton::Cancel | MessageButton::Abort
            | MessageButton::Retry | MessageButton::Ignore | MessageButton::YesToAll | MessageButton::NoToAll
            | MessageButton::Help)
        << MessageButton::Retry << "Uyarı"
        << QStringList{"Evet", "Hayır", "Tamam", "Vazgeç", "İptal", "Tekrar", "Atla", "Tümüne Evet", "Tümüne Hayır",
                       "Yardım"}
        << "Tekrar" << 4 << QList<unsigned>{0x30};
    // Despite the row name, the default here is NoToAll. Its caption gets focus and Enter returns
    // 9.
    QTest::newRow("default Yes to all") << MessageKind::Question
                                        << (MessageButton::Yes | MessageButton::YesToAll | MessageButton::NoToAll)
                                        << MessageButton::NoToAll << "Soru"
                                        << QStringList{"Evet", "Tümüne Evet", "Tümüne Hayır"} << "Tümüne Hayır" << 9
                                        << QList<unsigned>{0x20};
}

// The watcher is armed before the call, because MesajGoster does not return until a button has
// been pressed.
void TestUtils::mesajGoster()
{
    QFETCH(MessageKind, kind);
    QFETCH(MessageButtons, buttons);
    QFETCH(MessageButton, defaultButton);
    QFETCH(QString, title);
    QFETCH(QStringList, captions);
    QFETCH(QString, focused);
    QFETCH(int, result);
    QFETCH(QList<unsigned>, beeps);

    Seen seen;
    pressEnterInNextBox(seen);
    const int answer = MesajGoster(QStringLiteral("Devam edilsin mi?"), kind, buttons, defaultButton);

    QCOMPARE(seen.title, title);
    // Sorted the same way Seen sorts its captions, so only the set of captions is compared.
    captions.sort();
    QCOMPARE(seen.captions, captions);
    QCOMPARE(seen.focused, focused);
    // The default button's caption must match the focused caption, so the chosen default both is
    // the default and holds focus.
    QCOMPARE(seen.defaultCaption, focused);
    QCOMPARE(answer, result);
    QCOMPARE(m_beeps, beeps);
}

// MesajGoster is called from a QtConcurrent pool thread. The box must still be created on the UI
// thread, where the watcher timer runs.
void TestUtils::mesajGosterFromBackgroundThread()
{
    Seen seen;
    pressEnterInNextBox(seen);
    QFuture<int> answer = QtConcurrent::run([] {
        return MesajGoster(QStringLiteral("Silinsin mi?"), MessageKind::Question, MessageButton::Yes | MessageButton::No,
                           MessageButton::No);
    });
    // QTRY_VERIFY keeps processing main-thread events while it waits, which lets the watcher timer
    // find and answer the box.
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), 5000);
    QVERIFY(seen.onUiThread);
    QCOMPARE(seen.focused, QStringLiteral("Hayır"));
    // Same answer as the "question, default No" row: focus on "Hayır" and Enter give 7.
    QCOMPARE(answer.result(), 7);
}

void TestUtils::ikiHaneYuvarla_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("half up") << 0.125 << 0.13;
    QTest::newRow("negative half away from zero") << -0.125 << -0.13;
    QTest::newRow("smallest half") << 0.005 << 0.01;
    QTest::newRow("below the smallest half") << 0.00499 << 0.0;
    QTest::newRow("one decimal") << -2.5 << -2.5;
    QTest::newRow("thousands") << 1234567.891 << 1234567.89;
    // Binary doubles just below the half: the decimal form decides.
    QTest::newRow("1.005") << 1.005 << 1.01;
    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("carry through nines") << 9.995 << 10.0;
    QTest::newRow("zero") << 0.0 << 0.0;
    // A large magnitude with a half in the third decimal still rounds up, from 123456789012.345 to
    // 123456789012.35.
    QTest::newRow("large") << 123456789012.345 << 123456789012.35;
}

void TestUtils::ikiHaneYuvarla()
{
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(IkiHaneYuvarla(x), expected);
}

void TestUtils::ikiHaneYuvarlaRejectsNonNumbers()
{
    // Neither a NaN nor HUGE_VAL (infinity) may come back as a number. Both must raise
    // platform::ConvertError.
    QVERIFY_THROWS_EXCEPTION(platform::ConvertError, IkiHaneYuvarla(std::nan("")));
    QVERIFY_THROWS_EXCEPTION(platform::ConvertError, IkiHaneYuvarla(HUGE_VAL));
}

// Only blanks and non-ASCII letters are percent-encoded, each letter as its UTF-8 bytes, for
// example "ö" as %C3%B6 and a blank as %20. ASCII separators such as ":", "/", "?", "&", "=", ","
// and "." pass unchanged, in the path as well as the query.
void TestUtils::urlKodla_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "http://127.0.0.1:8080/zandrokart.html?carino=12&sube=1"
                           << "http://127.0.0.1:8080/zandrokart.html?carino=12&sube=1";
    QTest::newRow("blanks and Turkish letters in the query")
        << "http://b2b.example:8080/zandrokart.html?carino=12&firmasi=ÇAĞ OTO ŞİŞLİ&bakiye=1.250,50"
        << "http://b2b.example:8080/zandrokart.html?carino=12&firmasi=%C3%87A%C4%9E%20OTO%20%C5%9E%C4%B0%C5%9EL%C4%B0"
           "&bakiye=1.250,50";
    QTest::newRow("blank in the path") << "http://host/yeni klasör/form.aspx?a=b c"
                                       << "http://host/yeni%20klas%C3%B6r/form.aspx?a=b%20c";
    QTest::newRow("host only") << "http://host:8080" << "http://host:8080";
    // A blank value is encoded as %20 rather than dropped, so the parameter and the ones after it
    // keep their places.
    QTest::newRow("blank after equals kept as a parameter")
        << "http://h/formmailgonder.aspx?carino=0&kullanici= &id=AB12"
        << "http://h/formmailgonder.aspx?carino=0&kullanici=%20&id=AB12";
}

void TestUtils::urlKodla()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);
    QCOMPARE(UrlKodla(address), expected);
}

// One column each of Int32, Double, Currency and String. Only the Double field may receive the
// "#,###,##0.00" display format. For example, 1234.5 must display as "1.234,50".
void TestUtils::ondalikBicimleFormatsOnlyFloatFields()
{
    wire::Table t = tableOf({{"ADET", wire::ColumnType::Int32},
                             {"FIYAT", wire::ColumnType::Double},
                             {"TUTAR", wire::ColumnType::Currency},
                             {"ADI", wire::ColumnType::String}});
    // appendRow returns the new row's index. Cells are then set by the column indexes that tableOf
    // assigned in list order.
    const int r = t.appendRow();
    t.setInt(r, 0, 1234);
    t.setReal(r, 1, 1234.5);
    t.setReal(r, 2, 99.5);
    t.setText(r, 3, QStringLiteral("FİLTRE"));
    TClientDataSet d;
    d.LoadFromTable(std::move(t));

    OndalikBicimle(d);

    QCOMPARE(d.FieldByName(QStringLiteral("FIYAT"))->DisplayFormat(), QStringLiteral("#,###,##0.00"));
    QCOMPARE(d.FieldByName(QStringLiteral("FIYAT"))->DisplayText(), QStringLiteral("1.234,50"));
    QVERIFY(d.FieldByName(QStringLiteral("ADET"))->DisplayFormat().isEmpty());
    QVERIFY(d.FieldByName(QStringLiteral("TUTAR"))->DisplayFormat().isEmpty());
    QVERIFY(d.FieldByName(QStringLiteral("ADI"))->DisplayFormat().isEmpty());
}

// Each list entry becomes one row's SEC value. Only 1 counts as selected, so 2 and -1 do not.
// recNo is the cursor's 1-based position after a match: for {0, 0, 1, 0} the third row gives 3.
void TestUtils::kayitVeSeciliVarmi_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QList<int>>("sec");
    QTest::addColumn<bool>("kayitVar");
    QTest::addColumn<bool>("seciliVar");
    QTest::addColumn<int>("recNo"); // cursor afterwards when a selected row was found
    QTest::newRow("closed") << false << QList<int>{} << false << false << 0;
    QTest::newRow("empty") << true << QList<int>{} << false << false << 0;
    QTest::newRow("none selected") << true << QList<int>{0, 0, 0} << true << false << 0;
    QTest::newRow("one selected") << true << QList<int>{0, 0, 1, 0} << true << true << 3;
    // With two selected rows, the cursor lands on the first one from the top (2). This holds even
    // though the test leaves it on the last row.
    QTest::newRow("first of two selected") << true << QList<int>{0, 1, 1} << true << true << 2;
    QTest::newRow("other values are not a selection") << true << QList<int>{2, -1} << true << false << 0;
}

void TestUtils::kayitVeSeciliVarmi()
{
    QFETCH(bool, open);
    QFETCH(QList<int>, sec);
    QFETCH(bool, kayitVar);
    QFETCH(bool, seciliVar);
    QFETCH(int, recNo);

    // A dataset that is never loaded stays closed. Both look-ups must then report false instead of
    // failing.
    TClientDataSet d;
    if (open) {
        wire::Table t = tableOf({{"SIRANO", wire::ColumnType::Int32}, {"SEC", wire::ColumnType::Int32}});
        for (int i = 0; i < sec.size(); ++i) {
            const int r = t.appendRow();
            t.setInt(r, 0, 100 + i);
            t.setInt(r, 1, sec[i]);
        }
        d.LoadFromTable(std::move(t));
        // Moving to the last row first shows that SeciliVarmi scans from the start rather than
        // from the current cursor.
        d.Last();
    }
    QCOMPARE(KayitVarmi(d), kayitVar);
    QCOMPARE(SeciliVarmi(d), seciliVar);
    // The cursor position is checked only when a selected row was found. The other rows make no
    // claim about it.
    if (seciliVar)
        QCOMPARE(d.RecNo(), recNo);
}

// Paths are relative to a temporary root standing in for the file system. The look-up is for the
// named user, so only that user's home copy counts. The system copy under /opt wins over it, and
// /usr/bin/chromium is never taken as Chrome.
void TestUtils::chromeYoluBul_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("only the user's own copy") << QStringList{"/home/ayse/.local/opt/google/chrome/chrome"}
                                              << "/home/ayse/.local/opt/google/chrome/chrome";
    QTest::newRow("system copy first") << QStringList{"/home/ayse/.local/opt/google/chrome/chrome",
                                                      "/usr/bin/chromium", "/opt/google/chrome/chrome"}
                                       << "/opt/google/chrome/chrome";
    QTest::newRow("another user's copy does not count") << QStringList{"/home/mehmet/.local/opt/google/chrome/chrome"}
                                                        << QString();
}

void TestUtils::chromeYoluBul()
{
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    // The temporary directory is removed with everything in it when it goes out of scope at the
    // end of the row.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString &path : present) {
        // mkpath creates every missing parent directory. Opening for writing then leaves an empty
        // file there, closed when `f` is destroyed.
        QVERIFY(QDir().mkpath(root.path() + QFileInfo(path).path()));
        QFile f(root.path() + path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString found = ChromeYoluBul(root.path(), QStringLiteral("ayse"));
    // An empty expectation must come back as a null string. Otherwise the root prefix is added to
    // the relative path.
    QCOMPARE(found, expected.isEmpty() ? QString() : root.path() + expected);
    // IEVersiyonuAl is expected to report 0 here.
    QCOMPARE(IEVersiyonuAl(), 0);
}

void TestUtils::chromiumYoluBul()
{
    // Chromium is not Chrome; it has a look-up of its own, the distribution's copy first.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // An empty root yields a null string.
    QCOMPARE(ChromiumYoluBul(root.path()), QString());
    for (const QString &path : {QStringLiteral("/snap/bin/chromium"), QStringLiteral("/usr/bin/chromium")}) {
        QVERIFY(QDir().mkpath(root.path() + QFileInfo(path).path()));
        QFile f(root.path() + path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // After the snap copy exists it is found. Once /usr/bin/chromium is added as well, that
        // copy is returned instead, so the distribution's copy takes precedence.
        QCOMPARE(ChromiumYoluBul(root.path()), root.path() + path);
    }
    // Neither Chromium file is taken as Chrome.
    QCOMPARE(ChromeYoluBul(root.path(), QStringLiteral("ayse")), QString());
}

void TestUtils::belgelerKlasoruHasNoTrailingSeparator()
{
    // The folder must be non-empty and free of a trailing "/", so appending "/" and a file name
    // gives no doubled separator.
    const QString folder = BelgelerKlasoruAl();
    QVERIFY(!folder.isEmpty());
    QVERIFY(!folder.endsWith(u'/'));
}

KORVEL_TEST_MAIN(TestUtils)
#include "tst_utils.moc"
