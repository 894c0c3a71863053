#include "VLMXInfoCell.h"

#include "Theme.h"

#include <QLabel>

namespace {
constexpr int kInfoTitleWidth = 90;
}

VLMXInfoCell::VLMXInfoCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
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
    m_titleLabel->setGeometry(15, 0, kInfoTitleWidth, height());
    m_contentLabel->setGeometry(15 + kInfoTitleWidth, 0, width() - kInfoTitleWidth - 30, height());
}
