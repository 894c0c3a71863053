/*
 * Keeps one process-wide table from class names to functions that build screens, plus an optional
 * builder for navigation controllers. Subsystems register factories, and create() looks one up. It
 * falls back to a placeholder when the name is unknown or the factory returns null, so callers
 * always get a screen. m_order keeps names in first-registration order and is kept in step with
 * the table.
 */
#include "ScreenRegistry.h"

#include "NavigationController.h"
#include "PlaceholderViewController.h"
#include "ViewController.h"

ScreenRegistry *ScreenRegistry::shared()
{
    // A function-local static, built on the first call, so there is one registry for the program.
    static ScreenRegistry registry;
    return &registry;
}

namespace {
const QString kTitle = QStringLiteral("title");
}

void ScreenRegistry::registerScreen(const QString &className, Factory factory)
{
    // Registering an empty factory removes the name instead.
    if (!factory) {
        unregisterScreen(className);
        return;
    }
    m_factories.insert(className, std::move(factory));
    // Re-registering replaces the factory but keeps the name's original place in the order.
    if (!m_order.contains(className))
        m_order.append(className);
}

void ScreenRegistry::registerPlaceholder(const QString &className, const QString &title)
{
    registerScreen(className, [className, title](const QVariantMap &args) -> ViewController * {
        // An empty or missing title argument falls back to the registered title: args {} with
        // title "Settings" gives a placeholder titled Settings.
        const QString given = args.value(kTitle).toString();
        auto *placeholder = new PlaceholderViewController(given.isEmpty() ? title : given, className);
        placeholder->setArguments(args);
        return placeholder;
    });
}

void ScreenRegistry::unregisterScreen(const QString &className)
{
    m_factories.remove(className);
    m_order.removeAll(className);
}

ViewController *ScreenRegistry::titled(ViewController *screen, const QVariantMap &args)
{
    if (screen && args.contains(kTitle))
        screen->setTitle(args.value(kTitle).toString());
    return screen;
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
    const QString title = args.value(kTitle).toString();
    // The same fallback as registerPlaceholder, but the default title is the class name.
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
        // A navigation factory that returns null falls through to a plain NavigationController.
        if (NavigationController *navigation = m_navigationFactory(root))
            return navigation;
    }
    return new NavigationController(root);
}

void ScreenRegistry::clear()
{
    m_factories.clear();
    m_order.clear();
    m_navigationFactory = nullptr;
}
