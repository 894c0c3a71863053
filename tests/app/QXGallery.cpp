/*
 * Keeps the gallery's screen list in a function-local static that add appends to, together with
 * one LocalService shared by every entry and helpers for navigation wrapping, logging in a member,
 * and waiting.
 */
#include "QXGallery.h"

#include "LocalService.h"
#include "MemberSession.h"
#include "QXNavigationController.h"

#include <QCoreApplication>
#include <QElapsedTimer>

QList<QXGalleryScreen> &QXGallery::screens()
{
    // Function-local, so it exists before the first add made during static initialisation.
    static QList<QXGalleryScreen> all;
    return all;
}

bool QXGallery::add(const QXGalleryScreen &screen)
{
    screens().append(screen);
    return true;
}

ViewController *QXGallery::inNavigation(ViewController *screen)
{
    return new QXNavigationController(screen);
}

LocalService *QXGallery::service()
{
    static LocalService service;
    return &service;
}

bool QXGallery::serveMember(const QString &phone)
{
    LocalService *local = service();
    // The service is started once, on first use; the phone is logged in again on each call.
    if (!local->isRunning() && !local->start())
        return false;
    return MemberSession::logIn(phone).has_value();
}

void QXGallery::waitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    // Gives up after 5 s whether or not `done` has answered true.
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
