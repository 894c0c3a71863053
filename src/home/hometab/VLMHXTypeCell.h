#pragma once

#include "QXConfigCell.h"
#include "WeakDelegate.h"

#include <QList>

class QToolButton;
class VLMHXTypeCell;

class VLMHXTypeCellDelegate
{
public:
    virtual ~VLMHXTypeCellDelegate() = default;
    // Grid button `tag` (1 to 6) was tapped.
    virtual void cliclkIcon(VLMHXTypeCell *cell, qint64 tag)
    {
        Q_UNUSED(cell)
        Q_UNUSED(tag)
    }
};

// The six-function grid: two columns of white buttons on the grey background,
// whose 1-point gaps draw the grid lines. Buttons are "gridButton<tag>".
class VLMHXTypeCell : public QXConfigCell
{
    Q_OBJECT
public:
    struct Entry
    {
        const char *icon;
        const char *caption;
    };
    // In tag order (tag = index + 1).
    static QList<Entry> entries();

    explicit VLMHXTypeCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMHXTypeCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("cell"); }
    static qreal rowHeight() { return 239; }

    void setDelegate(VLMHXTypeCellDelegate *delegate) { m_delegate.set(delegate); }
    VLMHXTypeCellDelegate *delegate() const { return m_delegate.get(); }
    QToolButton *button(qint64 tag) const;

private:
    QList<QToolButton *> m_buttons;
    WeakDelegate<VLMHXTypeCellDelegate> m_delegate;
};
