// Gallery entries of the login screen, the grab area and the home entries.
#include "Gallery.h"

#include "NavigationController.h"
#include "Countdown.h"
#include "VLMHKnockViewController.h"
#include "VLMHKnockViewModel.h"
#include "VLMLoginViewController.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {
// The grab area filled with `rows` offers as the service sends them, one tick shown.
void fillGrabList(ViewController *root, int rows)
{
    auto *nav = qobject_cast<NavigationController *>(root);
    auto *screen = nav ? qobject_cast<VLMHKnockViewController *>(nav->topViewController()) : nullptr;
    if (!screen)
        return;
    // One timestamp is shared by all rows. Row 2 gets now − 60, a time already past. The other
    // rows get now + 3600 × (i + 1) + 125, so i = 0 gives now + 3725 and i = 1 gives now + 7325.
    // Order numbers are padded to six digits, so i = 0 ends in "000040". Only row 1 has type 2,
    // and startTime's minute digit is i.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonArray list;
    for (int i = 0; i < rows; ++i)
        list.append(QJsonObject{{"orderId", 40 + i},
                                {"orderNo", QStringLiteral("HQ20261214%1").arg(40 + i, 6, 10, QLatin1Char('0'))},
                                {"money", 1000 * (i + 2)},
                                {"seconds", i == 2 ? now - 60 : now + 3600 * (i + 1) + 125},
                                {"startTime", "2026-12-14 09:1" + QString::number(i) + ":00"},
                                {"type", i == 1 ? 2 : 1},
                                {"userA", 7}});
    // The rows go under the list2 key. After the success call, the countdown is refreshed once so
    // a single tick is visible.
    screen->viewModel()->applyListReply({{"status", 1}, {"result", QJsonObject{{"list2", list}}}});
    screen->fetchDidSucceed();
    screen->allTime()->refreshLessTime();
}
} // namespace

// The login entry has no setup step.
QX_GALLERY_SCREEN("account-login", [] { return Gallery::inNavigation(new VLMLoginViewController); });

QX_GALLERY_SCREEN(
    "orders-grab-list",
    [] {
        auto *screen = new VLMHKnockViewController;
        screen->setTitle(QStringLiteral("抢单区"));
        return Gallery::inNavigation(screen);
    },
    [](ViewController *root) { fillGrabList(root, 6); });

// With zero rows, the same path gives the empty list.
QX_GALLERY_SCREEN(
    "orders-grab-list-empty",
    [] {
        auto *screen = new VLMHKnockViewController;
        screen->setTitle(QStringLiteral("抢单区"));
        return Gallery::inNavigation(screen);
    },
    [](ViewController *root) { fillGrabList(root, 0); });
