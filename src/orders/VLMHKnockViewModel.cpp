/*
 * Holds the bills open for grabbing for the signed-in user and sends a grab for one of them.
 * fetchDataSuccess replaces the list from result.list2 and resets paging, and fetchMoreDataSuccess
 * appends the next page of ten. m_dataCount follows the list size, and m_noData turns true once a
 * page comes back empty. The cell methods read a bill by section through billAt and build its
 * captioned texts.
 */
#include "VLMHKnockViewModel.h"

#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "VLMOrderTexts.h"
#include "VLMReplyEnvelope.h"
#include "VLMUserManager.h"

#include <QJsonArray>
#include <QPointer>

VLMHKnockViewModel::VLMHKnockViewModel(QObject *parent)
    : QXBasicViewModel(QVariant(), parent)
{
}

qint64 VLMHKnockViewModel::sessionUserId()
{
    // The user id as a number; an id that does not convert gives 0.
    return VLMUserManager::defaultUserManager()->userId().toLongLong();
}

void VLMHKnockViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    QXBasicViewModel::fetchDataSuccess(success, failure);
    // Paging restarts before the reply arrives, so a failed refresh still leaves the page at 1.
    m_page = 1;
    QPointer<VLMHKnockViewModel> self(this);
    QXNetworkingApi::GET(
        QStringLiteral("order/selectGainOrder?userId=%1").arg(sessionUserId()),
        [self, success, failure](QNetworkReply *, const QJsonObject &reply) {
            if (!self)
                return;
            if (self->applyListReply(reply)) {
                if (success)
                    success(self);
            } else if (failure) {
                failure(VLMReplyEnvelope::msg(reply));
            }
        },
        [self, failure](QNetworkReply *, const QString &message) {
            if (self && failure)
                failure(message);
        },
        this);
}

bool VLMHKnockViewModel::applyListReply(const QJsonObject &reply)
{
    if (VLMReplyEnvelope::status(reply) == 0)
        return false;
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    m_dataArray = QXJsonRecord::fillList<VLMHXRobBill>(result.value(QStringLiteral("list2")).toArray());
    m_dataCount = m_dataArray.size();
    // A refresh clears the end-of-data mark even when the new list is empty.
    m_noData = false;
    return true;
}

void VLMHKnockViewModel::fetchMoreDataSuccess(SuccessBlock success, FailedBlock failure)
{
    // The next page follows from the rows held, rounded up to whole pages of ten: 23 rows give
    // page 4, 20 give page 3, and none give page 1.
    const qint64 next = (m_dataArray.size() + 9) / 10 + 1;
    QPointer<VLMHKnockViewModel> self(this);
    QXNetworkingApi::GET(
        QStringLiteral("order/selectGainOrder?userId=%1&currentPage=%2&pageSize=%3").arg(sessionUserId()).arg(next).arg(10),
        [self, success, failure, next](QNetworkReply *, const QJsonObject &reply) {
            if (!self)
                return;
            if (VLMReplyEnvelope::status(reply) != 0) {
                const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
                const auto more = QXJsonRecord::fillList<VLMHXRobBill>(result.value(QStringLiteral("list2")).toArray());
                // The page and end mark move only on a nonzero status. A failed page leaves the
                // row count unchanged, so the next call asks for the same page.
                self->m_page = next;
                self->m_noData = more.isEmpty();
                self->m_dataArray.append(more);
                self->m_dataCount = self->m_dataArray.size();
                if (success)
                    success(self);
            } else if (failure) {
                failure(VLMReplyEnvelope::msg(reply));
            }
        },
        [self, failure](QNetworkReply *, const QString &message) {
            if (self && failure)
                failure(message);
        },
        this);
}

void VLMHKnockViewModel::robBillsection(int section, MessageBlock success, MessageBlock failure)
{
    // The id is read before sending, so the grab targets the bill that was in this section at the
    // time of the call, even if the list is refreshed meanwhile.
    const qint64 orderId = billAt(section).orderId;
    // Not tied to the view model: a grab the member sent completes even when
    // the screen is closed meanwhile (the screen's callbacks hold it weakly).
    QXNetworkingApi::GET(
        QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(sessionUserId()).arg(orderId),
        [success, failure](QNetworkReply *, const QJsonObject &reply) {
            // A nonzero status means the grab was accepted; either way the service's msg text is
            // passed on.
            if (VLMReplyEnvelope::status(reply) != 0) {
                if (success)
                    success(VLMReplyEnvelope::msg(reply));
            } else if (failure) {
                failure(VLMReplyEnvelope::msg(reply));
            }
        },
        [failure](QNetworkReply *, const QString &message) {
            if (failure)
                failure(message);
        });
}

QString VLMHKnockViewModel::orderNumForCell(int section) const
{
    return QStringLiteral("订单编号：") + billAt(section).orderNo;
}

QString VLMHKnockViewModel::startTimeForCell(int section) const
{
    return QStringLiteral("申请日期：") + VLMOrderTexts::minutesOf(billAt(section).startTime);
}

QString VLMHKnockViewModel::priceStrForCell(int section) const
{
    const VLMHXRobBill bill = billAt(section);
    // Type 2 gets one caption, and every other type gets the other.
    return (bill.type == 2 ? QStringLiteral("提供金额：") : QStringLiteral("获取金额："))
           + VLMOrderTexts::wholeYuan(bill.money);
}

QString VLMHKnockViewModel::scalePriceForCell(int section) const
{
    // The scale's first part is always 0 here, unlike the offer list, which shows childerMoneySum.
    return QStringLiteral("0/") + VLMOrderTexts::wholeYuan(billAt(section).money);
}

QString VLMHKnockViewModel::endTimeForCell(int section) const
{
    return QStringLiteral("生成日期：") + VLMOrderTexts::minutesOf(billAt(section).createTime);
}

QList<QPair<int, qint64>> VLMHKnockViewModel::allTimeArray() const
{
    QList<QPair<int, qint64>> entries;
    entries.reserve(m_dataArray.size());
    // Unlike the offer list, every bill gets a countdown entry, paired with its index.
    for (int i = 0; i < m_dataArray.size(); ++i)
        entries.append({i, m_dataArray.at(i).seconds});
    return entries;
}
