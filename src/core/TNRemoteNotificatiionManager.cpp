#include "TNRemoteNotificatiionManager.h"

#include "VLMAppDelegate.h"

#include "NavigationController.h"
#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "ScreenRegistry.h"
#include "TabBarController.h"
#include "UserDefaults.h"
#include "ViewController.h"

namespace {
const QString kPushKey = QStringLiteral("push");
constexpr qint64 kForcedLogout = 9;

ViewController *keyRoot()
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    return window ? window->rootViewController() : nullptr;
}
} // namespace

TNRemoteNotificatiionManager::TNRemoteNotificatiionManager(QObject *parent)
    : QObject(parent)
{
}

TNRemoteNotificatiionManager *TNRemoteNotificatiionManager::defaultRemoteNotificatiionManager()
{
    static TNRemoteNotificatiionManager manager;
    return &manager;
}

QString TNRemoteNotificatiionManager::pushMarkKey()
{
    return kPushKey;
}

void TNRemoteNotificatiionManager::handleRemoteNotificationWithTaskId(qint64 taskId, qint64 type)
{
    if (type == kForcedLogout) {
        returnToLogin();
        return;
    }
    viewDetailMsgUponViewController(findTopViewController(keyRoot()), taskId, type);
}

void TNRemoteNotificatiionManager::replayRemoteNotificationWithTaskId(qint64 taskId, qint64 type)
{
    if (type == kForcedLogout)
        return;
    handleRemoteNotificationWithTaskId(taskId, type);
}

ViewController *TNRemoteNotificatiionManager::findTopViewController(ViewController *controller)
{
    // Bounded: a stack can present a stack, but not endlessly.
    for (int depth = 0; controller && depth < 32; ++depth) {
        if (auto *tabs = qobject_cast<TabBarController *>(controller)) {
            controller = tabs->selectedViewController();
        } else if (auto *navigation = qobject_cast<NavigationController *>(controller)) {
            ViewController *visible = navigation->visibleViewController();
            if (visible == navigation)
                return nullptr;
            controller = visible;
        } else {
            return controller;
        }
    }
    return nullptr;
}

QVariantMap TNRemoteNotificatiionManager::provideDetailViewModelWithTaskId(qint64 taskId, qint64 type)
{
    return {{QStringLiteral("orderId"), taskId}, {QStringLiteral("type"), type == 2 ? 1 : 0}};
}

TNRemoteNotificatiionManager::Target TNRemoteNotificatiionManager::targetFor(qint64 type, qint64 taskId)
{
    Target target;
    switch (type) {
    case 0:
        target.screen = QStringLiteral("VLMAMsgViewController");
        target.reloadNotification = QStringLiteral("kDidReceiveSystemMessageRemoteNotification");
        break;
    case 1:
    case 2:
        target.screen = QStringLiteral("VLMAXOrderInfoViewController");
        target.args = provideDetailViewModelWithTaskId(taskId, type);
        target.args.insert(QStringLiteral("title"), type == 1 ? QStringLiteral("提供详情") : QStringLiteral("获取详情"));
        target.recordKey = QStringLiteral("orderId");
        target.reloadNotification = QStringLiteral("kDidReceiveOrderRemoteNotification");
        break;
    case 3:
        target.screen = QStringLiteral("KRSTLBillDetailViewController");
        target.args = {{QStringLiteral("billId"), taskId}};
        target.recordKey = QStringLiteral("billId");
        target.reloadNotification = QStringLiteral("kDidReceiveWalletRemoteNotification");
        break;
    case 4:
    case 5:
        target.screen = QStringLiteral("VLMAPayInfoViewController");
        // A payment notice goes to the payee, a receipt notice to the payer.
        target.args = {{QStringLiteral("orderChildId"), taskId},
                       {QStringLiteral("type"), type == 4 ? 1 : 0},
                       {QStringLiteral("title"), type == 4 ? QStringLiteral("获取-打款详情") : QStringLiteral("提供-打款详情")}};
        target.recordKey = QStringLiteral("orderChildId");
        target.reloadNotification = QStringLiteral("kDidReceiveAmountRemoteNotification");
        break;
    default:
        break;
    }
    return target;
}

QString TNRemoteNotificatiionManager::screenClassName(const ViewController *screen)
{
    if (!screen)
        return {};
    if (auto *placeholder = qobject_cast<const PlaceholderViewController *>(screen))
        return placeholder->screenClassName();
    return QString::fromLatin1(screen->metaObject()->className());
}

QVariant TNRemoteNotificatiionManager::shownRecord(const ViewController *screen, const QString &key)
{
    if (!screen || key.isEmpty())
        return {};
    if (auto *placeholder = qobject_cast<const PlaceholderViewController *>(screen))
        return placeholder->arguments().value(key);
    return screen->property(key.toLatin1().constData());
}

void TNRemoteNotificatiionManager::viewDetailMsgUponViewController(ViewController *top, qint64 taskId, qint64 type)
{
    if (type == kForcedLogout) {
        returnToLogin();
        return;
    }
    const Target target = targetFor(type, taskId);
    if (!target.isValid() || !top)
        return;

    if (screenClassName(top) == target.screen) {
        const QVariant shown = shownRecord(top, target.recordKey);
        // The screen on top already shows this record: it reloads. Screens of
        // the class elsewhere in the stacks hear it too, so it names the record.
        if (target.recordKey.isEmpty() || (shown.isValid() && shown.toLongLong() == taskId)) {
            NotificationCenter::defaultCenter()->post(target.reloadNotification, QVariant(),
                                                      {{QStringLiteral("taskId"), taskId}});
            return;
        }
    }

    ViewController *screen = ScreenRegistry::shared()->create(target.screen, target.args);
    NavigationController *navigation = ScreenRegistry::shared()->createNavigation(screen);
    // Only a presented target finds the mark, and its back action closes the stack.
    UserDefaults *defaults = UserDefaults::standard();
    defaults->setObject(kPushKey, kPushKey);
    defaults->synchronize();
    top->presentViewController(navigation, true);
}

void TNRemoteNotificatiionManager::returnToLogin()
{
    VLMAppDelegate::endSession();
    PhoneWindow *window = PhoneWindow::keyWindow();
    if (!window)
        return;
    ScreenRegistry *screens = ScreenRegistry::shared();
    window->setRootViewController(screens->createNavigation(
        screens->create(QStringLiteral("VLMLoginViewController"), {{QStringLiteral("enterFrom"), 0}})));
}
