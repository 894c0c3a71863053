// Gallery entries of the message list.
#include "Gallery.h"

#include "QXNavigationController.h"
#include "VLMAMsgViewController.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace {
VLMAMsgViewController *listOf(ViewController *root)
{
    // Unlike the other files, this one casts to QXNavigationController, which is the type
    // messageList builds.
    auto *nav = qobject_cast<QXNavigationController *>(root);
    return nav ? qobject_cast<VLMAMsgViewController *>(nav->topViewController()) : nullptr;
}

ViewController *messageList()
{
    // The list is wrapped in QXNavigationController directly, not through Gallery::inNavigation.
    return new QXNavigationController(new VLMAMsgViewController);
}

QJsonObject message(qint64 id, int type, const QString &content, const QString &time)
{
    // taskId is derived as 100 + id, so message 3 carries taskId 103.
    return {{"messageId", id}, {"type", type}, {"taskId", 100 + id}, {"content", content}, {"time", time}};
}
} // namespace

// A first page of every kind: detail buttons on the records, none on a system message.
QX_GALLERY_SCREEN("account-messages", messageList, [](ViewController *root) {
    VLMAMsgViewController *list = listOf(root);
    if (!list)
        return;
    // Each type from 0 to 5 appears once, in the order 4, 5, 1, 3, 0, 2. Type 0 has the long text,
    // to show wrapping over several lines.
    const QJsonArray rows{
        message(1, 4, QStringLiteral("赵强已向您打款4000元并上传了凭证，请核实后确认收款。"), "2026-12-14 09:12:30"),
        message(2, 5, QStringLiteral("请向李华打款5000元，并在24小时内上传打款凭证。"), "2026-12-14 08:40:02"),
        message(3, 1, QStringLiteral("您的提供订单已匹配成功，请在24小时内完成打款。"), "2026-12-13 20:15:45"),
        message(4, 3, QStringLiteral("您的利息余额增加了300元。"), "2026-12-13 10:00:00"),
        message(5, 0,
                QStringLiteral("平台将于本周日凌晨2点至4点进行系统升级，期间暂停抢单。这是一条较长的系统消息，用来展示"
                               "多行文字的排版。"),
                "2026-12-12 18:30:00"),
        message(6, 2, QStringLiteral("您的获取订单已被抢单匹配，请留意对方的打款。"), "2026-12-11 07:05:10"),
    };
    // The first page is given with status 1 and an empty msg, then events are processed so the
    // rows lay out.
    list->showFirstPage({{"status", 1}, {"msg", ""}, {"result", rows}});
    QCoreApplication::processEvents();
});

QX_GALLERY_SCREEN("account-messages-empty", messageList, [](ViewController *root) {
    if (VLMAMsgViewController *list = listOf(root))
        list->showFirstPage({{"status", 1}, {"msg", ""}, {"result", QJsonArray()}});
    // Events are processed even when no list was found.
    QCoreApplication::processEvents();
});
