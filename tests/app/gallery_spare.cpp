// Gallery entries of the pieces no flow opens: the service pages, the amount
// keypad, the date picker sheet, the video view, the what's-new guide and the
// small spare views.
#include "QXGallery.h"

#include "PhoneWindow.h"
#include "QXDatePickerView.h"
#include "QXNavigationController.h"
#include "QXNumberKeyboard.h"
#include "QXTheme.h"
#include "QXVideoPlayer.h"
#include "VLMAOnlineServiceViewController.h"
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
#include <QVBoxLayout>

namespace {
// A plain screen on the grey page, titled, for views that are not screens.
ViewController *host(const QString &title)
{
    auto *screen = new ViewController;
    screen->setTitle(title);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, QXTheme::greyBackground());
    screen->setPalette(palette);
    screen->setAutoFillBackground(true);
    return QXGallery::inNavigation(screen);
}

ViewController *topOf(ViewController *root)
{
    auto *nav = qobject_cast<QXNavigationController *>(root);
    return nav ? nav->topViewController() : root;
}

// An amount field at the top of the screen, with the keypad up.
ViewController *keypadScreen()
{
    ViewController *root = host(QStringLiteral("提供帮助"));
    ViewController *screen = topOf(root);
    auto *field = new QLineEdit(screen);
    field->setObjectName(QStringLiteral("amountField"));
    field->setPlaceholderText(QStringLiteral("请输入金额"));
    field->setFont(QXTheme::systemFont(18));
    field->setGeometry(15, 20, 345, 44);
    QXNumberKeyboard::numberKeyboardWithTextField(field);
    return root;
}
} // namespace

QX_GALLERY_SCREEN(
    "account-customer-service",
    [] { return QXGallery::inNavigation(VLMAOnlineServiceViewController::initWithShopId(1)); },
    [](ViewController *root) {
        if (auto *screen = qobject_cast<VLMAOnlineServiceViewController *>(topOf(root)))
            screen->applyShopReply(
                {{"status", 1},
                 {"msg", "成功"},
                 {"result", QJsonObject{{"qq", "800012345"}, {"wx", "vlm_service"}, {"tel", "4008001234"}}}});
        QCoreApplication::processEvents();
    });

QX_GALLERY_SCREEN("account-about", [] { return QXGallery::inNavigation(new VLMPAboutMarketViewController); });

QX_GALLERY_SCREEN("account-member-rules", [] { return QXGallery::inNavigation(new VLMAVipRuleViewController); });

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
    pad->setGeometry(0, field->window()->height() - pad->height(), pad->width(), pad->height());
    pad->show();
    pad->raise();
    for (int key : {3, 11, 11, 11, int(QXNumberKeyboard::DecimalPointKey), 5})
        pad->clickButton(key);
    QCoreApplication::processEvents();
});

QX_GALLERY_SCREEN(
    "ui-date-picker", [] { return host(QStringLiteral("选择日期")); },
    [](ViewController *root) {
        QWidget *window = root->window();
        auto *sheet = QXDatePickerView::dataPickerWithMode(QXDatePickerView::Date, window);
        sheet->datePicker()->setDateTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        sheet->show();
        QCoreApplication::processEvents();
    });

QX_GALLERY_SCREEN(
    "ui-video-player", [] { return host(QStringLiteral("视频")); },
    [](ViewController *) {
        QXVideoPlayer::videoPlayerWithUrl(QUrl::fromLocalFile(QStringLiteral("/nonexistent/clip.mp4")));
        QCoreApplication::processEvents();
    });

QX_GALLERY_SCREEN("ui-guide-first", [] { return new VLMNewVersionViewController; });

QX_GALLERY_SCREEN(
    "ui-guide-last", [] { return new VLMNewVersionViewController; },
    [](ViewController *root) {
        if (auto *guide = qobject_cast<VLMNewVersionViewController *>(root))
            guide->setContentOffset(3 * root->width());
        QCoreApplication::processEvents();
    });

QX_GALLERY_SCREEN(
    "ui-spare-views", [] { return host(QStringLiteral("投诉")); },
    [](ViewController *root) {
        ViewController *screen = topOf(root);
        auto *text = new VLMPlacehodelerTextView(screen);
        text->setPlaceholder(QStringLiteral("请输入投诉内容，我们会尽快处理"));
        text->setFont(QXTheme::systemFont(15));
        text->setGeometry(15, 20, 345, 140);
        text->show();
        VLMQRCodeView *sign = VLMQRCodeView::createSignView();
        sign->setParent(screen);
        sign->move((screen->width() - sign->width()) / 2, 190);
        sign->show();
        QCoreApplication::processEvents();
    });
