/*
 * Holds one child order's payment page data and turns it into row texts and decisions for the
 * page. fetchDataSuccess loads the page reply and keeps its giveMoney record; the upload and the
 * receipt confirmation both go through the single Action m_pay, whose busy state the page checks
 * and holds. The payment's state and the member's side together decide whether the timer runs, the
 * button title, where the proof comes from, and what a tap on the photo does. The time helpers
 * read a "yyyy-MM-dd HH:mm:ss" prefix and clamp the seconds left to between 0 and kWindowSeconds −
 * 1.
 */
#include "VLMAPayInfoViewModel.h"

#include "QXConfig.h"
#include "QXJsonRecord.h"
#include "MoneyText.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

#include <utility>

VLMAPayInfoViewModel::VLMAPayInfoViewModel(qint64 orderChildId, PaySide side, QObject *parent)
    : QXBasicViewModel(QVariant(), parent)
    , m_orderChildId(orderChildId)
    , m_side(side)
    , m_pay(new Action(this, ReplyRule::nonZero(), Action::Lifetime::Detached))
{
}

void VLMAPayInfoViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    QXBasicViewModel::fetchDataSuccess(success, failure);
    fetchReply(
        QStringLiteral("order/payMoneyPage?orderChildId=%1").arg(m_orderChildId),
        [this, success](const QJsonObject &reply) {
            // The success callback runs whether or not applyPageReply accepted the reply.
            applyPageReply(reply);
            if (success)
                success(this);
        },
        [failure](const LoadOutcome &outcome) {
            if (failure)
                failure(outcome.shownText());
        });
}

bool VLMAPayInfoViewModel::applyPageReply(const QJsonObject &reply)
{
    // A refused reply leaves the previous record and m_hasPayInfo as they were.
    if (!accepts(reply))
        return false;
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    m_payInfo = QXJsonRecord::fromJson<VLMAXPayInfo>(result.value(QStringLiteral("giveMoney")).toObject());
    m_hasPayInfo = true;
    return true;
}

void VLMAPayInfoViewModel::submitRequest(const QByteArray &imageData, MessageBlock success, MessageBlock failure)
{
    // The id comes from the loaded record, not m_orderChildId, so a page load must succeed first;
    // this holds for surePayRequest too.
    m_pay->upload(uploadPath(), QVariantMap{{QStringLiteral("orderChildId"), m_payInfo.orderChildId}}, imageData,
                  {.done = std::move(success), .refused = failure, .failed = failure});
}

void VLMAPayInfoViewModel::surePayRequest(MessageBlock success, MessageBlock failure)
{
    m_pay->get(QStringLiteral("sign/receiveMoney?orderChildId=%1").arg(m_payInfo.orderChildId),
               {.done = std::move(success), .refused = failure, .failed = failure});
}

bool VLMAPayInfoViewModel::isOpenTimer() const
{
    // The timer runs for the payer in state 0 and the payee in state 1; every other combination
    // shows fixed text.
    return (m_side == PaySidePayer && m_payInfo.state == 0) || (m_side == PaySidePayee && m_payInfo.state == 1);
}

QString VLMAPayInfoViewModel::submitTitle() const
{
    if (!isOpenTimer())
        return QString();
    return m_side == PaySidePayer ? QStringLiteral("确认打款") : QStringLiteral("确认收款");
}

bool VLMAPayInfoViewModel::showsProofFromService() const
{
    return !(m_side == PaySidePayer && m_payInfo.state == 0);
}

VLMAPayInfoViewModel::PhotoTap VLMAPayInfoViewModel::photoTap() const
{
    if (m_payInfo.state == 0)
        return m_side == PaySidePayer ? PhotoTap::PickPhoto : PhotoTap::Nothing;
    return PhotoTap::Browse;
}

QStringList VLMAPayInfoViewModel::rowTitles()
{
    return {QStringLiteral("订单号"), QStringLiteral("生成日期"), QStringLiteral("剩余时间"), QStringLiteral("数额"),
            QStringLiteral("提供方")};
}

QString VLMAPayInfoViewModel::rowContent(int row) const
{
    switch (row) {
    case 0: return m_payInfo.orderNo;
    case 1: return m_payInfo.startTime;
    case 2:
        // The running countdown writes this row at each tick.
        return isOpenTimer() ? QString() : remaimTime();
    case 3: return MoneyText::wholeYuan(m_payInfo.money);
    case 4: return QStringLiteral("%1(%2)").arg(m_payInfo.nickName, m_payInfo.ownCode);
    default: return QString();
    }
}

QString VLMAPayInfoViewModel::remaimTime() const
{
    if (m_side == PaySidePayee && m_payInfo.state == 0)
        return QStringLiteral("对方未打款");
    // The payee measures playTime to endTime, the payer matchTime to playTime. A span of 3600 s
    // shows kWindowSeconds − 3600, clamped.
    const auto [from, to] = m_side == PaySidePayee ? std::pair(m_payInfo.playTime, m_payInfo.endTime)
                                                   : std::pair(m_payInfo.matchTime, m_payInfo.playTime);
    const std::optional<qint64> start = secondsOf(from);
    const std::optional<qint64> end = secondsOf(to);
    // An unreadable time gives an empty row rather than a made-up figure.
    if (!start || !end)
        return QString();
    return lessSecondToDay(quint64(clampRemaining(kWindowSeconds - (*end - *start))));
}

std::optional<qint64> VLMAPayInfoViewModel::countDownTime(qint64 nowSecs) const
{
    const std::optional<qint64> start = secondsOf(m_side == PaySidePayer ? m_payInfo.matchTime : m_payInfo.playTime);
    if (!start)
        return std::nullopt;
    // Seconds left is the window minus the time elapsed since the start. The clamp turns a passed
    // deadline into 0 and keeps a future start below the full window.
    return clampRemaining(kWindowSeconds - nowSecs + *start);
}

QString VLMAPayInfoViewModel::lessSecondToDay(quint64 seconds)
{
    // Hours wrap at a day, which never matters here because the clamped value stays under the
    // window; 3725 s gives "1时02分05秒".
    const quint64 hours = (seconds % 86400) / 3600;
    const quint64 minutes = (seconds % 3600) / 60;
    const quint64 secs = seconds % 60;
    return QStringLiteral("%1时%2分%3秒")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> VLMAPayInfoViewModel::secondsOf(const QString &time)
{
    // Strings shorter than 19 characters are rejected; longer ones, for example with fractional
    // seconds, are cut to their first 19.
    if (time.size() < 19)
        return std::nullopt;
    // QDateTime::fromString reads the text as local time.
    const QDateTime parsed = QDateTime::fromString(time.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toSecsSinceEpoch();
}

qint64 VLMAPayInfoViewModel::clampRemaining(qint64 seconds)
{
    return qBound<qint64>(0, seconds, kWindowSeconds - 1);
}

QString VLMAPayInfoViewModel::proofURLString() const
{
    return QXConfig::serverRoot() + m_payInfo.imgUrl;
}

QString VLMAPayInfoViewModel::avatarURLString() const
{
    return QXConfig::serverRoot() + m_payInfo.headImg;
}
