// The coloured texts of the screens, as the member sees them: each screen
// opened by name against the local service, its window grabbed, and the
// colour of the text's strokes read from the pixels. A colour that only the
// palette holds (a label inside a table row drew black while its palette
// said red) fails here.

#include "AlertController.h"
#include "AppScreens.h"
#include "PhoneWindow.h"
#include "QXConfig.h"
#include "QXNavigationController.h"
#include "ScreenDriver.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "ScreenSuite.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QRegion>
#include <QtTest>

// Uses m_phone and m_service from ScreenSuite. Each data row opens a screen by name as the window
// root and compares the colour drawn for one text with an expected colour, within
// ScreenDriver::near's tolerance.
class TestDrawnColours : public ScreenSuite
{
    Q_OBJECT

    // The first label or button under `root` whose text starts with `text`
    // and that the window shows whole (no row edge, overlay or mask over it).
    static QWidget *shownText(QWidget *root, const QString &text)
    {
        // A widget counts as shown whole when it is visible and its full rect minus visibleRegion,
        // the part Qt can still paint, is empty. Any clipping by a parent or covering by a sibling
        // rejects it.
        const auto shownWhole = [](QWidget *w) {
            return w->isVisible() && QRegion(w->rect()).subtracted(w->visibleRegion()).isEmpty();
        };
        // Labels are searched before buttons, and the first match in findChildren order wins, so a
        // text should be unique among shown widgets.
        for (QLabel *label : root->findChildren<QLabel *>())
            if (label->text().startsWith(text) && shownWhole(label))
                return label;
        for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
            if (button->text().startsWith(text) && shownWhole(button))
                return button;
        return nullptr;
    }

    // Builds one order row with fixed amounts and start time. Only orders whose state is not 0 get
    // a "matchesTime".
    static QJsonObject order(qint64 id, qint64 state)
    {
        QJsonObject o{{"orderId", id},
                      {"orderNo", QStringLiteral("NO%1").arg(id)},
                      {"state", state},
                      {"type", 0},
                      {"money", 3000},
                      {"childerMoneySum", 1000},
                      {"startTime", "2026-12-01 08:30:45"}};
        if (state != 0)
            o.insert("matchesTime", "2026-12-02 09:15:00");
        return o;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpSuite());
        AppScreens::registerAll();
    }
    void cleanupTestCase() { tearDownSuite(); }
    void init() { QVERIFY(setUpTest()); }
    // The root is cleared after each row, so the next row's screen does not open over the previous
    // one.
    void cleanup()
    {
        tearDownTest();
        if (m_phone.window())
            m_phone.window()->setRootViewController(nullptr);
    }

    void textColours_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantMap>("args");
        // The screen greets with a warning alert, closed before looking.
        QTest::addColumn<bool>("warns");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");

        // Colours used by several rows; single-use colours are written inline.
        const QColor orange(255, 81, 1), theme(177, 51, 200), body(51, 51, 51);
        const QString account = ScreenName::AccountTab;
        QTest::newRow("order list, in progress") << account << QVariantMap{} << false << "进行中" << QColor(255, 1, 1);
        QTest::newRow("order list, completed") << account << QVariantMap{} << false << "已完成" << orange;
        QTest::newRow("order list, hint line")
            << account << QVariantMap{} << false << "申请日期：" << QColor(136, 136, 136);
        QTest::newRow("order lists, chosen tab") << account << QVariantMap{} << false << "我的提供" << orange;
        QTest::newRow("order lists, other tab") << account << QVariantMap{} << false << "我的获取" << body;

        // Queried while the data rows are built: the highest-id child order still at state 0 for
        // payer 1 gives the payment page something to show.
        const qint64 child =
            m_service.query("SELECT MAX(id) FROM order_children WHERE state = 0 AND payer_id = 1").toLongLong();
        QTest::newRow("payment page, footer note")
            << QString(ScreenName::PaymentPage) << QVariantMap{{ScreenArg::orderChildId, child}, {ScreenArg::type, 0}}
            << false << "请先上传相关凭证" << theme;

        QTest::newRow("first-login form, note") << QString(ScreenName::FirstLoginForm) << QVariantMap{} << true
                                                << "注意：支付宝信息和微信号至少填一个" << theme;
        QTest::newRow("settings, row title")
            << QString(ScreenName::Settings) << QVariantMap{} << false << "修改密码" << body;
        // The expected text is built from QXConfig, so this row follows the app's version without
        // editing.
        QTest::newRow("settings, row value") << QString(ScreenName::Settings) << QVariantMap{} << false
                                             << QStringLiteral("V") + QXConfig::appVersion() << QColor(102, 102, 102);
        QTest::newRow("sign-in, weekday") << QString(ScreenName::SignIn) << QVariantMap{} << false << "周日" << theme;
        QTest::newRow("invitation, greeting")
            << QString(ScreenName::Invite) << QVariantMap{} << true << "您好，请为新的好友填写注册信息：" << body;
        QTest::newRow("invitation, text")
            << QString(ScreenName::Invite) << QVariantMap{} << true << "邀请更多好友" << body;
        QTest::newRow("coupon stock, header")
            << QString(ScreenName::Stock) << QVariantMap{{ScreenArg::type, 0}} << false << "提供券明细" << body;

        // The bill number is looked up from the same row, so the expected value text matches
        // whatever the service's data holds.
        const qint64 billId = m_service.query("SELECT MIN(id) FROM bills WHERE user_id = 1").toLongLong();
        const QString billNo = m_service.query("SELECT billNo FROM bills WHERE id = ?", {billId}).toString();
        QTest::newRow("bill detail, row title")
            << QString(ScreenName::BillDetail) << QVariantMap{{ScreenArg::billId, billId}} << false << "交易来源"
            << QColor(153, 153, 153);
        QTest::newRow("bill detail, row value")
            << QString(ScreenName::BillDetail) << QVariantMap{{ScreenArg::billId, billId}} << false << billNo << body;
    }
    void textColours()
    {
        QFETCH(QString, screen);
        QFETCH(QVariantMap, args);
        QFETCH(bool, warns);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        // An empty text would match the first visible label, because every string starts with an
        // empty string.
        QVERIFY(!text.isEmpty());
        // The provide list with one row of each kind, all on screen.
        QVERIFY(m_service.scriptReply("order/selectProvideList",
                                      {{"status", 1}, {"result", QJsonArray{order(1, 5), order(2, 3), order(3, 0)}}}));

        ViewController *shown = ScreenRegistry::shared()->create(screen, args);
        QVERIFY(shown);
        m_phone.window()->setRootViewController(new QXNavigationController(shown));
        // For screens that greet with an alert, the test waits up to 5 seconds for it and closes
        // it. Otherwise the alert covers the text and shownWhole never passes.
        if (warns) {
            QTRY_VERIFY_WITH_TIMEOUT(AlertController::current(), 5000);
            ScreenDriver::closeAlerts();
        }
        QWidget *found = nullptr;
        // QTRY re-runs the assignment until a widget is found or 5 seconds pass.
        QTRY_VERIFY_WITH_TIMEOUT((found = shownText(m_phone.window(), text)), 5000);
        // One more round of events so pending paints land before the pixels are read.
        QCoreApplication::processEvents();
        const QColor drawn = ScreenDriver::drawnTextColour(found);
        // On failure the message gives both colours as names, for example "drawn #000000, expected
        // #ff5101".
        QVERIFY2(ScreenDriver::near(drawn, colour),
                 qPrintable(QStringLiteral("drawn %1, expected %2").arg(drawn.name(), colour.name())));
    }
};

QTEST_MAIN(TestDrawnColours)
#include "tst_drawncolours.moc"
