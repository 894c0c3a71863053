#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>

class ViewController;
class NavigationController;

// Makes the screens that one part of the application opens in another, by
// class name, so the parts need not include each other. A screen nobody has
// registered yet comes out as a PlaceholderViewController titled
// args["title"] (or the class name).
class ScreenRegistry
{
public:
    using Factory = std::function<ViewController *(const QVariantMap &args)>;
    using NavigationFactory = std::function<NavigationController *(ViewController *root)>;

    static ScreenRegistry *shared();

    // Replaces an earlier factory of the same name.
    void registerScreen(const QString &className, Factory factory);
    void unregisterScreen(const QString &className);
    bool isRegistered(const QString &className) const;

    // Never null: a factory that answers null also gives the placeholder.
    ViewController *create(const QString &className, const QVariantMap &args = {});

    void registerNavigationFactory(NavigationFactory factory);
    // The registered navigation controller (the application's own), else a plain NavigationController.
    NavigationController *createNavigation(ViewController *root);

    // Tests: forget every registration.
    void clear();

private:
    QHash<QString, Factory> m_factories;
    NavigationFactory m_navigationFactory;
};
