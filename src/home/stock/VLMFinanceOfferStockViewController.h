#pragma once

#include "ViewController.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>

class PayPasswordFlow;

// Gives provide coupons (type 0) or activation codes (type 1) to another
// member, named by phone number and optionally member number, after the
// second-level password.
class VLMFinanceOfferStockViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VLMFinanceOfferStockViewController(qint64 type = 0, qint64 allCount = 0, QWidget *parent = nullptr);
    ~VLMFinanceOfferStockViewController() override;

    qint64 type() const { return m_type; }
    qint64 allCount() const { return m_allCount; }
    void setAllCount(qint64 allCount) { m_allCount = allCount; }
    qint64 count() const { return m_count; }
    QString phoneString() const { return m_phoneString; }

    // The confirm checks in order; the first refusal's text, or empty when the
    // transfer may go on to the password.
    static QString refusalFor(qint64 type, const QString &phone, qint64 count, qint64 allCount,
                              const QString &ownPhone);

    // The field edits: tag 1 count, 2 receiver's phone, 3 receiver's member number.
    void textField(QLineEdit *field);
    void click();
    // The phone number against the mobile pattern (not used by the checks).
    bool phoneNumberIsAvailable() const;

    QLineEdit *countField() const { return m_countField; }
    QLineEdit *phoneField() const { return m_phoneField; }
    QLineEdit *codeField() const { return m_codeField; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    PayPasswordFlow *passwordFlow() const { return m_flow; }

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void shareStock(const QString &payPwd);

    qint64 m_type;
    qint64 m_allCount;
    qint64 m_count = 0;
    QString m_phoneString;
    QString m_codeString;
    bool m_codeEdited = false;
    QPointer<QLineEdit> m_countField;
    QPointer<QLineEdit> m_phoneField;
    QPointer<QLineEdit> m_codeField;
    QPointer<QPushButton> m_confirmButton;
    PayPasswordFlow *m_flow;
};
