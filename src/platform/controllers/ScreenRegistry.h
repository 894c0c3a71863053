#pragma once

#include <functional>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ViewController;
class NavigationController;

// Makes the screens that one part of the application opens in another, by
// class name, so the parts need not include each other. The names and the
// argument keys are those of ScreenNames.h; each subsystem registers its own
// screens. A screen nobody has registered comes out as a
// PlaceholderViewController titled args["title"] (or the class name).
class ScreenRegistry
{
public:
    using Factory = std::function<ViewController *(const QVariantMap &args)>;
    using NavigationFactory = std::function<NavigationController *(ViewController *root)>;

    static ScreenRegistry *shared();

    // Replaces an earlier factory of the same name.
    void registerScreen(const QString &className, Factory factory);
    // A screen not built yet: a placeholder titled args["title"], else `title`.
    void registerPlaceholder(const QString &className, const QString &title);
    void unregisterScreen(const QString &className);
    bool isRegistered(const QString &className) const;

    // Never null: a factory that answers null also gives the placeholder.
    ViewController *create(const QString &className, const QVariantMap &args = {});

    // The names registered, in the order of their first registration.
    QStringList registeredClassNames() const { return m_order; }

    // `screen` titled args["title"] when the arguments hold one; for factories.
    static ViewController *titled(ViewController *screen, const QVariantMap &args);

    void registerNavigationFactory(NavigationFactory factory);
    // The registered navigation controller (the application's own), else a plain NavigationController.
    NavigationController *createNavigation(ViewController *root);

    // Tests: forget every registration.
    void clear();

private:
    QHash<QString, Factory> m_factories;
    QStringList m_order;
    NavigationFactory m_navigationFactory;
};
