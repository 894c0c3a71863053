/*
 * Shows a screen's title centred on white under a navigation bar it forces visible. When the
 * screen opens a presented navigation stack and that stack has no left item yet, it also gives the
 * stack a back button that dismisses it. The constructor only records the title and class name.
 * The label is built in viewDidLoad, and viewWillAppear adjusts the bar each time the screen is
 * about to show.
 */
#include "PlaceholderViewController.h"

#include "BarButtonItem.h"
#include "Images.h"
#include "NavigationController.h"
#include "NavigationItem.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlaceholderViewController::PlaceholderViewController(const QString &title, const QString &className, QWidget *parent)
    : ViewController(parent)
    , m_className(className)
{
    setObjectName(QStringLiteral("placeholderScreen"));
    setTitle(title);
}

void PlaceholderViewController::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The label starts from the current title, and the titleChanged connection below keeps it in
    // step with later setTitle calls.
    m_label = new QLabel(title(), this);
    m_label->setObjectName(QStringLiteral("placeholderTitle"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    connect(this, &ViewController::titleChanged, m_label, &QLabel::setText);
}

void PlaceholderViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The screen that opened this one may have hidden the bar.
    nav->setNavigationBarHidden(false);
    // This is true only when the screen is index 0 of a presented stack; value(0) gives null for
    // an empty list, so it never matches then. An existing left item is left alone, so repeated
    // appearances add no second button.
    const bool firstOfPresented = nav->viewControllers().value(0) == this && nav->presentingViewController();
    if (!firstOfPresented || navigationItem()->leftBarButtonItem())
        return;
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("placeholderBackButton"));
    button->setFlat(true);
    button->setFixedSize(60, 40);
    button->setIcon(QIcon(Images::pixmapNamed(QStringLiteral("nav_back"))));
    // The click handler holds a guarded pointer, so a click after the stack is deleted does
    // nothing.
    QPointer<NavigationController> stack(nav);
    connect(button, &QPushButton::clicked, this, [stack] {
        if (stack)
            stack->dismissViewController(true);
    });
    navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(button));
}
