#pragma once

#include "QXViewControllerRefreshable.h"
#include "ViewController.h"

#include <QPointer>

class QXBasicViewModel;
#include "QXMaskView.h"
class RefreshFooter;
class RefreshHeader;

// Base of the data screens. A screen builds its views in viewDidLoad and then
// calls didLoadSubViews(): the loading overlay goes on top, startRequest()
// runs at once, and the refresh controls the hooks ask for are attached.
class QXBasicViewController : public ViewController, public QXViewControllerRefreshable
{
    Q_OBJECT
public:
    explicit QXBasicViewController(QWidget *parent = nullptr);
    // The base ignores the view model; a screen that keeps one takes it in its own constructor.
    explicit QXBasicViewController(QXBasicViewModel *viewModel, QWidget *parent = nullptr);
    ~QXBasicViewController() override;

    // Null until didLoadSubViews() has run (and for screens that never call it).
    QXMaskView *maskView() const { return m_maskView; }
    void setMaskView(QXMaskView *maskView);

    // Loads the screen's data; runs from didLoadSubViews(), the overlay's
    // reload button and the pull-to-refresh header. Empty in the base.
    Q_INVOKABLE virtual void startRequest() {}
    // Network-activity indicator on, then startRequest().
    virtual void refreshForNewData();
    // Next page, for the load-more footer. Empty in the base.
    virtual void refreshForPageData() {}
    // The controls' actions: act only while the sender is refreshing.
    virtual void reloadNewdata(RefreshHeader *sender);
    virtual void reloadPagedata(RefreshFooter *sender);

protected:
    void viewDidLoad() override;
    // Call once the screen's own views exist, usually as the last step of viewDidLoad.
    void didLoadSubViews();

    // Overlay operations that are skipped when the screen has no overlay.
    void maskSetTitleType(int titleType);
    void maskStopAnimating();
    void maskStartAnimating();
    void maskRemoveFromSuperview();

    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QXMaskView> m_maskView;
};
