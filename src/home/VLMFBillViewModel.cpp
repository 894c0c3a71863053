/*
 * A paged list of bills for one filter. fetchDataSuccess starts at page 1 and fetchMoreDataSuccess
 * asks for nextPage(); both call fetchBills, which sends the user id, the filter as both billType
 * and payStyle, the page and the page size to "bill/selectBill" through fetchPage. applyReply
 * replaces the rows for page 1 and appends them for later pages, and the cell methods turn one row
 * into display texts. The filter is captured when the request is sent, so a reply that arrives
 * after the filter has changed is dropped.
 */
#include "VLMFBillViewModel.h"

#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "VLMFinanceTexts.h"
#include "VLMReplyEnvelope.h"
#include "VLMUserManager.h"

#include <QJsonArray>

VLMFBillViewModel::VLMFBillViewModel(qint64 type, QObject *parent)
    : QXBasicViewModel(QVariant(), parent)
    , m_type(type)
{
}

void VLMFBillViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    // The base class runs first, then page 1 is requested.
    QXBasicViewModel::fetchDataSuccess(success, failure);
    fetchBills(1, std::move(success), std::move(failure));
}

void VLMFBillViewModel::fetchMoreDataSuccess(SuccessBlock success, FailedBlock failure)
{
    fetchBills(nextPage(), std::move(success), std::move(failure));
}

void VLMFBillViewModel::cancel()
{
    QXNetworkingApi::cancel(this);
}

void VLMFBillViewModel::fetchBills(qint64 page, SuccessBlock success, FailedBlock failure)
{
    // Captured so that each reply and each failure can be checked against m_type when it arrives.
    const qint64 filter = m_type;
    const QVariantMap fields{
        {QStringLiteral("userId"), VLMUserManager::defaultUserManager()->userId()},
        {QStringLiteral("billType"), filter},
        {QStringLiteral("payStyle"), filter},
        {QStringLiteral("currentPage"), page},
        {QStringLiteral("pageSize"), kPageSize},
    };
    fetchPage(
        page, {QStringLiteral("bill/selectBill"), fields, true},
        [this, filter, page](const QJsonObject &reply) -> qsizetype {
            // For example, with 20 rows shown, a second page of 15 rows gives 35 − 20 = 15. A
            // first page of 10 rows counts from zero because it replaces the rows, so it gives 10.
            // A stale or refused reply gives −1.
            const qsizetype before = page <= 1 ? 0 : m_dataArray.size();
            return applyReply(reply, filter, page) == Outcome::Taken ? m_dataArray.size() - before : -1;
        },
        std::move(success),
        // A failure of a filter no longer chosen is not this list's.
        [this, filter, failure = std::move(failure)](const QString &msg) {
            if (filter == m_type && failure)
                failure(msg);
        });
}

VLMFBillViewModel::Outcome VLMFBillViewModel::applyReply(const QJsonObject &reply, qint64 filter, qint64 page,
                                                         QString *msg)
{
    // The reply belongs to a filter no longer chosen, so the current rows are left untouched.
    if (filter != m_type)
        return Outcome::Stale;
    // A status below 1 is a refusal; the message is copied out only when a pointer is given.
    if (VLMReplyEnvelope::status(reply) < 1) {
        if (msg)
            *msg = VLMReplyEnvelope::msg(reply);
        return Outcome::Refused;
    }
    QList<VLMFBill> rows = QXJsonRecord::fillList<VLMFBill>(reply.value(QStringLiteral("result")).toArray());
    // Page 1, or a page number of 0 or less, replaces the list; any later page is appended.
    if (page <= 1)
        m_dataArray = std::move(rows);
    else
        m_dataArray.append(std::move(rows));
    return Outcome::Taken;
}

QString VLMFBillViewModel::fromForCellAtRow(int row) const
{
    return VLMFinanceTexts::typeListText(billForCellAtRow(row).type);
}

QString VLMFBillViewModel::timeForCellAtRow(int row) const
{
    return VLMFinanceTexts::timeText(billForCellAtRow(row).time);
}

QString VLMFBillViewModel::amountForCellAtRow(int row) const
{
    const VLMFBill bill = billForCellAtRow(row);
    return VLMFinanceTexts::listAmount(bill.symbol, bill.money);
}

QString VLMFBillViewModel::stateForCellAtRow(int row) const
{
    return VLMFinanceTexts::stateText(billForCellAtRow(row).state);
}
