// Gallery entries of the base screens: the loading and error overlays and the
// empty-list row.
#include "Gallery.h"

#include "PhoneWindow.h"
#include "QXBasicTableViewController.h"
#include "QXBasicViewController.h"
#include "QXEmptyCell.h"
#include "QXMaskView.h"
#include "TableView.h"
#include "VLMMaskView.h"

namespace {

// A data screen whose request ends the way the entry asks (-1: still loading).
class OverlayScreen : public QXBasicViewController
{
public:
    // An outcome of -1 keeps the overlay in its loading layout; any value of 0 or more is later
    // passed to maskSetTitleType as the title type to show.
    explicit OverlayScreen(int outcome)
        : m_outcome(outcome)
    {
        setTitle(QStringLiteral("抢单区"));
    }
    // No request is made here. For an outcome of 0 or more, the animation stops first and then the
    // title type is set, which leaves the overlay in that error layout. For -1 nothing happens, so
    // the loading animation keeps running.
    void startRequest() override
    {
        if (m_outcome >= 0) {
            maskStopAnimating();
            maskSetTitleType(m_outcome);
        }
    }

protected:
    void viewDidLoad() override
    {
        // The base viewDidLoad runs before didLoadSubViews.
        QXBasicViewController::viewDidLoad();
        didLoadSubViews();
    }

private:
    int m_outcome;
};

// The code-built overlay over a form, in its loading or error layout.
class FormScreen : public ViewController
{
public:
    explicit FormScreen(int titleType)
        : m_titleType(titleType)
    {
        setTitle(QStringLiteral("获取帮助"));
    }

protected:
    void viewDidLoad() override
    {
        // The overlay is made with type 1 and sized once to the screen's rect when the view loads.
        VLMMaskView *mask = VLMMaskView::maskViewWithType(1, this);
        mask->setGeometry(rect());
        // This uses the same rule as OverlayScreen: -1 leaves the mask animating, and any other
        // value stops it and sets that title type.
        if (m_titleType >= 0) {
            mask->stopAnimating();
            mask->setTitleTpye(m_titleType);
        }
        mask->show();
    }

private:
    int m_titleType;
};

// An empty list: the overlay goes on the first answer, one placeholder row stays.
class EmptyListScreen : public QXBasicTableViewController
{
public:
    EmptyListScreen() { setTitle(QStringLiteral("抢单区")); }
    void startRequest() override
    {
        // The overlay is removed only if the base class made one. The table is reloaded either
        // way.
        if (maskView()) {
            maskView()->stopAnimating();
            maskView()->removeFromSuperview();
        }
        tableView()->reloadData();
    }
    // The count is one whatever the section, so exactly one placeholder row is shown.
    int numberOfRows(int) override { return 1; }
    // The row is as tall as the visible table area, so the empty cell fills the screen.
    qreal heightForRow(IndexPath) override { return tableView()->viewport()->height(); }
    TableViewCell *cellForRow(TableView *table, IndexPath) override
    {
        QXEmptyCell *cell = QXEmptyCell::cellWithTableview(table);
        cell->setEmptyMsg(QStringLiteral("empty_knick"));
        cell->setEmptyText(QStringLiteral("暂时没有新的可抢的订单哦"));
        // An empty button title is passed on purpose for this list.
        cell->setButtonTitle(QString());
        return cell;
    }
};

} // namespace

// The screen entries use the named MaskTitleType values, while the form entries below pass the raw
// title types 0 and 1 to setTitleTpye.
QX_GALLERY_SCREEN("base-screen-loading", [] { return Gallery::inNavigation(new OverlayScreen(-1)); });
QX_GALLERY_SCREEN("base-screen-no-network",
                  [] { return Gallery::inNavigation(new OverlayScreen(MaskTitleTypeNoNetwork)); });
QX_GALLERY_SCREEN("base-screen-load-failed",
                  [] { return Gallery::inNavigation(new OverlayScreen(MaskTitleTypeLoadFailed)); });
QX_GALLERY_SCREEN("base-form-mask-loading", [] { return Gallery::inNavigation(new FormScreen(-1)); });
QX_GALLERY_SCREEN("base-form-mask-no-network", [] { return Gallery::inNavigation(new FormScreen(0)); });
QX_GALLERY_SCREEN("base-form-mask-load-failed", [] { return Gallery::inNavigation(new FormScreen(1)); });
QX_GALLERY_SCREEN("base-empty-list", [] { return Gallery::inNavigation(new EmptyListScreen); });
