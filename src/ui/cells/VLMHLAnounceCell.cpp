/*
 * Builds a cell of three tappable announcement panels stacked in a scroll view with hidden scroll
 * bars. The constructor makes each panel with its label, then awakeFromNib() installs the cell as
 * event filter on every panel, so a release inside a panel is recorded by gestureAction().
 * resizeEvent() sizes the content taller than the row and places the panels at the step offsets
 * the header defines.
 */
#include "VLMHLAnounceCell.h"

#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

VLMHLAnounceCell::VLMHLAnounceCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    setObjectName(QStringLiteral("anounceCell"));
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("anounceScrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("anounceContent"));
    m_content->setStyleSheet(QStringLiteral("#anounceContent { background: white; }"));
    // Three panels: view1() to view3() and the margins array in resizeEvent() index them 0 to 2,
    // so the count has to stay three.
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QWidget(m_content);
        panel->setObjectName(QStringLiteral("anouncePanel%1").arg(i + 1));
        panel->setAttribute(Qt::WA_StyledBackground, true);
        panel->setStyleSheet(Theme::styleSheet(
            QStringLiteral("#anouncePanel%1 { background: @light; border-radius: 4px; }").arg(i + 1)));
        auto *label = new QLabel(panel);
        label->setFont(Theme::systemFont(14));
        label->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @body; background: transparent;")));
        // The label lets presses through to the panel, which is the object the filter watches.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(12, 0, 12, 0);
        layout->addWidget(label);
        m_panels.append(panel);
        m_labels.append(label);
    }
    m_scrollView->setWidget(m_content);
    awakeFromNib();
}

void VLMHLAnounceCell::awakeFromNib()
{
    QXConfigCell::awakeFromNib();
    // One tap recogniser per panel.
    for (QWidget *panel : m_panels)
        panel->installEventFilter(this);
}

bool VLMHLAnounceCell::eventFilter(QObject *watched, QEvent *event)
{
    auto *panel = qobject_cast<QWidget *>(watched);
    // Only a release inside the panel counts as a tap; a press dragged out and let go elsewhere
    // falls through. A tap is consumed, so the panel itself never sees that release.
    if (panel && m_panels.contains(panel) && event->type() == QEvent::MouseButtonRelease
        && panel->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        gestureAction(panel);
        return true;
    }
    return QXConfigCell::eventFilter(watched, event);
}

void VLMHLAnounceCell::gestureAction(QWidget *panel)
{
    m_lastTapped = panel;
}

void VLMHLAnounceCell::setPanelTexts(const QStringList &texts)
{
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels.at(i)->setText(texts.value(i));
}

QLabel *VLMHLAnounceCell::panelLabel(int index) const
{
    return m_labels.value(index);
}

void VLMHLAnounceCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    m_scrollView->setGeometry(rect());
    const int w = width();
    // Room below the last panel for two more steps of scrolling.
    m_content->resize(w, int(rowHeight()) + 2 * kPanelStep);
    const int margins[] = {view1topMargin(), view2TopMargin(), view3topMargin()};
    for (int i = 0; i < m_panels.size(); ++i)
        m_panels.at(i)->setGeometry(15, margins[i], w - 30, kPanelHeight);
}
