#include "QXGallery.h"

#include "QXNavigationController.h"

QList<QXGalleryScreen> &QXGallery::screens()
{
    static QList<QXGalleryScreen> all;
    return all;
}

bool QXGallery::add(const QXGalleryScreen &screen)
{
    screens().append(screen);
    return true;
}

ViewController *QXGallery::inNavigation(ViewController *screen)
{
    return new QXNavigationController(screen);
}
