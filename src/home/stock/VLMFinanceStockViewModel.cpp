/*
 * Pages the member's stock records (provide coupons, or activation codes for type 1) and answers
 * the table's per-row texts. pathForPage builds the query, adding type=1 only for codes.
 * fetchStock hands it to the base class's fetchPage with a handler that applies the reply and
 * returns how many rows it added. Page 1 replaces the held rows, and later pages append to them.
 * The row accessors read m_records or m_codes through QList::value, so an out-of-range row yields
 * a default record.
 */
#include "VLMFinanceStockViewModel.h"

#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "FinanceTexts.h"
#include "VLMUserManager.h"

#include <QJsonArray>

VLMFinanceStockViewModel::VLMFinanceStockViewModel(qint64 type, QObject *parent)
    : QXBasicViewModel(QVariant(), parent)
    , m_type(type)
{
}

QString VLMFinanceStockViewModel::pathForPage(qint64 page) const
{
    // A user id that is not a number becomes 0.
    const qint64 userId = VLMUserManager::defaultUserManager()->userId().toLongLong();
    if (m_type == 1)
        return QStringLiteral("user/findUserShareTicket?userId=%1&type=1&currentPage=%2&pageSize=%3")
            .arg(userId)
            .arg(page)
            .arg(kPageSize);
    return QStringLiteral("user/findUserShareTicket?userId=%1&currentPage=%2&pageSize=%3")
        .arg(userId)
        .arg(page)
        .arg(kPageSize);
}

void VLMFinanceStockViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    fetchStock(1, std::move(success), std::move(failure));
}

void VLMFinanceStockViewModel::fetchMoreDataSuccess(SuccessBlock success, FailedBlock failure)
{
    fetchStock(pageAfterRowsHeld(), std::move(success), std::move(failure));
}

qint64 VLMFinanceStockViewModel::pageAfterRowsHeld() const
{
    // The rows held are rounded up to whole pages, plus one. From 1 to kPageSize rows gives page
    // 2; kPageSize+1 rows gives page 3, because a partial page counts as whole.
    return (dataCount() + kPageSize - 1) / kPageSize + 1;
}

void VLMFinanceStockViewModel::fetchStock(qint64 page, SuccessBlock success, FailedBlock failure)
{
    fetchPage(
        page, {pathForPage(page), {}, false},
        [this, page](const QJsonObject &reply) -> qsizetype {
            // Page 1 replaces everything, so all of its rows count as added; later pages count
            // only the growth.
            const qsizetype before = page <= 1 ? 0 : dataCount();
            applyReply(reply, page);
            return dataCount() - before;
        },
        std::move(success), std::move(failure));
}

void VLMFinanceStockViewModel::applyReply(const QJsonObject &reply, qint64 page)
{
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    // Only page 1 reads the stock count (and, for codes, the total behind the header text); later
    // pages just append rows.
    if (page <= 1) {
        if (m_type == 1) {
            m_codes = QXJsonRecord::fillList<VLMActivityCode>(result.value(QStringLiteral("codeList")).toArray());
            m_count = QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("count")));
            m_allCodeStr = QStringLiteral("共有: %1张")
                               .arg(QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("countSum"))));
        } else {
            m_records = QXJsonRecord::fillList<VLMStock>(result.value(QStringLiteral("recordList")).toArray());
            m_count = QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("ticketCount")));
        }
        return;
    }
    if (m_type == 1)
        m_codes.append(QXJsonRecord::fillList<VLMActivityCode>(result.value(QStringLiteral("codeList")).toArray()));
    else
        m_records.append(QXJsonRecord::fillList<VLMStock>(result.value(QStringLiteral("recordList")).toArray()));
}

QString VLMFinanceStockViewModel::nickNameForCellInRow(int row) const
{
    const VLMStock record = m_records.value(row);
    // An out-of-range row gives "()".
    return QStringLiteral("%1(%2)").arg(record.nickName, record.ownCode);
}

QString VLMFinanceStockViewModel::timeForCellInRow(int row) const
{
    return m_records.value(row).time;
}

QString VLMFinanceStockViewModel::phoneForCellInRow(int row) const
{
    return m_records.value(row).code;
}

QString VLMFinanceStockViewModel::typeStringForCellInRow(int row) const
{
    return FinanceTexts::couponRecordText(m_records.value(row).type);
}

bool VLMFinanceStockViewModel::cellTypeForCellInRow(int row) const
{
    // Type below 2 selects the offer cell in the controller.
    return m_records.value(row).type < 2;
}

QString VLMFinanceStockViewModel::countForCellInRow(int row) const
{
    return QStringLiteral("%1张").arg(m_records.value(row).count);
}

QString VLMFinanceStockViewModel::activityCodeForCellInRow(int row) const
{
    return m_codes.value(row).number;
}

QString VLMFinanceStockViewModel::timeStringForCellInRow(int row) const
{
    const VLMActivityCode code = m_codes.value(row);
    // A code with a non-zero state shows its use time; a zero state shows its creation time.
    return FinanceTexts::timeText(code.state != 0 ? code.useTime : code.createTime);
}

QString VLMFinanceStockViewModel::stateStringForCellInRow(int row) const
{
    return FinanceTexts::codeStateText(m_codes.value(row).state);
}
