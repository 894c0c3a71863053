/*
 * Loads the member's order list for one list type and turns each row into the texts and keys its
 * cells show. fetchDataSuccess picks the endpoint from the type given at construction, and a reply
 * with a nonzero status replaces the whole list. The cell methods then read rows by index through
 * orderAt, while proceedCount and countdownDeadlines derive summaries from each row's state.
 */
#include "VLMAOfferViewModel.h"

#include "OrderListType.h"
#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "VLMOrderListTables.h"
#include "VLMOrderTexts.h"
#include "VLMReplyEnvelope.h"
#include "VLMUserManager.h"

#include <QJsonArray>
#include <QPointer>

VLMAOfferViewModel::VLMAOfferViewModel(qint64 type, QObject *parent)
    : QXBasicViewModel(QVariant(), parent), m_type(type)
{
}

QString VLMAOfferViewModel::requestPath(qint64 type)
{
    switch (type) {
    case OrderListTypeGet: return QStringLiteral("order/selectObtainList");
    case OrderListTypeGrab: return QStringLiteral("order/selectUserGainOrder");
    // Every type other than Get and Grab falls through to the provide list.
    default: return QStringLiteral("order/selectProvideList");
    }
}

void VLMAOfferViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    // Runs the base class's handling first, then sends with the signed-in user's id as text.
    QXBasicViewModel::fetchDataSuccess(success, failure);
    const QString userId = VLMUserManager::defaultUserManager()->userId().toString();
    // A weak guard: a reply that arrives after the view model is gone calls neither block.
    QPointer<VLMAOfferViewModel> self(this);
    QXNetworkingApi::GET(
        QStringLiteral("%1?userId=%2").arg(requestPath(m_type), userId),
        [self, success, failure](QNetworkReply *, const QJsonObject &reply) {
            if (!self)
                return;
            if (self->applyListReply(reply)) {
                if (success)
                    success(self);
            } else if (failure) {
                // A zero status fails with the reply's msg text, and the old list stays as it was.
                failure(VLMReplyEnvelope::msg(reply));
            }
        },
        [self, failure](QNetworkReply *, const QString &message) {
            if (self && failure)
                failure(message);
        },
        this);
}

bool VLMAOfferViewModel::applyListReply(const QJsonObject &reply)
{
    if (VLMReplyEnvelope::status(reply) == 0)
        return false;
    // Replaces rather than appends, because each fetch returns the whole list.
    m_dataArray = QXJsonRecord::fillList<VLMAXOrderList>(reply.value(QStringLiteral("result")).toArray());
    return true;
}

int VLMAOfferViewModel::proceedCount() const
{
    int n = 0;
    for (const VLMAXOrderList &order : m_dataArray)
        n += (order.state == OrderListStateMatched || order.state == OrderListStateInProgress) ? 1 : 0;
    return n;
}

QList<QPair<int, qint64>> VLMAOfferViewModel::countdownDeadlines() const
{
    QList<QPair<int, qint64>> entries;
    for (int i = 0; i < m_dataArray.size(); ++i) {
        // Only matched rows get a countdown, so each pair keeps its row index; skipped rows make
        // list positions differ from rows.
        if (m_dataArray.at(i).state == OrderListStateMatched)
            entries.append({i, m_dataArray.at(i).seconds});
    }
    return entries;
}

QString VLMAOfferViewModel::orderNumForCell(int row) const
{
    return orderAt(row).orderNumberText();
}

QString VLMAOfferViewModel::startTimeForCell(int row) const
{
    return orderAt(row).startTimeText();
}

QString VLMAOfferViewModel::orderSuccessTimeForCell(int row) const
{
    return orderAt(row).matchesTimeText();
}

QString VLMAOfferViewModel::priceForCell(int row) const
{
    return orderAt(row).scaleText();
}

QString VLMAOfferViewModel::secondStateStringForCell(int row) const
{
    const VLMAXOrderList order = orderAt(row);
    // Shows the full amount in whole yuan, whereas processPriceForCell shows the
    // childerMoneySum/money scale.
    return order.priceCaption() + QStringLiteral("：") + VLMOrderTexts::wholeYuan(order.money);
}

QString VLMAOfferViewModel::processPriceForCell(int row) const
{
    const VLMAXOrderList order = orderAt(row);
    return order.priceCaption() + QStringLiteral("：") + order.scaleText();
}

VLMAXOrderInfo VLMAOfferViewModel::viewModelForCell(int row) const
{
    const VLMAXOrderList order = orderAt(row);
    return VLMAXOrderInfo::key(order.orderId, order.type);
}
