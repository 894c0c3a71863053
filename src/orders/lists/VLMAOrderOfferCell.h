#pragma once

#include "QXConfigCell.h"
#include "WeakDelegate.h"

class QLabel;
class QPushButton;
class VLMAOrderOfferCell;

class VLMAOrderOfferCellDelegate
{
public:
    virtual ~VLMAOrderOfferCellDelegate() = default;
    // The call button next to the phone number of the counterpart's parent.
    virtual void offerCallPhtoto(VLMAOrderOfferCell *cell) { Q_UNUSED(cell) }
    // A copy button: tag 1 the Alipay account, 2 the bank card, any other the WeChat number.
    virtual void offerCopyPhoto(VLMAOrderOfferCell *cell, int theTag)
    {
        Q_UNUSED(cell)
        Q_UNUSED(theTag)
    }
    // Tag 2 the complaint button, any other the state button.
    virtual void offerClick(VLMAOrderOfferCell *cell, int theTag)
    {
        Q_UNUSED(cell)
        Q_UNUSED(theTag)
    }
};

// A child order on the paying side: the counterpart's real name, the order
// number, the Alipay, WeChat and bank data to pay to (each with a copy
// button), the counterpart's parent with a call button, and the complaint
// and state buttons.
class VLMAOrderOfferCell : public QXConfigCell
{
    Q_OBJECT
public:
    enum CopyTag {
        AlipayTag = 1,
        BankTag = 2,
        WXTag = 3
    };
    enum ClickTag {
        StateTag = 1,
        ComplaintTag = 2
    };

    explicit VLMAOrderOfferCell(QWidget *parent = nullptr);

    static QString reuseableIdentifier() { return QStringLiteral("VLMAOrderOfferCell"); }
    static Factory nib()
    {
        return [] { return new VLMAOrderOfferCell; };
    }
    static qreal rowHeight() { return 337; }

    QLabel *realNameLabel() const { return m_realNameLabel; }
    QLabel *orderNumLabel() const { return m_orderNumLabel; }
    QLabel *alipayNameLabel() const { return m_alipayNameLabel; }
    QLabel *alipayLabbel() const { return m_alipayLabbel; }
    QLabel *bankNameLabel() const { return m_bankNameLabel; }
    QLabel *bankBranchLabel() const { return m_bankBranchLabel; }
    QLabel *bankNumber() const { return m_bankNumber; }
    QLabel *famliyInfoLabel() const { return m_famliyInfoLabel; }
    QLabel *familyPhotoLabel() const { return m_familyPhotoLabel; }
    QLabel *wxNumberLabel() const { return m_wxNumberLabel; }
    QPushButton *firstButton() const { return m_firstButton; }
    QPushButton *secondButton() const { return m_secondButton; }
    QPushButton *alipayButton() const { return m_alipayButton; }
    QPushButton *WXButton() const { return m_WXButton; }
    QPushButton *bankButton() const { return m_bankButton; }
    QPushButton *callButton() const { return m_callButton; }

    int section() const { return m_section; }
    void setSection(int section) { m_section = section; }
    // Not owned; held weakly when it is a QObject.
    void setDelegate(VLMAOrderOfferCellDelegate *delegate) { m_delegate.set(delegate); }

    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    QLabel *m_realNameLabel = nullptr;
    QLabel *m_orderNumLabel = nullptr;
    QLabel *m_alipayNameLabel = nullptr;
    QLabel *m_alipayLabbel = nullptr;
    QLabel *m_bankNameLabel = nullptr;
    QLabel *m_bankBranchLabel = nullptr;
    QLabel *m_bankNumber = nullptr;
    QLabel *m_famliyInfoLabel = nullptr;
    QLabel *m_familyPhotoLabel = nullptr;
    QLabel *m_wxNumberLabel = nullptr;
    QPushButton *m_firstButton = nullptr;
    QPushButton *m_secondButton = nullptr;
    QPushButton *m_alipayButton = nullptr;
    QPushButton *m_WXButton = nullptr;
    QPushButton *m_bankButton = nullptr;
    QPushButton *m_callButton = nullptr;
    int m_section = 0;
    WeakDelegate<VLMAOrderOfferCellDelegate> m_delegate;
};
