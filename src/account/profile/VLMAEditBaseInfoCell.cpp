/*
 * Lays out the avatar row of the profile edit screen and exposes its image view so the screen can
 * fill it.
 */
#include "VLMAEditBaseInfoCell.h"

#include "ImageView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kEditAvatarSize = 44;
}

VLMAEditBaseInfoCell::VLMAEditBaseInfoCell(QWidget *parent)
    : ClassNamedCell(parent)
{
    auto *title = new QLabel(QStringLiteral("头像"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(Theme::systemFont(15));
    m_headImageView = new ImageView(this);
    m_headImageView->setObjectName(QStringLiteral("headImageView"));
    m_headImageView->setFixedSize(kEditAvatarSize, kEditAvatarSize);
    m_headImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    // A radius of half the 44 side rounds the square avatar into a circle.
    m_headImageView->setCornerRadius(kEditAvatarSize / 2.0);
    auto *disclosure = new QLabel(QStringLiteral("›"), this);
    disclosure->setFont(Theme::systemFont(22));
    Theme::setTextColour(title, Theme::bodyText());
    Theme::setTextColour(disclosure, Theme::separator());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(15, 0, 15, 0);
    row->setSpacing(10);
    // A stretch of 1 lets the caption take the spare width, which pushes the avatar and the mark
    // to the right edge.
    row->addWidget(title, 1);
    row->addWidget(m_headImageView);
    row->addWidget(disclosure);
}
