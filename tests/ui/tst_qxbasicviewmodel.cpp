#include "QXBasicViewModel.h"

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

class Delegate : public QObject, public QXBasicViewModelDelegate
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

class TestQXBasicViewModel : public QObject
{
    Q_OBJECT
private slots:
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
