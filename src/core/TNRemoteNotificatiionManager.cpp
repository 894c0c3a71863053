#include "TNRemoteNotificatiionManager.h"

#include "VLMAppDelegate.h"

#include "LoginEnterFrom.h"
#include "MessageType.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "OrderListType.h"
#include "PaySide.h"
#include "PhoneWindow.h"
#include "PlaceholderViewController.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "TabBarController.h"
#include "UserDefaults.h"
#include "ViewController.h"

namespace {
// The mark a presented target's back action (BackAction) finds and clears.
const QString kPushKey = QStringLiteral("push");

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

void TNRemoteNotificatiionManager::handleRemoteNotificationWithTaskId(qint64 taskId, qint64 type)
{
    if (type == MessageTypeForcedLogout) {
        returnToLogin();
        return;
    }
    viewDetailMsgUponViewController(findTopViewController(keyRoot()), taskId, type);
}

void TNRemoteNotificatiionManager::replayRemoteNotificationWithTaskId(qint64 taskId, qint64 type)
{
    if (type == MessageTypeForcedLogout)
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
    return {{ScreenArg::orderId, taskId},
            {ScreenArg::type, type == MessageTypeGetOrder ? OrderListTypeGet : OrderListTypeProvide}};
}

TNRemoteNotificatiionManager::Target TNRemoteNotificatiionManager::targetFor(qint64 type, qint64 taskId)
{
    Target target;
    switch (type) {
    case MessageTypeSystem:
        target.screen = ScreenName::MessageList;
        target.reloadNotification = QStringLiteral("kDidReceiveSystemMessageRemoteNotification");
        break;
    case MessageTypeProvideOrder:
    case MessageTypeGetOrder:
        target.screen = ScreenName::OrderDetail;
        target.args = provideDetailViewModelWithTaskId(taskId, type);
        target.args.insert(ScreenArg::title,
                           type == MessageTypeProvideOrder ? QStringLiteral("提供详情") : QStringLiteral("获取详情"));
        target.recordKey = ScreenArg::orderId;
        target.reloadNotification = QStringLiteral("kDidReceiveOrderRemoteNotification");
        break;
    case MessageTypeWallet:
        target.screen = ScreenName::BillDetail;
        target.args = {{ScreenArg::billId, taskId}};
        target.recordKey = ScreenArg::billId;
        target.reloadNotification = QStringLiteral("kDidReceiveWalletRemoteNotification");
        break;
    case MessageTypePayment:
    case MessageTypeReceipt:
        target.screen = ScreenName::PaymentPage;
        // A payment notice goes to the payee, a receipt notice to the payer.
        target.args = {{ScreenArg::orderChildId, taskId},
                       {ScreenArg::type, type == MessageTypePayment ? PaySidePayee : PaySidePayer},
                       {ScreenArg::title, type == MessageTypePayment ? QStringLiteral("获取-打款详情")
                                                                       : QStringLiteral("提供-打款详情")}};
        target.recordKey = ScreenArg::orderChildId;
        target.reloadNotification = QStringLiteral("kDidReceiveAmountRemoteNotification");
        break;
    default: break;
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

bool TNRemoteNotificatiionManager::reloadIsFor(const QVariantMap &userInfo, qint64 record)
{
    const QVariant named = userInfo.value(QStringLiteral("taskId"));
    return !named.isValid() || named.toLongLong() == record;
}

void TNRemoteNotificatiionManager::viewDetailMsgUponViewController(ViewController *top, qint64 taskId, qint64 type)
{
    if (type == MessageTypeForcedLogout) {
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
    window->setRootViewController(
        screens->createNavigation(screens->create(ScreenName::Login, {{ScreenArg::enterFrom, LoginEnterFromDefault}})));
}
