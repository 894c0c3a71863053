// Gallery entries of the archive tab, the profile edit and settings, for a
// demo member logged in against the local service (the avatar is the
// service's).
#include "Gallery.h"

#include "LocalService.h"
#include "MemberSession.h"
#include "NavigationController.h"
#include "QXTabBarController.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "VLMABaseInfoCell.h"
#include "VLMAEditUserInfoViewController.h"
#include "VLMArchiveViewController.h"
#include "VLMPSettingViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>

namespace {
// One service for these entries, started by the first one; each entry logs
// its member in again.
bool serveMember()
{
    static LocalService service;
    if (!service.isRunning() && !service.start())
        return false;
    return MemberSession::logIn(DemoMember::active).has_value();
}

// Lets replies and image loads come back before the picture is taken.
void settle(int ms = 400)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

ViewController *archiveShell()
{
    serveMember();
    UserDefaults::standard()->setObject(2, QStringLiteral("newMsgCount"));
    return new QXTabBarController;
}

VLMArchiveViewController *showArchive(ViewController *root)
{
    auto *shell = qobject_cast<QXTabBarController *>(root);
    if (!shell)
        return nullptr;
    shell->setSelectedIndex(3);
    QCoreApplication::processEvents();
    auto *nav = qobject_cast<NavigationController *>(shell->viewControllers().value(3));
    return nav ? qobject_cast<VLMArchiveViewController *>(nav->topViewController()) : nullptr;
}

template <typename Screen>
Screen *topOf(ViewController *root)
{
    auto *nav = qobject_cast<NavigationController *>(root);
    return nav ? qobject_cast<Screen *>(nav->topViewController()) : nullptr;
}

ViewController *profileEdit()
{
    serveMember();
    return Gallery::inNavigation(new VLMAEditUserInfoViewController);
}

ViewController *settings()
{
    serveMember();
    return Gallery::inNavigation(new VLMPSettingViewController);
}
} // namespace

// The member's file with unread messages: the badge and the message button's mark.
QX_GALLERY_SCREEN("account-archive", archiveShell, [](ViewController *root) {
    showArchive(root);
    settle();
});

QX_GALLERY_SCREEN("account-archive-edit-alipay", archiveShell, [](ViewController *root) {
    if (VLMArchiveViewController *archive = showArchive(root)) {
        settle();
        archive->editAlipayName();
    }
    QCoreApplication::processEvents();
});

QX_GALLERY_SCREEN("account-archive-edit-bank-phone", archiveShell, [](ViewController *root) {
    if (VLMArchiveViewController *archive = showArchive(root)) {
        settle();
        archive->editBankCode();
    }
    QCoreApplication::processEvents();
});

QX_GALLERY_SCREEN("account-profile-edit", profileEdit, [](ViewController *) { settle(); });

QX_GALLERY_SCREEN("account-profile-edit-avatar-sheet", profileEdit, [](ViewController *root) {
    settle();
    if (auto *screen = topOf<VLMAEditUserInfoViewController>(root))
        screen->tableView()->tapRow({0, VLMAEditUserInfoViewController::RowAvatar});
    QCoreApplication::processEvents();
});

QX_GALLERY_SCREEN("account-profile-edit-nickname", profileEdit, [](ViewController *root) {
    settle();
    if (auto *screen = topOf<VLMAEditUserInfoViewController>(root))
        screen->tableView()->tapRow({0, VLMAEditUserInfoViewController::RowNickName});
    QCoreApplication::processEvents();
});

// "相机" on a phone without one: the alert first.
QX_GALLERY_SCREEN("account-profile-edit-no-camera", profileEdit, [](ViewController *root) {
    settle();
    if (auto *screen = topOf<VLMAEditUserInfoViewController>(root))
        screen->pickFromCamera();
    QCoreApplication::processEvents();
});

// Then the photo album, inside the phone window and in Chinese, open at the
// pictures folder with the pictures the demo puts there.
QX_GALLERY_SCREEN("account-profile-edit-album", profileEdit, [](ViewController *root) {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QDir().mkpath(pictures);
    const QString resources = qEnvironmentVariable("QX_SOURCE_DIR") + QStringLiteral("/service/resources/");
    for (const char *name : {"demo-proof.jpg", "avatar.png", "invite-banner.png"}) {
        const QString target =
            pictures + QStringLiteral("/qx-demo-") + QString::fromLatin1(name).remove(QStringLiteral("demo-"));
        if (!QFile::exists(target))
            QFile::copy(resources + QString::fromLatin1(name), target);
    }
    settle();
    if (auto *screen = topOf<VLMAEditUserInfoViewController>(root))
        screen->pickFromLibrary();
    settle(800); // the folder is listed off the main thread
});

// The cache size as measured.
QX_GALLERY_SCREEN("account-settings", settings, [](ViewController *) { settle(); });

QX_GALLERY_SCREEN("account-settings-logout", settings, [](ViewController *root) {
    settle();
    if (auto *screen = topOf<VLMPSettingViewController>(root))
        screen->comeBack();
    QCoreApplication::processEvents();
});
