#pragma once

#include "Action.h"
#include "QXBasicViewModel.h"
#include "VLMAXOrderInfo.h"

#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <optional>

// One order of the member with its child orders: the matched total against
// the order's amount, and per child (a section of the detail) the texts of
// the counterpart and of the state button.
class VLMAXOrderInfoViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    // What a tap on a child's state button does.
    enum class StateAction {
        OpenPayment,
        StopAnswering,
        Nothing
    };

    // `info`: the key, an order id and the OrderListType of the order.
    explicit VLMAXOrderInfoViewModel(const VLMAXOrderInfo &info, QObject *parent = nullptr);

    const VLMAXOrderInfo &info() const { return m_info; }
    qint64 type() const { return m_type; }
    double price() const { return m_price; }
    const QList<VLMAXOrderInfo> &dataArray() const { return m_dataArray; }
    int count() const { return int(m_dataArray.size()); }

    // GET "order/selectProvideDetailList?orderId=…&type=…".
    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override;
    // Confirms from the detail that the section's child was paid: GET
    // "sign/receiveMoney?orderChildId=…". A positive status gives `success`
    // the reply's "msg", 0 gives `failure` its "msg", a transport failure
    // gives `failure` the client's text, an ended session leads to the login
    // screen. Detached: a confirmation sent completes even when the detail
    // closes meanwhile. Nothing is sent for a section the detail does not
    // hold, nor while a confirmation is on its way.
    void surePayForSection(int section, MessageBlock success, MessageBlock failure);
    bool isConfirming() const { return m_surePay->isBusy(); }

    // Takes a detail reply when its status accepts it; answers whether it did.
    bool applyDetailReply(const QJsonObject &reply);

    // Whether the member pays in this order (provide and grabbed orders).
    bool memberPays() const;

    // The whole order, from the matched total and the first child; null
    // texts and 0 when there is no child.
    QString topPriceString() const;
    // The matched share of the order, within 0 to 1 (0 without an amount).
    double scalePrice() const;
    QString bigOrderString() const;

    // Per section (child).
    VLMAXOrderInfo orderInfoForCell(int section) const { return m_dataArray.value(section); }
    QString realNameForCell(int section) const;
    QUrl headImageUrlForCell(int section) const;
    QString phoneForCell(int section) const;
    QString nickNameForCell(int section) const;
    QString priceStrForCell(int section) const;
    QString orderNumberForCell(int section) const;
    QString aliPayNameForCell(int section) const;
    QString aliPayNumberForCell(int section) const;
    bool isAlipayForCell(int section) const;
    QString wxNumberForCell(int section) const;
    bool isWXForCell(int section) const;
    QString bankNameForCell(int section) const;
    QString bankBranchForCell(int section) const;
    QString bankNUmberForCell(int section) const;
    QString parentInfoForCell(int section) const;
    QString parentPhoneForCell(int section) const;
    QString offerCellButtonTitleForCell(int section) const;
    QString receviceCellButtonTitleForCell(int section) const;
    QString stateTitleForCell(int section) const;
    qint64 childStateForCell(int section) const { return orderInfoForCell(section).childState; }
    qint64 orderChildIdForCell(int section) const { return orderInfoForCell(section).orderChildId; }
    // The member's side of the child's payment (0 payer, 1 payee); nothing
    // for a child type the service has no side for.
    std::optional<qint64> typeForCell(int section) const;
    // Whether the section shows its complaint button (unpaid and paid children).
    bool complaintVisibleForCell(int section) const;

    // The state-button rules, by child state.
    static QString offerButtonTitle(qint64 childState);
    static QString receviceButtonTitle(qint64 childState);
    static StateAction stateAction(qint64 childState);
    // The side of a child's type: 0 and 2 pay, 1 and 3 are paid.
    static std::optional<qint64> paySide(qint64 childType);
    // A card number in groups of four from 16 characters on ("6222-0202-…");
    // a shorter one as it is.
    static QString groupedCardNumber(const QString &number);

private:
    VLMAXOrderInfo m_info;
    qint64 m_type = 0;
    double m_price = 0;
    QList<VLMAXOrderInfo> m_dataArray;
    Action *m_surePay;
};
