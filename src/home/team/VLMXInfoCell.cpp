#include "VLMXInfoCell.h"

#include "Theme.h"

#include <QLabel>

namespace {
// As the invitation's typing rows: the values of both start 115 points in.
constexpr int kInfoTitleWidth = 100;
}

VLMXInfoCell::VLMXInfoCell(QWidget *parent)
    : ClassNamedCell(parent)
    , m_titleLabel(new QLabel(this))
    , m_contentLabel(new QLabel(this))
{
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(Theme::systemFont(15));
    m_titleLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @body;")));
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_contentLabel->setFont(Theme::systemFont(15));
    m_contentLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @secondary;")));
    awakeFromNib();
}

void VLMXInfoCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    // Clear of the bottom line, where the table draws the separator.
    m_titleLabel->setGeometry(15, 0, kInfoTitleWidth, height() - 1);
    m_contentLabel->setGeometry(15 + kInfoTitleWidth, 0, width() - kInfoTitleWidth - 30, height() - 1);
}
