#pragma once

#include "LoadingViewController.h"
#include "QXViewControllerRefreshable.h"

class QXBasicViewModel;

// Base of the data screens. A screen builds its views in viewDidLoad and then
// calls didLoadSubViews(): the loading overlay goes on top, startRequest()
// runs at once, and the refresh controls the hooks ask for are attached.
// maskView() is null until then (and for screens that never call it).
//
// How a new screen uses the base layer
// ------------------------------------
//   class VLMXyzViewController : public QXBasicViewController,
//                                public TableViewDataSource, public TableViewDelegate
//   {
//       void viewDidLoad() override
//       {
//           QXBasicViewController::viewDidLoad();
//           m_viewModel = new VLMXyzViewModel(this);   // a child: gone with the screen
//           m_table = new TableView(TableView::Style::Grouped, this);
//           m_table->setBackgroundColor(Theme::greyBackground());
//           m_table->setDataSource(this);               // held weakly: no unhooking later
//           m_table->setDelegate(this);
//           didLoadSubViews();                          // overlay, first startRequest, controls
//       }
//       QWidget *refreshHeaderInView(RefreshHeader *) override { return m_table; } // pull to refresh
//       void startRequest() override
//       {
//           if (!beginLoad())
//               return;
//           m_viewModel->fetchDataSuccess(
//               [this](QXBasicViewModel *) { endLoad(LoadOutcome::loaded()); m_table->reloadData(); },
//               [this](const QString &msg) { endLoad(LoadOutcome::failed(msg)); });
//       }
//       // Only when the push router may present it, or it takes over its back item:
//       bool respondsToCustomBackAction() const override { return true; }
//       void customBackAction() override { BackAction::backFromNotification(this); }
//   };
//
// - The load: beginLoad()/endLoad() (LoadingViewController.h); the
//   view model's fetchList()/fetchReply() (QXBasicViewModel.h).
// - Opening another screen: ScreenRegistry and the names and keys of
//   ScreenNames.h; registering this one: its subsystem's XyzScreens.cpp.
// - Enums shared between subsystems (LoginEnterFrom, OrderListType, PaySide,
//   MessageType, PasswordFormType, MaskTitleType, StockType, MemberState,
//   MemberLevel): one header each in src/core.
// - Colours and fonts: Theme.h.
// - Going back: BackAction.h.
class QXBasicViewController : public LoadingViewController,
                              public QXViewControllerRefreshable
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
