// Gallery entries of the pieces no flow opens: the service pages, the amount
// keypad, the date picker sheet, the video view, the what's-new guide, the
// small spare views and the spare order and complaint cells.
#include "Gallery.h"

#include "Images.h"
#include "ImageView.h"
#include "PhoneWindow.h"
#include "QXDatePickerView.h"
#include "QXNavigationController.h"
#include "QXNumberKeyboard.h"
#include "Theme.h"
#include "QXVideoPlayer.h"
#include "VLMALComplaintCell.h"
#include "VLMAOnlineServiceViewController.h"
#include "VLMAOrderInfoCell.h"
#include "VLMAVipRuleViewController.h"
#include "VLMNewVersionViewController.h"
#include "VLMPAboutMarketViewController.h"
#include "VLMPlacehodelerTextView.h"
#include "VLMQRCodeView.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A plain screen on the grey page, titled, for views that are not screens.
ViewController *host(const QString &title)
{
    // Returns the navigation wrapper, not the screen, so callers reach the titled screen through
    // topOf. setAutoFillBackground is what makes the palette's grey Window colour actually fill
    // the screen; without it the colour is set but not painted.
    auto *screen = new ViewController;
    screen->setTitle(title);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, Theme::greyBackground());
    screen->setPalette(palette);
    screen->setAutoFillBackground(true);
    return Gallery::inNavigation(screen);
}

// Works for both kinds of gallery root: a QXNavigationController gives its top screen, and any
// other root, such as the unwrapped guide, is returned as is.
ViewController *topOf(ViewController *root)
{
    auto *nav = qobject_cast<QXNavigationController *>(root);
    return nav ? nav->topViewController() : root;
}

// An amount field at the top of the screen, with the keypad up.
ViewController *keypadScreen()
{
    // The field is parented to the top screen, not to the navigation root, so it sits in the
    // screen's content area.
    ViewController *root = host(QStringLiteral("提供帮助"));
    ViewController *screen = topOf(root);
    auto *field = new QLineEdit(screen);
    // The setup lambda of "ui-number-keyboard" finds the field again by this object name, so
    // renaming it leaves that setup returning early with no keypad shown.
    field->setObjectName(QStringLiteral("amountField"));
    field->setPlaceholderText(QStringLiteral("请输入金额"));
    field->setFont(Theme::systemFont(18));
    field->setGeometry(15, 20, 345, 44);
    // The setup does not assume where this puts the keypad: it looks for it first among the
    // field's children and then in the whole window.
    QXNumberKeyboard::numberKeyboardWithTextField(field);
    return root;
}
} // namespace

// The service page is created for shop id 1 and then fed a canned shop reply, so no service is
// needed for its contact rows.
QX_GALLERY_SCREEN(
    "account-customer-service",
    [] { return Gallery::inNavigation(VLMAOnlineServiceViewController::initWithShopId(1)); },
    [](ViewController *root) {
        // The cast yields null if the top screen is of another class, and then no reply is
        // applied. Either way processEvents runs so that updates posted by the reply are handled
        // before the setup returns.
        if (auto *screen = qobject_cast<VLMAOnlineServiceViewController *>(topOf(root)))
            screen->applyShopReply(
                {{"status", 1},
                 {"msg", "成功"},
                 {"result", QJsonObject{{"qq", "800012345"}, {"wx", "vlm_service"}, {"tel", "4008001234"}}}});
        QCoreApplication::processEvents();
    });

QX_GALLERY_SCREEN("account-about", [] { return Gallery::inNavigation(new VLMPAboutMarketViewController); });

QX_GALLERY_SCREEN("account-member-rules", [] { return Gallery::inNavigation(new VLMAVipRuleViewController); });

// Returns quietly if either the amount field or its keypad cannot be found.
QX_GALLERY_SCREEN("ui-number-keyboard", keypadScreen, [](ViewController *root) {
    ViewController *screen = topOf(root);
    auto *field = screen->findChild<QLineEdit *>(QStringLiteral("amountField"));
    if (!field)
        return;
    auto *pad = field->findChild<QXNumberKeyboard *>();
    if (!pad)
        pad = field->window()->findChild<QXNumberKeyboard *>();
    if (!pad)
        return;
    // Offscreen there may be no focus to follow: show it where it goes.
    pad->setParent(field->window());
    // Anchors the keypad to the window's bottom edge at full height. For example, a window 667
    // high and a pad 216 high give y = 667 - 216 = 451.
    pad->setGeometry(0, field->window()->height() - pad->height(), pad->width(), pad->height());
    pad->show();
    // raise keeps the keypad drawn above the screen's own children, which share its new parent.
    pad->raise();
    // Sends the six key codes in this order through clickButton, one press each, so the field ends
    // up showing whatever that sequence types on this keypad.
    for (int key : {3, 11, 11, 11, int(QXNumberKeyboard::DecimalPointKey), 5})
        pad->clickButton(key);
    QCoreApplication::processEvents();
});

QX_GALLERY_SCREEN(
    "ui-date-picker", [] { return host(QStringLiteral("选择日期")); },
    [](ViewController *root) {
        // The sheet is parented to the window rather than the screen, so it lays over the whole
        // window, navigation bar included.
        QWidget *window = root->window();
        auto *sheet = QXDatePickerView::dataPickerWithMode(QXDatePickerView::Date, window);
        // A fixed date and time keep the sheet's wheels the same whatever day the gallery runs.
        sheet->datePicker()->setDateTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        sheet->show();
        QCoreApplication::processEvents();
    });

QX_GALLERY_SCREEN(
    "ui-video-player", [] { return host(QStringLiteral("视频")); },
    [](ViewController *) {
        // The player is opened with a local file URL and the returned object is not kept here.
        QXVideoPlayer::videoPlayerWithUrl(QUrl::fromLocalFile(QStringLiteral("/nonexistent/clip.mp4")));
        QCoreApplication::processEvents();
    });

// The guide is shown bare, with no navigation wrapper, so topOf and the cast in "ui-guide-last"
// apply to it directly.
QX_GALLERY_SCREEN("ui-guide-first", [] { return new VLMNewVersionViewController; });

QX_GALLERY_SCREEN(
    "ui-guide-last", [] { return new VLMNewVersionViewController; },
    [](ViewController *root) {
        // An offset of three root widths scrolls to the page with index 3. For example, a width of
        // 375 gives an offset of 1125.
        if (auto *guide = qobject_cast<VLMNewVersionViewController *>(root))
            guide->setContentOffset(3 * root->width());
        QCoreApplication::processEvents();
    });

QX_GALLERY_SCREEN(
    "ui-spare-views", [] { return host(QStringLiteral("投诉")); },
    [](ViewController *root) {
        ViewController *screen = topOf(root);
        // Parented to the top screen; show is needed because the screen is already visible when
        // this setup runs.
        auto *text = new VLMPlacehodelerTextView(screen);
        text->setPlaceholder(QStringLiteral("请输入投诉内容，我们会尽快处理"));
        text->setFont(Theme::systemFont(15));
        text->setGeometry(15, 20, 345, 140);
        text->show();
        // The sign view comes from its factory without a parent set here, so it is reparented to
        // the screen before being placed.
        VLMQRCodeView *sign = VLMQRCodeView::createSignView();
        sign->setParent(screen);
        // Centred horizontally: (375 - 200) / 2 = 87 for a 375-wide screen and a 200-wide view. y
        // 190 sits below the text view, which ends at 20 + 140 = 160.
        sign->move((screen->width() - sign->width()) / 2, 190);
        sign->show();
        QCoreApplication::processEvents();
    });

// A child order in the one-row cell, and a reason list of complaint rows
// with the second reason checked.
QX_GALLERY_SCREEN(
    "orders-spare-cells", [] { return host(QStringLiteral("订单详情")); },
    [](ViewController *root) {
        ViewController *screen = topOf(root);
        auto *order = new VLMAOrderInfoCell(screen);
        // Full screen width and the cell's own row height, truncated to int, so the cell draws at
        // the size a table would give it.
        order->setGeometry(0, 10, screen->width(), int(VLMAOrderInfoCell::rowHeight()));
        order->headImage()->setImage(Images::named(QStringLiteral("default_header")));
        order->nickName()->setText(QStringLiteral("华仔(QX100002)"));
        order->ownerPhoneLabel()->setText(QStringLiteral("13800000002"));
        order->priceLabel()->setText(QStringLiteral("-2000"));
        order->orderNumberLabel()->setText(QStringLiteral("订单编号：ZD20261201000070"));
        order->aliPayLabel()->setText(QStringLiteral("支付宝账号：lh@example.com"));
        order->bankLabel()->setText(QStringLiteral("开户银行：中国建设银行"));
        order->bankInfoLabel()->setText(QStringLiteral("支行：上海浦东支行"));
        order->bankCardLabel()->setText(QStringLiteral("卡号：6217-0000-1000-2233-446"));
        order->superiorInfoLabel()->setText(QStringLiteral("家长信息：明明(QX100001)"));
        order->superiorPhoneLabel()->setText(QStringLiteral("13800000001"));
        order->firstButton()->setText(QStringLiteral("确认打款"));
        order->show();
        const QStringList reasons{QStringLiteral("延迟帮助"), QStringLiteral("对方未帮助"),
                                  QStringLiteral("银行卡信息错误")};
        // QRect::bottom() is top + height - 1, so adding 11 leaves ten blank pixel rows. An order
        // cell at y 10 that is 100 high has bottom 109, and the first reason row starts at 120.
        int y = order->geometry().bottom() + 11;
        for (int i = 0; i < reasons.size(); ++i) {
            auto *row = new VLMALComplaintCell(screen);
            row->setGeometry(0, y, screen->width(), int(VLMALComplaintCell::rowHeight()));
            row->titleLable()->setText(reasons.at(i));
            // Only index 1, the second reason, is checked; the other rows stay unchecked.
            row->checkBtn()->setChecked(i == 1);
            row->show();
            // Each row steps down by its height plus 1, leaving a one-pixel gap. With a row height
            // of 44 the rows start at 120, 165 and 210.
            y += int(VLMALComplaintCell::rowHeight()) + 1;
        }
        QCoreApplication::processEvents();
    });
