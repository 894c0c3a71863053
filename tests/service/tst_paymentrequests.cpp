// The settling of a child order in-process: the payment page's data in each
// state, the proof upload, the confirmation of receipt and complaints, with
// the state changes and the money they move.

#include "DemoData.h"
#include "InProcessService.h"
#include "PaymentRequests.h"
#include "UploadStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QtTest>

#include <tuple>

namespace {
using Fields = InProcessService::Fields;

// Reads the reply's JSON status. A missing field gives -99, so it can never pass for the 1, 0 or
// -1 that the tests expect.
int paymentStatus(const ServiceReply &reply)
{
    return reply.json().value("status").toInt(-99);
}
// Reads the reply's JSON message text. A missing field gives an empty string, which fails every
// message comparison below.
QString paymentMsg(const ServiceReply &reply)
{
    return reply.json().value("msg").toString();
}

// An in-process service whose clock starts at a fixed moment. Each test builds its own instance,
// so the times a test expects (playTime equal to the start, endTime one hour later) come out
// predictably.
class PaymentService : public InProcessService
{
public:
    PaymentService()
        : InProcessService(QDateTime(QDate(2026, 6, 15), QTime(10, 0)))
    {
    }

    // Looks up a child's payer with a direct database read, so requests can be sent as the right
    // party without going through the service's own answers.
    qint64 payerOf(qint64 childId) { return scalar("SELECT payer_id FROM order_children WHERE id = ?", {childId}); }
    qint64 payeeOf(qint64 childId) { return scalar("SELECT payee_id FROM order_children WHERE id = ?", {childId}); }

    // Fetches the payment page as the child's payer and returns its giveMoney object. If any level
    // is missing, Qt yields an empty object, so the assertions fail instead of crashing.
    QJsonObject page(qint64 childId)
    {
        return getAs(payerOf(childId), QStringLiteral("order/payMoneyPage?orderChildId=%1").arg(childId))
            .json()
            .value("result")
            .toObject()
            .value("giveMoney")
            .toObject();
    }

    // As the payee's client confirms.
    ServiceReply confirm(qint64 childId)
    {
        // Sends the receipt confirmation as the payee, the only party allowed to send it (see
        // whoMaySend).
        return getAs(payeeOf(childId), QStringLiteral("sign/receiveMoney?orderChildId=%1").arg(childId));
    }

    // The payment page's own demo child (seeded last) in this state with the first member on this side.
    qint64 child(int state, bool firstMemberPays)
    {
        // Takes the highest id among the children in the state where member 1 sits on the chosen
        // side. The column name comes from a fixed pair of choices, and the state is bound as a
        // parameter.
        return scalar(QStringLiteral("SELECT MAX(id) FROM order_children WHERE state = ? AND %1 = 1")
                          .arg(firstMemberPays ? "payer_id" : "payee_id"),
                      {state});
    }

    // As the payer's client uploads (or member `as`'s; 0: a client before login).
    ServiceReply upload(qint64 childId, const QByteArray &image, const QString &path = "artical/orderRefund",
                        const QString &part = "image", qint64 as = -1)
    {
        // A negative `as` (the default) means the child's payer. Zero sends the request with no
        // token. Any positive id sends that member's token.
        const qint64 member = as < 0 ? payerOf(childId) : as;
        ServiceRequest request = signedPost(path, {{"orderChildId", QString::number(childId)}}, true,
                                            member > 0 ? tokenFor(member) : QString());
        // A null image adds no file part at all, which the "no picture" row relies on. A truncated
        // but non-null image is still attached.
        if (!image.isNull())
            request.files.append({part, "261214093000.png", "image/png", image});
        return app->handle(request);
    }

    QString uploadsPath(const QString &imgUrl) const
    {
        // Drops the URL prefix and the one separator character after it, then joins the rest to
        // the uploads root. For example, with a 6-character prefix, mid(7) keeps everything after
        // "prefix/".
        return QDir(app->uploads().rootDir()).filePath(imgUrl.mid(UploadStore::urlPrefix().size() + 1));
    }
};
} // namespace

// Each slot builds a fresh PaymentService, so state changes made in one test never reach another.
class TestPaymentRequests : public QObject
{
    Q_OBJECT

private slots:
    // The page of a demo child in each state on each side: the times it has
    // reached, the proof once paid (a picture the service stored), the payer as provider.
    void pageByState_data()
    {
        // The rows cover states 0 to 2, with member 1 either paying or being paid.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("firstMemberPays");
        QTest::newRow("payer, unpaid") << 0 << true;
        QTest::newRow("payer, paid") << 1 << true;
        QTest::newRow("payer, completed") << 2 << true;
        QTest::newRow("payee, unpaid") << 0 << false;
        QTest::newRow("payee, paid") << 1 << false;
        QTest::newRow("payee, completed") << 2 << false;
    }
    void pageByState()
    {
        QFETCH(int, state);
        QFETCH(bool, firstMemberPays);
        PaymentService service;
        // child() can find nothing, so the id is checked before it is used.
        const qint64 id = service.child(state, firstMemberPays);
        QVERIFY(id > 0);
        const QJsonObject page = service.page(id);
        QCOMPARE(page.value("orderChildId").toInteger(), id);
        QCOMPARE(page.value("state").toInt(), state);
        QVERIFY(page.value("money").toDouble() > 0);
        QVERIFY(page.value("orderNo").toString().startsWith("TG"));
        // The times must be fixed-width "yyyy-MM-dd hh:mm:ss" text. That width is also what makes
        // the string comparison on playTime order the times correctly.
        const QRegularExpression time("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
        QVERIFY(time.match(page.value("matchTime").toString()).hasMatch());
        QVERIFY(time.match(page.value("startTime").toString()).hasMatch());
        // The page gains playTime and imgUrl once paid (state 1 or more), and endTime once
        // completed (state 2).
        QCOMPARE(page.contains("playTime"), state >= 1);
        QCOMPARE(page.contains("endTime"), state >= 2);
        QCOMPARE(page.contains("imgUrl"), state >= 1);
        if (state >= 1) {
            QVERIFY(page.value("playTime").toString() >= page.value("matchTime").toString());
            // The proof must be a file the service actually stored and that decodes as an image,
            // not just a URL.
            QVERIFY(!QImage(service.uploadsPath(page.value("imgUrl").toString())).isNull());
        }
        const qint64 payer = service.scalar("SELECT payer_id FROM order_children WHERE id = ?", {id});
        // Both codes are derived from the payer's id. For payer 2 they are "13800000002" and
        // "QX100002".
        QCOMPARE(page.value("tcode").toString(), QStringLiteral("1380000000%1").arg(payer));
        QCOMPARE(page.value("ownCode").toString(), QStringLiteral("QX%1").arg(100000 + payer));
        // userb on the page is the payee.
        QCOMPARE(page.value("userb").toInteger(),
                 service.scalar("SELECT payee_id FROM order_children WHERE id = ?", {id}));
    }

    // Only the parties see the page or complain; only the payer uploads and
    // only the payee confirms. An unknown child is refused like a stranger's.
    void whoMaySend_data()
    {
        // Each row says whether the payer and whether the payee may send that request. Strangers
        // and unknown children are always refused.
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("payer");
        QTest::addColumn<bool>("payee");
        QTest::newRow("page") << "page" << true << true;
        QTest::newRow("upload") << "upload" << true << false;
        QTest::newRow("confirmation") << "confirm" << false << true;
        QTest::newRow("complaint") << "complain" << true << true;
    }
    void whoMaySend()
    {
        QFETCH(QString, request);
        QFETCH(bool, payer);
        QFETCH(bool, payee);
        PaymentService service;
        // A paid child is used so that upload, confirmation and complaint each have something to
        // act on.
        const qint64 id = service.child(1, true); // paid: every request has something to do
        // Every branch returns a ServiceReply, so the lambda has one deduced return type. Anything
        // that is not page, upload or confirm is treated as a complaint.
        const auto send = [&](qint64 as, qint64 child) {
            if (request == "page")
                return service.getAs(as, QStringLiteral("order/payMoneyPage?orderChildId=%1").arg(child));
            if (request == "upload")
                return service.upload(child, DemoData::proof(), "artical/orderRefund", "image", as);
            if (request == "confirm")
                return service.getAs(as, QStringLiteral("sign/receiveMoney?orderChildId=%1").arg(child));
            return service.postAs(as, "order/odChRe", {{"childId", QString::number(child)}, {"remark", "x"}});
        };
        const qint64 stranger = 3;
        QVERIFY(stranger != service.payerOf(id) && stranger != service.payeeOf(id));
        // The four cases are: a stranger on a real child, the payer on an id that does not exist,
        // then the payer and the payee on the real child, each allowed according to the row.
        for (const auto &[as, child, allowed] : {std::tuple{stranger, id, false},
                                                 {service.payerOf(id), qint64(999999), false},
                                                 {service.payerOf(id), id, payer},
                                                 {service.payeeOf(id), id, payee}}) {
            const ServiceReply reply = send(as, child);
            // A refusal must be exactly an HTTP 403, and an allowed request must not get one.
            QCOMPARE(reply.httpStatus == 403, !allowed);
            if (!allowed)
                QCOMPARE(paymentMsg(reply), QStringLiteral("无权操作他人的帐号或订单"));
        }
        // Without a session nobody is admitted.
        QCOMPARE(paymentStatus(send(0, id)), -1);
        // A child id that is not a number is rejected with a 400, before any ownership check.
        QCOMPARE(service.getAs(service.payerOf(id), "order/payMoneyPage?orderChildId=abc").httpStatus, 400);
    }

    // Payer uploads, payee confirms: the child, both parent orders, the
    // payer's balance and both members' messages move on, once each, and every
    // wallet still equals its bills.
    void payThenConfirm()
    {
        PaymentService service;
        // An unpaid child where member 1 is the payer. All its figures are read up front so the
        // changes can be measured afterwards.
        const qint64 id = service.child(0, true);
        const qint64 payer = service.scalar("SELECT payer_id FROM order_children WHERE id = ?", {id});
        const qint64 payee = service.scalar("SELECT payee_id FROM order_children WHERE id = ?", {id});
        const qint64 money = service.scalar("SELECT money FROM order_children WHERE id = ?", {id});
        const qint64 balance = service.scalar("SELECT balance FROM wallets WHERE user_id = ?", {payer});
        const qint64 payerOrder = service.scalar("SELECT payer_order_id FROM order_children WHERE id = ?", {id});
        const qint64 payeeOrder = service.scalar("SELECT payee_order_id FROM order_children WHERE id = ?", {id});

        // Not paid yet: nothing to confirm.
        ServiceReply early = service.confirm(id);
        QCOMPARE(paymentStatus(early), 0);
        QCOMPARE(paymentMsg(early), QStringLiteral("对方还未打款"));

        const ServiceReply uploaded = service.upload(id, DemoData::proof());
        QCOMPARE(paymentStatus(uploaded), 1);
        QCOMPARE(paymentMsg(uploaded), QStringLiteral("上传成功"));
        QJsonObject page = service.page(id);
        QCOMPARE(page.value("state").toInt(), 1);
        // playTime is the service clock at the moment of upload.
        QCOMPARE(page.value("playTime").toString(), QStringLiteral("2026-06-15 10:00:00"));
        const QString imgUrl = page.value("imgUrl").toString();
        // The stored name is a 36-character UUID under upload/proof and ends in .jpg, even though
        // the upload was named as a PNG.
        QVERIFY2(QRegularExpression("^upload/proof/[0-9a-f-]{36}\\.jpg$").match(imgUrl).hasMatch(), qPrintable(imgUrl));
        QVERIFY(QFile::exists(service.uploadsPath(imgUrl)));
        // A successful upload moves both parent orders to state 5.
        QCOMPARE(
            service.scalar("SELECT COUNT(*) FROM orders WHERE id IN (?, ?) AND state = 5", {payerOrder, payeeOrder}),
            2);
        // The payee receives exactly one type-4 message for this child.
        QCOMPARE(
            service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ? AND type = 4 AND task_id = ?", {payee, id}),
            1);
        // A second upload is refused, and the first proof's URL is kept.
        QCOMPARE(paymentMsg(service.upload(id, DemoData::proof())), QStringLiteral("该订单已上传过凭证"));
        QCOMPARE(service.page(id).value("imgUrl").toString(), imgUrl);

        // What the payer's order holds back until it is settled.
        const qint64 principalDue = service.scalar("SELECT COALESCE(SUM(money), 0) FROM bills WHERE order_id = ? AND "
                                                   "symbol = 1 AND state = 0 AND payStyle = 0",
                                                   {payerOrder});
        // The amount held back must equal the child's money.
        QCOMPARE(principalDue, money);

        // Moving the clock forward one hour makes the expected endTime 11:00:00.
        service.now = service.now.addSecs(3600);
        const ServiceReply confirmed = service.confirm(id);
        QCOMPARE(paymentStatus(confirmed), 1);
        page = service.page(id);
        QCOMPARE(page.value("state").toInt(), 2);
        QCOMPARE(page.value("endTime").toString(), QStringLiteral("2026-06-15 11:00:00"));
        // Confirmation credits the payer with the amount that was held back.
        QCOMPARE(service.scalar("SELECT balance FROM wallets WHERE user_id = ?", {payer}), balance + principalDue);
        // An empty string from moneyMismatch means every wallet still matches its bills.
        QCOMPARE(service.moneyMismatch(), QString());
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM orders WHERE id IN (?, ?) AND state = 2 AND ended_at IS NOT NULL",
                                {payerOrder, payeeOrder}),
                 2);
        QCOMPARE(
            service.scalar("SELECT COUNT(*) FROM messages WHERE user_id = ? AND type = 5 AND task_id = ?", {payer, id}),
            1);

        // The bill count is taken before a repeat confirmation. The repeat must add no bills and
        // leave the balance unchanged.
        const qint64 bills = service.scalar("SELECT COUNT(*) FROM bills");
        const ServiceReply again = service.confirm(id);
        QCOMPARE(paymentStatus(again), 0);
        QCOMPARE(service.scalar("SELECT balance FROM wallets WHERE user_id = ?", {payer}), balance + principalDue);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM bills"), bills);
        QCOMPARE(service.moneyMismatch(), QString());
    }

    // A parent with another child still open stays in progress.
    void parentWithOpenChildStaysInProgress()
    {
        PaymentService service;
        // A paid child where member 1 is the payee, which is then confirmed as that payee.
        const qint64 id = service.child(1, false);
        const qint64 payerOrder = service.scalar("SELECT payer_order_id FROM order_children WHERE id = ?", {id});
        const qint64 payeeOrder = service.scalar("SELECT payee_order_id FROM order_children WHERE id = ?", {id});
        // Adds a second, unpaid child with money 1 under the same two parent orders, so they are
        // not fully settled when the first child is confirmed.
        service.exec(
            "INSERT INTO order_children (payer_order_id, payee_order_id, payer_id, payee_id, money, state, "
            "created_at, deadline) SELECT payer_order_id, payee_order_id, payer_id, payee_id, 1, 0, created_at, "
            "deadline FROM order_children WHERE id = ?",
            {id});
        // The confirmation still succeeds, but neither parent leaves state 5.
        QCOMPARE(paymentStatus(service.confirm(id)), 1);
        QCOMPARE(service.scalar("SELECT state FROM orders WHERE id = ?", {payerOrder}), 5);
        QCOMPARE(service.scalar("SELECT state FROM orders WHERE id = ?", {payeeOrder}), 5);
    }

    void uploadRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("message");
        QTest::newRow("no picture") << "artical/orderRefund"
                                    << "image" << QByteArray() << QStringLiteral("请上传凭证图片");
        // A valid picture sent under the "file" part counts as no picture.
        QTest::newRow("picture under another part") << "artical/orderRefund"
                                                    << "file" << DemoData::proof() << QStringLiteral("请上传凭证图片");
        // A GIF header is refused by type before any decoding is attempted.
        QTest::newRow("not a picture") << "artical/orderRefund"
                                       << "image" << QByteArray("GIF89a not really")
                                       << QStringLiteral("只能上传JPEG或PNG图片");
        QTest::newRow("pixels that do not decode")
            << "artical/orderRefund"
            << "image" << pngWithBrokenPixels() << QStringLiteral("图片无法识别");
        // The decoder would make up the missing half.
        QTest::newRow("a picture cut short") << "artical/orderRefund"
                                             << "image" << DemoData::proof().left(DemoData::proof().size() / 2)
                                             << QStringLiteral("图片无法识别");
    }
    void uploadRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, part);
        QFETCH(QByteArray, image);
        QFETCH(QString, message);
        PaymentService service;
        const qint64 id = service.child(0, true);
        const ServiceReply reply = service.upload(id, image, path, part);
        QCOMPARE(paymentStatus(reply), 0);
        QCOMPARE(paymentMsg(reply), message);
        // A refused upload leaves the child unpaid.
        QCOMPARE(service.scalar("SELECT state FROM order_children WHERE id = ?", {id}), 0);
        // The proof directory still holds exactly one file, so no refused upload left a file
        // behind.
        QCOMPARE(QDir(QDir(service.app->uploads().rootDir()).filePath("proof")).entryList(QDir::Files).size(),
                 1); // the demo children share one picture
    }

    // The upload path as some clients send it, with a trailing backspace.
    void uploadPathWithBackspace()
    {
        PaymentService service;
        const qint64 id = service.child(0, false);
        // The path carries a trailing "\b" and must still reach the upload handler and mark the
        // child paid.
        const ServiceReply reply = service.upload(id, DemoData::proof(), "artical/orderRefund\b");
        QCOMPARE(paymentStatus(reply), 1);
        QCOMPARE(service.scalar("SELECT state FROM order_children WHERE id = ?", {id}), 1);
    }

    void complaint_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // States 0 and 1 accept complaints. States 2 and 3 are refused, each with its own message.
        QTest::newRow("unpaid") << 0 << 1 << QStringLiteral("投诉成功，我们会尽快处理");
        QTest::newRow("paid") << 1 << 1 << QStringLiteral("投诉成功，我们会尽快处理");
        QTest::newRow("completed") << 2 << 0 << QStringLiteral("该订单当前不能投诉");
        QTest::newRow("under complaint") << 3 << 0 << QStringLiteral("该订单已在投诉中");
    }
    void complaint()
    {
        QFETCH(int, state);
        QFETCH(int, status);
        QFETCH(QString, message);
        PaymentService service;
        // No child is fetched in state 3. A state-2 child is taken and the UPDATE puts it into the
        // row's state.
        const qint64 id = service.child(qMin(state, 2), true);
        service.exec("UPDATE order_children SET state = ? WHERE id = ?", {state, id});
        // The remark contains commas, colons and a newline, and the equality query below checks
        // that it is stored unchanged.
        const QString remark = QStringLiteral("订单状态：未打款,举报原因：其他,补充说明：第一行\n第二行, "
                                              "举报时间:2026/06/15 10:00:00 ,投诉人手机号：13800000001");
        const ServiceReply reply =
            service.postAs(1, "order/odChRe", {{"childId", QString::number(id)}, {"remark", remark}});
        QCOMPARE(paymentStatus(reply), status);
        QCOMPARE(paymentMsg(reply), message);
        // A successful complaint moves the child to state 3. A refused one leaves its state as it
        // was.
        QCOMPARE(service.scalar("SELECT state FROM order_children WHERE id = ?", {id}), status == 1 ? 3 : state);
        // The count equals status: one complaint row, with the state the child had before, on
        // success, and none on refusal.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM complaints WHERE child_id = ? AND remark = ? AND child_state = ? "
                                "AND user_id = 1",
                                {id, remark, state}),
                 status);
    }

    // A remark the member made too long (or empty) is answered in words;
    // a request without its child is malformed.
    void complaintBadInput()
    {
        PaymentService service;
        const qint64 id = service.child(0, true);
        const ServiceReply tooLong = service.postAs(
            1, "order/odChRe",
            {{"childId", QString::number(id)}, {"remark", QString(PaymentRequests::kMaxRemarkLength + 1, 'x')}});
        QCOMPARE(tooLong.httpStatus, 200);
        QCOMPARE(paymentStatus(tooLong), 0);
        QCOMPARE(paymentMsg(tooLong), QStringLiteral("投诉内容最多1000位"));
        const ServiceReply empty = service.postAs(1, "order/odChRe", {{"childId", QString::number(id)}, {"remark", ""}});
        QCOMPARE(empty.httpStatus, 200);
        QCOMPARE(paymentMsg(empty), QStringLiteral("请填写投诉内容"));
        // Leaving out childId altogether is malformed and gets a 400.
        QCOMPARE(service.postAs(1, "order/odChRe", {{"remark", "x"}}).httpStatus, 400);
        // None of the refused complaints was stored.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM complaints"), 0);
    }
};

// The tests load and compare images without needing a GUI application.
QTEST_GUILESS_MAIN(TestPaymentRequests)
#include "tst_paymentrequests.moc"
