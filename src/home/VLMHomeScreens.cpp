#include "VLMHomeScreens.h"

#include "QXScreenNames.h"
#include "ScreenRegistry.h"
#include "VLMHomeViewController.h"

void VLMHomeScreens::registerScreens()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    // title.
    screens->registerScreen(QXScreen::HomeTab, [](const QVariantMap &args) {
        return ScreenRegistry::titled(new VLMHomeViewController, args);
    });

    screens->registerPlaceholder(QXScreen::Invite, QStringLiteral("分享栖蓝"));
    screens->registerPlaceholder(QXScreen::SignIn, QStringLiteral("签到"));
    screens->registerPlaceholder(QXScreen::Team, QStringLiteral("我的团队"));
    screens->registerPlaceholder(QXScreen::FinanceTab, QStringLiteral("财务"));
    screens->registerPlaceholder(QXScreen::BillList, QStringLiteral("账单"));
    // billId, title.
    screens->registerPlaceholder(QXScreen::BillDetail, QStringLiteral("账单详情"));
    // type (StockType), title.
    screens->registerPlaceholder(QXScreen::Stock, QStringLiteral("提供券"));
    screens->registerPlaceholder(QXScreen::StockTransfer, QStringLiteral("提供券转出"));
}
