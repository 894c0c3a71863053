/*
 * Loads and holds the bills behind the bill list. fetchDataSuccess posts the current filter and
 * replaces the list through applyReply. loadMoreDataSuccess posts a page of every kind and appends
 * it through applyMoreReply. m_listGeneration keeps a page from landing on a list that was loaded
 * anew after the page was asked for, and the row accessors turn a bill into the cell texts through
 * FinanceTexts.
 */
#include "VLMFBillViewModel.h"

#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "FinanceTexts.h"
#include "ReplyEnvelope.h"
#include "VLMUserManager.h"

#include <QJsonArray>

VLMFBillViewModel::VLMFBillViewModel(qint64 type, QObject *parent)
    : QXBasicViewModel(QVariant(), parent)
    , m_type(type)
{
}

void VLMFBillViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    QXBasicViewModel::fetchDataSuccess(success, failure);
    // The filter is captured when the request is sent; if another filter is chosen before the
    // reply comes, applyReply finds it stale and nothing changes.
    const qint64 filter = m_type;
    const QVariantMap fields{
        {QStringLiteral("userId"), VLMUserManager::defaultUserManager()->userId()},
        {QStringLiteral("billType"), filter},
        {QStringLiteral("payStyle"), filter},
    };
    // Owned by this view model: no callback runs once it is gone. A refusal
    // or failure of a filter no longer chosen is not this list's.
    fetchPosted(
        QStringLiteral("bill/selectBill"), fields,
        [this, filter, success](const QJsonObject &reply) {
            // Only a Taken reply reaches success; a Stale or Refused outcome returns here without
            // calling it.
            if (applyReply(reply, filter, nullptr) == Outcome::Taken && success)
                success(this);
        },
        [this, filter, failure](const LoadOutcome &outcome) {
            // A failure reaches the caller only while the filter that was asked for is still the
            // chosen one.
            if (filter == m_type && failure)
                failure(outcome.shownText());
        });
}

void VLMFBillViewModel::loadMoreDataSuccess(SuccessBlock success, FailedBlock failure)
{
    // Snapshot of the list generation; applyReply moves it on, which voids this page.
    const quint64 generation = m_listGeneration;
    const QVariantMap fields{
        {QStringLiteral("currentPage"), nextPage()},
        {QStringLiteral("pageSize"), kPageSize},
        {QStringLiteral("userId"), VLMUserManager::defaultUserManager()->userId()},
    };
    fetchPosted(
        QStringLiteral("user/findBillByUserId"), fields,
        [this, generation, success = std::move(success)](const QJsonObject &reply) {
            if (generation != m_listGeneration)
                return;
            applyMoreReply(reply);
            if (success)
                success(this);
        },
        [failure = std::move(failure)](const LoadOutcome &outcome) {
            if (failure)
                failure(outcome.shownText());
        });
}

void VLMFBillViewModel::cancel()
{
    // Cancels by owner, so only the requests this view model started are dropped.
    QXNetworkingApi::cancel(this);
}

VLMFBillViewModel::Outcome VLMFBillViewModel::applyReply(const QJsonObject &reply, qint64 filter, QString *msg)
{
    // Staleness is checked first, so a stale refusal leaves msg untouched as well. msg may be null
    // when the text is not wanted.
    if (filter != m_type)
        return Outcome::Stale;
    if (!accepts(reply)) {
        if (msg)
            *msg = ReplyEnvelope::msg(reply);
        return Outcome::Refused;
    }
    // The new rows replace the list, m_noData is cleared so that loading more works again, and the
    // generation step voids any page still on its way.
    m_dataArray = QXJsonRecord::fillList<VLMFBill>(reply.value(QStringLiteral("result")).toArray());
    m_noData = false;
    ++m_listGeneration;
    return Outcome::Taken;
}

qsizetype VLMFBillViewModel::applyMoreReply(const QJsonObject &reply)
{
    const QList<VLMFBill> rows = QXJsonRecord::fillList<VLMFBill>(reply.value(QStringLiteral("result")).toArray());
    // An empty page leaves the list unchanged and answers 0.
    if (rows.isEmpty())
        m_noData = true;
    else
        m_dataArray.append(rows);
    return rows.size();
}

QString VLMFBillViewModel::fromForCellAtRow(int row) const
{
    // billForCellAtRow uses QList::value, so a row out of range gives a default-constructed bill
    // instead of failing.
    return FinanceTexts::typeListText(billForCellAtRow(row).type);
}

QString VLMFBillViewModel::timeForCellAtRow(int row) const
{
    return FinanceTexts::timeText(billForCellAtRow(row).time);
}

QString VLMFBillViewModel::amountForCellAtRow(int row) const
{
    const VLMFBill bill = billForCellAtRow(row);
    // The symbol picks the sign and the amount gives the digits; see listAmount.
    return FinanceTexts::listAmount(bill.symbol, bill.money);
}

QString VLMFBillViewModel::stateForCellAtRow(int row) const
{
    return FinanceTexts::stateText(billForCellAtRow(row).state);
}
