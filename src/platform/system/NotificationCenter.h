#pragma once

#include <functional>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

// One posted notification, as observers receive it.
struct Notification
{
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// Process-wide named notifications ("kDidReceiveOrderRemoteNotification" and
// the like). Observers are tied to a context object: once the context is
// destroyed its observers are gone and are never called again, so screens
// need not remember to remove themselves.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter *defaultCenter();

    explicit NotificationCenter(QObject *parent = nullptr);
    ~NotificationCenter() override;

    // Calls every observer of `name` (and every observer added with an empty
    // name) synchronously, in the order they were added. Observers added or
    // removed while the notification is delivered take effect for the next post.
    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});

    // An empty name observes every notification. `context` must not be null.
    void addObserver(QObject *context, const QString &name, Handler handler);

    // Removes the context's observers of `name`, or all of them when `name` is empty.
    void removeObserver(QObject *context, const QString &name = {});

    // Test hook: live observers of `name` (empty: of every name).
    int observerCount(const QString &name = {}) const;

private:
    struct Observer
    {
        quint64 id = 0;
        QPointer<QObject> context;
        QString name;
        Handler handler;
    };
    void forgetContext(QObject *context);

    std::vector<Observer> m_observers;
    QList<QObject *> m_watchedContexts;
    quint64 m_nextId = 1;
};
