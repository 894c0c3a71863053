/*
 * Calls an object's own save(), querry() and querryAll() through Qt's meta-object system,
 * synchronously on the calling thread. A shared helper looks each method up by its exact signature
 * and checks its return type, so a same-named method with another return type counts as absent.
 */
#include "QXLocalizationApi.h"

#include <QMetaMethod>
#include <QObject>

namespace {
// The object's invokable method `signature` when it returns `returnType`.
QMetaMethod answering(QObject *object, const char *signature, int returnType)
{
    // A null object answers an invalid method, which the callers read as no or nothing.
    if (!object)
        return {};
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfMethod(signature);
    if (index < 0)
        return {};
    const QMetaMethod method = meta->method(index);
    return method.returnType() == returnType ? method : QMetaMethod();
}
} // namespace

bool QXLocalizationApi::saveObjec(QObject *object)
{
    const QMetaMethod save = answering(object, "save()", QMetaType::Bool);
    bool saved = false;
    // True only when the method exists, the call itself succeeds and the method returned true.
    return save.isValid() && save.invoke(object, Qt::DirectConnection, Q_RETURN_ARG(bool, saved)) && saved;
}

namespace {
// What the object's `QVariant <signature>` answers; nothing when it has none.
QVariant askVariant(QObject *object, const char *signature)
{
    const QMetaMethod method = answering(object, signature, QMetaType::QVariant);
    QVariant result;
    if (method.isValid())
        method.invoke(object, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result));
    return result;
}
} // namespace

QVariant QXLocalizationApi::querryObjec(QObject *object)
{
    return askVariant(object, "querry()");
}

QVariant QXLocalizationApi::querryAll(QObject *object)
{
    return askVariant(object, "querryAll()");
}
