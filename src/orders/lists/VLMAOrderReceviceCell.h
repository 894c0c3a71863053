#pragma once

#include "QXConfigCell.h"
#include "WeakDelegate.h"

class QLabel;
class QPushButton;
class VLMAOrderReceviceCell;

class VLMAOrderReceviceCellDelegate
{
public:
    virtual ~VLMAOrderReceviceCellDelegate() = default;
    // The call button next to the phone number of the counterpart's parent.
    virtual void receviceCallPhtoto(VLMAOrderReceviceCell *cell) { Q_UNUSED(cell) }
    // Tag 2 the complaint button, any other the state button.
    virtual void receviceClick(VLMAOrderReceviceCell *cell, int theTag)
    {
        Q_UNUSED(cell)
        Q_UNUSED(theTag)
    }
};

// A child order on the receiving side: the order number, the counterpart's
// parent with a call button, and the complaint and state buttons.
class VLMAOrderReceviceCell : public QXConfigCell
{
    Q_OBJECT
public:
    enum ClickTag {
        StateTag = 1,
        ComplaintTag = 2
    };

    explicit VLMAOrderReceviceCell(QWidget *parent = nullptr);

    static QString reuseableIdentifier() { return QStringLiteral("VLMAOrderReceviceCell"); }
    static Factory nib()
    {
        return [] { return new VLMAOrderReceviceCell; };
    }
    static qreal rowHeight() { return 140; }

    QLabel *orderNumberLabel() const { return m_orderNumberLabel; }
    QLabel *familyInfoLabel() const { return m_familyInfoLabel; }
    QLabel *familyPhotoLabel() const { return m_familyPhotoLabel; }
    QPushButton *firstButton() const { return m_firstButton; }
    QPushButton *secondButton() const { return m_secondButton; }
    QPushButton *callButton() const { return m_callButton; }

    int section() const { return m_section; }
    void setSection(int section) { m_section = section; }
    // Not owned; held weakly when it is a QObject.
    void setDelegate(VLMAOrderReceviceCellDelegate *delegate) { m_delegate.set(delegate); }

    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    QLabel *m_orderNumberLabel = nullptr;
    QLabel *m_familyInfoLabel = nullptr;
    QLabel *m_familyPhotoLabel = nullptr;
    QPushButton *m_firstButton = nullptr;
    QPushButton *m_secondButton = nullptr;
    QPushButton *m_callButton = nullptr;
    int m_section = 0;
    WeakDelegate<VLMAOrderReceviceCellDelegate> m_delegate;
};
