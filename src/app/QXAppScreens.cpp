#include "QXAppScreens.h"

#include "QXTabBarController.h"
#include "QXUIScreens.h"
#include "ScreenRegistry.h"
#include "TNNewMessageManager.h"
#include "TNRemoteNotificatiionManager.h"
#include "VLMAccountScreens.h"
#include "VLMHomeScreens.h"
#include "VLMHomeViewController.h"
#include "VLMLoginViewController.h"
#include "VLMOrderScreens.h"

void QXAppScreens::registerAll()
{
    // The tab roots refresh the unread count when they appear.
    QXTabBarController::setNewMessageCountRequest([] { TNNewMessageManager::getNewMessageCount(); });

    QXUIScreens::registerScreens();
    VLMOrderScreens::registerScreens();
    VLMAccountScreens::registerScreens();
    VLMHomeScreens::registerScreens();

    // Push notifications: the login screen and the home tab hand a notification
    // kept over a login to the push router's replay.
    const auto replay = [](qint64 taskId, qint64 type) {
        TNRemoteNotificatiionManager::defaultRemoteNotificatiionManager()->replayRemoteNotificationWithTaskId(taskId,
                                                                                                              type);
    };
    VLMLoginViewController::setNotificationRouter(replay);
    VLMHomeViewController::setRemoteNotificationRouter(replay);
}

QStringList QXAppScreens::registeredClassNames()
{
    return ScreenRegistry::shared()->registeredClassNames();
}
