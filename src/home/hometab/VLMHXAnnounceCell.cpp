/*
 * Stacks three flat, transparent buttons in the cell, each holding a title label and a date label
 * that stay empty until the home screen fills them. The labels ignore the mouse, so a tap anywhere
 * on a line reaches its button. resizeEvent splits the height into thirds, and click forwards the
 * button's tag (1 to 3) to the weak delegate.
 */
#include "VLMHXAnnounceCell.h"

#include "Theme.h"

#include <QLabel>
#include <QPushButton>

VLMHXAnnounceCell::VLMHXAnnounceCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    QFont titleFont = Theme::systemFont(13);
    QFont timeFont = Theme::systemFont(10);
    for (int i = 0; i < 3; ++i) {
        auto *control = new QPushButton(this);
        control->setObjectName(QStringLiteral("announceControl%1").arg(i + 1));
        control->setProperty("tag", i + 1);
        control->setFlat(true);
        control->setFocusPolicy(Qt::NoFocus);
        control->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        connect(control, &QPushButton::clicked, this, [this, control] { click(control); });
        auto *title = new QLabel(control);
        title->setFont(titleFont);
        title->setStyleSheet(Theme::styleSheet(QStringLiteral("color:@body;")));
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *time = new QLabel(control);
        time->setFont(timeFont);
        time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        time->setStyleSheet(Theme::styleSheet(QStringLiteral("color:@secondary;")));
        time->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_controls << control;
        m_titles << title;
        m_times << time;
    }
    awakeFromNib();
}

void VLMHXAnnounceCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    // At the 90-point row height each line is 30 high. The title runs from x 15, and the 80-wide
    // date ends 15 short of the right edge.
    const int lineHeight = height() / 3;
    for (int i = 0; i < m_controls.size(); ++i) {
        m_controls.at(i)->setGeometry(0, i * lineHeight, width(), lineHeight);
        m_titles.at(i)->setGeometry(15, 0, width() - 110, lineHeight);
        m_times.at(i)->setGeometry(width() - 95, 0, 80, lineHeight);
    }
}

void VLMHXAnnounceCell::click(QPushButton *sender)
{
    if (VLMHXAnnounceCellDelegate *d = m_delegate.get())
        d->webView(this, sender ? sender->property("tag").toLongLong() : 0);
}
