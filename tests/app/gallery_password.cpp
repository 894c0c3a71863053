// Gallery entries of the password form (its modes, typed and counting down)
// and the first-login form (its warning, and filled in).
#include "Gallery.h"

#include "AlertController.h"
#include "NavigationController.h"
#include "PlatformClients.h"
#include "RecordingSmsClient.h"
#include "ScreenDriver.h"
#include "VLMAPefectUserInfoViewController.h"
#include "VLMPSetPasswordViewController.h"
#include "VLMUserManager.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {
// A stored member whose phone the fixed phone rows show.
void storeMember(const QString &phone)
{
    // Each entry stores its own member before its screen is built. The stored code is the phone
    // number passed in, and userId and token are fixed.
    VLMUser user;
    user.userId = 5;
    user.code = phone;
    user.token = QStringLiteral("gallery");
    VLMUserManager::saveUser(user);
}

ViewController *passwordForm(qint64 type)
{
    // All password entries store the same member, then build the form in the mode they ask for.
    storeMember(QStringLiteral("13800000005"));
    return Gallery::inNavigation(VLMPSetPasswordViewController::initWithType(type));
}

template <typename Screen>
Screen *top(ViewController *root)
{
    auto *nav = qobject_cast<NavigationController *>(root);
    return nav ? qobject_cast<Screen *>(nav->topViewController()) : nullptr;
}

void typeInto(QWidget *screen, const QString &name, const QString &text)
{
    // The field is found by object name. If no QLineEdit has that name, nothing is typed and no
    // error is raised.
    if (auto *field = screen->findChild<QLineEdit *>(name))
        ScreenDriver::keys(field, text);
}

void closeAlerts()
{
    // Dismisses alerts for as long as current() returns one, then processes events once.
    while (AlertController *alert = AlertController::current())
        alert->dismiss();
    QCoreApplication::processEvents();
}
} // namespace

// There is one static entry for each of the four form modes.
QX_GALLERY_SCREEN("account-password-find", [] { return passwordForm(PasswordFormTypeFindLogin); });
QX_GALLERY_SCREEN("account-password-change", [] { return passwordForm(PasswordFormTypeChangeLogin); });
QX_GALLERY_SCREEN("account-password-second-level", [] { return passwordForm(PasswordFormTypeSecondLevel); });
QX_GALLERY_SCREEN("account-password-register", [] { return passwordForm(PasswordFormTypeRegister); });

QX_GALLERY_SCREEN(
    "account-password-find-counting-down", [] { return passwordForm(PasswordFormTypeFindLogin); },
    [](ViewController *root) {
        auto *form = top<VLMPSetPasswordViewController>(root);
        if (!form)
            return;
        // No text message goes out for a picture.
        PlatformClients::setSms(new RecordingSmsClient);
        typeInto(form, QStringLiteral("codeField"), QStringLiteral("13800000002"));
        form->getCode();
        typeInto(form, QStringLiteral("verityCodeField"), QStringLiteral("482913"));
        typeInto(form, QStringLiteral("pwdField"), QStringLiteral("newpass1"));
        typeInto(form, QStringLiteral("confirmPwdField"), QStringLiteral("newpass1"));
        PlatformClients::setSms(nullptr);
    });

QX_GALLERY_SCREEN(
    "account-first-login-warning",
    [] {
        storeMember(QStringLiteral("13800000004"));
        return Gallery::inNavigation(new VLMAPefectUserInfoViewController);
    },
    [](ViewController *) {
        // Processes events up to five times, stopping early once an alert is current. If no alert
        // appears, it stops after five passes.
        for (int i = 0; i < 5 && !AlertController::current(); ++i)
            QCoreApplication::processEvents();
    });

QX_GALLERY_SCREEN(
    "account-first-login-filled",
    [] {
        storeMember(QStringLiteral("13800000004"));
        return Gallery::inNavigation(new VLMAPefectUserInfoViewController);
    },
    [](ViewController *root) {
        // Events are processed first so the warning alert can appear, then it is closed before the
        // fields are typed.
        QCoreApplication::processEvents();
        closeAlerts();
        auto *form = top<VLMAPefectUserInfoViewController>(root);
        if (!form)
            return;
        // Each value goes to the field with this object name, and a missing field is skipped.
        typeInto(form, QStringLiteral("realNameField"), QStringLiteral("赵四"));
        typeInto(form, QStringLiteral("bankNameField"), QStringLiteral("中国农业银行"));
        typeInto(form, QStringLiteral("bankBranchField"), QStringLiteral("杭州下沙支行"));
        typeInto(form, QStringLiteral("bankNumberField"), QStringLiteral("6228480010003344557"));
        typeInto(form, QStringLiteral("bankCodeField"), QStringLiteral("13800000004"));
        typeInto(form, QStringLiteral("wxnumberField"), QStringLiteral("zhaosi_wx"));
    });
