#pragma once

#include "WeakDelegate.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class VLMFBillFilterView;

class VLMFBillFilterViewDelegate
{
public:
    virtual ~VLMFBillFilterViewDelegate() = default;
    virtual void billFilterView(VLMFBillFilterView *filterView, qint64 didSelectedBillType) = 0;
};

// The bill filter's four image buttons: all, principal, interest, bonus
// (tags 4, 1, 2, 3 from the left). Choosing a button that is not selected
// tells the delegate its BillFilter value.
class VLMFBillFilterView : public QWidget
{
    Q_OBJECT
public:
    explicit VLMFBillFilterView(QWidget *parent = nullptr);

    qint64 type() const { return m_type; }
    // Selects the button of the value.
    void setType(qint64 type);
    void setDelegate(VLMFBillFilterViewDelegate *delegate) { m_delegate.set(delegate); }

    // The button with the tag (1 to 4).
    QAbstractButton *buttonWithTag(int tag) const;
    void btnClicked(QAbstractButton *button);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initViews();

    QList<QAbstractButton *> m_buttons; // by position from the left
    qint64 m_type = 4;
    WeakDelegate<VLMFBillFilterViewDelegate> m_delegate;
};
