#pragma once

#include "QXBasicViewModel.h"
#include "VLMFBill.h"

#include <QJsonObject>
#include <QList>

// The bills of one filter, page by page: POST "bill/selectBill" with the
// filter as "billType" and "payStyle". A reply for a filter that is no longer
// the chosen one is dropped, so quick taps never leave bills of another kind
// under the chosen button.
class VLMFBillViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;

    explicit VLMFBillViewModel(qint64 type, QObject *parent = nullptr);

    // BillFilter of the next request.
    qint64 type() const { return m_type; }
    void setType(qint64 type) { m_type = type; }

    // The first page (the base keeps the first callbacks, so every change of
    // loadType asks for the first page of the current filter again).
    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override;
    // The next page (nextPage()), appended; a page without bills sets isNoMoreData().
    void fetchMoreDataSuccess(SuccessBlock success, FailedBlock failure);
    // Releases this list's own requests, no other screen's.
    void cancel() override;

    // The reply rule: for the filter and page asked, the rows of an accepted
    // reply are taken (page 1 replaces, a later page appends); answers the
    // refusal's "msg", or nothing when taken. A reply for a filter other than
    // the current one changes nothing and answers nothing either: see stale().
    enum class Outcome {
        Taken,
        Refused,
        Stale
    };
    Outcome applyReply(const QJsonObject &reply, qint64 filter, qint64 page, QString *msg = nullptr);

    const QList<VLMFBill> &dataArray() const { return m_dataArray; }
    bool isEmptyData() const { return m_dataArray.isEmpty(); }

    int numberOfRows() const { return int(m_dataArray.size()); }
    VLMFBill billForCellAtRow(int row) const { return m_dataArray.value(row); }
    QString fromForCellAtRow(int row) const;
    QString timeForCellAtRow(int row) const;
    QString amountForCellAtRow(int row) const;
    QString stateForCellAtRow(int row) const;
    qint64 billIdForCellAtRow(int row) const { return billForCellAtRow(row).billId; }

private:
    void fetchBills(qint64 page, SuccessBlock success, FailedBlock failure);

    qint64 m_type;
    QList<VLMFBill> m_dataArray;
};
