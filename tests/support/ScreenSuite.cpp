/*
 * Sets up and tears down the fixtures that Options asks for: the local service, the phone and a
 * logged-in member. setUpSuite and tearDownSuite bracket the whole suite, and setUpTest and
 * tearDownTest bracket each test. Any failure is logged before false is returned, so the caller's
 * QVERIFY stops at the first cause.
 */
#include "ScreenSuite.h"

#include "Clock.h"
#include "MemberSession.h"
#include "ProgressHUD.h"
#include "ScreenDriver.h"
#include "ViewController.h"

#include <QStandardPaths>
#include <QtDebug>

ScreenSuite::ScreenSuite()
    : ScreenSuite(Options())
{
}

ScreenSuite::ScreenSuite(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
}

bool ScreenSuite::setUpSuite()
{
    // Test mode keeps what the client writes to standard paths apart from the user's own
    // locations; it comes first so nothing is written before it.
    QStandardPaths::setTestModeEnabled(true);
    ViewController::setAnimationsEnabled(false);
    if (m_options.service && !m_service.start()) {
        qWarning().noquote() << "the local service did not start:" << m_service.errorString();
        return false;
    }
    if (m_options.phone)
        m_phone.open();
    // With logInBeforeEachTest the login is left to setUpTest, so suite set-up succeeds without
    // one.
    return m_options.logInBeforeEachTest || logIn();
}

void ScreenSuite::tearDownSuite()
{
    m_phone.close();
}

bool ScreenSuite::setUpTest()
{
    if (m_options.phone && !m_phone.goOnline()) {
        qWarning("the phone did not go online");
        return false;
    }
    if (m_options.logInBeforeEachTest && !logIn())
        return false;
    ProgressHUD::resetHistory();
    return true;
}

void ScreenSuite::tearDownTest()
{
    // The service is not running when Options turned it off.
    if (m_service.isRunning())
        m_service.clearScriptedReplies();
    ScreenDriver::closeAlerts();
    Clock::reset();
}

bool ScreenSuite::logIn()
{
    // An empty member means nobody is to be logged in, which counts as success.
    if (m_options.member.isEmpty())
        return true;
    const auto user = MemberSession::logIn(m_options.member);
    if (!user) {
        qWarning().noquote() << "the service refused" << m_options.member << "or did not answer";
        return false;
    }
    // toLongLong yields 0 for an id that is not a number, the same value m_userId has before any
    // login.
    m_userId = user->userId.toLongLong();
    return true;
}
