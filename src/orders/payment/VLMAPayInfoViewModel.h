#pragma once

#include "Action.h"
#include "PaySide.h"
#include "QXBasicViewModel.h"
#include "VLMAXPayInfo.h"

#include <QByteArray>
#include <QJsonObject>

#include <functional>
#include <optional>

// The payment page's data and actions: the child's payment, what the
// member's side and the payment's state offer, the 24-hour windows, and the
// requests (the page's data, the proof upload, the confirmation of receipt).
class VLMAPayInfoViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    using MessageBlock = std::function<void(const QString &msg)>;

    // The window the payer has from the match and the payee from the payment.
    static constexpr qint64 kWindowSeconds = 86400;
    // The upload path as the service is known to answer it: with a trailing
    // backspace, which goes over the wire as "%08".
    static QString uploadPath() { return QStringLiteral("artical/orderRefund\b"); }

    VLMAPayInfoViewModel(qint64 orderChildId, PaySide side, QObject *parent = nullptr);

    qint64 orderChildId() const { return m_orderChildId; }
    PaySide side() const { return m_side; }
    const VLMAXPayInfo &payInfo() const { return m_payInfo; }
    bool hasPayInfo() const { return m_hasPayInfo; }

    // GET "order/payMoneyPage?orderChildId=…": the record of "result"."giveMoney".
    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override;
    // Takes the record of a reply whose status accepts it; answers whether it did.
    bool applyPageReply(const QJsonObject &reply);

    // The multipart upload of the prepared proof; the confirmation of receipt.
    // One action for both, judged non-zero: each reports the service's "msg"
    // (or the client's transport text); an ended session leads to the login
    // screen. Nothing while either is on its way; the page that succeeded
    // holds the action until it has moved on.
    void submitRequest(const QByteArray &imageData, MessageBlock success, MessageBlock failure);
    void surePayRequest(MessageBlock success, MessageBlock failure);
    Action *payAction() const { return m_pay; }

    // Which actions the side and the state offer: the running countdown and
    // the footer button go together.
    bool isOpenTimer() const;
    // The footer button's title; empty when there is none.
    QString submitTitle() const;
    // Whether the proof photo is loaded from the service (else the layout's image shows).
    bool showsProofFromService() const;
    enum class PhotoTap {
        PickPhoto,
        Nothing,
        Browse
    };
    PhotoTap photoTap() const;

    // The row texts, in the order "订单号", "生成日期", "剩余时间", "数额", "提供方".
    static QStringList rowTitles();
    QString rowContent(int row) const;
    // The remaining time shown when no countdown runs.
    QString remaimTime() const;
    // Seconds left of the running window at `nowSecs`, within 0 … 86399;
    // nothing when the window's start time is missing or unreadable.
    std::optional<qint64> countDownTime(qint64 nowSecs) const;

    // "%zd时%02zd分%02zd秒" of whole seconds (hours modulo one day).
    static QString lessSecondToDay(quint64 seconds);
    // The first 19 characters of a "yyyy-MM-dd HH:mm:ss" time, in the
    // device's time zone, as seconds since 1970; nothing when short or unreadable.
    static std::optional<qint64> secondsOf(const QString &time);
    // A remaining time as the page shows it: never negative, never a whole day.
    static qint64 clampRemaining(qint64 seconds);

    // The proof photo's and the avatar's addresses.
    QString proofURLString() const;
    QString avatarURLString() const;

private:
    qint64 m_orderChildId = 0;
    PaySide m_side = PaySidePayer;
    VLMAXPayInfo m_payInfo;
    bool m_hasPayInfo = false;
    // Detached: what the member sent completes even when the page is closed
    // meanwhile (the page's endings hold it weakly).
    Action *m_pay;
};
