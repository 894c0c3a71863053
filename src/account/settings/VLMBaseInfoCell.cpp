#include "VLMBaseInfoCell.h"

#include "ImageExtension.h"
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
    // 15 points on a 2x screen, as the rows of the phone's own settings.
    const int margin = qRound(ImageExtension::mainScreenScale() * 15 * 0.5);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(margin, 0, margin, 0);
    row->addWidget(m_titleLabel);
    row->addWidget(m_descLabel, 1);
}
