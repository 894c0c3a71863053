#pragma once

#include "WeakDelegate.h"

#include <QList>
#include <QWidget>

class QPushButton;
class VLMLSelectView;

class VLMLSelectViewDelegate
{
public:
    virtual ~VLMLSelectViewDelegate() = default;
    virtual void selectView(VLMLSelectView *selectView, quint64 didSelectedComplainType) = 0;
};

// The six complaint reasons as image buttons (tags 1 to 6), laid out left to
// right and wrapped at the screen's width; one at a time is selected.
class VLMLSelectView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kReasonCount = 6;
    static constexpr int kGap = 15;

    explicit VLMLSelectView(QWidget *parent = nullptr);

    void setDelegate(VLMLSelectViewDelegate *delegate) { m_delegate.set(delegate); }
    VLMLSelectViewDelegate *delegate() const { return m_delegate.get(); }

    // The buttons in tag order, as the last layout pass made them.
    QList<QPushButton *> buttons() const { return m_buttons; }
    QPushButton *buttonWithTag(int tag) const;
    // The selected reason's tag; 0 before one is picked.
    int selectedTag() const { return m_selectedTag; }
    // The height the buttons need at a width.
    static int rowsHeightForWidth(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void btnClicked(int tag);

    QList<QPushButton *> m_buttons;
    int m_selectedTag = 0;
    WeakDelegate<VLMLSelectViewDelegate> m_delegate;
};
