#include "AppScreens.h"

#include "QXTabBarController.h"
#include "UiScreens.h"
#include "ScreenRegistry.h"
#include "TNNewMessageManager.h"
#include "TNRemoteNotificatiionManager.h"
#include "AccountScreens.h"
#include "HomeScreens.h"
#include "VLMHomeViewController.h"
#include "VLMLoginViewController.h"
#include "OrderScreens.h"

void AppScreens::registerAll()
{
    // The tab roots refresh the unread count when they appear.
    QXTabBarController::setNewMessageCountRequest([] { TNNewMessageManager::getNewMessageCount(); });

    UiScreens::registerScreens();
    OrderScreens::registerScreens();
    AccountScreens::registerScreens();
    HomeScreens::registerScreens();

    // Push notifications: the login screen and the home tab hand a notification
    // kept over a login to the push router's replay.
    const auto replay = [](qint64 taskId, qint64 type) {
        TNRemoteNotificatiionManager::defaultRemoteNotificatiionManager()->replayRemoteNotificationWithTaskId(taskId,
                                                                                                              type);
    };
    VLMLoginViewController::setNotificationRouter(replay);
    VLMHomeViewController::setRemoteNotificationRouter(replay);
}

QStringList AppScreens::registeredClassNames()
{
    return ScreenRegistry::shared()->registeredClassNames();
}
