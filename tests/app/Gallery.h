#pragma once

#include "DemoMember.h"

#include <functional>
#include <QList>
#include <QString>

class LocalService;
class ViewController;

// The screen gallery: every built screen, with fixture data, rendered
// offscreen in a 375 by 667 phone window. Each area adds its screens in its
// own gallery_<area>.cpp with QX_GALLERY_SCREEN (see GALLERY notes).
struct GalleryScreen
{
    // File name without extension: "<area>-<screen>[-<state>]".
    QString name;
    // Makes what becomes the window's root (wrap a screen with inNavigation()).
    std::function<ViewController *()> make;
    // Optional: runs once the root is shown (push, select a tab, fill data).
    std::function<void(ViewController *root)> afterShown;
};

class Gallery
{
public:
    static QList<GalleryScreen> &screens();
    static bool add(const GalleryScreen &screen);

    // `screen` as the root of a QXNavigationController.
    static ViewController *inNavigation(ViewController *screen);

    // For entries filled by the local service: one service for the whole
    // gallery, started by the first entry that asks and stopped when the
    // gallery ends, with the demo member `phone` logged in anew each time.
    static bool serveMember(const QString &phone = DemoMember::active);
    // That service (started by serveMember), for an entry that scripts a reply.
    static LocalService *service();
    // Runs the event loop until `done` answers true, 5 s at the most.
    static void waitFor(const std::function<bool()> &done);
};

#define QX_GALLERY_CONCAT_(a, b) a##b
#define QX_GALLERY_CONCAT(a, b) QX_GALLERY_CONCAT_(a, b)
// QX_GALLERY_SCREEN("ui-tab-shell", [] { return new QXTabBarController; });
// QX_GALLERY_SCREEN("ui-x", makeFn, [](ViewController *root) { ... });
// (__COUNTER__, not __LINE__: gallery files share unity batches.)
#define QX_GALLERY_SCREEN(name, ...)                                                                                   \
    static const bool QX_GALLERY_CONCAT(qx_gallery_entry_, __COUNTER__) =                                              \
        Gallery::add(GalleryScreen{name, __VA_ARGS__})
