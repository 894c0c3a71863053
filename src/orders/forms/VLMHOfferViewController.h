#pragma once

// The base headers hold guarded pointers to these: complete them first.
#include "ImageView.h"
#include "ActivityIndicatorView.h"
#include "LoadingViewController.h"
#include "VLMMaskView.h"
#include <QLabel>
#include <QPushButton>

#include <QJsonObject>
#include <QPointer>

class QLineEdit;
class MoneyForm;
class PayPasswordFlow;

// The get-help form: amounts taken from the principal, interest and bonus
// balances, each in its own steps and under its own cap, after the
// second-level password. Not a base screen: its overlay is a VLMMaskView,
// driven by the base's begin and end of a load.
class VLMHOfferViewController : public LoadingViewController,
                                public RWMaskViewDelegate
{
    Q_OBJECT
public:
    explicit VLMHOfferViewController(QWidget *parent = nullptr);
    ~VLMHOfferViewController() override;

    void startRequest() override;

    // Actions of the layout.
    void sureClick();
    void infoClick();
    void receviceRequest(const QString &payPwd);

    // An attributed text: the value, a space (both in the accent colour), then "元".
    static QString priceForString(const QString &value);

    void maskViewDidReloadData(VLMMaskView *maskView) override;

    QLineEdit *textField(int tag) const;
    QLabel *principalLabel() const { return m_principalLabel; }
    QLabel *interestLabel() const { return m_interestLabel; }
    QLabel *bonusLabel() const { return m_bonusLabel; }
    QLabel *allPriceLabel() const { return m_allPriceLabel; }
    VLMMaskView *makView() const { return m_makView; }
    PayPasswordFlow *passwordFlow() const;
    QJsonObject resultDic() const { return m_resultDic; }

    qint64 blance() const { return m_blance; }
    qint64 interest() const { return m_interest; }
    qint64 bonus() const { return m_bonus; }

    // The first failing check's text, in the order of the checks; empty when
    // the amounts may be sent.
    QString checkFailure() const;

protected:
    void viewDidLoad() override;
    void showLoadError(MaskTitleType type) override;
    void hideLoadOverlay() override;
    void viewWillDisappear(bool animated) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void amountEdited(QLineEdit *field);
    void balancesLoaded(const QJsonObject &reply);
    void moveContent(int y);

    QWidget *m_content = nullptr;
    QLabel *m_principalLabel = nullptr;
    QLabel *m_interestLabel = nullptr;
    QLabel *m_bonusLabel = nullptr;
    QLineEdit *m_textField1 = nullptr;
    QLineEdit *m_textField2 = nullptr;
    QLineEdit *m_textField3 = nullptr;
    QLabel *m_allPriceLabel = nullptr;
    QPushButton *m_sureBtn = nullptr;
    QPushButton *m_infoBtn = nullptr;
    QPointer<VLMMaskView> m_makView;
    MoneyForm *m_money = nullptr;

    QJsonObject m_resultDic;
    qint64 m_blance = 0;
    qint64 m_interest = 0;
    qint64 m_bonus = 0;
};
