#include "VLMANormalCell.h"

#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>

VLMANormalCell::VLMANormalCell(QWidget *parent)
    : ClassNamedCell(parent)
{
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_descLabel = new QLabel(this);
    m_descLabel->setObjectName(QStringLiteral("descLabel"));
    m_descLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_disclosure = new QLabel(QStringLiteral("›"), this);
    m_disclosure->setObjectName(QStringLiteral("disclosure"));
    const struct
    {
        QLabel *label;
        QColor colour;
        int size;
    } looks[] = {{m_titleLabel, Theme::bodyText(), 15},
                 {m_descLabel, Theme::secondaryText(), 15},
                 {m_disclosure, Theme::separator(), 22}};
    for (const auto &look : looks) {
        look.label->setFont(Theme::systemFont(look.size));
        Theme::setTextColour(look.label, look.colour);
    }
    // As on the phone, the mark takes its own room at the right end, 10
    // points clear of the value and 15 from the edge; without it the value's
    // margin alone keeps it from the edge.
    m_disclosure->setContentsMargins(10, 0, 0, 0);
    m_row = new QHBoxLayout(this);
    m_row->setSpacing(0);
    m_row->addWidget(m_titleLabel);
    m_row->addWidget(m_descLabel, 1);
    m_row->addWidget(m_disclosure);
    setDescLabRightMargin(0);
    setDisclosureVisible(true);
}

void VLMANormalCell::setDescLabRightMargin(int margin)
{
    m_descLabel->setContentsMargins(0, 0, margin, 0);
}

void VLMANormalCell::setDisclosureVisible(bool visible)
{
    m_disclosure->setVisible(visible);
    m_row->setContentsMargins(15, 0, visible ? 15 : 0, 0);
}

bool VLMANormalCell::isDisclosureVisible() const
{
    return !m_disclosure->isHidden();
}
