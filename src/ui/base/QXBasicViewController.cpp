/*
 * Sets up what every data screen shares: a white background when it loads and, in didLoadSubViews,
 * the loading overlay over the whole screen. The overlay then runs startRequest at once, and
 * refresh controls are built and attached wherever the subclass hooks answer with a table or a
 * grid. The overlay wrappers and resizeEvent only act while an overlay exists.
 */
#include "QXBasicViewController.h"

#include "CollectionView.h"
#include "QXMaskView.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "TableView.h"

// A table or a grid takes the control; any other answer drops it.
template <typename Control>
static bool attach(QWidget *answer, Control *control)
{
    // qobject_cast gives null for any other widget type; if constexpr picks the header or footer
    // setter at compile time. A false result tells the caller that no view took the control.
    if (auto *table = qobject_cast<TableView *>(answer)) {
        if constexpr (std::is_same_v<Control, RefreshHeader>)
            table->setRefreshHeader(control);
        else
            table->setRefreshFooter(control);
        return true;
    }
    if (auto *grid = qobject_cast<CollectionView *>(answer)) {
        if constexpr (std::is_same_v<Control, RefreshHeader>)
            grid->setRefreshHeader(control);
        else
            grid->setRefreshFooter(control);
        return true;
    }
    return false;
}

QXBasicViewController::QXBasicViewController(QWidget *parent)
    : LoadingViewController(parent)
{
}

QXBasicViewController::QXBasicViewController(QXBasicViewModel *viewModel, QWidget *parent)
    : LoadingViewController(parent)
{
    Q_UNUSED(viewModel)
}

void QXBasicViewController::viewDidLoad()
{
    LoadingViewController::viewDidLoad();
    // Without auto-fill the palette's Window colour is not painted, so the white set below would
    // not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void QXBasicViewController::didLoadSubViews()
{
    // The guard lets the method stop if the screen was deleted during startRequest, before any
    // hook is asked.
    QPointer<QXBasicViewController> self(this);
    QXMaskView *mask = installMaskView(this, rect());

    // startRequest runs now, before any refresh control exists.
    mask->addFreshTarget(this, "startRequest");
    if (!self)
        return;

    // The answer to null decides whether a control is made at all; the second call, with the
    // control, picks the view it goes to.
    if (refreshHeaderInView(nullptr)) {
        RefreshHeader *header = makeRefreshHeader();
        // A control that no table or grid took is deleted here.
        if (!attach(refreshHeaderInView(header), header))
            delete header;
    }

    if (refreshFooterInView(nullptr)) {
        RefreshFooter *footer = makeRefreshFooter(QStringLiteral("已经到底了"));
        if (!attach(refreshFooterInView(footer), footer))
            delete footer;
    }
}

void QXBasicViewController::maskSetTitleType(int titleType)
{
    if (maskView())
        maskView()->setTitleType(titleType);
}

void QXBasicViewController::maskStopAnimating()
{
    if (maskView())
        maskView()->stopAnimating();
}

void QXBasicViewController::maskStartAnimating()
{
    if (maskView())
        maskView()->startAnimating();
}

void QXBasicViewController::maskRemoveFromSuperview()
{
    if (maskView())
        maskView()->removeFromSuperview();
}

void QXBasicViewController::resizeEvent(QResizeEvent *event)
{
    LoadingViewController::resizeEvent(event);
    // The overlay covers the whole screen while it is on it.
    if (maskView() && maskView()->superview() == this)
        maskView()->setGeometry(rect());
}
