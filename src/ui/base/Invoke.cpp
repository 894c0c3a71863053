/*
 * Resolves a target/action name to a Qt meta-method and runs it directly. methodName strips a
 * leading code digit and any argument list, findMethod picks a matching method, and perform calls
 * it with no argument or a null pointer.
 */
#include "Invoke.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QObject>

static QByteArray methodName(const char *action)
{
    QByteArray name(action ? action : "");
    // Only one leading digit is removed, so "1startRequest()" becomes "startRequest".
    if (!name.isEmpty() && name.at(0) >= '0' && name.at(0) <= '9') // SLOT()/SIGNAL() code
        name.remove(0, 1);
    const int paren = name.indexOf('(');
    if (paren >= 0)
        name.truncate(paren);
    return name.trimmed();
}

static QMetaMethod findMethod(const QObject *target, const char *action)
{
    if (!target)
        return {};
    const QByteArray name = methodName(action);
    if (name.isEmpty())
        return {};
    const QMetaObject *meta = target->metaObject();
    for (int i = meta->methodCount() - 1; i >= 0; --i) { // the most derived first
        const QMetaMethod m = meta->method(i);
        // Overloads with other signatures are skipped; a method qualifies only with no parameter
        // or a single pointer parameter.
        if (m.name() != name)
            continue;
        if (m.parameterCount() == 0)
            return m;
        if (m.parameterCount() == 1 && m.parameterTypes().at(0).endsWith('*'))
            return m;
    }
    return {};
}

bool Invoke::respondsTo(const QObject *target, const char *action)
{
    return findMethod(target, action).isValid();
}

bool Invoke::perform(QObject *target, const char *action)
{
    const QMetaMethod m = findMethod(target, action);
    if (!m.isValid())
        return false;
    if (m.parameterCount() == 0)
        return m.invoke(target, Qt::DirectConnection);
    // The address of a null pointer is passed under the parameter's own type name, so the method
    // receives nullptr.
    void *null = nullptr;
    const QByteArray type = m.parameterTypes().at(0);
    return m.invoke(target, Qt::DirectConnection, QGenericArgument(type.constData(), &null));
}
