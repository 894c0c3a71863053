#pragma once

class PushClient;
class ShareClient;
class SmsClient;
class AnalyticsClient;
class RecordingPushClient;
class RecordingShareClient;
class RecordingSmsClient;
class RecordingAnalyticsClient;

// The four platform clients the application talks to. Local implementations
// by default (made on first use); tests put recording doubles in their place.
// The setters take ownership (the previous client is deleted later);
// nullptr goes back to the local implementation.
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

    // Tests: installs fresh recording doubles for all four and returns them
    // through the pointers given (any may be null).
    static void useRecordingDoubles(RecordingPushClient **push = nullptr, RecordingShareClient **share = nullptr,
                                    RecordingSmsClient **sms = nullptr,
                                    RecordingAnalyticsClient **analytics = nullptr);
    // Back to the local implementations.
    static void reset();
};
