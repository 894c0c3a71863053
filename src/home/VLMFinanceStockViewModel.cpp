/*
 * Pages through "user/findUserShareTicket" for the signed-in user, in one of two shapes chosen by
 * the stock type given at construction. Type 1 reads activity codes ("codeList", "count",
 * "countSum"); any other type reads stock records ("recordList", "ticketCount"). fetchDataSuccess
 * and fetchMoreDataSuccess both go through fetchPage, which tags each request with a generation
 * number. applyReply turns an accepted reply into the list state that the cell accessors below
 * read. A first page replaces the list, and a later page appends to it.
 */
#include "VLMFinanceStockViewModel.h"

#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "VLMFinanceTexts.h"
#include "VLMReplyEnvelope.h"
#include "VLMUserManager.h"

#include <QJsonArray>
#include <QPointer>

VLMFinanceStockViewModel::VLMFinanceStockViewModel(qint64 type, QObject *parent)
    : QXBasicViewModel(QVariant(), parent), m_type(type)
{
}

// Type 1 adds "type=1" to the query, and every other type leaves it out. Both forms ask for
// kPageSize rows of the given page.
QString VLMFinanceStockViewModel::pathForPage(qint64 page) const
{
    const qint64 userId = VLMUserManager::defaultUserManager()->userId().toLongLong();
    if (m_type == 1)
        return QStringLiteral("user/findUserShareTicket?userId=%1&type=1&currentPage=%2&pageSize=%3")
            .arg(userId).arg(page).arg(kPageSize);
    return QStringLiteral("user/findUserShareTicket?userId=%1&currentPage=%2&pageSize=%3").arg(userId).arg(page).arg(kPageSize);
}

void VLMFinanceStockViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    fetchPage(1, std::move(success), std::move(failure));
}

void VLMFinanceStockViewModel::fetchMoreDataSuccess(SuccessBlock success, FailedBlock failure)
{
    // nextPage() comes from the base; the page it gives is appended by applyReply because it is
    // above 1.
    fetchPage(nextPage(), std::move(success), std::move(failure));
}

void VLMFinanceStockViewModel::fetchPage(qint64 page, SuccessBlock success, FailedBlock failure)
{
    // A first page starts the list anew: next pages asked for before it are dropped.
    if (page <= 1)
        ++m_generation;
    // Each callback keeps its own copy of the generation, so a reply can tell whether a newer
    // first page has been asked for since. QPointer makes the callbacks return quietly if the
    // model has been deleted before the reply arrives.
    const quint64 generation = m_generation;
    QPointer<VLMFinanceStockViewModel> self(this);
    QXNetworkingApi::GET(
        pathForPage(page),
        [self, page, generation, success, failure](QNetworkReply *, const QJsonObject &reply) {
            // A reply from an older generation is dropped unseen. Its rows are not appended, and
            // neither callback fires.
            if (!self || generation != self->m_generation)
                return;
            QString msg;
            // A refusal goes to failure with the server's "msg", and an accepted reply goes to
            // success with this model.
            if (self->applyReply(reply, page, &msg)) {
                if (success)
                    success(self);
            } else if (failure) {
                failure(msg);
            }
        },
        [self, generation, failure](QNetworkReply *, const QString &message) {
            // Transport errors pass through the same generation check, so a stale error cannot
            // reach the screen either.
            if (self && generation == self->m_generation && failure)
                failure(message);
        },
        this);
}

bool VLMFinanceStockViewModel::applyReply(const QJsonObject &reply, qint64 page, QString *msg)
{
    // A status below 1 counts as a refusal, and the list is left as it was.
    if (VLMReplyEnvelope::status(reply) < 1) {
        if (msg)
            *msg = VLMReplyEnvelope::msg(reply);
        return false;
    }
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    // A first page clears the no-more-data mark and replaces only the list of the current type.
    // For type 1 the records list is left alone, and for other types the codes list is left alone.
    if (page <= 1) {
        m_noData = false;
        if (m_type == 1) {
            m_codes = QXJsonRecord::fillList<VLMActivityCode>(result.value(QStringLiteral("codeList")).toArray());
            m_count = QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("count")));
            // For example, a "countSum" of 5 gives "共有: 5张".
            m_allCodeStr = QStringLiteral("共有: %1张").arg(QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("countSum"))));
        } else {
            m_records = QXJsonRecord::fillList<VLMStock>(result.value(QStringLiteral("recordList")).toArray());
            m_count = QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("ticketCount")));
        }
        return true;
    }
    if (m_type == 1) {
        const auto more = QXJsonRecord::fillList<VLMActivityCode>(result.value(QStringLiteral("codeList")).toArray());
        // A later page with no rows sets the no-more-data mark. Any non-empty page clears it
        // again.
        m_noData = more.isEmpty();
        m_codes.append(more);
    } else {
        const auto more = QXJsonRecord::fillList<VLMStock>(result.value(QStringLiteral("recordList")).toArray());
        m_noData = more.isEmpty();
        m_records.append(more);
    }
    return true;
}

QString VLMFinanceStockViewModel::nickNameForCellInRow(int row) const
{
    // value() gives a default-constructed record for a row out of range, so every accessor here
    // answers empty text instead of failing. For example, nick name "nick" and ownCode "123" give
    // "nick(123)".
    const VLMStock record = m_records.value(row);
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
    return VLMFinanceTexts::couponRecordText(m_records.value(row).type);
}

bool VLMFinanceStockViewModel::cellTypeForCellInRow(int row) const
{
    // True for record types below 2, and false for the rest.
    return m_records.value(row).type < 2;
}

QString VLMFinanceStockViewModel::countForCellInRow(int row) const
{
    // A count of 3 gives "3张".
    return QStringLiteral("%1张").arg(m_records.value(row).count);
}

QString VLMFinanceStockViewModel::activityCodeForCellInRow(int row) const
{
    return m_codes.value(row).number;
}

QString VLMFinanceStockViewModel::timeStringForCellInRow(int row) const
{
    const VLMActivityCode code = m_codes.value(row);
    // A code whose state is nonzero shows when it was used, and a code with state 0 shows when it
    // was created.
    return VLMFinanceTexts::timeText(code.state != 0 ? code.useTime : code.createTime);
}

QString VLMFinanceStockViewModel::stateStringForCellInRow(int row) const
{
    return VLMFinanceTexts::codeStateText(m_codes.value(row).state);
}
