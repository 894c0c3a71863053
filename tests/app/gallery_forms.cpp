// Gallery entries of the two money forms, filled by the local service for a
// logged-in demo member.
#include "Gallery.h"

#include "NavigationController.h"
#include "VLMHOfferViewController.h"
#include "VLMHReceviceViewController.h"

namespace {
// Returns null unless the root is a NavigationController whose top screen is a Form.
template <typename Form>
Form *topForm(ViewController *root)
{
    auto *nav = qobject_cast<NavigationController *>(root);
    return nav ? qobject_cast<Form *>(nav->topViewController()) : nullptr;
}
} // namespace

QX_GALLERY_SCREEN(
    "orders-provide-form",
    [] {
        // The member is served before the form is constructed, and the title is set before the
        // form is wrapped in navigation.
        Gallery::serveMember();
        auto *screen = new VLMHReceviceViewController;
        screen->setTitle(QStringLiteral("提供帮助"));
        return Gallery::inNavigation(screen);
    },
    [](ViewController *root) {
        // Instead of sleeping for a fixed time, the entry waits until the count label shows its
        // prefix, which means the reply has filled it. A missing form skips the wait.
        if (auto *form = topForm<VLMHReceviceViewController>(root))
            Gallery::waitFor([form] { return form->countLabel()->text().startsWith(QStringLiteral("提供券：")); });
    });

QX_GALLERY_SCREEN(
    "orders-get-form",
    [] {
        Gallery::serveMember();
        auto *screen = new VLMHOfferViewController;
        screen->setTitle(QStringLiteral("获取帮助"));
        return Gallery::inNavigation(screen);
    },
    [](ViewController *root) {
        // Waits until the principal label text ends with the currency suffix.
        if (auto *form = topForm<VLMHOfferViewController>(root))
            Gallery::waitFor([form] { return form->principalLabel()->text().endsWith(QStringLiteral("元")); });
    });
