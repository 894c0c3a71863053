/*
 * Creates one recording double for each of the four platform clients and registers them all with
 * PlatformClients, whatever pointers the caller passes. Non-null out-parameters receive the new
 * doubles, so a test can inspect only the ones it needs.
 */
#include "PlatformDoubles.h"

#include "PlatformClients.h"
#include "RecordingAnalyticsClient.h"
#include "RecordingPushClient.h"
#include "RecordingShareClient.h"
#include "RecordingSmsClient.h"

void PlatformDoubles::install(RecordingPushClient **push, RecordingShareClient **share, RecordingSmsClient **sms,
                              RecordingAnalyticsClient **analytics)
{
    auto *p = new RecordingPushClient;
    auto *sh = new RecordingShareClient;
    auto *sm = new RecordingSmsClient;
    auto *a = new RecordingAnalyticsClient;
    PlatformClients::setPush(p);
    PlatformClients::setShare(sh);
    PlatformClients::setSms(sm);
    PlatformClients::setAnalytics(a);
    if (push)
        *push = p;
    if (share)
        *share = sh;
    if (sms)
        *sms = sm;
    if (analytics)
        *analytics = a;
}
