/*
 * Calls save(), querry() or querryAll() on any QObject through Qt's meta-object system. The object
 * needs no shared base class, only those methods as invokables (slots or Q_INVOKABLE) with the
 * expected return type.
 */
#include "QXLocalizationApi.h"

#include <QMetaMethod>
#include <QObject>

namespace {
// The object's invokable method `signature` when it returns `returnType`.
QMetaMethod answering(QObject *object, const char *signature, int returnType)
{
    if (!object)
        return {};
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfMethod(signature);
    if (index < 0)
        return {};
    const QMetaMethod method = meta->method(index);
    // A method with the right name but another return type counts as absent, so the typed return
    // argument used below always matches.
    return method.returnType() == returnType ? method : QMetaMethod();
}
} // namespace

bool QXLocalizationApi::saveObjec(QObject *object)
{
    const QMetaMethod save = answering(object, "save()", QMetaType::Bool);
    bool saved = false;
    // True only when the method exists, the call goes through and the method returns true.
    return save.isValid() && save.invoke(object, Qt::DirectConnection, Q_RETURN_ARG(bool, saved)) && saved;
}

QVariant QXLocalizationApi::querryObjec(QObject *object)
{
    const QMetaMethod querry = answering(object, "querry()", QMetaType::QVariant);
    QVariant result;
    // A missing method leaves the result as an invalid QVariant.
    if (querry.isValid())
        querry.invoke(object, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result));
    return result;
}

QVariant QXLocalizationApi::querryAll(QObject *object)
{
    const QMetaMethod querryAll = answering(object, "querryAll()", QMetaType::QVariant);
    QVariant result;
    if (querryAll.isValid())
        querryAll.invoke(object, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result));
    return result;
}
