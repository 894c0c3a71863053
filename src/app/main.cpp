#include "PhoneWindow.h"
#include "QXAppScreens.h"
#include "QXConfig.h"
#include "VLMAppDelegate.h"
#include "VLMXWebViewController.h"
#include "ViewController.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {
// QX_STARTUP_PROBE=1 (used by bench_startup): print the resident memory once
// the first screen has painted, then quit.
class StartupProbe : public QObject
{
public:
    explicit StartupProbe(QObject *parent)
        : QObject(parent)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_done)
            return false;
        PhoneWindow *window = PhoneWindow::keyWindow();
        if (window && watched == window->topViewController()) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("painted rss_kb=%ld\n", residentKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

    static long residentKiB()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        QTextStream in(&status);
        for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
            if (line.startsWith(QLatin1String("VmRSS:")))
                return line.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty).section(QLatin1Char(' '), 0, 0).toLong();
        }
        return -1;
    }

private:
    bool m_done = false;
};
} // namespace

int main(int argc, char *argv[])
{
    // Must happen before the QApplication exists; the web engine itself
    // starts only when the first web page opens.
    VLMXWebViewController::prepareProcess();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("member-client"));
    QApplication::setApplicationVersion(QXConfig::appVersion());

    if (!QXConfig::installTrustedCertificate())
        std::fprintf(stderr, "member-client: no certificate in %s\n", qPrintable(QXConfig::caCertificatePath()));

    if (qEnvironmentVariableIsSet("QX_STARTUP_PROBE"))
        app.installEventFilter(new StartupProbe(&app));

    QXAppScreens::registerAll();

    VLMAppDelegate delegate;
    delegate.didFinishLaunchingWithOptions({});
    return app.exec();
}
