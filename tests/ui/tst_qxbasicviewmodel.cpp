#include "LocalService.h"
#include "QXBasicViewModel.h"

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
    Accept accept = Accept::NonZero;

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
            },
            accept);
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

    void typedListFetch_data()
    {
        QTest::addColumn<bool>("reload"); // a second fetch, through loadType, after three rows came
        QTest::addColumn<int>("status");  // of the reply; -1 with httpStatus 500: no reply
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<bool>("atLeastOne"); // the rule that counts negative statuses as refused
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<int>("rowsAfter");

        for (const bool reload : {false, true}) {
            const char *when = reload ? "reload" : "first load";
            const int kept = reload ? 3 : 0; // a failed fetch leaves the rows as they were
            QTest::addRow("%s, loaded", when) << reload << 1 << 200 << false << int(LoadOutcome::Loaded) << "" << 2;
            QTest::addRow("%s, refused", when)
                << reload << 0 << 200 << false << int(LoadOutcome::Refused) << "没有权限" << kept;
            QTest::addRow("%s, negative accepted", when)
                << reload << -1 << 200 << false << int(LoadOutcome::Loaded) << "" << 2;
            QTest::addRow("%s, negative refused", when)
                << reload << -1 << 200 << true << int(LoadOutcome::Refused) << "没有权限" << kept;
            QTest::addRow("%s, failed", when)
                << reload << 1 << 500 << false << int(LoadOutcome::Failed) << "网络不给力哦" << kept;
        }
    }

    void typedListFetch()
    {
        QFETCH(bool, reload);
        QFETCH(int, status);
        QFETCH(int, httpStatus);
        QFETCH(bool, atLeastOne);
        QFETCH(int, outcome);
        QFETCH(QString, msg);
        QFETCH(int, rowsAfter);

        ListViewModel model;
        model.accept = atLeastOne ? QXBasicViewModel::Accept::AtLeastOne : QXBasicViewModel::Accept::NonZero;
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
        QTest::addColumn<QString>("failure");
        QTest::newRow("more rows") << 1 << 200 << 2 << 3 << false << "";
        QTest::newRow("empty page") << 1 << 200 << 0 << 2 << true << "";
        QTest::newRow("refused") << 0 << 200 << 2 << 2 << false << "没有权限";
        QTest::newRow("negative status refused") << -1 << 200 << 2 << 2 << false << "没有权限";
        QTest::newRow("failed") << 1 << 500 << 2 << 2 << false << "网络不给力哦";
    }
    void pagedFetch()
    {
        QFETCH(int, status);
        QFETCH(int, httpStatus);
        QFETCH(int, rows);
        QFETCH(int, nextPage);
        QFETCH(bool, noMore);
        QFETCH(QString, failure);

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
        QCOMPARE(model.failures, failure.isEmpty() ? QStringList() : QStringList{failure});
        QCOMPARE(model.nextPage(), nextPage);
        QCOMPARE(model.isNoMoreData(), noMore);
        QCOMPARE(model.rows.size(), failure.isEmpty() ? 3 + rows : 3);

        // A new first page starts the count again.
        scriptRows(1, someRows(3));
        model.fetch(1);
        QTRY_COMPARE(model.loaded + model.failures.size(), 3);
        QCOMPARE(model.nextPage(), 2);
        QVERIFY(!model.isNoMoreData());
    }

    // A first page asked while a later page is on its way drops that page's
    // answer, so an old page never lands under the new list.
    void firstPageDropsAPageAskedBefore()
    {
        PagedViewModel model;
        scriptRows(1, someRows(3));
        model.fetch(1);
        QTRY_COMPARE(model.loaded, 1);
        QVERIFY(m_service.scriptReply(QStringLiteral("test/more"),
                                      {{QStringLiteral("status"), 1},
                                       {QStringLiteral("result"), QJsonObject{{QStringLiteral("list"), someRows(2)}}}},
                                      200, 1, 200));
        model.fetch(2);
        scriptRows(1, someRows(1));
        model.fetch(1);
        QTRY_COMPARE(model.loaded, 2);
        QTest::qWait(400);
        QCOMPARE(model.loaded, 2);
        QCOMPARE(model.rows.size(), 1);
        QCOMPARE(model.nextPage(), 2);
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
