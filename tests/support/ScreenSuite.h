#pragma once

#include "DemoMember.h"
#include "LocalService.h"
#include "PhoneUnderTest.h"

#include <QObject>
#include <QString>

// The base of the screen suites: the local service, the phone and the demo
// member's session that every one of them sets up and tears down alike.
//
// How a new screen suite starts: derive from ScreenSuite, pass Options only
// for what differs (another member, a login before each test), and begin
// QtTest's four slots with the suite's steps. What must precede the phone
// (platform doubles) goes before setUpSuite(), what needs the running service
// after it; m_service, m_phone and m_userId are then the suite's own.
//
//     class TestXyz : public ScreenSuite
//     {
//         Q_OBJECT
//     private slots:
//         void initTestCase() { QVERIFY(setUpSuite()); } // service, phone, member logged in
//         void cleanupTestCase() { tearDownSuite(); }
//         void init() { QVERIFY(setUpTest()); }          // online, no HUD seen yet
//         void cleanup() { tearDownTest(); }             // no scripted reply, alert or fixed clock left
//         ...
class ScreenSuite : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // The service as a child process on a free port; off for suites of
        // the client alone.
        bool service = true;
        // The phone (app delegate and window) opened at set-up; off for
        // suites that launch the client themselves.
        bool phone = true;
        // Who is logged in: once at set-up, or afresh before each test (for
        // suites whose tests change the member's session); empty: nobody.
        QString member = DemoMember::active;
        bool logInBeforeEachTest = false;
    };

    ScreenSuite();
    explicit ScreenSuite(const Options &options, QObject *parent = nullptr);

protected:
    // Before the first test: test paths, animations off, the service started,
    // the phone opened, the member logged in. False (with the reason in the
    // log) when any of them fails.
    bool setUpSuite();
    // After the last test: the phone closed (the service stops with the suite).
    void tearDownSuite();
    // Before each test: the network reachable again, the member logged in
    // when the options say so, the HUD's history cleared.
    bool setUpTest();
    // After each test: scripted replies cleared, every alert closed, the
    // clock back on real time.
    void tearDownTest();

    LocalService m_service;
    PhoneUnderTest m_phone;
    // The logged-in member's id; 0 before the first login.
    qint64 m_userId = 0;

private:
    bool logIn();

    Options m_options;
};
