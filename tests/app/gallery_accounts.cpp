// Gallery entries of the account tab's three lists and of order detail on
// both sides of the payment, filled by the local service for the first demo
// member.
#include "Gallery.h"
#include "ScreenNames.h"

#include "KMVRSelectView.h"
#include "LocalService.h"
#include "MaskTitleType.h"
#include "NavigationController.h"
#include "Countdown.h"
#include "QXMaskView.h"
#include "QXNetworkingApi.h"
#include "QXTabBarController.h"
#include "ScreenRegistry.h"
#include "VLMAccountViewController.h"
#include "VLMAOfferViewController.h"
#include "VLMAOfferViewModel.h"
#include "VLMAXOrderInfoViewController.h"
#include "VLMMaskView.h"
#include "VLMUserManager.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPushButton>

namespace {
bool loaded(QXBasicViewController *screen)
{
    return screen && screen->maskView() && !screen->maskView()->superview();
}

bool listLoaded(VLMAOfferViewController *list)
{
    return list && list->makView() && !list->makView()->superview();
}

VLMAccountViewController *accountTab(ViewController *root, int tag)
{
    auto *shell = qobject_cast<QXTabBarController *>(root);
    if (!shell)
        return nullptr;
    shell->setSelectedIndex(1);
    QCoreApplication::processEvents();
    auto *nav = qobject_cast<NavigationController *>(shell->selectedViewController());
    auto *tab = nav ? qobject_cast<VLMAccountViewController *>(nav->topViewController()) : nullptr;
    if (tab && tag != 1)
        tab->selectView()->button(tag)->click();
    return tab;
}

// The account tab of a new tab shell, showing the list of selector tab `tag`
// with its countdowns ticked once.
void showList(ViewController *root, int tag)
{
    VLMAccountViewController *tab = accountTab(root, tag);
    if (!tab)
        return;
    Gallery::waitFor([tab] { return listLoaded(tab->currentVc()); });
    tab->currentVc()->allTime()->refreshLessTime();
}

// The list of `tag` refused by the service: its overlay's load-failed state.
void showRefusedList(ViewController *root, int tag)
{
    Gallery::service()->scriptReply(VLMAOfferViewModel::requestPath(tag - 1), {{"status", 0}, {"msg", "维护中"}}, 200,
                                      1);
    VLMAccountViewController *tab = accountTab(root, tag);
    if (!tab)
        return;
    Gallery::waitFor([tab] { return tab->currentVc()->makView()->titleLab() != nullptr; });
}

// The list of `tag` while the network is down: its overlay's no-network
// state. This gallery runs without the application delegate that watches the
// network, so the list's reply is held back and the overlay shown as the
// list's offline start shows it.
void showOfflineList(ViewController *root, int tag)
{
    Gallery::service()->scriptReply(VLMAOfferViewModel::requestPath(tag - 1), {{"status", 0}, {"msg", ""}}, 200, 1,
                                      3000);
    VLMAccountViewController *tab = accountTab(root, tag);
    if (!tab)
        return;
    VLMMaskView *mask = tab->currentVc()->makView();
    mask->stopAnimating();
    mask->setTitleTpye(MaskTitleTypeNoNetwork);
}

// The first demo order of the list `type` in `state`.
qint64 demoOrder(int type, int state)
{
    qint64 found = 0;
    bool done = false;
    QXNetworkingApi::GET(
        QStringLiteral("%1?userId=%2")
            .arg(VLMAOfferViewModel::requestPath(type), VLMUserManager::defaultUserManager()->userId().toString()),
        [&](QNetworkReply *, const QJsonObject &reply) {
            for (const QJsonValue &row : reply.value(QStringLiteral("result")).toArray()) {
                const QJsonObject o = row.toObject();
                if (!found && o.value(QStringLiteral("state")).toInt() == state)
                    found = o.value(QStringLiteral("orderId")).toInteger();
            }
            done = true;
        },
        [&](QNetworkReply *, const QString &) { done = true; });
    Gallery::waitFor([&done] { return done; });
    return found;
}

ViewController *detail(int type, int state, const QString &title)
{
    Gallery::serveMember();
    return Gallery::inNavigation(ScreenRegistry::shared()->create(
        ScreenName::OrderDetail,
        {{ScreenArg::orderId, demoOrder(type, state)}, {ScreenArg::type, type}, {ScreenArg::title, title}}));
}

void waitForDetail(ViewController *root)
{
    auto *nav = qobject_cast<NavigationController *>(root);
    auto *screen = nav ? qobject_cast<VLMAXOrderInfoViewController *>(nav->topViewController()) : nullptr;
    Gallery::waitFor([screen] { return loaded(screen); });
}

ViewController *shell()
{
    Gallery::serveMember();
    return new QXTabBarController;
}
} // namespace

QX_GALLERY_SCREEN("orders-account-provide", shell, [](ViewController *root) { showList(root, 1); });
QX_GALLERY_SCREEN("orders-account-get", shell, [](ViewController *root) { showList(root, 2); });
QX_GALLERY_SCREEN("orders-account-grabbed", shell, [](ViewController *root) { showList(root, 3); });
QX_GALLERY_SCREEN("orders-account-provide-no-network", shell, [](ViewController *root) { showOfflineList(root, 1); });
QX_GALLERY_SCREEN("orders-account-get-load-failed", shell, [](ViewController *root) { showRefusedList(root, 2); });
QX_GALLERY_SCREEN("orders-account-grabbed-load-failed", shell, [](ViewController *root) { showRefusedList(root, 3); });

QX_GALLERY_SCREEN(
    "orders-detail-provide-matched", [] { return detail(0, 1, QStringLiteral("提供详情")); }, waitForDetail);
QX_GALLERY_SCREEN(
    "orders-detail-provide-in-progress", [] { return detail(0, 5, QStringLiteral("提供详情")); }, waitForDetail);
QX_GALLERY_SCREEN(
    "orders-detail-get-matched", [] { return detail(1, 1, QStringLiteral("获取详情")); }, waitForDetail);
QX_GALLERY_SCREEN(
    "orders-detail-grabbed", [] { return detail(2, 1, QStringLiteral("抢单详情")); }, waitForDetail);
