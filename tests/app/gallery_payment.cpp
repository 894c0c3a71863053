// Gallery entries of the payment page in each state of both sides, the photo
// browser over a proof, and the complaint form, filled by the local service
// for a logged-in demo member.
#include "Gallery.h"

#include "ImageView.h"
#include "LocalService.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "PlaceholderViewController.h"
#include "QXMaskView.h"
#include "QXPhotoBrowser.h"
#include "TableView.h"
#include "VLMAComplaintViewController.h"
#include "VLMAPayInfoViewController.h"
#include "VLMAXPayInfoCell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
LocalService &service()
{
    // A function-local static created on first use. servePaymentMember and child both use this
    // same instance.
    static LocalService instance;
    return instance;
}

bool servePaymentMember()
{
    // The service is started only if it is not already running. The function returns false if
    // starting fails, and otherwise reports whether the login gave a value. Callers ignore the
    // result.
    if (!service().isRunning() && !service().start())
        return false;
    return MemberSession::logIn(DemoMember::active).has_value();
}

// The payment page's own demo child (seeded last) of the first member in a state, on a side.
qint64 child(int state, bool firstMemberPays)
{
    // The flag chooses the payer_id or payee_id column, and MAX(id) picks the highest child id in
    // that state for member 1 on that side.
    return service()
        .query(QStringLiteral("SELECT MAX(id) FROM order_children WHERE state = ? AND %1 = 1")
                   .arg(firstMemberPays ? QStringLiteral("payer_id") : QStringLiteral("payee_id")),
               {state})
        .toLongLong();
}

void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    // Polls in 20 ms event slices for up to 5000 ms. On timeout it just returns, with no sign that
    // the condition failed.
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

ViewController *paymentPage(int state, PaySide side)
{
    servePaymentMember();
    auto *page = new VLMAPayInfoViewController;
    // A payer side looks up member 1 as payer; any other side looks it up as payee.
    page->setOrderChildId(child(state, side == PaySidePayer));
    page->setType(side);
    page->setTitle(VLMAPayInfoViewController::titleForSide(side));
    return Gallery::inNavigation(page);
}

VLMAPayInfoViewController *topPage(ViewController *root)
{
    auto *nav = qobject_cast<NavigationController *>(root);
    return nav ? qobject_cast<VLMAPayInfoViewController *>(nav->topViewController()) : nullptr;
}

// Loaded, with the proof picture (when the service has one) and a tick of the countdown.
void pageShown(ViewController *root)
{
    VLMAPayInfoViewController *page = topPage(root);
    if (!page)
        return;
    // First waits until the overlay exists and has been taken off the view.
    waitFor([page] { return page->maskView() && !page->maskView()->superview(); });
    waitFor([page] {
        // Then waits until the proof cell at section 1, row 0 is absent, has no image URL, or
        // shows an image other than the layout placeholder.
        auto *cell = qobject_cast<VLMAXPayInfoCell *>(page->tableView()->cellForRow({1, 0}));
        return !cell || cell->sendImageView()->imageURL().isEmpty()
               || cell->sendImageView()->image() != VLMAXPayInfoCell::layoutProofImage();
    });
    // After loading, 1100 ms of events pass, which is just over one second, so the countdown ticks
    // at least once.
    QElapsedTimer tick;
    tick.start();
    while (tick.elapsed() < 1100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

// The five entries cover states 0 and 1 for the payer, and states 0, 1 and 2 for the payee.
QX_GALLERY_SCREEN(
    "orders-payment-payer-unpaid", [] { return paymentPage(0, PaySidePayer); }, pageShown);
QX_GALLERY_SCREEN(
    "orders-payment-payer-paid", [] { return paymentPage(1, PaySidePayer); }, pageShown);
QX_GALLERY_SCREEN(
    "orders-payment-payee-unpaid", [] { return paymentPage(0, PaySidePayee); }, pageShown);
QX_GALLERY_SCREEN(
    "orders-payment-payee-paid", [] { return paymentPage(1, PaySidePayee); }, pageShown);
QX_GALLERY_SCREEN(
    "orders-payment-payee-completed", [] { return paymentPage(2, PaySidePayee); }, pageShown);

QX_GALLERY_SCREEN(
    "orders-payment-proof-browser", [] { return paymentPage(1, PaySidePayee); },
    [](ViewController *root) {
        pageShown(root);
        VLMAPayInfoViewController *page = topPage(root);
        // The browser entry uses a payee page in state 1. It returns early if the proof cell is
        // missing.
        auto *cell = page ? qobject_cast<VLMAXPayInfoCell *>(page->tableView()->cellForRow({1, 0})) : nullptr;
        if (!cell)
            return;
        page->sendPhotoForCell(cell);
        // Waits until the newest visible browser's collection view is shown.
        waitFor([] {
            const auto open = QXPhotoBrowser::visibleBrowsers();
            return !open.isEmpty() && open.constLast()->collectionView()->isVisible();
        });
    });

QX_GALLERY_SCREEN(
    "orders-complaint",
    [] {
        servePaymentMember();
        auto *form = new VLMAComplaintViewController;
        // The complaint form uses member 1's payer child in state 0, with the two other order
        // fields set to 0.
        form->setOrderInfo({child(0, true), 0, 0});
        return Gallery::inNavigation(form);
    },
    [](ViewController *root) {
        auto *nav = qobject_cast<NavigationController *>(root);
        auto *form = nav ? qobject_cast<VLMAComplaintViewController *>(nav->topViewController()) : nullptr;
        if (!form)
            return;
        // The reason button with tag 2 is clicked only if it exists. The complaint text is set
        // either way.
        if (QPushButton *reason = form->selectView()->buttonWithTag(2))
            reason->click();
        form->textView()->setPlainText(QStringLiteral("已等待两天，对方仍未打款。"));
    });
