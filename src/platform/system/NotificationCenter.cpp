#include "NotificationCenter.h"

#include <algorithm>
#include <QCoreApplication>

NotificationCenter *NotificationCenter::defaultCenter()
{
    static NotificationCenter *center = new NotificationCenter(QCoreApplication::instance());
    return center;
}

NotificationCenter::NotificationCenter(QObject *parent)
    : QObject(parent)
{
}

NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    const Notification notification{name, object, userInfo};
    // Deliver to the observers present at the time of the post; an observer
    // may remove others (or destroy their contexts) while it runs, so each one
    // is looked up again before it is called.
    QList<quint64> ids;
    for (const Observer &observer : m_observers) {
        if (observer.name.isEmpty() || observer.name == name)
            ids << observer.id;
    }
    for (quint64 id : ids) {
        auto it = std::find_if(m_observers.begin(), m_observers.end(), [id](const Observer &o) { return o.id == id; });
        if (it == m_observers.end() || it->context.isNull())
            continue;
        Handler handler = it->handler; // the vector may change while it runs
        handler(notification);
    }
}

void NotificationCenter::addObserver(QObject *context, const QString &name, Handler handler)
{
    if (!context || !handler) {
        qWarning("NotificationCenter::addObserver: an observer needs a context and a handler");
        return;
    }
    m_observers.push_back(Observer{m_nextId++, context, name, std::move(handler)});
    if (!m_watchedContexts.contains(context)) {
        m_watchedContexts << context;
        connect(context, &QObject::destroyed, this, [this, context] { forgetContext(context); });
    }
}

void NotificationCenter::removeObserver(QObject *context, const QString &name)
{
    if (!context)
        return;
    std::erase_if(m_observers,
                  [&](const Observer &o) { return o.context == context && (name.isEmpty() || o.name == name); });
}

int NotificationCenter::observerCount(const QString &name) const
{
    return int(std::count_if(m_observers.begin(), m_observers.end(), [&](const Observer &o) {
        return !o.context.isNull() && (name.isEmpty() || o.name == name);
    }));
}

void NotificationCenter::forgetContext(QObject *context)
{
    m_watchedContexts.removeAll(context);
    // The QPointers are already null here; drop every observer whose context is gone.
    std::erase_if(m_observers, [](const Observer &o) { return o.context.isNull(); });
}
