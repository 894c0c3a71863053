/*
 * Loads one of the member's order lists and turns its rows into cell texts. The list's type, fixed
 * at construction, picks the request path. A successful fetch or an accepted reply replaces all
 * rows at once. Every cell method reads its row through orderAt, which uses QList::value, so a row
 * out of range gives the texts of a default-constructed order rather than failing.
 */
#include "VLMAOfferViewModel.h"

#include "OrderListType.h"
#include "MoneyText.h"
#include "OrderListRules.h"
#include "VLMUserManager.h"

VLMAOfferViewModel::VLMAOfferViewModel(qint64 type, QObject *parent)
    : QXBasicViewModel(QVariant(), parent)
    , m_type(type)
{
}

QString VLMAOfferViewModel::requestPath(qint64 type)
{
    // Any type other than get or grab, unknown values included, falls through to the provide list.
    switch (type) {
    case OrderListTypeGet: return QStringLiteral("order/selectObtainList");
    case OrderListTypeGrab: return QStringLiteral("order/selectUserGainOrder");
    default: return QStringLiteral("order/selectProvideList");
    }
}

void VLMAOfferViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    // The base call comes first; the rows change only in the success handler, so a failed fetch
    // keeps the old rows.
    QXBasicViewModel::fetchDataSuccess(success, failure);
    const QString userId = VLMUserManager::defaultUserManager()->userId().toString();
    fetchList<VLMAXOrderList>(
        QStringLiteral("%1?userId=%2").arg(requestPath(m_type), userId), QString(),
        [this, success](QList<VLMAXOrderList> rows, const QJsonObject &) {
            m_dataArray = std::move(rows);
            if (success)
                success(this);
        },
        [failure](const LoadOutcome &outcome) {
            if (failure)
                failure(outcome.shownText());
        });
}

bool VLMAOfferViewModel::applyListReply(const QJsonObject &reply)
{
    if (!accepts(reply))
        return false;
    // The whole list is replaced, not merged with the previous rows.
    m_dataArray = QXJsonRecord::fillList<VLMAXOrderList>(rowsOf(reply, QString()));
    return true;
}

int VLMAOfferViewModel::proceedCount() const
{
    int n = 0;
    // Example: rows that are matched, in progress and finished give 2.
    for (const VLMAXOrderList &order : m_dataArray)
        n += (order.state == OrderListStateMatched || order.state == OrderListStateInProgress) ? 1 : 0;
    return n;
}

QList<QPair<int, qint64>> VLMAOfferViewModel::countdownDeadlines() const
{
    QList<QPair<int, qint64>> entries;
    for (int i = 0; i < m_dataArray.size(); ++i) {
        // Rows that are not matched get no entry, so each index is the row's position in the full
        // list, not in the returned one.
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
    // A full-width colon joins caption and amount; the amount is MoneyText::wholeYuan of the row's
    // money, not the matched/amount text of priceForCell.
    return order.priceCaption() + QStringLiteral("：") + MoneyText::wholeYuan(order.money);
}

QString VLMAOfferViewModel::processPriceForCell(int row) const
{
    const VLMAXOrderList order = orderAt(row);
    return order.priceCaption() + QStringLiteral("：") + order.scaleText();
}

VLMAXOrderInfo VLMAOfferViewModel::viewModelForCell(int row) const
{
    const VLMAXOrderList order = orderAt(row);
    // The key takes the row's own type, not m_type.
    return VLMAXOrderInfo::key(order.orderId, order.type);
}
