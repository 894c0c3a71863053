/*
 * Holds one process-wide set of screen factories keyed by class name, plus an optional factory for
 * navigation controllers. create looks up the name, calls the factory with the arguments, and
 * falls back to a placeholder screen when nothing is registered or the factory returns null.
 * createNavigation works the same way, falling back to a plain NavigationController. clear empties
 * both, so a later create only ever yields placeholders.
 */
#include "ScreenRegistry.h"

#include "NavigationController.h"
#include "PlaceholderViewController.h"

ScreenRegistry *ScreenRegistry::shared()
{
    // A function-local static: built on first call, and the same instance is returned by every
    // later call.
    static ScreenRegistry registry;
    return &registry;
}

void ScreenRegistry::registerScreen(const QString &className, Factory factory)
{
    // An empty std::function counts as unregistering, so the map never holds a factory that cannot
    // be called.
    if (factory)
        m_factories.insert(className, std::move(factory));
    else
        m_factories.remove(className);
}

void ScreenRegistry::unregisterScreen(const QString &className)
{
    m_factories.remove(className);
}

bool ScreenRegistry::isRegistered(const QString &className) const
{
    return m_factories.contains(className);
}

ViewController *ScreenRegistry::create(const QString &className, const QVariantMap &args)
{
    auto it = m_factories.constFind(className);
    if (it != m_factories.constEnd()) {
        if (ViewController *screen = (*it)(args))
            return screen;
    }
    // E.g. args {"title": "Settings"} gives a placeholder titled "Settings"; with no or an empty
    // title it is titled with the class name itself.
    const QString title = args.value(QStringLiteral("title")).toString();
    auto *placeholder = new PlaceholderViewController(title.isEmpty() ? className : title, className);
    placeholder->setArguments(args);
    return placeholder;
}

void ScreenRegistry::registerNavigationFactory(NavigationFactory factory)
{
    m_navigationFactory = std::move(factory);
}

NavigationController *ScreenRegistry::createNavigation(ViewController *root)
{
    if (m_navigationFactory) {
        if (NavigationController *navigation = m_navigationFactory(root))
            return navigation;
    }
    return new NavigationController(root);
}

void ScreenRegistry::clear()
{
    m_factories.clear();
    // Resetting this too means createNavigation goes back to plain NavigationController instances.
    m_navigationFactory = nullptr;
}
