#include "Clock.h"
#include "Countdown.h"
#include "QXJsonRecord.h"
#include "VLMAXOrderList.h"
#include "VLMHXRobBill.h"
#include "OrderListRules.h"

#include <QJsonDocument>
#include <QtTest>

class TestCountdown : public QObject
{
    Q_OBJECT

private:
    static QDateTime base() { return QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC); }

    // Ticks seen, per position: the text the row would show, from the
    // recorder's making on.
    struct Recorder
    {
        QHash<int, QString> last;
        int calls = 0;
        explicit Recorder(Countdown &c)
        {
            c.setTickHandler([this, &c] {
                for (const CountdownEntry &e : c.entries())
                    last[e.indexPath] = Countdown::lessSecondToDay(quint64(e.lastTime));
                ++calls;
            });
        }
        Recorder(const Recorder &) = delete;
        Recorder &operator=(const Recorder &) = delete;
    };

private slots:
    void init() { Clock::setFixedNow(base()); }
    void cleanup() { Clock::reset(); }

    void lessSecondToDay_data()
    {
        QTest::addColumn<quint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << quint64(0) << "0:00:00";
        QTest::newRow("59") << quint64(59) << "0:00:59";
        QTest::newRow("one hour") << quint64(3600) << "1:00:00";
        QTest::newRow("day less a second") << quint64(86399) << "23:59:59";
        QTest::newRow("whole day dropped") << quint64(86400) << "0:00:00";
        QTest::newRow("day and 1:01:01") << quint64(90061) << "1:01:01";
        QTest::newRow("25 hours less one second") << quint64(89999) << "0:59:59";
        QTest::newRow("ten hours") << quint64(36000 + 61) << "10:01:01";
    }
    void lessSecondToDay()
    {
        QFETCH(quint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(Countdown::lessSecondToDay(seconds), text);
    }

    // The first tick shows one second less than the whole seconds left at the
    // start; the n-th tick n less; a countdown rests at 0. Qt's timers may
    // fire a little early or late: such a tick still shows its own second,
    // never the one before it again.
    void ticks_data()
    {
        QTest::addColumn<qint64>("ahead"); // deadline - now at the start, ms
        QTest::addColumn<int>("ticks");
        QTest::addColumn<qint64>("off"); // ms each tick comes after (+) or before (-) its second
        QTest::addColumn<QString>("shown");
        QTest::newRow("59 s, first tick") << qint64(59'000) << 1 << qint64(0) << "0:00:58";
        QTest::newRow("59 s, 58th tick") << qint64(59'000) << 58 << qint64(0) << "0:00:01";
        QTest::newRow("59 s, 59th tick") << qint64(59'000) << 59 << qint64(0) << "0:00:00";
        QTest::newRow("59 s, long after") << qint64(59'000) << 80 << qint64(0) << "0:00:00";
        QTest::newRow("25 hours") << qint64(90'000'000) << 1 << qint64(0) << "0:59:59";
        QTest::newRow("fraction dropped") << qint64(10'700) << 1 << qint64(0) << "0:00:09";
        QTest::newRow("past deadline") << qint64(-5'000) << 1 << qint64(0) << "0:00:00";
        QTest::newRow("first tick 20 ms early") << qint64(59'000) << 1 << qint64(-20) << "0:00:58";
        QTest::newRow("second tick 20 ms early") << qint64(59'000) << 2 << qint64(-20) << "0:00:57";
        QTest::newRow("59th tick 20 ms early") << qint64(59'000) << 59 << qint64(-20) << "0:00:00";
        QTest::newRow("fraction, tick 20 ms early") << qint64(10'700) << 1 << qint64(-20) << "0:00:09";
        QTest::newRow("second tick 20 ms late") << qint64(59'000) << 2 << qint64(20) << "0:00:57";
    }
    void ticks()
    {
        QFETCH(qint64, ahead);
        QFETCH(int, ticks);
        QFETCH(qint64, off);
        QFETCH(QString, shown);
        // Deadlines are whole seconds: move the clock instead of the deadline.
        const qint64 deadline = base().toSecsSinceEpoch() + 100'000;
        const qint64 start = deadline * 1000 - ahead;
        Clock::setFixedNow(QDateTime::fromMSecsSinceEpoch(start, Qt::UTC));
        Countdown c;
        Recorder r(c);
        c.start({deadline});
        QVERIFY(c.isRunning());
        for (int i = 1; i <= ticks; ++i) {
            if (off == 0) {
                Clock::advance(1000);
            } else {
                // The tick as the timer runs it, with the clock a little off its second.
                Clock::setFixedNow(QDateTime::fromMSecsSinceEpoch(start + i * 1000 + off, Qt::UTC));
                c.refreshLessTime();
            }
        }
        QCOMPARE(r.calls, ticks);
        QCOMPARE(r.last.value(0), shown);
    }

    void entriesStartFromTheDeadline()
    {
        const qint64 now = base().toSecsSinceEpoch();
        Countdown c;
        c.start({now + 30, now - 30, 0});
        QCOMPARE(c.entries().size(), 3);
        QCOMPARE(c.entries().at(0).indexPath, 0);
        QCOMPARE(c.remaining(0), 30.0);
        QCOMPARE(c.remaining(1), 0.0); // passed
        QCOMPARE(c.remaining(2), 0.0); // no deadline
        QCOMPARE(c.entries().at(2).indexPath, 2);
    }

    void noEntriesNoTimer()
    {
        Countdown c;
        c.start({});
        QVERIFY(!c.isRunning());
        QCOMPARE(Clock::scheduledCount(), 0);
    }

    // A timer that stood still shows the time of the deadline at its next tick.
    void stoodStillCatchesUp()
    {
        const qint64 now = base().toSecsSinceEpoch();
        Countdown c;
        Recorder r(c);
        c.start({now + 100});
        Clock::advance(1000);
        QCOMPARE(r.last.value(0), QStringLiteral("0:01:39"));
        c.stop();
        Clock::advance(30'000); // covered: no ticks
        QCOMPARE(r.calls, 1);
        c.resume(); // back on screen: brought up to date at once
        QCOMPARE(r.last.value(0), QStringLiteral("0:01:09"));
        QCOMPARE(c.remaining(0), 69.0);
        Clock::advance(1000);
        QCOMPARE(r.last.value(0), QStringLiteral("0:01:08"));
    }

    // A busy event loop: the tick comes late and still shows the real time.
    void lateTickShowsTheRealTime()
    {
        const qint64 now = base().toSecsSinceEpoch();
        Countdown c;
        Recorder r(c);
        c.start({now + 100});
        Clock::setFixedNow(base().addSecs(7)); // the loop was blocked for 7 s
        c.refreshLessTime();
        QCOMPARE(r.last.value(0), QStringLiteral("0:01:33"));
    }

    void restartReplacesEntries()
    {
        const qint64 now = base().toSecsSinceEpoch();
        Countdown c;
        Recorder r(c);
        c.start({now + 10, now + 20});
        Clock::advance(1000);
        c.start({now + 500});
        QCOMPARE(c.entries().size(), 1);
        Clock::advance(1000);
        QCOMPARE(r.last.value(0), QStringLiteral("0:08:18")); // 499 s left at the restart
        QCOMPARE(Clock::scheduledCount(), 1);                 // one timer, not two
    }

    void robBillFromJson()
    {
        const auto obj = QJsonDocument::fromJson(R"({"orderId":"17","orderNo":"P2026","money":"3000",
            "seconds":1800000060,"startTime":"2026-12-14 08:00:00","type":2,"userA":5})")
                             .object();
        const auto bill = QXJsonRecord::fromJson<VLMHXRobBill>(obj);
        QCOMPARE(bill.orderId, 17);
        QCOMPARE(bill.money, 3000.0f);
        QCOMPARE(bill.seconds, 1800000060);
        QCOMPARE(bill.userA, 5);
        QVERIFY(bill.createTime.isNull());
        QCOMPARE(bill.state, 0);
    }

    void orderListTexts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("matches");
        QTest::addColumn<QString>("scale");
        QTest::newRow("provide") << R"({"type":0,"money":3000,"childerMoneySum":1000,
            "startTime":"2026-12-14 08:00:59","matchesTime":"2026-12-14 09:30:00"})"
                                 << "提供金额"
                                 << "申请日期：2026-12-14 08:00"
                                 << "生成日期：2026-12-14 09:30"
                                 << "1000/3000";
        QTest::newRow("get, unmatched") << R"({"type":1,"money":2000,"startTime":"2026-12-14 08:00:00"})"
                                        << "获取金额"
                                        << "申请日期：2026-12-14 08:00"
                                        << "生成日期："
                                        << "0/2000";
        QTest::newRow("grab, short time") << R"({"type":2,"money":500,"startTime":"2026-12"})"
                                          << "提供金额"
                                          << "申请日期：2026-12"
                                          << "生成日期："
                                          << "0/500";
        QTest::newRow("nothing") << "{}"
                                 << "提供金额"
                                 << "申请日期："
                                 << "生成日期："
                                 << "0/0";
    }
    void orderListTexts()
    {
        QFETCH(QString, json);
        const auto o = QXJsonRecord::fromJson<VLMAXOrderList>(QJsonDocument::fromJson(json.toUtf8()).object());
        QTEST(o.priceCaption(), "caption");
        QTEST(o.startTimeText(), "start");
        QTEST(o.matchesTimeText(), "matches");
        QTEST(o.scaleText(), "scale");
        QVERIFY(!o.orderNumberText().contains(QStringLiteral("null")));
    }

    void stateTable_data()
    {
        QTest::addColumn<qint64>("state");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("text");
        QTest::newRow("waiting") << qint64(0) << 80 << false << false << "";
        QTest::newRow("matched") << qint64(1) << 111 << true << true << "";
        QTest::newRow("in progress") << qint64(5) << 111 << true << true << "进行中";
        QTest::newRow("2 counts as completed") << qint64(2) << 111 << false << true << "已完成";
        QTest::newRow("-1 counts as completed") << qint64(-1) << 111 << false << true << "已完成";
    }
    void stateTable()
    {
        QFETCH(qint64, state);
        QTEST(OrderListRules::rowHeight(state), "height");
        QTEST(OrderListRules::countsForBadge(state), "badge");
        QTEST(OrderListRules::opensDetail(state), "opens");
        QTEST(OrderListRules::stateText(state), "text");
    }
};

QTEST_GUILESS_MAIN(TestCountdown)
#include "tst_countdown.moc"
