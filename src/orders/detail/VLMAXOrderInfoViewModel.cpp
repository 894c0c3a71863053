/*
 * Builds the data of the order detail. fetchDataSuccess sends the detail request, and
 * applyDetailReply stores the matched total and the list of children. Every per-section text is
 * then derived from m_dataArray, with most fields passed through orEmpty. The figures at the top
 * (price text, progress share, order state) read only the first child. surePayForSection sends the
 * receipt confirmation through the single Action m_surePay. m_type is taken from the key at
 * construction and again at each load, and memberPays reads it to sign each child's amount.
 */
#include "VLMAXOrderInfoViewModel.h"

#include "OrderListType.h"
#include "PaySide.h"
#include "QXConfig.h"
#include "QXJsonRecord.h"
#include "MoneyText.h"

#include <QJsonArray>

#include <cmath>

namespace {
// Gives an empty, non-null string for a null field, so the text for an absent field is empty
// rather than null; any other string passes through unchanged.
QString orEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

// The key goes to the base as a QVariant and is also kept in m_info. The confirmation Action is
// owned by this object and only treats a non-zero status as success.
VLMAXOrderInfoViewModel::VLMAXOrderInfoViewModel(const VLMAXOrderInfo &info, QObject *parent)
    : QXBasicViewModel(QVariant::fromValue(info), parent)
    , m_info(info)
    , m_type(info.type)
    , m_surePay(new Action(this, ReplyRule::nonZero(), Action::Lifetime::Detached))
{
}

void VLMAXOrderInfoViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    QXBasicViewModel::fetchDataSuccess(success, failure);
    // m_type is re-read from the key on every load, so memberPays always follows the key's type.
    m_type = m_info.type;
    // The reply is handed to applyDetailReply; the caller's success and failure blocks are
    // forwarded unchanged.
    fetchInto(
        QStringLiteral("order/selectProvideDetailList?orderId=%1&type=%2").arg(m_info.orderId).arg(m_info.type),
        [this](const QJsonObject &reply) { applyDetailReply(reply); }, success, failure);
}

void VLMAXOrderInfoViewModel::surePayForSection(int section, MessageBlock success, MessageBlock failure)
{
    // A section outside the loaded list sends nothing, and neither block is called.
    if (section < 0 || section >= count())
        return;
    // `failure` serves both a refused reply and a transport failure, so it is copied while
    // `success`, used once, is moved.
    m_surePay->get(QStringLiteral("sign/receiveMoney?orderChildId=%1").arg(orderChildIdForCell(section)),
                   {.done = std::move(success), .refused = failure, .failed = failure});
}

bool VLMAXOrderInfoViewModel::applyDetailReply(const QJsonObject &reply)
{
    // A reply whose status is rejected leaves the previous total and list in place.
    if (!accepts(reply))
        return false;
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    const double price = QXJsonRecord::valueAs<double>(result.value(QStringLiteral("chliderMoneySum")));
    // A NaN or infinite total is stored as 0, so topPriceString and scalePrice always work from a
    // finite number.
    m_price = std::isfinite(price) ? price : 0;
    // The list is replaced as a whole; section i of the detail is element i of this list.
    m_dataArray = QXJsonRecord::fillList<VLMAXOrderInfo>(result.value(QStringLiteral("list")).toArray());
    return true;
}

bool VLMAXOrderInfoViewModel::memberPays() const
{
    // Provide and grab orders make the member the payer; every other type, for example get, counts
    // as the member being paid.
    return m_type == OrderListTypeProvide || m_type == OrderListTypeGrab;
}

QString VLMAXOrderInfoViewModel::topPriceString() const
{
    if (m_dataArray.isEmpty())
        return QString();
    // The first child's money stands for the amount of the whole order, so the text reads as the
    // matched total over the order amount.
    return MoneyText::wholeYuan(m_price) + QLatin1Char('/') + MoneyText::wholeYuan(m_dataArray.first().money);
}

double VLMAXOrderInfoViewModel::scalePrice() const
{
    if (m_dataArray.isEmpty())
        return 0;
    // Writing the test as !(money > 0) also rejects NaN, which plain money <= 0 would let through.
    const double money = m_dataArray.first().money;
    // An absent or zero amount has no share to show; a reply that overstates
    // the matched total still fills the bar only once.
    if (!(money > 0) || !std::isfinite(money))
        return 0;
    // Example: a total of 300 against 1000 gives 0.3; a total of 1500 gives 1.5, which is capped
    // to 1 below.
    const double scale = m_price / money;
    // This catches a zero or negative total, which yields an empty bar.
    if (!(scale > 0))
        return 0;
    return scale > 1 ? 1 : scale;
}

QString VLMAXOrderInfoViewModel::bigOrderString() const
{
    if (m_dataArray.isEmpty())
        return QString();
    // The order state comes from the first child: 1 and 2 have texts, and any other value gives a
    // null string.
    switch (m_dataArray.first().orderState) {
    case 1: return QStringLiteral("进行中");
    case 2: return QStringLiteral("已完成");
    default: return QString();
    }
}

QString VLMAXOrderInfoViewModel::realNameForCell(int section) const
{
    return QStringLiteral("真实姓名：") + orEmpty(orderInfoForCell(section).realName);
}

QUrl VLMAXOrderInfoViewModel::headImageUrlForCell(int section) const
{
    const QString path = orderInfoForCell(section).headImg;
    // Without a path the avatar keeps its placeholder instead of asking the server's root.
    if (path.isEmpty())
        return QUrl();
    return QUrl(QXConfig::serverRoot() + path);
}

QString VLMAXOrderInfoViewModel::phoneForCell(int section) const
{
    return orEmpty(orderInfoForCell(section).code);
}

QString VLMAXOrderInfoViewModel::nickNameForCell(int section) const
{
    const VLMAXOrderInfo child = orderInfoForCell(section);
    // The own code is appended only when present: nickname "A" with code "X7" gives "A(X7)".
    if (!child.ownCode.isEmpty())
        return orEmpty(child.nickName) + QLatin1Char('(') + child.ownCode + QLatin1Char(')');
    return orEmpty(child.nickName);
}

QString VLMAXOrderInfoViewModel::priceStrForCell(int section) const
{
    // The sign follows memberPays: "-" when the member pays and "+" when the member is paid.
    return (memberPays() ? QStringLiteral("-") : QStringLiteral("+"))
           + MoneyText::wholeYuan(orderInfoForCell(section).childMoney);
}

QString VLMAXOrderInfoViewModel::orderNumberForCell(int section) const
{
    return QStringLiteral("订单编号：") + orEmpty(orderInfoForCell(section).orderNo);
}

QString VLMAXOrderInfoViewModel::aliPayNameForCell(int section) const
{
    return QStringLiteral("支付宝昵称：") + orEmpty(orderInfoForCell(section).alipayName);
}

QString VLMAXOrderInfoViewModel::aliPayNumberForCell(int section) const
{
    return QStringLiteral("支付宝账号：") + orEmpty(orderInfoForCell(section).alipayNumber);
}

bool VLMAXOrderInfoViewModel::isAlipayForCell(int section) const
{
    return !orderInfoForCell(section).alipayNumber.isEmpty();
}

QString VLMAXOrderInfoViewModel::wxNumberForCell(int section) const
{
    return QStringLiteral("微信号：") + orEmpty(orderInfoForCell(section).wxnumber);
}

bool VLMAXOrderInfoViewModel::isWXForCell(int section) const
{
    return !orderInfoForCell(section).wxnumber.isEmpty();
}

QString VLMAXOrderInfoViewModel::bankNameForCell(int section) const
{
    return QStringLiteral("开户银行：") + orEmpty(orderInfoForCell(section).bankName);
}

QString VLMAXOrderInfoViewModel::bankBranchForCell(int section) const
{
    return QStringLiteral("支行：") + orEmpty(orderInfoForCell(section).bankBranch);
}

QString VLMAXOrderInfoViewModel::bankNUmberForCell(int section) const
{
    return QStringLiteral("卡号：") + groupedCardNumber(orderInfoForCell(section).bankNumber);
}

QString VLMAXOrderInfoViewModel::parentInfoForCell(int section) const
{
    const VLMAXOrderInfo child = orderInfoForCell(section);
    // Without a parent own code only the label is shown, even when a parent nickname exists.
    if (child.userparentowncode.isEmpty())
        return QStringLiteral("家长信息：");
    return QStringLiteral("家长信息：") + orEmpty(child.userparentnickame) + QLatin1Char('(') + child.userparentowncode
           + QLatin1Char(')');
}

QString VLMAXOrderInfoViewModel::parentPhoneForCell(int section) const
{
    return orEmpty(orderInfoForCell(section).userparentcode);
}

QString VLMAXOrderInfoViewModel::offerCellButtonTitleForCell(int section) const
{
    return offerButtonTitle(childStateForCell(section));
}

QString VLMAXOrderInfoViewModel::receviceCellButtonTitleForCell(int section) const
{
    return receviceButtonTitle(childStateForCell(section));
}

QString VLMAXOrderInfoViewModel::stateTitleForCell(int section) const
{
    // Only state 2 reads as done; every other state, including 3 and 5, reads as in progress.
    return childStateForCell(section) == 2 ? QStringLiteral("已完成") : QStringLiteral("进行中");
}

std::optional<qint64> VLMAXOrderInfoViewModel::typeForCell(int section) const
{
    // The range is checked here because orderInfoForCell returns a default child when out of
    // range, and the side of that child's type would be reported as real.
    if (section < 0 || section >= m_dataArray.size())
        return std::nullopt;
    return paySide(m_dataArray.at(section).type);
}

bool VLMAXOrderInfoViewModel::complaintVisibleForCell(int section) const
{
    // States 0 and 1, and any negative value, show the complaint button; from 2 on it is hidden.
    return childStateForCell(section) < 2;
}

QString VLMAXOrderInfoViewModel::offerButtonTitle(qint64 childState)
{
    // The two title tables agree on states 2, 3 and 5 and differ only at 0 and 1; state 4 and
    // unknown states give an empty title.
    switch (childState) {
    case 0: return QStringLiteral("确认打款");
    case 1: return QStringLiteral("已打款");
    case 2: return QStringLiteral("已完成");
    case 3: return QStringLiteral("投诉中");
    case 5: return QStringLiteral("订单失效");
    default: return QStringLiteral("");
    }
}

QString VLMAXOrderInfoViewModel::receviceButtonTitle(qint64 childState)
{
    switch (childState) {
    case 0: return QStringLiteral("等待收款");
    case 1: return QStringLiteral("确认收款");
    case 2: return QStringLiteral("已完成");
    case 3: return QStringLiteral("投诉中");
    case 5: return QStringLiteral("订单失效");
    default: return QStringLiteral("");
    }
}

VLMAXOrderInfoViewModel::StateAction VLMAXOrderInfoViewModel::stateAction(qint64 childState)
{
    // States 0 to 2 open the payment page and 3 maps to StopAnswering; states 4, 5 and unknown
    // values do nothing.
    switch (childState) {
    case 0:
    case 1:
    case 2: return StateAction::OpenPayment;
    case 3: return StateAction::StopAnswering;
    default: return StateAction::Nothing;
    }
}

std::optional<qint64> VLMAXOrderInfoViewModel::paySide(qint64 childType)
{
    switch (childType) {
    case 0:
    case 2: return PaySidePayer;
    case 1:
    case 3: return PaySidePayee;
    default: return std::nullopt;
    }
}

QString VLMAXOrderInfoViewModel::groupedCardNumber(const QString &number)
{
    // Anything shorter than 16 characters, including a null number, comes back unchanged.
    if (number.size() < 16)
        return orEmpty(number);
    QString grouped = number.mid(0, 4) + QLatin1Char('-') + number.mid(4, 4) + QLatin1Char('-') + number.mid(8, 4)
                      + QLatin1Char('-') + number.mid(12, 4);
    // The remainder past 16 forms one last group of any length: "6222020200001234567" gives
    // "6222-0202-0000-1234-567".
    if (number.size() > 16)
        grouped += QLatin1Char('-') + number.mid(16);
    return grouped;
}
