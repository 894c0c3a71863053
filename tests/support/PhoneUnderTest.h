#pragma once

class PhoneWindow;
class VLMAppDelegate;

// The client as the screen tests run it: an app delegate watching the network
// and a visible phone-sized window, with animations off.
class PhoneUnderTest
{
public:
    PhoneUnderTest() = default;
    ~PhoneUnderTest();
    PhoneUnderTest(const PhoneUnderTest &) = delete;
    PhoneUnderTest &operator=(const PhoneUnderTest &) = delete;

    // A test that wants platform doubles installs them before this, so the
    // app delegate never talks to the real clients.
    void open();
    // The window goes first, then the app delegate.
    void close();

    VLMAppDelegate *app() const { return m_app; }
    PhoneWindow *window() const { return m_window; }

    // Forces Wi-Fi, or no network, and waits (up to 5 s) until the app
    // delegate has seen it.
    bool goOnline();
    bool goOffline();

private:
    VLMAppDelegate *m_app = nullptr;
    PhoneWindow *m_window = nullptr;
};
