/*
 * Thin wrappers: reachability is asked of the app delegate, and the indicator goes to the phone
 * application.
 */
#include "QXNetworkActivity.h"

#include "PhoneApplication.h"
#include "VLMAppDelegate.h"

bool QXNetworkActivity::isReachable()
{
    VLMAppDelegate *app = VLMAppDelegate::appDelegate();
    // With no app delegate, the network counts as reachable.
    return !app || app->isNetworkReachable();
}

void QXNetworkActivity::setIndicatorVisible(bool visible)
{
    PhoneApplication::shared()->setNetworkActivityIndicatorVisible(visible);
}
