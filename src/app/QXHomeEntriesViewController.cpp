/*
 * Home tab screen with one full-width button per entry of a fixed table. A tap asks the
 * ScreenRegistry for the named screen class and pushes it onto the enclosing navigation stack.
 * viewDidLoad builds the buttons once, and open does the push.
 */
#include "QXHomeEntriesViewController.h"

#include "NavigationController.h"
#include "ScreenRegistry.h"

#include <QPushButton>
#include <QVBoxLayout>

QXHomeEntriesViewController::QXHomeEntriesViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("QXHomeEntriesViewController"));
}

void QXHomeEntriesViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(238, 238, 243));
    setPalette(p);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 40, 30, 30);
    layout->setSpacing(16);
    const struct
    {
        const char *name;
        const char *className;
        QString title;
    } entries[] = {
        {"homeEntryProvide", "VLMHReceviceViewController", QStringLiteral("提供帮助")},
        {"homeEntryGet", "VLMHOfferViewController", QStringLiteral("获取帮助")},
        {"homeEntryGrab", "VLMHKnockViewController", QStringLiteral("抢单区")},
    };
    // The class name and title are copied into QStrings so the click lambda still holds them after
    // the local table is gone.
    for (const auto &entry : entries) {
        auto *button = new QPushButton(entry.title, this);
        button->setObjectName(QLatin1String(entry.name));
        button->setMinimumHeight(48);
        button->setFocusPolicy(Qt::NoFocus);
        const QString className = QLatin1String(entry.className);
        const QString title = entry.title;
        connect(button, &QPushButton::clicked, this, [this, className, title] { open(className, title); });
        layout->addWidget(button);
    }
    layout->addStretch(1);
}

void QXHomeEntriesViewController::open(const QString &className, const QString &title)
{
    // Outside a navigation stack a tap does nothing.
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The new screen gets the title twice: as its "title" parameter and through setTitle.
    ViewController *screen = ScreenRegistry::shared()->create(className, {{QStringLiteral("title"), title}});
    screen->setTitle(title);
    nav->pushViewController(screen, true);
}
