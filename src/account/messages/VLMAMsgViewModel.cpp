/*
 * Keeps the member's messages as one array filled page by page from "message/selectByPrimaryKey",
 * and answers the message screen's per-section questions from it. A first page replaces the array
 * and resets paging; later pages are merged by message id, and a page that is short or adds
 * nothing is remembered as exhausted so nextPage moves past it. Deletes run on their own Action,
 * and the array loses a message only when the service confirms the delete. Section accessors read
 * with value(), so an out-of-range section gives an empty message of type 0.
 */
#include "VLMAMsgViewModel.h"

#include "MessageType.h"
#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "TNRemoteNotificatiionManager.h"
#include "VLMUserManager.h"

#include <QJsonArray>
#include <QSet>

VLMAMsgViewModel::VLMAMsgViewModel(QObject *parent)
    : QXBasicViewModel(QVariant(), parent)
    , m_delete(new Action(this, ReplyRule::nonZero()))
{
}

qint64 VLMAMsgViewModel::sessionUserId()
{
    // A user id that is not a number gives 0.
    return VLMUserManager::defaultUserManager()->userId().toLongLong();
}

QString VLMAMsgViewModel::typeName(qint64 type)
{
    switch (type) {
    case MessageTypeProvideOrder: return QStringLiteral("提供订单消息");
    case MessageTypeGetOrder: return QStringLiteral("获取订单消息");
    case MessageTypeWallet: return QStringLiteral("钱包消息");
    case MessageTypePayment: return QStringLiteral("打款通知");
    case MessageTypeReceipt: return QStringLiteral("收款通知");
    // The system type and any type not listed share the system label.
    default: return QStringLiteral("系统消息");
    }
}

void VLMAMsgViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    // Always page 1, applied through applyFirstPage so the array is replaced.
    fetchMessages(
        1, [this](const QJsonObject &reply) { applyFirstPage(reply); }, std::move(success), std::move(failure));
}

void VLMAMsgViewModel::fetchMoreDataSuccess(SuccessBlock success, FailedBlock failure)
{
    const qint64 page = nextPage();
    fetchMessages(
        page, [this, page](const QJsonObject &reply) { applyMorePage(page, reply); }, std::move(success),
        std::move(failure));
}

qint64 VLMAMsgViewModel::nextPage() const
{
    // Pages held, rounded up, plus one, but never at or below an exhausted page; with kPageSize 6,
    // 13 messages give (13+5)/6+1 = 4, and 12 after a delete give 3, so page 3 is asked again.
    return std::max<qint64>((m_dataArray.size() + kPageSize - 1) / kPageSize + 1, m_exhaustedPage + 1);
}

bool VLMAMsgViewModel::applyFirstPage(const QJsonObject &reply)
{
    if (!accepts(reply))
        return false;
    // The whole array is replaced, and both end markers reset because the list starts over.
    m_dataArray = QXJsonRecord::fillList<VLMAMessage>(reply.value(QStringLiteral("result")).toArray());
    m_noData = false;
    m_exhaustedPage = 0;
    return true;
}

bool VLMAMsgViewModel::applyMorePage(qint64 page, const QJsonObject &reply)
{
    if (!accepts(reply))
        return false;
    const QList<VLMAMessage> rows =
        QXJsonRecord::fillList<VLMAMessage>(reply.value(QStringLiteral("result")).toArray());
    // An empty page sets isNoData and still counts as accepted.
    if (rows.isEmpty()) {
        m_noData = true;
        return true;
    }
    // Rows whose id is already held are skipped, and so are repeats within the page, since held
    // grows as rows are added.
    QSet<qint64> held;
    for (const VLMAMessage &message : std::as_const(m_dataArray))
        held.insert(message.messageId);
    const qint64 before = m_dataArray.size();
    for (const VLMAMessage &message : rows) {
        if (!held.contains(message.messageId)) {
            held.insert(message.messageId);
            m_dataArray.append(message);
        }
    }
    // A page that added nothing, or was not full, has given all it holds.
    if (m_dataArray.size() == before || rows.size() < kPageSize)
        m_exhaustedPage = std::max(m_exhaustedPage, page);
    return true;
}

void VLMAMsgViewModel::fetchMessages(qint64 page, std::function<void(const QJsonObject &)> apply, SuccessBlock success,
                                     FailedBlock failure)
{
    // A first page starts the list anew: a page asked before it is dropped.
    fetchPage(
        page,
        {QStringLiteral("message/selectByPrimaryKey?userId=%1&currentPage=%2&pageSize=%3")
             .arg(sessionUserId())
             .arg(page)
             .arg(kPageSize),
         {},
         false},
        [apply = std::move(apply)](const QJsonObject &reply) -> qsizetype {
            apply(reply);
            return 0; // the list counts its pages itself (nextPage())
        },
        std::move(success), std::move(failure));
}

void VLMAMsgViewModel::deleteMessageWithId(qint64 messageId, MessageBlock succeed, MessageBlock failed)
{
    // Refusal and failure both go to the same failed callback.
    m_delete->get(QStringLiteral("message/delMessById?messageId=%1").arg(messageId),
                  {.done =
                       [this, messageId, succeed](const QString &msg) {
                           // The row leaves the array only on a confirmed delete, matched by id,
                           // so a list that changed meanwhile still loses the right message.
                           m_dataArray.removeIf([messageId](const VLMAMessage &m) { return m.messageId == messageId; });
                           if (succeed)
                               succeed(msg);
                       },
                   .refused = failed,
                   .failed = failed});
}

void VLMAMsgViewModel::cancel()
{
    QXNetworkingApi::cancel(this);
    // A delete on its way ends as failed, so the member hears of it.
    QXNetworkingApi::cancel(m_delete);
}

QString VLMAMsgViewModel::msgTypeForCellInSection(int section) const
{
    return typeName(typeForCellInSection(section));
}

QString VLMAMsgViewModel::contentForCellInSection(int section) const
{
    // An out-of-range section yields just the prefix.
    return QStringLiteral("内容：%1").arg(m_dataArray.value(section).content);
}

QString VLMAMsgViewModel::orderTimeForCellInSection(int section) const
{
    // A short or missing time shows what there is.
    return m_dataArray.value(section).time.left(19);
}

qint64 VLMAMsgViewModel::typeForCellInSection(int section) const
{
    return m_dataArray.value(section).type;
}

bool VLMAMsgViewModel::allowViewDetailMsgInSection(int section) const
{
    // Every type but system shows a detail button, unknown types included, though those open
    // nothing.
    return typeForCellInSection(section) != MessageTypeSystem;
}

qint64 VLMAMsgViewModel::taskIdInSection(int section) const
{
    return m_dataArray.value(section).taskId;
}

qint64 VLMAMsgViewModel::messageIdInSection(int section) const
{
    return m_dataArray.value(section).messageId;
}

TNRemoteNotificatiionManager::Target VLMAMsgViewModel::detailTargetInSection(int section) const
{
    // The records a message names open as their notifications do; a system
    // message or an unknown type opens nothing.
    const qint64 type = typeForCellInSection(section);
    if (type < MessageTypeProvideOrder || type > MessageTypeReceipt)
        return {};
    return TNRemoteNotificatiionManager::targetFor(type, taskIdInSection(section));
}
