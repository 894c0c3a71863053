#pragma once

#include "QXConfigCell.h"
#include "WeakDelegate.h"

class ImageView;
class QLabel;
class QPushButton;

// Told nothing: the cell's buttons have no actions of their own.
class VLMAOrderInfoCellDelegate
{
public:
    virtual ~VLMAOrderInfoCellDelegate() = default;
};

// A child order with the counterpart and the counterpart's parent in one
// row: avatar, nickname, phone, amount, order number, Alipay and bank data,
// with call, copy, complaint and state buttons that do nothing yet. No
// screen shows it.
class VLMAOrderInfoCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMAOrderInfoCell(QWidget *parent = nullptr);

    static QString reuseableIdentifier() { return QStringLiteral("VLMAOrderInfoCell"); }
    static Factory nib()
    {
        return [] { return new VLMAOrderInfoCell; };
    }
    static qreal rowHeight() { return 300; }

    ImageView *headImage() const { return m_headImage; }
    QLabel *nickName() const { return m_nickName; }
    QLabel *ownerPhoneLabel() const { return m_ownerPhoneLabel; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *orderNumberLabel() const { return m_orderNumberLabel; }
    QLabel *aliPayLabel() const { return m_aliPayLabel; }
    QLabel *bankLabel() const { return m_bankLabel; }
    QLabel *bankInfoLabel() const { return m_bankInfoLabel; }
    QLabel *bankCardLabel() const { return m_bankCardLabel; }
    QLabel *superiorInfoLabel() const { return m_superiorInfoLabel; }
    QLabel *superiorPhoneLabel() const { return m_superiorPhoneLabel; }
    QPushButton *firstButton() const { return m_firstButton; }
    QPushButton *secondButton() const { return m_secondButton; }

    int section() const { return m_section; }
    void setSection(int section) { m_section = section; }
    // Not owned; held weakly when it is a QObject.
    void setDelegate(VLMAOrderInfoCellDelegate *delegate) { m_delegate.set(delegate); }
    VLMAOrderInfoCellDelegate *delegate() const { return m_delegate.get(); }

    // The buttons' actions: none does anything.
    void playPhone(QPushButton *sender);
    void copy(QPushButton *sender);
    void click(QPushButton *sender);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    ImageView *m_headImage = nullptr;
    QLabel *m_nickName = nullptr;
    QLabel *m_ownerPhoneLabel = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLabel *m_orderNumberLabel = nullptr;
    QLabel *m_aliPayLabel = nullptr;
    QLabel *m_bankLabel = nullptr;
    QLabel *m_bankInfoLabel = nullptr;
    QLabel *m_bankCardLabel = nullptr;
    QLabel *m_superiorInfoLabel = nullptr;
    QLabel *m_superiorPhoneLabel = nullptr;
    QPushButton *m_callButton = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_firstButton = nullptr;
    QPushButton *m_secondButton = nullptr;
    int m_section = 0;
    WeakDelegate<VLMAOrderInfoCellDelegate> m_delegate;
};
