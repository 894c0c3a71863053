/*
 * Thin wrappers over the app delegate's reachability and the application's status-bar activity
 * indicator.
 */
#include "NetworkActivity.h"

#include "PhoneApplication.h"
#include "VLMAppDelegate.h"

bool NetworkActivity::isReachable()
{
    VLMAppDelegate *app = VLMAppDelegate::appDelegate();
    return !app || app->isNetworkReachable();
}

void NetworkActivity::setIndicatorVisible(bool visible)
{
    PhoneApplication::shared()->setNetworkActivityIndicatorVisible(visible);
}
