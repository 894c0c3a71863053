/*
 * Lays out a team member row of avatar, nickname label and phone button, and passes a tap on the
 * button to the cell's delegate together with the row index last given through setRow.
 */
#include "VLMHTeamPeopleCell.h"

#include "ImageView.h"
#include "Theme.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kAvatar = 32;
constexpr int kPhoneWidth = 120;
} // namespace

VLMHTeamPeopleCell::VLMHTeamPeopleCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
    , m_headImage(new ImageView(this))
    , m_nickNameLabel(new QLabel(this))
    , m_phoneBtn(new QPushButton(this))
{
    m_headImage->setObjectName(QStringLiteral("headImage"));
    // Half of the 32-point side, 16, rounds the square avatar into a circle.
    m_headImage->setCornerRadius(kAvatar / 2.0);
    m_nickNameLabel->setObjectName(QStringLiteral("nickNameLabel"));
    m_nickNameLabel->setFont(Theme::systemFont(14));
    m_nickNameLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @body;")));
    m_phoneBtn->setObjectName(QStringLiteral("phoneBtn"));
    m_phoneBtn->setFont(Theme::systemFont(14));
    m_phoneBtn->setFocusPolicy(Qt::NoFocus);
    m_phoneBtn->setStyleSheet(Theme::styleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; color: @theme; text-align: right; }")));
    connect(m_phoneBtn, &QPushButton::clicked, this, &VLMHTeamPeopleCell::click);
    awakeFromNib();
}

void VLMHTeamPeopleCell::click()
{
    // The delegate is held weakly; once it is gone the tap does nothing.
    if (VLMHTeamPeopleCellDelegate *d = m_delegate.get())
        d->teamPeopleCellCallPhone(this, m_row);
}

void VLMHTeamPeopleCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    // Centred vertically: in a 44-high row the avatar's top sits at 6.
    m_headImage->setGeometry(15, (height() - kAvatar) / 2, kAvatar, kAvatar);
    // Starts 57 in (15 margin, 32 avatar, 10 gap) and leaves room for the button and margins, e.g.
    // on a 375-wide cell 375 - 120 - 32 - 40 = 183 wide.
    m_nickNameLabel->setGeometry(15 + kAvatar + 10, 0, width() - kPhoneWidth - kAvatar - 40, height());
    // A 120-point button whose right edge stays 15 points from the cell's right edge.
    m_phoneBtn->setGeometry(width() - kPhoneWidth - 15, 0, kPhoneWidth, height());
}
