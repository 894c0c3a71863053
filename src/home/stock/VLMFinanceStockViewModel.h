#pragma once

#include "QXBasicViewModel.h"
#include "VLMActivityCode.h"
#include "VLMStock.h"

#include <QJsonObject>
#include <QList>

// The stock of one kind (StockType 0 provide coupons, 1 activation codes)
// and its records, page by page: GET "user/findUserShareTicket".
class VLMFinanceStockViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;

    explicit VLMFinanceStockViewModel(qint64 type, QObject *parent = nullptr);

    qint64 type() const { return m_type; }

    // The first page; unlike the base it keeps no callbacks.
    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override;
    // The next page (pageAfterRowsHeld()); a page without records sets isNoMoreData().
    void fetchMoreDataSuccess(SuccessBlock success, FailedBlock failure);
    // The page after the rows held, a partly held page counting as whole:
    // with 15 rows held, page 3.
    qint64 pageAfterRowsHeld() const;
    QString pathForPage(qint64 page) const;

    // Takes the rows of a page reply that fetchPage accepted: the first page
    // replaces the list, a later one adds to it.
    void applyReply(const QJsonObject &reply, qint64 page);

    qint64 count() const { return m_count; }
    QString allCodeStr() const { return m_allCodeStr; }
    qint64 dataCount() const { return m_type == 1 ? m_codes.size() : m_records.size(); }

    int numberOfRows() const { return int(dataCount()); }
    // Coupon records.
    QString nickNameForCellInRow(int row) const;
    QString timeForCellInRow(int row) const;
    QString phoneForCellInRow(int row) const;
    QString typeStringForCellInRow(int row) const;
    // True for a record with a counterpart (given or received).
    bool cellTypeForCellInRow(int row) const;
    QString countForCellInRow(int row) const;
    // Activation codes.
    QString activityCodeForCellInRow(int row) const;
    QString timeStringForCellInRow(int row) const;
    QString stateStringForCellInRow(int row) const;

private:
    void fetchStock(qint64 page, SuccessBlock success, FailedBlock failure);

    qint64 m_type;
    QList<VLMStock> m_records;
    QList<VLMActivityCode> m_codes;
    qint64 m_count = 0;
    QString m_allCodeStr;
};
