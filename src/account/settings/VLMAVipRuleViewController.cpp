/*
 * Shows the member rules as one announcement cell in a plain table that fills the view on a grey
 * background. cellForRow hands the cell the three rule texts and keeps the cell's scroll view.
 * updateAnounceAction animates that scroll view's vertical bar one step at a time, with the target
 * taken from nextAnounceOffset. viewWillDisappear stops and releases the repeating timer if one
 * has been set.
 */
#include "VLMAVipRuleViewController.h"

#include "Theme.h"
#include "RepeatingTimer.h"
#include "TableView.h"
#include "VLMHLAnounceCell.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

VLMAVipRuleViewController::VLMAVipRuleViewController(QWidget *parent)
    : ViewController(parent)
{
}

QStringList VLMAVipRuleViewController::ruleTexts()
{
    return {QStringLiteral("会员等级：初级、中级、高级、超级"), QStringLiteral("未激活的帐号需使用激活码激活"),
            QStringLiteral("提供、获取帮助与转让需输入二级密码")};
}

void VLMAVipRuleViewController::viewDidLoad()
{
    setTitle(QStringLiteral("会员规则"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(palette);
    setAutoFillBackground(true);

    m_tableView = new TableView(TableView::Style::Plain, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(rect());
    m_tableView->setBackgroundColor(Theme::greyBackground());
    m_tableView->registerCell(VLMHLAnounceCell::reuseableIdentifier(), VLMHLAnounceCell::nib());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
}

void VLMAVipRuleViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

int VLMAVipRuleViewController::numberOfRows(int)
{
    return 1;
}

TableViewCell *VLMAVipRuleViewController::cellForRow(TableView *tableView, IndexPath)
{
    auto *cell =
        static_cast<VLMHLAnounceCell *>(tableView->dequeueReusableCell(VLMHLAnounceCell::reuseableIdentifier()));
    cell->setPanelTexts(ruleTexts());
    // m_scrollView is a QPointer, so it empties itself if the cell's scroll view is destroyed, and
    // updateAnounceAction then returns without doing anything.
    m_scrollView = cell->scrollView();
    return cell;
}

qreal VLMAVipRuleViewController::heightForRow(IndexPath)
{
    return VLMHLAnounceCell::rowHeight();
}

void VLMAVipRuleViewController::didSelectRow(TableView *, IndexPath) {}

int VLMAVipRuleViewController::nextAnounceOffset(int offset)
{
    // With step s the offsets cycle 0 → s → 2s → 0; only exactly 2s wraps, so any other offset,
    // even one off the steps, simply moves s further.
    return offset == 2 * VLMHLAnounceCell::kPanelStep ? 0 : offset + VLMHLAnounceCell::kPanelStep;
}

void VLMAVipRuleViewController::updateAnounceAction()
{
    if (!m_scrollView)
        return;
    QScrollBar *bar = m_scrollView->verticalScrollBar();
    // The previous step is stopped first so two animations never drive the bar at once; being
    // DeleteWhenStopped, it is deleted and m_animation clears.
    if (m_animation)
        m_animation->stop();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(1000);
    animation->setStartValue(bar->value());
    animation->setEndValue(nextAnounceOffset(bar->value()));
    // The bar can be destroyed while the second-long animation still runs; the guard turns the
    // remaining value changes into nothing.
    QPointer<QScrollBar> guard(bar);
    connect(animation, &QVariantAnimation::valueChanged, this, [guard](const QVariant &value) {
        if (guard)
            guard->setValue(value.toInt());
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void VLMAVipRuleViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_timer) {
        m_timer->stop();
        // deleteLater rather than delete, since this can run while the timer is still delivering
        // its event.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}
