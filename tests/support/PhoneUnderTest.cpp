/*
 * Builds and tears down the client for screen tests: an app delegate that checks the network, and
 * a visible window sized to the main screen bounds. Network state is forced through the shared
 * Reachability and then polled until the delegate reports it.
 */
#include "PhoneUnderTest.h"

#include "PhoneWindow.h"
#include "Reachability.h"
#include "ViewController.h"
#include "VLMAppDelegate.h"

#include <QTest>

PhoneUnderTest::~PhoneUnderTest()
{
    close();
}

void PhoneUnderTest::open()
{
    // Closing first lets open() be called again to get a fresh client.
    close();
    ViewController::setAnimationsEnabled(false);
    m_app = new VLMAppDelegate;
    m_app->checkNetWork();
    m_window = new PhoneWindow;
    m_window->setGeometry(PhoneWindow::mainScreenBounds());
    m_window->makeKeyAndVisible();
}

void PhoneUnderTest::close()
{
    delete m_window;
    m_window = nullptr;
    delete m_app;
    m_app = nullptr;
}

bool PhoneUnderTest::goOnline()
{
    Reachability::shared()->setForcedStatus(Reachability::ViaWiFi);
    // Polls the event loop for up to 5 s; returns false when the delegate never reports a
    // reachable network or there is no delegate.
    return QTest::qWaitFor([this] { return m_app && m_app->isNetworkReachable(); }, 5000);
}

bool PhoneUnderTest::goOffline()
{
    Reachability::shared()->setForcedStatus(Reachability::NotReachable);
    return QTest::qWaitFor([this] { return m_app && !m_app->isNetworkReachable(); }, 5000);
}
