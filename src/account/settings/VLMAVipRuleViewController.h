#pragma once

#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "ViewController.h"

#include "RepeatingTimer.h"

#include <QPointer>
#include <QScrollArea>
#include <QVariantAnimation>

class TableView;

// "会员规则": one announcement cell whose three panels could scroll up one
// by one. Nothing starts that scrolling: the panels stand still.
class VLMAVipRuleViewController : public ViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate
{
    Q_OBJECT
public:
    // What the three panels say.
    static QStringList ruleTexts();

    explicit VLMAVipRuleViewController(QWidget *parent = nullptr);

    TableView *tableView() const { return m_tableView; }
    // The cell's scroll view, once the cell is filled.
    QScrollArea *scrollView() const { return m_scrollView; }
    RepeatingTimer *timer() const { return m_timer; }

    // One step of the scrolling: 44 points further, or back to the top after the
    // third panel, over one second.
    void updateAnounceAction();
    // The offset the next step goes to from `offset`.
    static int nextAnounceOffset(int offset);
    QVariantAnimation *scrollAnimation() const { return m_animation; }

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TableView *m_tableView = nullptr;
    QPointer<QScrollArea> m_scrollView;
    QPointer<RepeatingTimer> m_timer;
    QPointer<QVariantAnimation> m_animation;
};
