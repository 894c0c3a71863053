#pragma once

#include "WeakDelegate.h"

#include <QWidget>

class ImageView;
class QLabel;
class QPushButton;
class VLMAOrderInfoHeadView;

class VLMAOrderInfoHeadViewDelegate
{
public:
    virtual ~VLMAOrderInfoHeadViewDelegate() = default;
    // The call button next to the counterpart's phone number.
    virtual void callPhoto(VLMAOrderInfoHeadView *view, int section)
    {
        Q_UNUSED(view)
        Q_UNUSED(section)
    }
};

// The head of a child order in the order detail: the counterpart's avatar,
// name and member number, phone with a call button, the signed amount and the
// child's state.
class VLMAOrderInfoHeadView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 87;

    explicit VLMAOrderInfoHeadView(QWidget *parent = nullptr);

    ImageView *photoImage() const { return m_photoImage; }
    QLabel *nickNameLabel() const { return m_nickNameLabel; }
    QLabel *photoLabel() const { return m_photoLabel; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *stateLabel() const { return m_stateLabel; }
    QPushButton *callButton() const { return m_callButton; }

    int section() const { return m_section; }
    void setSection(int section) { m_section = section; }
    // Not owned; held weakly when it is a QObject.
    void setDelegate(VLMAOrderInfoHeadViewDelegate *delegate) { m_delegate.set(delegate); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutContent();

    ImageView *m_photoImage = nullptr;
    QLabel *m_nickNameLabel = nullptr;
    QLabel *m_photoLabel = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLabel *m_stateLabel = nullptr;
    QPushButton *m_callButton = nullptr;
    int m_section = 0;
    WeakDelegate<VLMAOrderInfoHeadViewDelegate> m_delegate;
};
