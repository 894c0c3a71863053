#pragma once

#include "QXRefreshingViewController.h"
#include "QXViewControllerRefreshable.h"

class QXBasicViewModel;

// Base of the data screens. A screen builds its views in viewDidLoad and then
// calls didLoadSubViews(): the loading overlay goes on top, startRequest()
// runs at once, and the refresh controls the hooks ask for are attached.
// maskView() is null until then (and for screens that never call it).
class QXBasicViewController : public QXRefreshingViewController, public QXViewControllerRefreshable
{
    Q_OBJECT
public:
    explicit QXBasicViewController(QWidget *parent = nullptr);
    // The base ignores the view model; a screen that keeps one takes it in its own constructor.
    explicit QXBasicViewController(QXBasicViewModel *viewModel, QWidget *parent = nullptr);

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
};
