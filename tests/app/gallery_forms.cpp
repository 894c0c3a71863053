// Gallery entries of the two money forms, filled by the local service for a
// logged-in demo member.
#include "QXGallery.h"

#include "LocalService.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "VLMHOfferViewController.h"
#include "VLMHReceviceViewController.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
// One service for every form entry, started by the first one and stopped when
// the gallery ends; each entry logs its member in again.
bool serveMember()
{
    static LocalService service;
    if (!service.isRunning() && !service.start())
        return false;
    return MemberSession::logIn(QStringLiteral("13800000001")).has_value();
}

// Lets the form's first request come back before the picture is taken.
void waitFor(const std::function<bool()> &loaded)
{
    QElapsedTimer timer;
    timer.start();
    while (!loaded() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

template<typename Form>
Form *topForm(ViewController *root)
{
    auto *nav = qobject_cast<NavigationController *>(root);
    return nav ? qobject_cast<Form *>(nav->topViewController()) : nullptr;
}
} // namespace

QX_GALLERY_SCREEN("orders-provide-form", [] {
    serveMember();
    auto *screen = new VLMHReceviceViewController;
    screen->setTitle(QStringLiteral("提供帮助"));
    return QXGallery::inNavigation(screen);
}, [](ViewController *root) {
    if (auto *form = topForm<VLMHReceviceViewController>(root))
        waitFor([form] { return form->countLabel()->text().startsWith(QStringLiteral("提供券：")); });
});

QX_GALLERY_SCREEN("orders-get-form", [] {
    serveMember();
    auto *screen = new VLMHOfferViewController;
    screen->setTitle(QStringLiteral("获取帮助"));
    return QXGallery::inNavigation(screen);
}, [](ViewController *root) {
    if (auto *form = topForm<VLMHOfferViewController>(root))
        waitFor([form] { return form->principalLabel()->text().endsWith(QStringLiteral("元")); });
});
