#include "AlertController.h"
#include "Clock.h"
#include "HomeSignInView.h"
#include "MemberSession.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "QXMaskView.h"
#include "QXNavigationController.h"
#include "ScreenDriver.h"
#include "ScreenSuite.h"
#include "VLMHCalendarView.h"
#include "VLMHSignInViewController.h"
#include "VLMHSignInViewModel.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The daily sign-in: the calendar's numbering and marking, and the screen
// against the local service, driven as a member would.
class TestSignIn : public ScreenSuite
{
    Q_OBJECT

    QPointer<VLMHSignInViewController> m_screen;

    VLMHSignInViewController *showSignIn()
    {
        m_screen = new VLMHSignInViewController;
        m_screen->setTitle(QStringLiteral("签到"));
        m_phone.window()->setRootViewController(new QXNavigationController(m_screen));
        QCoreApplication::processEvents();
        return m_screen;
    }

    bool loaded() const { return m_screen && m_screen->maskView() && !m_screen->maskView()->superview(); }

    // The days of the month marked on the calendar, in order.
    static QList<int> markedDays(const VLMHCalendarView *calendar)
    {
        QList<int> days;
        for (const QPushButton *button : calendar->daysArray()) {
            if (button->isChecked())
                days << (button->isEnabled() ? button->text().toInt() : -button->text().toInt());
        }
        return days;
    }

    void scriptSignTime(bool mayStillSign, const QStringList &days, int bonus = 3)
    {
        QVERIFY(m_service.scriptReply(
            QStringLiteral("sign/userSignTime"),
            {{QStringLiteral("status"), 1},
             {QStringLiteral("msg"), QStringLiteral("")},
             {QStringLiteral("result"), QJsonObject{{QStringLiteral("signbonus"), bonus},
                                                    {QStringLiteral("boolean"), mayStillSign},
                                                    {QStringLiteral("list"), QJsonArray::fromStringList(days)}}}}));
    }

    void tapSign()
    {
        ProgressHUD::resetHistory();
        QTest::mouseClick(m_screen->signButton(), Qt::LeftButton);
    }

public:
    // A test may end the member's session; each starts logged in afresh.
    TestSignIn()
        : ScreenSuite({.logInBeforeEachTest = true})
    {
    }

private slots:
    void initTestCase() { QVERIFY(setUpSuite()); }
    void cleanupTestCase() { tearDownSuite(); }
    void init() { QVERIFY(setUpTest()); }
    void cleanup() { tearDownTest(); }

    // Six weeks from the Sunday before the 1st: the previous month's last
    // days, the month's own, then the next month's from 1; any day of the
    // month gives the same grid.
    void calendarNumbering_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("firstWeekday"); // 0 Sunday
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("daysBefore"); // of the previous month
        QTest::newRow("Sunday, 28 days") << QDate(2015, 2, 14) << 0 << 28 << 31;
        QTest::newRow("Sunday, 31 days, after February") << QDate(2015, 3, 31) << 0 << 31 << 28;
        QTest::newRow("Monday, 29 days") << QDate(2016, 2, 29) << 1 << 29 << 31;
        QTest::newRow("Tuesday, 30 days") << QDate(2015, 9, 1) << 2 << 30 << 31;
        QTest::newRow("Wednesday, 31 days, after 30") << QDate(2015, 7, 31) << 3 << 31 << 30;
        QTest::newRow("Thursday, 28 days") << QDate(2018, 2, 1) << 4 << 28 << 31;
        QTest::newRow("Friday, 30 days") << QDate(2016, 4, 30) << 5 << 30 << 31;
        QTest::newRow("Saturday, 31 days") << QDate(2015, 8, 31) << 6 << 31 << 31;
        QTest::newRow("Saturday, 29 days") << QDate(2020, 2, 15) << 6 << 29 << 31;
        QTest::newRow("December into January") << QDate(2026, 12, 14) << 2 << 31 << 30;
    }
    void calendarNumbering()
    {
        QFETCH(QDate, date);
        QFETCH(int, firstWeekday);
        QFETCH(int, days);
        QFETCH(int, daysBefore);
        QList<VLMHCalendarView::Day> expected;
        for (int d = daysBefore - firstWeekday + 1; d <= daysBefore; ++d)
            expected.append({d, 0, true});
        for (int d = 1; d <= days; ++d)
            expected.append({d, d, false});
        for (int d = 1; expected.size() < VLMHCalendarView::kCells; ++d)
            expected.append({d, 0, true});
        QCOMPARE(VLMHCalendarView::daysOfMonth(date), expected);

        // The buttons follow the grid: titles, tags, grey style, position.
        VLMHCalendarView calendar(date, 375);
        QCOMPARE(calendar.height(), 355);
        const int s = VLMHCalendarView::cellSize(375);
        QCOMPARE(s, 48);
        QCOMPARE(calendar.daysArray().size(), 42);
        for (int i = 0; i < 42; ++i) {
            const QPushButton *button = calendar.daysArray().at(i);
            QCOMPARE(button->text(), QString::number(expected.at(i).title));
            QCOMPARE(button->property("tag").toInt(), expected.at(i).tag);
            QCOMPARE(button->isEnabled(), !expected.at(i).grey);
            QCOMPARE(button->geometry(), QRect(16 + (i % 7) * (s + 1), (i / 7) * (s + 1) + s, s, s));
        }
        QCOMPARE(calendar.weekdayLabels().first()->text(), QStringLiteral("周日"));
        QCOMPARE(calendar.weekdayLabels().last()->text(), QStringLiteral("周六"));
    }

    // Which days a list marks on the month of 2026-12-14 (starting on a
    // Tuesday, so 1 to 9 of January follow it in grey).
    void marking_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QList<int>>("marked"); // negative: a grey day of that number
        QTest::newRow("days of the month")
            << QStringList{"2026-12-05", "2026-12-01", "2026-12-31"} << QList<int>{1, 5, 31};
        QTest::newRow("the same day of the months around") << QStringList{"2026-11-05", "2027-01-05"} << QList<int>{};
        QTest::newRow("the same month of another year") << QStringList{"2025-12-05"} << QList<int>{};
        QTest::newRow("unreadable or no such day")
            << QStringList{"", "2026-12-5x", "12-05", "2026-12-00", "2026-12-32"} << QList<int>{};
        QTest::newRow("mixed") << QStringList{"2026-11-30", "2026-12-02", "nonsense", "2026-12-09"} << QList<int>{2, 9};
    }
    void marking()
    {
        QFETCH(QStringList, list);
        QFETCH(QList<int>, marked);
        const QDate month(2026, 12, 14);
        VLMHCalendarView calendar(month, 375);
        calendar.setSignArray(VLMHSignInViewModel::signedDaysIn(list, month));
        QCOMPARE(markedDays(&calendar), marked);
    }

    // A number that names no day of the month marks nothing: not the grey
    // cells (tag 0) for 0 or below, nothing past the month's end.
    void markingNumbersOutsideTheMonth()
    {
        VLMHCalendarView calendar(QDate(2026, 12, 14), 375);
        calendar.setSignArray({0, -1, 32, 40});
        QCOMPARE(markedDays(&calendar), QList<int>{});
        calendar.setSignArray({5});
        QCOMPARE(markedDays(&calendar), QList<int>{5});
        QCOMPARE(calendar.buttonForDay(5), calendar.daysArray().at(2 + 4));
    }

    // Against the service: the month's signed days, a sign-in, a tap once
    // signed (nothing sent) and the screen opened again.
    void signInToday()
    {
        const QDate today = QDate::currentDate();
        const QString monthPrefix = today.toString(QStringLiteral("yyyy-MM-"));
        QList<int> signedBefore;
        for (int d = 1; d <= today.daysInMonth(); ++d) {
            if (m_service
                    .query(QStringLiteral("SELECT 1 FROM sign_days WHERE user_id = ? AND day = ?"),
                           {m_userId, monthPrefix + QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'))})
                    .isValid())
                signedBefore << d;
        }
        QVERIFY(!signedBefore.contains(today.day()));

        showSignIn();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QCOMPARE(m_screen->signInView()->signButton()->text(), QString::number(today.month()));
        QCOMPARE(m_screen->signInView()->priceLabel()->text(), QStringLiteral("每天签到得2元"));
        QCOMPARE(m_screen->signButton()->text(), QStringLiteral("立即签到"));
        QCOMPARE(markedDays(m_screen->calendarView()), signedBefore);
        QCOMPARE(m_screen->dateArray(), signedBefore);
        const qint64 bills =
            m_service.query(QStringLiteral("SELECT COUNT(*) FROM bills WHERE user_id = ? AND type = 4"), {m_userId})
                .toLongLong();

        tapSign();
        QVERIFY(ScreenDriver::spinnerShown());
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("签到成功"), 5000);
        QCOMPARE(m_screen->signButton()->text(), QStringLiteral("已签到"));
        QVERIFY(m_screen->calendarView()->buttonForDay(today.day())->isChecked());
        QVERIFY(m_screen->calendarView()->buttonForDay(today.day())->isEnabled());
        QCOMPARE(
            m_service.query(QStringLiteral("SELECT COUNT(*) FROM bills WHERE user_id = ? AND type = 4"), {m_userId})
                .toLongLong(),
            bills + 1);

        tapSign();
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("你已经签到"));
        QVERIFY(!ScreenDriver::spinnerShown());

        // Opened again: signed at once, today marked with the others.
        showSignIn();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QCOMPARE(m_screen->signButton()->text(), QStringLiteral("已签到"));
        QVERIFY(m_screen->calendarView()->buttonForDay(today.day())->isChecked());
        tapSign();
        QCOMPARE(ProgressHUD::lastStatus(), QStringLiteral("你已经签到"));
        QVERIFY(!ScreenDriver::spinnerShown());
    }

    // The screen believes the member may still sign; the service refuses the
    // second sign-in of the day, and the screen says why and changes nothing.
    void secondSignInRefusedByTheService()
    {
        // The second demo member has signed today.
        const QDate today = QDate::currentDate();
        QVERIFY(MemberSession::logIn(DemoMember::second));
        scriptSignTime(true, {});
        showSignIn();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QCOMPARE(m_screen->signButton()->text(), QStringLiteral("立即签到"));
        tapSign();
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("今天已经签到过了，明天再来吧"), 5000);
        QCOMPARE(m_screen->signButton()->text(), QStringLiteral("立即签到"));
        QVERIFY(!m_screen->calendarView()->buttonForDay(today.day())->isChecked());
        QVERIFY(!m_screen->isSign());
        QVERIFY(MemberSession::logIn(DemoMember::active));
    }

    // A transport failure says so, and the member may tap again; a tap while
    // a sign-in is on its way sends nothing.
    void transportFailure()
    {
        scriptSignTime(true, {});
        showSignIn();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QVERIFY(m_service.scriptReply(QStringLiteral("sign//insertOneSign"), {}, 500, 1, 300));
        tapSign();
        QTest::mouseClick(m_screen->signButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("网络不给力哦"), 5000);
        int answers = 0;
        for (const auto &entry : ProgressHUD::history())
            answers += entry.first == HUDKind::Info ? 1 : 0;
        QCOMPARE(answers, 1);
        QCOMPARE(m_screen->signButton()->text(), QStringLiteral("立即签到"));

        QVERIFY(m_service.scriptReply(QStringLiteral("sign//insertOneSign"),
                                      {{QStringLiteral("status"), 1}, {QStringLiteral("msg"), QStringLiteral("ok")}},
                                      200, 1));
        tapSign();
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("签到成功"), 5000);
    }

    // The calendar shows the month of the clock's date; only that month's
    // days of the list are marked, and today after a sign-in.
    void monthOfTheClock()
    {
        Clock::setFixedNow(QDateTime(QDate(2028, 2, 29), QTime(12, 0)));
        scriptSignTime(true, {"2028-02-05", "2028-01-05", "2028-03-05", "2027-02-06", "2028-02-28"});
        QVERIFY(m_service.scriptReply(QStringLiteral("sign//insertOneSign"),
                                      {{QStringLiteral("status"), 1}, {QStringLiteral("msg"), QStringLiteral("ok")}},
                                      200, 1));
        showSignIn();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        QCOMPARE(m_screen->signInView()->signButton()->text(), QStringLiteral("2"));
        QCOMPARE(m_screen->signInView()->priceLabel()->text(), QStringLiteral("每天签到得3元"));
        QCOMPARE(m_screen->calendarView()->daysArray().at(2)->text(), QStringLiteral("1")); // a Tuesday
        QCOMPARE(markedDays(m_screen->calendarView()), (QList<int>{5, 28}));
        tapSign();
        QTRY_COMPARE_WITH_TIMEOUT(ProgressHUD::lastStatus(), QStringLiteral("签到成功"), 5000);
        QCOMPARE(markedDays(m_screen->calendarView()), (QList<int>{5, 28, 29}));
    }

    // A session the service ended (status -1) is neither a calendar nor a
    // sign-in: the screen stays as it was, with no failure mask, until the one
    // re-login alert, whose "确定" leads to a new login stack.
    void endedSessionLeadsToLogin_data()
    {
        QTest::addColumn<bool>("onLoad");
        QTest::newRow("loading") << true;
        QTest::newRow("signing in") << false;
    }
    void endedSessionLeadsToLogin()
    {
        QFETCH(bool, onLoad);
        const QString msg = QStringLiteral("登录已失效，请重新登录");
        const QJsonObject ended{{QStringLiteral("status"), -1}, {QStringLiteral("msg"), msg}};
        if (onLoad)
            QVERIFY(m_service.scriptReply(QStringLiteral("sign/userSignTime"), ended, 200, 1));
        else
            scriptSignTime(true, {});
        showSignIn();
        if (!onLoad) {
            QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
            QVERIFY(m_service.scriptReply(QStringLiteral("sign//insertOneSign"), ended, 200, 1));
            tapSign();
        }
        QString fault;
        AlertController *alert = ScreenDriver::reLoginAlertAlone(msg, &fault);
        QVERIFY2(alert, qPrintable(fault));
        for (const auto &entry : ProgressHUD::history())
            QVERIFY(entry.second != QStringLiteral("签到成功"));
        QVERIFY(!m_screen->isSign());
        QCOMPARE(m_screen->signButton()->text(), QStringLiteral("立即签到"));
        // A load that never came stays under its loading overlay.
        QCOMPARE(bool(m_screen->maskView()->superview()), onLoad);
        QVERIFY2(ScreenDriver::confirmLeadsToLogin(alert, &fault), qPrintable(fault));
    }

    void layout()
    {
        showSignIn();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        const int width = PhoneWindow::mainScreenBounds().width();
        QCOMPARE(m_screen->signInView()->geometry(), QRect(0, 0, width, 86));
        QCOMPARE(m_screen->calendarView()->geometry(), QRect(0, 86, width, width - 20));
        QCOMPARE(m_screen->signButton()->geometry(), QRect(0, 86 + width - 20 + 35, width, 44));
        QCOMPARE(m_screen->signButton()->parentWidget()->height(), 86 + width - 20 + 35 + 44 + 50);
        QVERIFY(m_screen->signInView()->signButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void offlineAndRefused()
    {
        QVERIFY(m_phone.goOffline());
        showSignIn();
        QCOMPARE(m_screen->maskView()->imageName(), QStringLiteral("offline_0"));
        QVERIFY(m_screen->maskView()->superview());
        QVERIFY(m_phone.goOnline());

        QVERIFY(m_service.scriptReply(QStringLiteral("sign/userSignTime"),
                                      {{QStringLiteral("status"), 0}, {QStringLiteral("msg"), QStringLiteral("no")}}));
        showSignIn();
        QTRY_COMPARE_WITH_TIMEOUT(m_screen->maskView()->imageName(), QStringLiteral("offline_1"), 5000);
        QVERIFY(m_screen->maskView()->superview());
    }
};

QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
