#pragma once

class PushClient;
class ShareClient;
class SmsClient;
class AnalyticsClient;

// The four platform clients the application talks to. Local implementations
// by default (made on first use); a setter installs another client (tests
// install their recording doubles, PlatformDoubles in tests/support). The
// setters take ownership (the previous client is deleted later); nullptr goes
// back to the local implementation.
class PlatformClients
{
public:
    static PushClient *push();
    static ShareClient *share();
    static SmsClient *sms();
    static AnalyticsClient *analytics();

    static void setPush(PushClient *client);
    static void setShare(ShareClient *client);
    static void setSms(SmsClient *client);
    static void setAnalytics(AnalyticsClient *client);

    // Back to the local implementations.
    static void reset();
};
