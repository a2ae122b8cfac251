// Program entry: the embedded look, the main window, the message loop.
#include "beklesinu.h"
#include "girisformu.h"
#include "oturum.h"
#include "seccariu.h"
#include "unit1.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include <unistd.h>

namespace {

// Applies the style sheet "dividoro" from the resources; on failure the error is shown
// and the default look stays.
void stilUygula(QApplication &app)
{
    QFile file(QStringLiteral(":/korvel/dividoro.qss"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageBox::critical(nullptr, QString(),
                              QStringLiteral("Görünüm \"dividoro\" yüklenemedi: %1").arg(file.errorString()));
        return;
    }
    app.setStyleSheet(QString::fromUtf8(file.readAll()));
}

} // namespace

int main(int argc, char *argv[])
{
    // The embedded web pages' sandbox refuses to start for root and takes the process
    // down with it; for root they run without it, as the engine's documentation advises.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    stilUygula(app);
    int sonuc = 0;
    {
        // The login runs before the main window exists; it fills the session context
        // (staff choose their account on the desk inside it).
        auto oturum = std::make_unique<TOturum>();
        if (!GirisYap(*oturum, CariSecimiAc)) {
            platform::FinishBackgroundWork(3000);
            return platform::RequestedExitCode();
        }
        TForm1 form(std::move(oturum));
        form.showMaximized();
        sonuc = app.exec();
        // Running loads end (or are given up) before the window and its pages go.
        platform::FinishBackgroundWork(3000);
    }
    return platform::ExitRequested() ? platform::RequestedExitCode() : sonuc;
}
