// The payment page and the complaint form as other screens open them: by
// name through the screen registry, with the arguments they read.

#include "AppScreens.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "VLMAComplaintViewController.h"
#include "VLMAPayInfoViewController.h"

#include <QtTest>

// Creates each screen by name with its arguments and checks that the values land in the screen's
// own properties.
class TestPaymentScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppScreens::registerAll(); }

    // One row for each side of a payment: 0 is the payer, 1 the payee, each with the title its
    // page shows.
    void paymentPage_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("title");
        QTest::newRow("payer") << 0 << QStringLiteral("提供-打款详情");
        QTest::newRow("payee") << 1 << QStringLiteral("获取-打款详情");
    }
    void paymentPage()
    {
        QFETCH(int, side);
        QFETCH(QString, title);
        // The screen is never shown, so the unique_ptr owns it and deletes it at the end of the
        // row.
        std::unique_ptr<ViewController> screen(ScreenRegistry::shared()->create(
            ScreenName::PaymentPage, {{ScreenArg::orderChildId, 42}, {ScreenArg::type, side}}));
        auto *page = qobject_cast<VLMAPayInfoViewController *>(screen.get());
        QVERIFY(page);
        QCOMPARE(page->orderChildId(), 42);
        // type() is cast to int so it compares with the int column.
        QCOMPARE(int(page->type()), side);
        QCOMPARE(page->title(), title);
    }

    void complaintForm()
    {
        // The three arguments map one to one onto the fields of orderInfo, checked below.
        std::unique_ptr<ViewController> screen(ScreenRegistry::shared()->create(
            ScreenName::Complaint,
            {{ScreenArg::orderChildId, 7}, {ScreenArg::childState, 1}, {ScreenArg::type, 3}}));
        auto *form = qobject_cast<VLMAComplaintViewController *>(screen.get());
        QVERIFY(form);
        QCOMPARE(form->orderInfo().orderChildId, 7);
        QCOMPARE(form->orderInfo().childState, 1);
        QCOMPARE(form->orderInfo().type, 3);
    }
};

QTEST_MAIN(TestPaymentScreens)
#include "tst_paymentscreens.moc"
