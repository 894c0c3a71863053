/*
 * Keeps one current client of each of four kinds, each made lazily as the local implementation
 * when none is installed. Every getter and setter goes through a Slot, which retires the old
 * client and gives an unparented one the application object as parent. A setter with nullptr
 * empties the slot, so the next getter call builds a fresh local client.
 */
#include "PlatformClients.h"

#include "LocalAnalyticsClient.h"
#include "LocalPushClient.h"
#include "LocalShareClient.h"
#include "LocalSmsClient.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// One client slot; the QPointer turns null when its client is destroyed by anyone, and the getter
// then makes a new local one.
template <typename Client>
struct Slot
{
    QPointer<Client> client;

    void replace(Client *next)
    {
        // Installing the same client again keeps it; a different one retires the old one with
        // deleteLater, so code still inside a call on it finishes first.
        if (client && client != next)
            client->deleteLater();
        client = next;
        // A client that already has a parent keeps it; an orphan goes under the application object
        // so it is destroyed with it.
        if (next && !next->parent())
            next->setParent(QCoreApplication::instance());
    }
};

Slot<PushClient> g_push;
Slot<ShareClient> g_share;
Slot<SmsClient> g_sms;
Slot<AnalyticsClient> g_analytics;

} // namespace

PushClient *PlatformClients::push()
{
    if (!g_push.client)
        g_push.replace(new LocalPushClient);
    return g_push.client;
}

ShareClient *PlatformClients::share()
{
    if (!g_share.client)
        g_share.replace(new LocalShareClient);
    return g_share.client;
}

SmsClient *PlatformClients::sms()
{
    if (!g_sms.client)
        g_sms.replace(new LocalSmsClient);
    return g_sms.client;
}

AnalyticsClient *PlatformClients::analytics()
{
    if (!g_analytics.client)
        g_analytics.replace(new LocalAnalyticsClient);
    return g_analytics.client;
}

void PlatformClients::setPush(PushClient *client)
{
    g_push.replace(client);
}

void PlatformClients::setShare(ShareClient *client)
{
    g_share.replace(client);
}

void PlatformClients::setSms(SmsClient *client)
{
    g_sms.replace(client);
}

void PlatformClients::setAnalytics(AnalyticsClient *client)
{
    g_analytics.replace(client);
}

void PlatformClients::reset()
{
    setPush(nullptr);
    setShare(nullptr);
    setSms(nullptr);
    setAnalytics(nullptr);
}
