#pragma once

#include "QXConfigCell.h"
#include "WeakDelegate.h"

#include <QList>

class QPushButton;
class VLMHomeTypeCell;

class VLMHomeTypeCellDelegate
{
public:
    virtual ~VLMHomeTypeCellDelegate() = default;
    virtual void cliclkIcon(VLMHomeTypeCell *cell, qint64 tag)
    {
        Q_UNUSED(cell)
        Q_UNUSED(tag)
    }
};

// An earlier design of the function grid: six captioned buttons in three
// columns ("typeButton<tag>"). No screen lists it.
class VLMHomeTypeCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMHomeTypeCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMHomeTypeCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMHomeTypeCell"); }
    static qreal rowHeight() { return 160; }

    void setDelegate(VLMHomeTypeCellDelegate *delegate) { m_delegate.set(delegate); }
    VLMHomeTypeCellDelegate *delegate() const { return m_delegate.get(); }

    // The gap between the columns: -1 on a 320-point screen, where the
    // columns would not fit otherwise; the given value elsewhere.
    void setView1(int constant);
    int view1() const { return m_view1; }

    void click(QPushButton *sender);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QPushButton *> m_buttons;
    int m_view1 = 1;
    WeakDelegate<VLMHomeTypeCellDelegate> m_delegate;
};
