#pragma once

#include "QXConfigCell.h"
#include "WeakDelegate.h"

#include <QList>

class QLabel;
class QPushButton;

class VLMHXAnnounceCellDelegate
{
public:
    virtual ~VLMHXAnnounceCellDelegate() = default;
    virtual void webView(QWidget *cell, qint64 tag)
    {
        Q_UNUSED(cell)
        Q_UNUSED(tag)
    }
};

// Three announcement lines (title and date), each a control tagged 1 to 3
// ("announceControl<n>"). The home screen can fill it (announceCell) though
// it lists its announcements with VLMHAdvertisementCell.
class VLMHXAnnounceCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMHXAnnounceCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMHXAnnounceCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMHXAnnounceCell"); }
    static qreal rowHeight() { return 90; }

    QLabel *oneTitleLabel() const { return m_titles.at(0); }
    QLabel *oneTimeLabel() const { return m_times.at(0); }
    QLabel *twoTitleLabel() const { return m_titles.at(1); }
    QLabel *twoTimeLabel() const { return m_times.at(1); }
    QLabel *threeTitleLabel() const { return m_titles.at(2); }
    QLabel *threeTimeLabel() const { return m_times.at(2); }

    void setDelegate(VLMHXAnnounceCellDelegate *delegate) { m_delegate.set(delegate); }
    VLMHXAnnounceCellDelegate *delegate() const { return m_delegate.get(); }

    // The tapped control: reports its tag.
    void click(QPushButton *sender);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QPushButton *> m_controls;
    QList<QLabel *> m_titles;
    QList<QLabel *> m_times;
    WeakDelegate<VLMHXAnnounceCellDelegate> m_delegate;
};
