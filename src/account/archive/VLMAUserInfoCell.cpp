/*
 * Builds the archive tab's header row on a theme-coloured background. A round 70-point avatar sits
 * on the left, the nickname and phone labels are centred vertically beside it, and the "编辑资料"
 * button is on the right. The cell only lays out its widgets. The archive controller fills them
 * through the header's accessors and connects the edit button itself.
 */
#include "VLMAUserInfoCell.h"

#include "ImageView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both the avatar's fixed size and its corner radius derive from this value. A radius of half the
// size, 35 for 70, draws a circle.
constexpr int kUserInfoAvatarSize = 70;
}

VLMAUserInfoCell::VLMAUserInfoCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    setBackgroundColor(Theme::theme());

    m_headerImageView = new ImageView(this);
    m_headerImageView->setObjectName(QStringLiteral("headerImageView"));
    m_headerImageView->setFixedSize(kUserInfoAvatarSize, kUserInfoAvatarSize);
    m_headerImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_headerImageView->setCornerRadius(kUserInfoAvatarSize / 2.0);

    // Makes the white labels of the header: the object name, the system font at the given size and
    // weight, and white text.
    const auto whiteLabel = [this](const char *name, int size, bool bold) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFont(Theme::systemFont(size, bold));
        l->setStyleSheet(QStringLiteral("color: white;"));
        return l;
    };
    m_nickNmeLab = whiteLabel("nickNmeLab", 17, true);
    m_telLab = whiteLabel("telLab", 14, false);

    m_editInfoBtn = new QPushButton(QStringLiteral("编辑资料 ›"), this);
    m_editInfoBtn->setObjectName(QStringLiteral("editInfoBtn"));
    m_editInfoBtn->setFlat(true);
    m_editInfoBtn->setFocusPolicy(Qt::NoFocus);
    m_editInfoBtn->setCursor(Qt::PointingHandCursor);
    m_editInfoBtn->setFont(Theme::systemFont(14));
    m_editInfoBtn->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    // Stretches above and below centre the two labels vertically within the 119-point row.
    texts->addStretch(1);
    texts->addWidget(m_nickNmeLab);
    texts->addWidget(m_telLab);
    texts->addStretch(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 15, 0);
    row->setSpacing(15);
    row->addWidget(m_headerImageView, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_editInfoBtn, 0, Qt::AlignVCenter);
}
