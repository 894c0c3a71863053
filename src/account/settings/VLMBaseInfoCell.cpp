#include "VLMBaseInfoCell.h"

#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>

VLMBaseInfoCell::VLMBaseInfoCell(QWidget *parent)
    : ClassNamedCell(parent)
{
    m_titleLabel =
        Theme::label(this, QStringLiteral("titleLabel"), 15, Theme::bodyText(), Qt::AlignLeft | Qt::AlignVCenter);
    m_descLabel =
        Theme::label(this, QStringLiteral("descLabel"), 15, Theme::secondaryText(), Qt::AlignRight | Qt::AlignVCenter);
    // The window is laid out in the points of a 2x phone screen, whose
    // captions stand 15 points in, where the table's separators start.
    const int margin = 15;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(margin, 0, margin, 0);
    row->addWidget(m_titleLabel);
    row->addWidget(m_descLabel, 1);
}
