#include "QXAppScreens.h"

#include "QXTabBarController.h"
#include "QXUIScreens.h"
#include "ScreenRegistry.h"
#include "TNNewMessageManager.h"
#include "VLMAccountScreens.h"
#include "VLMHomeScreens.h"
#include "VLMOrderScreens.h"

void QXAppScreens::registerAll()
{
    // The tab roots refresh the unread count when they appear.
    QXTabBarController::setNewMessageCountRequest([] { TNNewMessageManager::getNewMessageCount(); });

    QXUIScreens::registerScreens();
    VLMOrderScreens::registerScreens();
    VLMAccountScreens::registerScreens();
    VLMHomeScreens::registerScreens();
}

QStringList QXAppScreens::registeredClassNames()
{
    return ScreenRegistry::shared()->registeredClassNames();
}
