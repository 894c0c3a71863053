#pragma once

#include <QVariant>

class QObject;

// Saving and querying through the object itself: an object takes part by
// declaring the invokable methods `bool save()`, `QVariant querry()` and
// `QVariant querryAll()`. An object without them is answered no or nothing,
// and nothing is called.
class QXLocalizationApi
{
public:
    static bool saveObjec(QObject *object);
    static QVariant querryObjec(QObject *object);
    static QVariant querryAll(QObject *object);

    QXLocalizationApi() = delete;
};
