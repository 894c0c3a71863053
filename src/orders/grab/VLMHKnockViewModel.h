#pragma once

#include "Action.h"
#include "QXBasicViewModel.h"
#include "VLMHXRobBill.h"

#include <QJsonObject>
#include <QList>

#include <functional>

// Fetches the orders on offer and sends the grab request.
class VLMHKnockViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    using MessageBlock = std::function<void(const QString &msg)>;

    explicit VLMHKnockViewModel(QObject *parent = nullptr);

    // GET "order/selectGainOrder?userId=…": the rows of "result"."list2".
    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override;
    // Takes the rows of a "order/selectGainOrder" reply when its status accepts
    // it; answers whether it did (the rows stay as they were otherwise).
    bool applyListReply(const QJsonObject &reply);
    // The next page of ten, appended; an empty page sets noData.
    void fetchMoreDataSuccess(SuccessBlock success, FailedBlock failure);
    // GET "order/gainOrder?userId=…&orderId=…" for the row at the position,
    // judged non-zero: done to `success`, refused or failed to `failure`, an
    // ended session to the login screen. Nothing while a grab is on its way.
    void robBillsection(int section, MessageBlock success, MessageBlock failure);
    bool isGrabbing() const { return m_grab->isBusy(); }

    const QList<VLMHXRobBill> &dataArray() const { return m_dataArray; }
    qint64 dataCount() const { return m_dataArray.size(); }
    bool noData() const { return m_noData; }
    qint64 page() const { return m_page; }

    int numberOfSection() const { return int(m_dataArray.size()); }
    VLMHXRobBill billAt(int section) const { return m_dataArray.value(section); }

    // The texts of a row.
    QString orderNumForCell(int section) const;
    QString startTimeForCell(int section) const;
    QString priceStrForCell(int section) const;
    QString scalePriceForCell(int section) const;
    QString endTimeForCell(int section) const;
    // The same texts for any record.
    static QString orderNumFor(const VLMHXRobBill &bill);
    static QString startTimeFor(const VLMHXRobBill &bill);
    static QString priceStrFor(const VLMHXRobBill &bill);
    static QString scalePriceFor(const VLMHXRobBill &bill);
    // A record whose row shows every digit and caption a real one can, for
    // drawing rows before any has arrived.
    static VLMHXRobBill sampleBill();

    // One (position, seconds) pair per row.
    QList<QPair<int, qint64>> allTimeArray() const;

    static qint64 sessionUserId();

private:
    void replaceRows(QList<VLMHXRobBill> rows);
    // GETs a page of rows: `take` stores them, then `success` runs; a refusal
    // or a transport failure goes to `failure` with its text.
    void fetchRows(const QString &path, std::function<void(QList<VLMHXRobBill>)> take, SuccessBlock success,
                   FailedBlock failure);

    QList<VLMHXRobBill> m_dataArray;
    bool m_noData = false;
    qint64 m_page = 1;
    // Detached: a grab the member sent completes even when the screen is
    // closed meanwhile (the screen's endings hold it weakly).
    Action *m_grab;
};
