/*
 * Loads the grab list and sends grab requests for the signed-in member. The first load and each
 * further page go through fetchRows, which hands the parsed rows of "list2" to a storing step and
 * then to the caller's success; failures reach the caller as text. Row texts come from static
 * helpers that take a record, so the sample bill and real rows read alike. allTimeArray pairs each
 * row index with its deadline for the countdown.
 */
#include "VLMHKnockViewModel.h"

#include "QXJsonRecord.h"
#include "MoneyText.h"
#include "OrderTexts.h"
#include "VLMUserManager.h"

namespace {
// Where the rows of "order/selectGainOrder" stand in its "result".
const QString kListKey = QStringLiteral("list2");
} // namespace

VLMHKnockViewModel::VLMHKnockViewModel(QObject *parent)
    : QXBasicViewModel(QVariant(), parent)
    , m_grab(new Action(this, ReplyRule::nonZero(), Action::Lifetime::Detached))
{
}

qint64 VLMHKnockViewModel::sessionUserId()
{
    return VLMUserManager::defaultUserManager()->requestUserId();
}

void VLMHKnockViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    QXBasicViewModel::fetchDataSuccess(success, failure);
    // A first load resets the page to 1 and replaces the rows rather than appending.
    m_page = 1;
    fetchRows(
        QStringLiteral("order/selectGainOrder?userId=%1").arg(sessionUserId()),
        [this](QList<VLMHXRobBill> rows) { replaceRows(std::move(rows)); }, success, failure);
}

void VLMHKnockViewModel::replaceRows(QList<VLMHXRobBill> rows)
{
    m_dataArray = std::move(rows);
    // Replacing the rows always clears noData, even when the list is empty.
    m_noData = false;
}

bool VLMHKnockViewModel::applyListReply(const QJsonObject &reply)
{
    // A reply the status check refuses leaves the rows and noData untouched.
    if (!accepts(reply))
        return false;
    replaceRows(QXJsonRecord::fillList<VLMHXRobBill>(rowsOf(reply, kListKey)));
    return true;
}

void VLMHKnockViewModel::fetchMoreDataSuccess(SuccessBlock success, FailedBlock failure)
{
    // The number of pages held, counting a partial one, plus one: 25 rows give (25 + 9) / 10 + 1 =
    // 4, and 0 rows give 1.
    const qint64 next = (m_dataArray.size() + 9) / 10 + 1;
    fetchRows(
        QStringLiteral("order/selectGainOrder?userId=%1&currentPage=%2&pageSize=%3")
            .arg(sessionUserId())
            .arg(next)
            .arg(10),
        [this, next](QList<VLMHXRobBill> more) {
            // page and noData change only when the page arrives; a failed fetch leaves them as
            // they were.
            m_page = next;
            m_noData = more.isEmpty();
            m_dataArray.append(std::move(more));
        },
        success, failure);
}

void VLMHKnockViewModel::fetchRows(const QString &path, std::function<void(QList<VLMHXRobBill>)> take,
                                   SuccessBlock success, FailedBlock failure)
{
    fetchList<VLMHXRobBill>(
        path, kListKey,
        [this, take = std::move(take), success](QList<VLMHXRobBill> rows, const QJsonObject &) {
            // The rows are stored before success runs, so the caller already sees them.
            take(std::move(rows));
            if (success)
                success(this);
        },
        [failure](const LoadOutcome &outcome) {
            // An empty failure callback drops the error text.
            if (failure)
                failure(outcome.shownText());
        });
}

void VLMHKnockViewModel::robBillsection(int section, MessageBlock success, MessageBlock failure)
{
    // The order id comes from the row at that position in the current list.
    const qint64 orderId = billAt(section).orderId;
    m_grab->get(QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(sessionUserId()).arg(orderId),
                {.done = std::move(success), .refused = failure, .failed = failure});
}

QString VLMHKnockViewModel::orderNumForCell(int section) const
{
    return orderNumFor(billAt(section));
}

QString VLMHKnockViewModel::startTimeForCell(int section) const
{
    return startTimeFor(billAt(section));
}

QString VLMHKnockViewModel::priceStrForCell(int section) const
{
    return priceStrFor(billAt(section));
}

QString VLMHKnockViewModel::scalePriceForCell(int section) const
{
    return scalePriceFor(billAt(section));
}

QString VLMHKnockViewModel::orderNumFor(const VLMHXRobBill &bill)
{
    return QStringLiteral("订单编号：") + bill.orderNo;
}

QString VLMHKnockViewModel::startTimeFor(const VLMHXRobBill &bill)
{
    return QStringLiteral("申请日期：") + OrderTexts::minutesOf(bill.startTime);
}

QString VLMHKnockViewModel::priceStrFor(const VLMHXRobBill &bill)
{
    // Type 2 takes the first caption and every other type the second; both end with the amount as
    // MoneyText::wholeYuan renders it.
    return (bill.type == 2 ? QStringLiteral("提供金额：") : QStringLiteral("获取金额："))
           + MoneyText::wholeYuan(bill.money);
}

QString VLMHKnockViewModel::scalePriceFor(const VLMHXRobBill &bill)
{
    // The matched part always reads 0 of the full amount.
    return QStringLiteral("0/") + MoneyText::wholeYuan(bill.money);
}

VLMHXRobBill VLMHKnockViewModel::sampleBill()
{
    VLMHXRobBill bill;
    bill.orderNo = QStringLiteral("HQ0123456789");
    bill.money = 1234567.89;
    bill.startTime = QStringLiteral("2026-12-14 08:59:00");
    return bill;
}

QString VLMHKnockViewModel::endTimeForCell(int section) const
{
    return QStringLiteral("生成日期：") + OrderTexts::minutesOf(billAt(section).createTime);
}

QList<QPair<int, qint64>> VLMHKnockViewModel::allTimeArray() const
{
    QList<QPair<int, qint64>> entries;
    entries.reserve(m_dataArray.size());
    for (int i = 0; i < m_dataArray.size(); ++i)
        entries.append({i, m_dataArray.at(i).seconds});
    return entries;
}
