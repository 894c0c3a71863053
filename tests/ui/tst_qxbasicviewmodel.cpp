#include "Action.h"
#include "LocalService.h"
#include "QXBasicViewModel.h"
#include "ScreenDriver.h"

#include <QJsonArray>
#include <QtTest>

// A view model as the screens' are written: keep the callbacks through the
// base, then "send" a request whose outcome the test decides.
class FakeViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    using QXBasicViewModel::QXBasicViewModel;
    int fetches = 0;
    bool nextFails = false;

    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override
    {
        QXBasicViewModel::fetchDataSuccess(success, failure);
        ++fetches;
        if (nextFails) {
            if (failure)
                failure(QStringLiteral("网络不给力哦"));
        } else if (success) {
            success(this);
        }
    }
};

class Delegate : public QObject,
                 public QXBasicViewModelDelegate
{
    Q_OBJECT
public:
    int succeeded = 0;
    QStringList failures;
    void viewModelDidFetchDataSucceed(QXBasicViewModel *) override { ++succeeded; }
    void viewModel(QXBasicViewModel *, const QString &msg) override { failures << msg; }
};

struct Record
{
    qint64 orderId = 0;
    qint64 type = 0;
};
Q_DECLARE_METATYPE(Record)

struct Row
{
    Q_GADGET
    Q_PROPERTY(qint64 orderId MEMBER orderId)
    Q_PROPERTY(QString orderNo MEMBER orderNo)
public:
    qint64 orderId = 0;
    QString orderNo;
};

// A list view model written the way the screens' are: the typed fetch of the base.
class ListViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    QList<Row> rows;
    QList<LoadOutcome> failures;

    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override
    {
        QXBasicViewModel::fetchDataSuccess(success, failure);
        fetchList<Row>(
            QStringLiteral("test/rows?userId=7"), QStringLiteral("list"),
            [this, success](QList<Row> fetched, const QJsonObject &) {
                rows = std::move(fetched);
                if (success)
                    success(this);
            },
            [this, failure](const LoadOutcome &outcome) {
                failures << outcome;
                if (failure)
                    failure(outcome.msg);
            });
    }
};

// A paged list as the bill and stock lists are written: first pages at
// "test/rows", later ones at "test/more", so a test can answer them apart.
class PagedViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    QList<Row> rows;
    int loaded = 0;
    QStringList failures;

    void fetch(qint64 page)
    {
        fetchPage(
            page, {page <= 1 ? QStringLiteral("test/rows") : QStringLiteral("test/more"), {}, false},
            [this, page](const QJsonObject &reply) -> qsizetype {
                const QList<Row> got = QXJsonRecord::fillList<Row>(rowsOf(reply, QStringLiteral("list")));
                if (page <= 1)
                    rows = got;
                else
                    rows.append(got);
                return got.size();
            },
            [this](QXBasicViewModel *) { ++loaded; }, [this](const QString &msg) { failures << msg; });
    }
};

class TestQXBasicViewModel : public QObject
{
    Q_OBJECT

    LocalService m_service;

    void scriptRows(int status, const QJsonArray &rows, int httpStatus = 200, int delayMs = 0)
    {
        QVERIFY(m_service.scriptReply(QStringLiteral("test/rows"),
                                      {{QStringLiteral("status"), status},
                                       {QStringLiteral("msg"), QStringLiteral("没有权限")},
                                       {QStringLiteral("result"), QJsonObject{{QStringLiteral("list"), rows}}}},
                                      httpStatus, 1, delayMs));
    }

    static QJsonArray someRows(int count)
    {
        QJsonArray rows;
        for (int i = 1; i <= count; ++i)
            rows.append(QJsonObject{{QStringLiteral("orderId"), i},
                                    {QStringLiteral("orderNo"), QStringLiteral("NO%1").arg(i)}});
        return rows;
    }

private slots:
    void initTestCase() { QVERIFY2(m_service.start(), qPrintable(m_service.errorString())); }
    // No scripted or held reply outlives its test.
    void cleanup() { QVERIFY(m_service.clearScriptedReplies()); }

    void typedListFetch_data()
    {
        QTest::addColumn<bool>("reload"); // a second fetch, through loadType, after three rows came
        QTest::addColumn<int>("status");  // of the reply; -1 with httpStatus 500: no reply
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<int>("rowsAfter");

        for (const bool reload : {false, true}) {
            const char *when = reload ? "reload" : "first load";
            const int kept = reload ? 3 : 0; // a failed fetch leaves the rows as they were
            QTest::addRow("%s, loaded", when) << reload << 1 << 200 << int(LoadOutcome::Loaded) << "" << 2;
            // Any positive status accepts: 1 is not the only one.
            QTest::addRow("%s, status 2", when) << reload << 2 << 200 << int(LoadOutcome::Loaded) << "" << 2;
            QTest::addRow("%s, refused", when) << reload << 0 << 200 << int(LoadOutcome::Refused) << "没有权限" << kept;
            // A negative status is an ended session: nothing loaded.
            QTest::addRow("%s, negative", when) << reload << -1 << 200 << int(LoadOutcome::Ended) << "没有权限" << kept;
            QTest::addRow("%s, failed", when)
                << reload << 1 << 500 << int(LoadOutcome::Failed) << "网络不给力哦" << kept;
        }
    }

    void typedListFetch()
    {
        QFETCH(bool, reload);
        QFETCH(int, status);
        QFETCH(int, httpStatus);
        QFETCH(int, outcome);
        QFETCH(QString, msg);
        QFETCH(int, rowsAfter);

        ListViewModel model;
        int succeeded = 0;
        QStringList failed;
        if (reload) {
            scriptRows(1, someRows(3));
            model.fetchDataSuccess([&](QXBasicViewModel *) { ++succeeded; }, [&](const QString &m) { failed << m; });
            QTRY_COMPARE(succeeded, 1);
            QCOMPARE(model.rows.size(), 3);
            succeeded = 0;
        }

        scriptRows(status, someRows(2), httpStatus);
        if (reload)
            model.setLoadType(0); // reports to the callbacks of the first fetch
        else
            model.fetchDataSuccess([&](QXBasicViewModel *) { ++succeeded; }, [&](const QString &m) { failed << m; });

        QTRY_COMPARE(succeeded + failed.size(), 1);
        if (outcome == LoadOutcome::Loaded) {
            QCOMPARE(succeeded, 1);
            QCOMPARE(model.rows.at(1).orderId, 2);
            QCOMPARE(model.rows.at(1).orderNo, QStringLiteral("NO2"));
        } else {
            QCOMPARE(failed, QStringList{msg});
            QCOMPARE(int(model.failures.constLast().kind), outcome);
        }
        QCOMPARE(model.rows.size(), rowsAfter);
    }

    // The page count moves on only when a later page brought rows; an empty
    // one says there is no more; a refused or failed one is asked again.
    void pagedFetch_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("nextPage");
        QTest::addColumn<bool>("noMore");
        QTest::addColumn<QStringList>("failures"); // the texts the failure callback got
        QTest::newRow("more rows") << 1 << 200 << 2 << 3 << false << QStringList();
        QTest::newRow("status 2: more rows") << 2 << 200 << 2 << 3 << false << QStringList();
        QTest::newRow("empty page") << 1 << 200 << 0 << 2 << true << QStringList();
        QTest::newRow("refused") << 0 << 200 << 2 << 2 << false << QStringList{"没有权限"};
        // The re-login alert says it: the list's failure has no words of its own.
        QTest::newRow("negative status: session ended") << -1 << 200 << 2 << 2 << false << QStringList{""};
        QTest::newRow("failed") << 1 << 500 << 2 << 2 << false << QStringList{"网络不给力哦"};
    }
    void pagedFetch()
    {
        QFETCH(int, status);
        QFETCH(int, httpStatus);
        QFETCH(int, rows);
        QFETCH(int, nextPage);
        QFETCH(bool, noMore);
        QFETCH(QStringList, failures);

        PagedViewModel model;
        QCOMPARE(model.nextPage(), 1);
        scriptRows(1, someRows(3));
        model.fetch(1);
        QTRY_COMPARE(model.loaded, 1);
        QCOMPARE(model.nextPage(), 2);

        QVERIFY(
            m_service.scriptReply(QStringLiteral("test/more"),
                                  {{QStringLiteral("status"), status},
                                   {QStringLiteral("msg"), QStringLiteral("没有权限")},
                                   {QStringLiteral("result"), QJsonObject{{QStringLiteral("list"), someRows(rows)}}}},
                                  httpStatus, 1));
        model.fetch(model.nextPage());
        QTRY_COMPARE(model.loaded + model.failures.size(), 2);
        QCOMPARE(model.failures, failures);
        QCOMPARE(model.nextPage(), nextPage);
        QCOMPARE(model.isNoMoreData(), noMore);
        QCOMPARE(model.rows.size(), failures.isEmpty() ? 3 + rows : 3);

        // A new first page starts the count again.
        scriptRows(1, someRows(3));
        model.fetch(1);
        QTRY_COMPARE(model.loaded + model.failures.size(), 3);
        QCOMPARE(model.nextPage(), 2);
        QVERIFY(!model.isNoMoreData());
    }

    // A load asked while an older one of its kind is out replaces it: the
    // older answer, whatever it says and however late it comes, reaches no
    // callback and changes nothing; the newer one's is what the callbacks get.
    void newestLoadWins_data()
    {
        QTest::addColumn<int>("olderStatus"); // the held answer
        QTest::addColumn<int>("olderHttp");
        QTest::addColumn<int>("newerStatus"); // the answer at once
        QTest::addColumn<int>("newerHttp");
        QTest::addColumn<int>("succeeded");
        QTest::addColumn<QStringList>("failures");
        QTest::addColumn<int>("rows");
        const QStringList none;
        QTest::newRow("older loaded, newer loaded") << 1 << 200 << 1 << 200 << 1 << none << 2;
        QTest::newRow("older refused, newer loaded") << 0 << 200 << 1 << 200 << 1 << none << 2;
        QTest::newRow("older failed, newer loaded") << 1 << 500 << 1 << 200 << 1 << none << 2;
        QTest::newRow("older ended, newer loaded") << -1 << 200 << 1 << 200 << 1 << none << 2;
        QTest::newRow("older loaded, newer status 2") << 1 << 200 << 2 << 200 << 1 << none << 2;
        QTest::newRow("older loaded, newer refused") << 1 << 200 << 0 << 200 << 0 << QStringList{"没有权限"} << 0;
        QTest::newRow("older loaded, newer failed") << 1 << 200 << 1 << 500 << 0 << QStringList{"网络不给力哦"} << 0;
    }
    void newestLoadWins()
    {
        QFETCH(int, olderStatus);
        QFETCH(int, olderHttp);
        QFETCH(int, newerStatus);
        QFETCH(int, newerHttp);
        QFETCH(int, succeeded);
        QFETCH(QStringList, failures);
        QFETCH(int, rows);
        const QString path = QStringLiteral("test/rows");

        ListViewModel model;
        int done = 0;
        QStringList failed;
        QVERIFY(m_service.holdReply(path,
                                    {{QStringLiteral("status"), olderStatus},
                                     {QStringLiteral("msg"), QStringLiteral("旧的")},
                                     {QStringLiteral("result"), QJsonObject{{QStringLiteral("list"), someRows(5)}}}},
                                    olderHttp));
        model.fetchDataSuccess([&](QXBasicViewModel *) { ++done; }, [&](const QString &m) { failed << m; });
        QTRY_COMPARE(m_service.heldCount(path), 1);

        scriptRows(newerStatus, someRows(2), newerHttp);
        model.setLoadType(0); // the same load again, with the first callbacks
        QTRY_COMPARE(done + failed.size(), 1);

        QVERIFY(m_service.releaseHeld(path));
        QVERIFY(ScreenDriver::answered(path));
        QCOMPARE(done, succeeded);
        QCOMPARE(failed, failures);
        QCOMPARE(model.rows.size(), rows);
    }

    // Pages: a first page replaces every page still out, an earlier first
    // page too; a later page goes on with the newest list.
    void newestPageWins_data()
    {
        QTest::addColumn<int>("heldPage");
        QTest::addColumn<int>("thenPage");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("nextPage");
        QTest::newRow("page 2 out, the list loaded anew") << 2 << 1 << 1 << 2;
        QTest::newRow("page 1 out, the list loaded anew") << 1 << 1 << 1 << 2;
    }
    void newestPageWins()
    {
        QFETCH(int, heldPage);
        QFETCH(int, thenPage);
        QFETCH(int, rows);
        QFETCH(int, nextPage);

        PagedViewModel model;
        scriptRows(1, someRows(3));
        model.fetch(1);
        QTRY_COMPARE(model.loaded, 1);

        const QString heldPath = heldPage <= 1 ? QStringLiteral("test/rows") : QStringLiteral("test/more");
        QVERIFY(m_service.holdReply(heldPath,
                                    {{QStringLiteral("status"), 1},
                                     {QStringLiteral("result"), QJsonObject{{QStringLiteral("list"), someRows(4)}}}}));
        model.fetch(heldPage);
        QTRY_COMPARE(m_service.heldCount(heldPath), 1);
        scriptRows(1, someRows(1));
        model.fetch(thenPage);
        QTRY_COMPARE(model.loaded, 2);

        QVERIFY(m_service.releaseHeld(heldPath));
        QVERIFY(ScreenDriver::answered(heldPath));
        QCOMPARE(model.loaded, 2);
        QVERIFY(model.failures.isEmpty());
        QCOMPARE(model.rows.size(), rows);
        QCOMPARE(model.nextPage(), nextPage);
    }

    // A later page is no new list: it replaces nothing, and the first page
    // it follows still loads.
    void laterPageGoesOnWithTheList()
    {
        PagedViewModel model;
        QVERIFY(m_service.holdReply(QStringLiteral("test/rows"),
                                    {{QStringLiteral("status"), 1},
                                     {QStringLiteral("result"), QJsonObject{{QStringLiteral("list"), someRows(3)}}}}));
        model.fetch(1);
        QTRY_COMPARE(m_service.heldCount(QStringLiteral("test/rows")), 1);
        QVERIFY(m_service.scriptReply(QStringLiteral("test/more"),
                                      {{QStringLiteral("status"), 1},
                                       {QStringLiteral("result"), QJsonObject{{QStringLiteral("list"), someRows(2)}}}},
                                      200, 1));
        model.fetch(2);
        QTRY_COMPARE(model.loaded, 1);
        QVERIFY(m_service.releaseHeld(QStringLiteral("test/rows")));
        QTRY_COMPARE(model.loaded, 2);
        QCOMPARE(model.rows.size(), 3);
    }

    // Something the member does: the rule picks exactly one ending, for a GET
    // and a POST alike, and the action is busy from the send to that ending.
    void actionEndings_data()
    {
        QTest::addColumn<int>("rule"); // 0 nonZero, 1 oneOrZero, 2 signIn
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("ending");

        const char *names[] = {"non-zero", "one or zero", "sign-in"};
        for (int rule = 0; rule < 3; ++rule) {
            QTest::addRow("%s, accepted", names[rule]) << rule << 1 << 200 << "done";
            QTest::addRow("%s, refused", names[rule]) << rule << 0 << 200 << "refused";
            // Only the login, which has no session yet, reads it as a refusal.
            QTest::addRow("%s, negative", names[rule]) << rule << -1 << 200 << (rule == 2 ? "refused" : "ended");
            QTest::addRow("%s, transport failure", names[rule]) << rule << 1 << 500 << "failed";
        }
        QTest::addRow("non-zero, two") << 0 << 2 << 200 << "done";
        QTest::addRow("one or zero, two") << 1 << 2 << 200 << "ended";
        QTest::addRow("non-zero, text status") << 0 << 3 << 200 << "done";
    }
    void actionEndings()
    {
        QFETCH(int, rule);
        QFETCH(int, status);
        QFETCH(int, httpStatus);
        QFETCH(QString, ending);

        const ReplyRule rules[] = {ReplyRule::nonZero(), ReplyRule::oneOrZero(), ReplyRule::signIn()};
        QObject screen;
        Action action(&screen, rules[rule]);
        for (const bool post : {false, true}) {
            const QJsonValue sent = QTest::currentDataTag() == QByteArray("non-zero, text status")
                                        ? QJsonValue(QString::number(status))
                                        : QJsonValue(status);
            QVERIFY(m_service.scriptReply(
                QStringLiteral("test/act"),
                {{QStringLiteral("status"), sent}, {QStringLiteral("msg"), QStringLiteral("请重新登录")}}, httpStatus,
                1, 100));
            QStringList endings;
            bool busyInEnding = true;
            const auto note = [&](const char *name) {
                return [&, name](const QString &msg) {
                    endings << QString::fromLatin1(name) + ':' + msg;
                    busyInEnding = action.isBusy();
                };
            };
            const Action::Endings all{note("done"), note("refused"), note("failed"), note("ended")};
            const auto send = [&] {
                return post ? action.post(QStringLiteral("test/act"), {{QStringLiteral("orderId"), 7}}, all)
                            : action.get(QStringLiteral("test/act?orderId=7"), all);
            };
            QVERIFY(send());
            QVERIFY(action.isBusy());
            QVERIFY(!send()); // a second tap while the first is on its way sends nothing
            QTRY_COMPARE(endings.size(), 1);
            QTest::qWait(150);
            const QString msg = ending == "failed" ? QStringLiteral("网络不给力哦") : QStringLiteral("请重新登录");
            QCOMPARE(endings, QStringList{ending + ':' + msg});
            QVERIFY(!busyInEnding);
            QVERIFY(!action.isBusy());
        }
    }

    // Busy ends with a cancel or with the owner; an owned action's endings die
    // with its owner, a detached one's still run unless it was cancelled.
    void actionCancelledOrOutlivingItsOwner_data()
    {
        QTest::addColumn<bool>("detached");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("ownerGoes");
        QTest::addColumn<bool>("endingRuns");
        QTest::newRow("cancelled") << false << true << false << false;
        QTest::newRow("owned, owner gone") << false << false << true << false;
        QTest::newRow("detached, owner gone") << true << false << true << true;
        QTest::newRow("detached, cancelled, owner gone") << true << true << true << false;
    }
    void actionCancelledOrOutlivingItsOwner()
    {
        QFETCH(bool, detached);
        QFETCH(bool, cancelled);
        QFETCH(bool, ownerGoes);
        QFETCH(bool, endingRuns);

        QVERIFY(m_service.scriptReply(QStringLiteral("test/act"), {{QStringLiteral("status"), 1}}, 200, 1, 200));
        auto *screen = new QObject;
        auto *action = new Action(screen, ReplyRule::nonZero(),
                                  detached ? Action::Lifetime::Detached : Action::Lifetime::Owned);
        int ended = 0;
        const auto count = [&](const QString &) { ++ended; };
        QVERIFY(action->get(QStringLiteral("test/act"), {count, count, count, count}));
        if (cancelled) {
            action->cancel();
            QVERIFY(!action->isBusy());
        }
        if (ownerGoes) {
            delete screen;
            screen = nullptr;
        }
        QTest::qWait(400);
        QCOMPARE(ended, endingRuns ? 1 : 0);
        delete screen;
    }

    // A screen on its way out after "done" stays busy until it lets go.
    void actionHeldAfterDone()
    {
        QVERIFY(m_service.scriptReply(QStringLiteral("test/act"), {{QStringLiteral("status"), 1}}, 200, 1));
        QObject screen;
        Action action(&screen, ReplyRule::nonZero());
        bool done = false;
        QVERIFY(action.get(QStringLiteral("test/act"), {.done = [&](const QString &) {
                               done = true;
                               action.hold();
                           }}));
        QTRY_VERIFY(done);
        QVERIFY(action.isBusy());
        QVERIFY(!action.get(QStringLiteral("test/act"), {}));
        action.release();
        QVERIFY(!action.isBusy());
    }

    void rowsOfTakesTheResultOrAListInIt()
    {
        const QJsonArray rows = someRows(2);
        QCOMPARE(QXBasicViewModel::rowsOf({{QStringLiteral("result"), rows}}, {}), rows);
        QCOMPARE(QXBasicViewModel::rowsOf({{QStringLiteral("result"), QJsonObject{{QStringLiteral("list"), rows}}}},
                                          QStringLiteral("list")),
                 rows);
        // A result of the wrong shape has no rows, and no crash.
        QVERIFY(QXBasicViewModel::rowsOf({{QStringLiteral("result"), QStringLiteral("")}}, QStringLiteral("list"))
                    .isEmpty());
        QVERIFY(QXBasicViewModel::rowsOf({{QStringLiteral("result"), QJsonObject{}}}, {}).isEmpty());
    }

    void aFetchEndsWithItsViewModel()
    {
        scriptRows(1, someRows(2), 200, 200);
        auto *model = new ListViewModel;
        bool called = false;
        model->fetchDataSuccess([&](QXBasicViewModel *) { called = true; }, [&](const QString &) { called = true; });
        delete model;
        QTest::qWait(300);
        QVERIFY(!called);
    }

    void defaults()
    {
        QXBasicViewModel vm;
        QCOMPARE(vm.loadType(), 0);
        QVERIFY(vm.networkingReachable());
        QVERIFY(!vm.model().isValid());
        QVERIFY(!vm.successBlock());

        // The order detail keeps a plain record as its model.
        FakeViewModel detail(QVariant::fromValue(Record{42, 1}));
        QCOMPARE(detail.modelAs<Record>().orderId, 42);
    }

    void sameLoadTypeFetchesAgainWithTheFirstCallbacks()
    {
        FakeViewModel vm;
        int firstSucceeded = 0;
        int secondSucceeded = 0;
        vm.fetchDataSuccess([&](QXBasicViewModel *) { ++firstSucceeded; }, [](const QString &) {});
        vm.fetchDataSuccess([&](QXBasicViewModel *) { ++secondSucceeded; }, [](const QString &) {});
        QCOMPARE(firstSucceeded, 1);
        QCOMPARE(secondSucceeded, 1); // each call reports to its own callbacks

        QSignalSpy changed(&vm, &QXBasicViewModel::loadTypeChanged);
        vm.setLoadType(0); // the value it holds
        QCOMPARE(vm.fetches, 3);
        QCOMPARE(firstSucceeded, 2);
        QCOMPARE(secondSucceeded, 1);
        QVERIFY(vm.setProperty("loadType", 2)); // through the property system too
        QCOMPARE(vm.fetches, 4);
        QCOMPARE(firstSucceeded, 3);
        QCOMPARE(vm.loadType(), 2);
        QCOMPARE(changed.size(), 2);
    }

    void loadTypeBeforeAnyFetchReportsToTheDelegate()
    {
        FakeViewModel vm;
        vm.setLoadType(1); // no delegate: nothing reported, nothing crashes
        QCOMPARE(vm.fetches, 1);
        QVERIFY(vm.successBlock()); // the delegate-forwarding callbacks are now the kept ones

        Delegate delegate;
        vm.setDelegate(&delegate);
        vm.setLoadType(1);
        QCOMPARE(delegate.succeeded, 1);
        vm.nextFails = true;
        vm.setLoadType(1);
        QCOMPARE(delegate.failures, QStringList{"网络不给力哦"});

        // A screen's own later fetch does not take the kept callbacks over.
        int own = 0;
        vm.nextFails = false;
        vm.fetchDataSuccess([&](QXBasicViewModel *) { ++own; }, [](const QString &) {});
        vm.setLoadType(0);
        QCOMPARE(own, 1);
        QCOMPARE(delegate.succeeded, 2);
    }

    void delegateIsHeldWeakly()
    {
        FakeViewModel vm;
        {
            Delegate delegate;
            vm.setDelegate(&delegate);
        }
        QVERIFY(!vm.delegate());
        vm.fetchData(); // reports to nobody
        QCOMPARE(vm.fetches, 1);
    }

    void missingFailureCallbackIsTakenFromTheNextFetch()
    {
        FakeViewModel vm;
        vm.fetchDataSuccess([](QXBasicViewModel *) {}, nullptr);
        QVERIFY(!vm.failedBlock());

        // A re-fetch without a kept failure callback that fails is dropped quietly
        // and keeps no stand-in.
        vm.nextFails = true;
        vm.setLoadType(0);
        QVERIFY(!vm.failedBlock());

        QStringList failures;
        vm.fetchDataSuccess([](QXBasicViewModel *) {}, [&](const QString &m) { failures << "second:" + m; });
        vm.fetchDataSuccess([](QXBasicViewModel *) {}, [&](const QString &m) { failures << "third:" + m; });
        QVERIFY(vm.failedBlock());
        failures.clear();
        vm.setLoadType(0);
        QCOMPARE(failures, QStringList{"second:网络不给力哦"});
    }
};

QTEST_GUILESS_MAIN(TestQXBasicViewModel)
#include "tst_qxbasicviewmodel.moc"
