// The picture control against a small loopback web server whose answers each test sets.
#include "asyncresimu.h"
#include "testmain.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Encodes an 8 × 6 image of one colour in the given format into memory. The tests only read the
// top-left pixel back, and lossy formats such as JPEG are why answers() allows a small difference
// per channel.
QByteArray picture(const char *format, QColor color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// Answers GET requests with one status, content type and body per path; a held path
// keeps the connection open without an answer until release().
class WebServer : public QObject {
public:
    // An empty type sends no Content-Type header at all. Status 200 is the default, so a held path
    // with no answer set is released with an empty 200 reply.
    struct Answer {
        int status = 200;
        QByteArray type;
        QByteArray body;
    };

    WebServer()
    {
        // Port 0 lets the system pick a free port, which url() later reads back with serverPort().
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        // Every accepted socket gets its own readyRead handler; the sockets are children of the
        // server and live as long as it does.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
        });
    }

    QString url(const QString &path) const
    {
        // The path is appended as it stands, so it must begin with a slash: "/a" gives the
        // loopback address with the chosen port followed by "/a".
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void set(const QByteArray &path, Answer a) { m_answers[path] = std::move(a); }
    // Only one path can be held, and a later call replaces the earlier one. Requests for the held
    // path wait in m_waiting instead of being answered.
    void hold(const QByteArray &path) { m_held = path; }
    void release()
    {
        // Sockets closed and deleted while waiting have become null QPointers and are skipped.
        for (const QPointer<QTcpSocket> &s : std::as_const(m_waiting))
            if (s)
                answer(s, m_answers.value(m_held));
        m_waiting.clear();
    }
    // Held requests are counted too, so a test can see that a download started before any reply
    // was sent. A path never requested gives 0.
    int requests(const QByteArray &path) const { return m_count.value(path); }

private:
    void read(QTcpSocket *s)
    {
        // Bytes are gathered per socket until the blank line that ends the request headers; any
        // request body is ignored.
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        // The path is the second space-separated field of the request line, so "GET /a HTTP/1.1"
        // gives "/a". A line with fewer fields yields an empty path.
        const QByteArray path = buf.split(' ').value(1);
        // Clearing the buffer lets a second request on the same kept-open connection be parsed
        // from scratch.
        buf.clear();
        ++m_count[path];
        if (path == m_held)
            m_waiting << s;
        else
            answer(s, m_answers.value(path, Answer{404, {}, {}}));
    }
    void answer(QTcpSocket *s, const Answer &a)
    {
        // The reason phrase is a fixed placeholder. Content-Length is always sent so the client
        // knows where the body ends while the connection stays open.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Length: "
                          + QByteArray::number(a.body.size()) + "\r\n";
        if (!a.type.isEmpty())
            head += "Content-Type: " + a.type + "\r\n";
        s->write(head + "\r\n" + a.body);
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QByteArray, int> m_count;
    QByteArray m_held;
    QList<QPointer<QTcpSocket>> m_waiting;
};

QColor shown(const TAsyncResim &r)
{
    // A null picture gives an invalid QColor, which differs from every colour the tests expect.
    return r.Picture().isNull() ? QColor() : r.Picture().toImage().pixelColor(0, 0);
}

// Sets the address and waits until its download was handled; returns whether it changed the picture.
bool load(TAsyncResim &r, const QString &url)
{
    // The spy exists before SetUrl, so an early Islendi emission is recorded. load returns false
    // if none arrives within five seconds; otherwise it returns the first argument of the first
    // emission.
    QSignalSpy spy(&r, &TAsyncResim::Islendi);
    r.SetUrl(url);
    if (!spy.wait(5000))
        return false;
    return spy.first().first().toBool();
}

} // namespace

class TestAsyncResim : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAddressDownloadsOnce();
    void emptyAddressKeepsThePicture();
    void answers_data();
    void answers();
    void destroyedDuringDownload();
};

void TestAsyncResim::sameAddressDownloadsOnce()
{
    WebServer web;
    web.set("/a", {200, "image/png", picture("PNG", Qt::blue)});
    TAsyncResim r;
    QVERIFY(load(r, web.url("/a")));
    QCOMPARE(shown(r), QColor(Qt::blue));
    // After one completed download, the same address must not reach the server again. The 100 ms
    // wait gives a second request time to arrive before the count is checked.
    r.SetUrl(web.url("/a"));
    QTest::qWait(100);
    QCOMPARE(web.requests("/a"), 1);
    QCOMPARE(r.Url(), web.url("/a"));
}

void TestAsyncResim::emptyAddressKeepsThePicture()
{
    WebServer web;
    web.set("/a", {200, "image/png", picture("PNG", Qt::blue)});
    TAsyncResim r;
    QVERIFY(load(r, web.url("/a")));
    // Clearing the address leaves the last picture in place while Url() reports the empty string.
    r.SetUrl(QString());
    QCOMPARE(r.Url(), QString());
    QTest::qWait(50);
    QCOMPARE(shown(r), QColor(Qt::blue));
    // The same address after the empty one is a new request.
    QVERIFY(load(r, web.url("/a")));
    QCOMPARE(web.requests("/a"), 2);
}

void TestAsyncResim::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QColor>("after");
    const QColor old(Qt::blue);
    const QByteArray png = picture("PNG", Qt::green);
    QTest::newRow("png") << 200 << QByteArray("image/png") << png << QColor(Qt::green);
    QTest::newRow("jpeg") << 200 << QByteArray("image/jpeg") << picture("JPEG", Qt::white) << QColor(Qt::white);
    // The content type is matched without regard to case.
    QTest::newRow("jpg upper case") << 200 << QByteArray("image/JPG") << picture("JPEG", Qt::white)
                                    << QColor(Qt::white);
    QTest::newRow("bmp") << 200 << QByteArray("image/bmp") << picture("BMP", Qt::red) << QColor(Qt::red);
    // A GIF type is refused even though the body is a valid PNG.
    QTest::newRow("gif ignored") << 200 << QByteArray("image/gif") << png << old;
    // The body must match the declared type, not just be some decodable picture.
    QTest::newRow("jpeg type, png body") << 200 << QByteArray("image/jpeg") << png << old;
    QTest::newRow("type with parameters") << 200 << QByteArray("image/png; charset=utf-8") << png << old;
    QTest::newRow("no type") << 200 << QByteArray() << png << old;
    QTest::newRow("empty body") << 200 << QByteArray("image/png") << QByteArray() << old;
    QTest::newRow("404 empty") << 404 << QByteArray() << QByteArray() << old;
    QTest::newRow("truncated png") << 200 << QByteArray("image/png") << png.left(png.size() / 2) << old;
    QTest::newRow("garbage") << 200 << QByteArray("image/bmp") << QByteArray(300, 'x') << old;
}

void TestAsyncResim::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, body);
    QFETCH(QColor, after);
    WebServer web;
    web.set("/old", {200, "image/png", picture("PNG", Qt::blue)});
    web.set("/new", {status, type, body});
    TAsyncResim r;
    QVERIFY(load(r, web.url("/old")));
    // The result is not checked, since rejected rows leave the picture unchanged; the request
    // count and the shown colour tell the outcome.
    load(r, web.url("/new"));
    QCOMPARE(web.requests("/new"), 1);
    const QColor c = shown(r);
    // Each channel may differ by less than 8 so that JPEG rows pass. On failure, the name of the
    // shown colour is printed.
    QVERIFY2(qAbs(c.red() - after.red()) < 8 && qAbs(c.green() - after.green()) < 8
                 && qAbs(c.blue() - after.blue()) < 8,
             qPrintable(c.name()));
}

void TestAsyncResim::destroyedDuringDownload()
{
    WebServer web;
    web.set("/slow", {200, "image/png", picture("PNG", Qt::blue)});
    // Holding the path leaves the request unanswered, so the control is still downloading when it
    // is deleted.
    web.hold("/slow");
    QWidget window;
    auto *r = new TAsyncResim(&window);
    window.show();
    r->SetUrl(web.url("/slow"));
    // QTRY_COMPARE polls until the server has seen the request, so the deletion happens after the
    // download began.
    QTRY_COMPARE(web.requests("/slow"), 1);
    delete r;
    // The reply now arrives after the control is gone. The 200 ms wait lets it be delivered and
    // handled before the window's children are checked.
    web.release();
    QTest::qWait(200);
    QVERIFY(window.findChildren<TAsyncResim *>().isEmpty());
}

KORVEL_TEST_MAIN(TestAsyncResim)
#include "tst_asyncresim.moc"
