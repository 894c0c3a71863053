/*
 * Tests NotificationCenter: observers registered per context object and name, an empty name that
 * receives every post, delivery of the posted object and user-info map, removal of observers by
 * name or all at once, automatic removal when the context object is destroyed, and how additions
 * and removals made during a post affect that post.
 */
#include <QtTest>

#include "NotificationCenter.h"

class tst_NotificationCenter : public QObject
{
    Q_OBJECT

private slots:
    void deliversByNameWithObjectAndUserInfo()
    {
        NotificationCenter center;
        QObject screen;
        QList<Notification> got;
        QStringList everything;
        center.addObserver(&screen, "kDidReceiveOrderRemoteNotification", [&](const Notification &n) { got << n; });
        // An empty name subscribes to every post, so this observer records both names in the order
        // they were posted.
        center.addObserver(&screen, QString(), [&](const Notification &n) { everything << n.name; });

        center.post("kDidReceiveWalletRemoteNotification");
        // The second argument arrives as Notification::object and the third as its userInfo map.
        center.post("kDidReceiveOrderRemoteNotification", 42, {{"phone", "13800138000"}});
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].name, QStringLiteral("kDidReceiveOrderRemoteNotification"));
        QCOMPARE(got[0].object.toInt(), 42);
        QCOMPARE(got[0].userInfo.value("phone").toString(), QStringLiteral("13800138000"));
        QCOMPARE(everything,
                 (QStringList{"kDidReceiveWalletRemoteNotification", "kDidReceiveOrderRemoteNotification"}));
    }

    void destroyedContextIsNeverCalled()
    {
        NotificationCenter center;
        int calls = 0;
        auto *screen = new QObject;
        center.addObserver(screen, "kDidReceiveAmountRemoteNotification", [&](const Notification &) { ++calls; });
        center.post("kDidReceiveAmountRemoteNotification");
        delete screen;
        center.post("kDidReceiveAmountRemoteNotification");
        QCOMPARE(calls, 1);
        // Deleting the context also removed its observer from the center, not only muted it.
        QCOMPARE(center.observerCount(), 0);
    }

    void contextDestroyedByAnEarlierObserverOfTheSamePost()
    {
        // A screen closed by one observer must not be called by the same post.
        NotificationCenter center;
        QObject first;
        auto *second = new QObject;
        bool secondCalled = false;
        // The first observer deletes the second's context in the middle of the post, so the second
        // must be skipped rather than called with a dead context.
        center.addObserver(&first, "n", [&](const Notification &) { delete second; });
        center.addObserver(second, "n", [&](const Notification &) { secondCalled = true; });
        center.post("n");
        QVERIFY(!secondCalled);
    }

    void removeObserverByNameOrAll()
    {
        NotificationCenter center;
        QObject screen;
        QStringList got;
        center.addObserver(&screen, "a", [&](const Notification &n) { got << n.name; });
        center.addObserver(&screen, "b", [&](const Notification &n) { got << n.name; });
        // With a name, only that name's observer goes; with none, every observer of the context
        // goes.
        center.removeObserver(&screen, "a");
        center.post("a");
        center.post("b");
        center.removeObserver(&screen);
        center.post("b");
        QCOMPARE(got, QStringList{"b"});
    }

    void observersAddedOrRemovedDuringAPostApplyToTheNextOne()
    {
        NotificationCenter center;
        QObject screen;
        QObject other;
        int late = 0;
        int removed = 0;
        // A removal takes effect at once: other is dropped before its turn in this same post, so
        // removed stays 0. An observer added during a post first runs on the next post; that is
        // why late is 1 after the second post, even though another one is added during it.
        center.addObserver(&screen, "n", [&](const Notification &) {
            center.addObserver(&screen, "n", [&](const Notification &) { ++late; });
            center.removeObserver(&other);
        });
        center.addObserver(&other, "n", [&](const Notification &) { ++removed; });
        center.post("n");
        QCOMPARE(late, 0);
        QCOMPARE(removed, 0);
        center.post("n");
        QCOMPARE(late, 1);
    }
};

QTEST_GUILESS_MAIN(tst_NotificationCenter)
#include "tst_notificationcenter.moc"
