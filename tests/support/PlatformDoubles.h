#pragma once

class RecordingAnalyticsClient;
class RecordingPushClient;
class RecordingShareClient;
class RecordingSmsClient;

// Installs fresh recording doubles for the four platform clients (through
// PlatformClients' setters) and returns them through the pointers given (any
// may be null). PlatformClients::reset() puts the local clients back.
class PlatformDoubles
{
public:
    static void install(RecordingPushClient **push = nullptr, RecordingShareClient **share = nullptr,
                        RecordingSmsClient **sms = nullptr, RecordingAnalyticsClient **analytics = nullptr);

    PlatformDoubles() = delete;
};
