#pragma once

#include "QXBasicViewModel.h"
#include "VLMAXOrderInfo.h"
#include "VLMAXOrderList.h"

#include <QJsonObject>
#include <QList>

// One of the account tab's three order lists: the member's provide, get or
// grabbed orders (by the list's OrderListType), with the texts of their rows.
class VLMAOfferViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    // `type`: the list's OrderListType (0 provide, 1 get, 2 grabbed).
    explicit VLMAOfferViewModel(qint64 type, QObject *parent = nullptr);

    qint64 type() const { return m_type; }
    // "order/selectProvideList", "order/selectObtainList", "order/selectUserGainOrder".
    static QString requestPath(qint64 type);

    // GET "<path>?userId=<session member>": the rows of "result"; a refused
    // reply leaves the rows as they were.
    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override;
    // Takes the rows of a list reply when its status accepts it; answers
    // whether it did (the rows stay as they were otherwise).
    bool applyListReply(const QJsonObject &reply);

    const QList<VLMAXOrderList> &dataArray() const { return m_dataArray; }
    int count() const { return int(m_dataArray.size()); }
    VLMAXOrderList orderAt(int row) const { return m_dataArray.value(row); }

    qint64 stateForCell(int row) const { return orderAt(row).state; }
    // Rows matched or in progress: what the list's badge shows.
    int proceedCount() const;
    // The positions and deadlines of the rows that count down (matched ones).
    QList<QPair<int, qint64>> countdownDeadlines() const;

    QString orderNumForCell(int row) const;
    QString startTimeForCell(int row) const;
    QString orderSuccessTimeForCell(int row) const;
    // "matched/amount".
    QString priceForCell(int row) const;
    // "提供金额：amount" or "获取金额：amount" by the row's own type.
    QString secondStateStringForCell(int row) const;
    // "提供金额：matched/amount" or "获取金额：matched/amount".
    QString processPriceForCell(int row) const;

    // The key that opens the row's order detail: the row's order and the
    // row's own type (a grabbed order opens as one, whichever list shows it).
    VLMAXOrderInfo viewModelForCell(int row) const;

private:
    qint64 m_type = 0;
    QList<VLMAXOrderList> m_dataArray;
};
