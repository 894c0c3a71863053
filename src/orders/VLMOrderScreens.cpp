#include "VLMOrderScreens.h"

#include "ScreenRegistry.h"
#include "VLMAXOrderInfo.h"
#include "VLMAXOrderInfoViewController.h"
#include "VLMAccountViewController.h"

void VLMOrderScreens::registerScreens()
{
    ScreenRegistry *screens = ScreenRegistry::shared();
    screens->registerScreen(QStringLiteral("VLMAccountViewController"), [](const QVariantMap &args) {
        auto *tab = new VLMAccountViewController;
        tab->setTitle(args.value(QStringLiteral("title")).toString());
        return tab;
    });
    screens->registerScreen(QStringLiteral("VLMAXOrderInfoViewController"), [](const QVariantMap &args) {
        return VLMAXOrderInfoViewController::detailWithKey(
            VLMAXOrderInfo::key(args.value(QStringLiteral("orderId")).toLongLong(),
                                args.value(QStringLiteral("type")).toLongLong()),
            args.value(QStringLiteral("title")).toString());
    });
}
