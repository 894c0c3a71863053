/*
 * Builds the home screen's web-entry cell, a classify strip titled "商城", "游戏" and "捐助通道", and
 * passes each tap on the strip to the cell's delegate with the strip's tag.
 */
#include "VLMHomeWebStyleCell.h"

VLMHomeWebStyleCell::VLMHomeWebStyleCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_classifyView = new DJQClassifyView(QColor(), titles(), this);
    m_classifyView->setDelegate(this);
}

QStringList VLMHomeWebStyleCell::titles()
{
    return {QStringLiteral("商城"), QStringLiteral("游戏"), QStringLiteral("捐助通道")};
}

void VLMHomeWebStyleCell::classView(DJQClassifyView *view, qint64 tag)
{
    Q_UNUSED(view)
    if (VLMHomeWebStyleCellDelegate *d = m_delegate.get())
        d->gotoWebView(this, tag);
}
