/*
 * Backs the screen gallery: QX_GALLERY_SCREEN entries append to a list held in a function-local
 * static, there is one shared LocalService, and waitFor runs the event loop for entries that load
 * data.
 */
#include "Gallery.h"

#include "LocalService.h"
#include "MemberSession.h"
#include "QXNavigationController.h"

#include <QCoreApplication>
#include <QElapsedTimer>

QList<GalleryScreen> &Gallery::screens()
{
    // A function-local static exists before the first add, even when add is called during static
    // initialisation.
    static QList<GalleryScreen> all;
    return all;
}

bool Gallery::add(const GalleryScreen &screen)
{
    screens().append(screen);
    return true;
}

ViewController *Gallery::inNavigation(ViewController *screen)
{
    return new QXNavigationController(screen);
}

LocalService *Gallery::service()
{
    static LocalService service;
    return &service;
}

bool Gallery::serveMember(const QString &phone)
{
    LocalService *local = service();
    if (!local->isRunning() && !local->start())
        return false;
    // The member is logged in again on every call, even if the service was already running.
    return MemberSession::logIn(phone).has_value();
}

void Gallery::waitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    // Returns after 5 s even if `done` never becomes true, so a caller has to check its result
    // itself.
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
