/*
 * Declares the web-entry cell and its delegate interface. The cell creates its classify view in
 * the constructor and registers itself as that view's delegate. Taps come in through classView and
 * go out through gotoWebView to the delegate set with setDelegate.
 */
#pragma once

#include "DJQClassifyView.h"
#include "QXConfigCell.h"
#include "WeakDelegate.h"

class VLMHomeWebStyleCell;

class VLMHomeWebStyleCellDelegate
{
public:
    virtual ~VLMHomeWebStyleCellDelegate() = default;
    // Entry `tag` (1 "商城", 2 "游戏", 3 "捐助通道") was tapped.
    virtual void gotoWebView(VLMHomeWebStyleCell *cell, qint64 tag)
    {
        Q_UNUSED(cell)
        Q_UNUSED(tag)
    }
};

// The three web entries as a classify strip filling the cell.
class VLMHomeWebStyleCell : public QXConfigCell,
                            public DJQClassifyViewDelegate
{
    Q_OBJECT
public:
    explicit VLMHomeWebStyleCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        // Each call builds a fresh cell. Its constructor registers under reuseableIdentifier, so
        // the factory and the identifier stay paired.
        return [] { return new VLMHomeWebStyleCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("HomeWebStyleCell"); }
    static QStringList titles();

    void setDelegate(VLMHomeWebStyleCellDelegate *delegate) { m_delegate.set(delegate); }
    VLMHomeWebStyleCellDelegate *delegate() const { return m_delegate.get(); }
    DJQClassifyView *classifyView() const { return m_classifyView; }

    void classView(DJQClassifyView *view, qint64 tag) override;

private:
    DJQClassifyView *m_classifyView = nullptr;
    // Held weakly, so the cell never keeps its delegate alive. delegate() can return null.
    WeakDelegate<VLMHomeWebStyleCellDelegate> m_delegate;
};
