#include "AppScreens.h"
#include "MediaBackend.h"
#include "NetworkModule.h"
#include "PhoneApplication.h"
#include "PhoneWindow.h"
#include "PlatformClients.h"
#include "ProcessMemory.h"
#include "QXConfig.h"
#include "ServiceSmsClient.h"
#include "StartupProbe.h"
#include "ViewController.h"
#include "VLMAppDelegate.h"
#include "VLMXWebViewController.h"
#include "WebSocketPushClient.h"

#include <QApplication>
#include <QUrl>

#include <cstdio>

int main(int argc, char *argv[])
{
    ProcessMemory::keepBuffersOnTheHeap();
    // Must happen before the QApplication exists; the web engine itself
    // starts only when the first web page opens.
    VLMXWebViewController::prepareProcess();
    // The media back end that plays the audio helper's own recordings.
    MediaBackend::prepareProcess();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("member-client"));
    QApplication::setApplicationVersion(QXConfig::appVersion());
    // Caches let go of what they can load again when memory runs short.
    PhoneApplication::shared()->startWatchingMemoryPressure();

    // QX_STARTUP_PROBE=1 (set by bench_startup and the start-up tests): report
    // what the start chose, then the first screen's paint.
    if (qEnvironmentVariableIsSet("QX_STARTUP_PROBE")) {
        std::printf("media_backend=%s\n", MediaBackend::chosen().constData());
        app.installEventFilter(new StartupProbe(
            [](QObject *watched) {
                // A screen whose own views cover it is never painted itself:
                // any paint inside it counts.
                auto *widget = qobject_cast<QWidget *>(watched);
                PhoneWindow *window = PhoneWindow::keyWindow();
                ViewController *top = window ? window->topViewController() : nullptr;
                return widget && top && (widget == top || top->isAncestorOf(widget));
            },
            &app,
            [] {
                // The network is not needed to draw the first screen.
                std::printf("network_mapped=%d\n", int(StartupProbe::isMapped("libQt6Network")));
            }));
    }

    AppScreens::registerAll();
    // Notifications travel over the local service's push channel.
    PlatformClients::setPush(new WebSocketPushClient(QUrl(QXConfig::pushUrl())));
    // Codes come from the service; the platform's own client stays for runs without one.
    PlatformClients::setSms(new ServiceSmsClient);

    VLMAppDelegate delegate;
    delegate.didFinishLaunchingWithOptions({});
    // The login screen sends nothing: the network module and the TLS set-up
    // (which the request client also makes on its first request) wait until
    // the screen is painted, and are ready before the member's first tap.
    if (PhoneWindow *window = PhoneWindow::keyWindow()) {
        window->callAfterFirstPaint(&app, [] {
            NetworkModule::load();
            if (!QXConfig::installTrustedCertificate())
                std::fprintf(stderr, "member-client: no certificate in %s\n",
                             qPrintable(QXConfig::caCertificatePath()));
        });
    }
    return app.exec();
}
