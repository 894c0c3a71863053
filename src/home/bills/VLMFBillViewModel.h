#pragma once

#include "QXBasicViewModel.h"
#include "VLMFBill.h"

#include <QJsonObject>
#include <QList>

// The bills of one filter: POST "bill/selectBill" with the filter as
// "billType" and "payStyle", the whole list in one reply. A reply for a
// filter that is no longer the chosen one is dropped, so quick taps never
// leave bills of another kind under the chosen button.
class VLMFBillViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;

    explicit VLMFBillViewModel(qint64 type, QObject *parent = nullptr);

    // BillFilter of the next request.
    qint64 type() const { return m_type; }
    void setType(qint64 type) { m_type = type; }

    // The list of the current filter (the base keeps the first callbacks, so
    // every change of loadType asks for the current filter again).
    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override;
    // The member's bills of every kind, ten at a time, after the rows held:
    // POST "user/findBillByUserId" for page ⌊(rows + 9) / 10⌋ + 1. The page's
    // rows are appended whatever the status; a page without rows sets
    // isNOData(). Both report to `success`; a transport failure to `failure`.
    // A page that comes after the list was loaded anew is dropped unreported.
    void loadMoreDataSuccess(SuccessBlock success, FailedBlock failure);
    // The page loadMoreDataSuccess asks for next.
    qint64 nextPage() const { return (m_dataArray.size() + 9) / kPageSize + 1; }
    bool isNOData() const { return m_noData; }
    // Releases this list's own requests, no other screen's.
    void cancel() override;

    // The reply rule of the list: an accepted reply's rows, for the filter
    // asked, replace the list; answers the refusal's "msg", or nothing when
    // taken. A reply for a filter other than the current one changes nothing
    // and answers nothing either.
    enum class Outcome {
        Taken,
        Refused,
        Stale
    };
    Outcome applyReply(const QJsonObject &reply, qint64 filter, QString *msg = nullptr);
    // The reply rule of a further page: its rows appended; answers how many came.
    qsizetype applyMoreReply(const QJsonObject &reply);

    const QList<VLMFBill> &dataArray() const { return m_dataArray; }
    bool isEmptyData() const { return m_dataArray.isEmpty(); }

    int numberOfRows() const { return int(m_dataArray.size()); }
    VLMFBill billForCellAtRow(int row) const { return m_dataArray.value(row); }
    QString fromForCellAtRow(int row) const;
    QString timeForCellAtRow(int row) const;
    QString amountForCellAtRow(int row) const;
    QString stateForCellAtRow(int row) const;
    qint64 billIdForCellAtRow(int row) const { return billForCellAtRow(row).billId; }
    qint64 billStateForCellAtRow(int row) const { return billForCellAtRow(row).state; }

private:
    qint64 m_type;
    QList<VLMFBill> m_dataArray;
    bool m_noData = false;
    // Moves on whenever the list is loaded anew, so a page asked for the
    // list before is not appended to the new one.
    quint64 m_listGeneration = 0;
};
