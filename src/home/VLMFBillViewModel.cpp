#include "VLMFBillViewModel.h"

#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "VLMFinanceTexts.h"
#include "VLMReplyEnvelope.h"
#include "VLMUserManager.h"

#include <QJsonArray>
#include <QPointer>

VLMFBillViewModel::VLMFBillViewModel(qint64 type, QObject *parent)
    : QXBasicViewModel(QVariant(), parent), m_type(type)
{
}

void VLMFBillViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    QXBasicViewModel::fetchDataSuccess(success, failure);
    fetchPage(1, std::move(success), std::move(failure));
}

void VLMFBillViewModel::fetchMoreDataSuccess(SuccessBlock success, FailedBlock failure)
{
    fetchPage((m_dataArray.size() + kPageSize - 1) / kPageSize + 1, std::move(success), std::move(failure));
}

void VLMFBillViewModel::cancel()
{
    QXNetworkingApi::cancel(this);
}

void VLMFBillViewModel::fetchPage(qint64 page, SuccessBlock success, FailedBlock failure)
{
    const qint64 filter = m_type;
    // A first page starts the list anew: pages asked for before it are dropped.
    if (page <= 1)
        ++m_generation;
    const quint64 generation = m_generation;
    const QVariantMap fields{
        {QStringLiteral("userId"), VLMUserManager::defaultUserManager()->userId()},
        {QStringLiteral("billType"), filter},
        {QStringLiteral("payStyle"), filter},
        {QStringLiteral("currentPage"), page},
        {QStringLiteral("pageSize"), kPageSize},
    };
    QPointer<VLMFBillViewModel> self(this);
    QXNetworkingApi::POST(
        QStringLiteral("bill/selectBill"), fields,
        [self, filter, page, generation, success, failure](QNetworkReply *, const QJsonObject &reply) {
            if (!self || generation != self->m_generation)
                return;
            QString msg;
            switch (self->applyReply(reply, filter, page, &msg)) {
            case Outcome::Taken:
                if (success)
                    success(self);
                break;
            case Outcome::Refused:
                if (failure)
                    failure(msg);
                break;
            case Outcome::Stale:
                break;
            }
        },
        [self, filter, generation, failure](QNetworkReply *, const QString &message) {
            if (self && filter == self->m_type && generation == self->m_generation && failure)
                failure(message);
        },
        this);
}

VLMFBillViewModel::Outcome VLMFBillViewModel::applyReply(const QJsonObject &reply, qint64 filter, qint64 page, QString *msg)
{
    if (filter != m_type)
        return Outcome::Stale;
    if (VLMReplyEnvelope::status(reply) < 1) {
        if (msg)
            *msg = VLMReplyEnvelope::msg(reply);
        return Outcome::Refused;
    }
    QList<VLMFBill> rows = QXJsonRecord::fillList<VLMFBill>(reply.value(QStringLiteral("result")).toArray());
    if (page <= 1) {
        m_dataArray = std::move(rows);
        m_noData = false;
        m_page = 1;
    } else {
        m_noData = rows.isEmpty();
        if (!rows.isEmpty())
            m_page = page;
        m_dataArray.append(std::move(rows));
    }
    return Outcome::Taken;
}

QString VLMFBillViewModel::fromForCellAtRow(int row) const
{
    return VLMFinanceTexts::typeListText(billForCellAtRow(row).type);
}

QString VLMFBillViewModel::timeForCellAtRow(int row) const
{
    return VLMFinanceTexts::timeText(billForCellAtRow(row).time);
}

QString VLMFBillViewModel::amountForCellAtRow(int row) const
{
    const VLMFBill bill = billForCellAtRow(row);
    return VLMFinanceTexts::listAmount(bill.symbol, bill.money);
}

QString VLMFBillViewModel::stateForCellAtRow(int row) const
{
    return VLMFinanceTexts::stateText(billForCellAtRow(row).state);
}
