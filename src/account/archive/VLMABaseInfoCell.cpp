/*
 * A row of the archive tab: a fixed-width title label, a value label that takes the remaining
 * width, and a detail button on the right. The button stays hidden until setDetailAction gives it
 * an action. A click runs whatever action the last setDetailAction call stored.
 */
#include "VLMABaseInfoCell.h"

#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

VLMABaseInfoCell::VLMABaseInfoCell(QWidget *parent)
    : ClassNamedCell(parent)
{
    m_titleLab = new QLabel(this);
    m_titleLab->setObjectName(QStringLiteral("titleLab"));
    m_titleLab->setFont(Theme::systemFont(15));
    // The fixed width keeps every row's value starting at the same x, whatever the title's length.
    m_titleLab->setFixedWidth(90);
    m_contentLab = new QLabel(this);
    m_contentLab->setObjectName(QStringLiteral("contentLab"));
    m_contentLab->setFont(Theme::systemFont(15));
    Theme::setTextColour(m_titleLab, Theme::bodyText());
    Theme::setTextColour(m_contentLab, Theme::secondaryText());
    m_detailBtn = new QPushButton(this);
    m_detailBtn->setObjectName(QStringLiteral("detailBtn"));
    m_detailBtn->setFlat(true);
    m_detailBtn->setFocusPolicy(Qt::NoFocus);
    m_detailBtn->setCursor(Qt::PointingHandCursor);
    m_detailBtn->setFont(Theme::systemFont(14));
    m_detailBtn->setStyleSheet(Theme::styleSheet(QStringLiteral(
        "QPushButton { color: @theme; border: 1px solid @theme; border-radius: 4px; padding: 2px 8px; }")));
    // Hidden until setDetailAction stores an action, so a fresh cell shows no button.
    m_detailBtn->hide();
    connect(m_detailBtn, &QPushButton::clicked, this, [this] {
        // A copy: the action may reload the table and so reconfigure this cell.
        const std::function<void()> action = m_action;
        if (action)
            action();
    });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(15, 0, 15, 0);
    row->setSpacing(10);
    row->addWidget(m_titleLab);
    // Stretch factor 1 lets the value take all the width the title and button leave.
    row->addWidget(m_contentLab, 1);
    row->addWidget(m_detailBtn);
}

void VLMABaseInfoCell::setDetailAction(const QString &title, std::function<void()> action)
{
    m_action = std::move(action);
    m_detailBtn->setText(title);
    // An empty std::function is false, so passing {} both clears the action and hides the button.
    m_detailBtn->setVisible(bool(m_action));
}
