#pragma once

// The base headers hold guarded pointers to these: complete them first.
#include "QXBasicViewController.h"
#include "QXMaskView.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class MoneyForm;
class PayPasswordFlow;

// The provide-help form: an amount in whole thousands of yuan, within the
// limits the service gives (a first provision has its own), paid for with one
// provide coupon, after the second-level password.
class VLMHReceviceViewController : public QXBasicViewController
{
    Q_OBJECT
public:
    explicit VLMHReceviceViewController(QWidget *parent = nullptr);
    ~VLMHReceviceViewController() override;

    Q_INVOKABLE void startRequest() override;

    // Actions of the layout.
    void receviceAction();
    void infoDetail();
    void offerStock();

    QLineEdit *textField() const { return m_textField; }
    QLabel *countLabel() const { return m_countLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    PayPasswordFlow *passwordFlow() const;

    bool isFirstOffer() const { return m_isFirstOffer; }
    qint64 firstMaxPrice() const { return m_firstMaxPrice; }
    qint64 otherMaxPrice() const { return m_otherMaxPrice; }
    qint64 offerMaxCount() const { return m_offerMaxCount; }
    qint64 offerCount() const { return m_offerCount; }
    qint64 ticketCount() const { return m_ticketCount; }
    qint64 offerPrice() const { return m_offerPrice; }

    // The first failing check's text, in the order of the checks; empty when
    // the amount may be sent.
    QString checkFailure() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildLayout();
    void amountEdited();
    void sendProvide(const QString &payPwd);
    void limitsLoaded(const QJsonObject &reply);

    QLineEdit *m_textField = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_receviceBtn = nullptr;
    QPushButton *m_infoBtn = nullptr;
    QPushButton *m_stockBtn = nullptr;
    MoneyForm *m_money = nullptr;

    bool m_isFirstOffer = false;
    qint64 m_firstMaxPrice = 0;
    qint64 m_otherMaxPrice = 0;
    qint64 m_offerMaxCount = 0;
    qint64 m_offerCount = 0;
    qint64 m_ticketCount = 0;
    qint64 m_offerPrice = 0;
};
