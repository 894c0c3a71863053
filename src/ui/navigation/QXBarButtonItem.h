#pragma once

#include <functional>
#include <QPushButton>

class QAbstractButton;

// A free-standing bar button and the image buttons of QXNavgationBar.
class QXBarButtonItem : public QPushButton
{
    Q_OBJECT
public:
    // 60 by 44 with a red background, whatever size it is later given.
    explicit QXBarButtonItem(QWidget *parent = nullptr);
    // Sets only the title; the target and action are not attached.
    QXBarButtonItem(const QString &title, QObject *target, std::function<void()> action, QWidget *parent = nullptr);

    static QXBarButtonItem *itemWithTitle(const QString &title, QObject *target, std::function<void()> action);

    // Image buttons, 60 by 44, running `action` on release.
    static QAbstractButton *itemWithImage(const QString &image, const QString &highLighted, QObject *target,
                                          std::function<void()> action);
    static QAbstractButton *leftItemWithImage(const QString &image, const QString &highLighted, QObject *target,
                                              std::function<void()> action);
    static QAbstractButton *rightItemWithImage(const QString &image, const QString &highLighted, QObject *target,
                                               std::function<void()> action);
    static QAbstractButton *buttonWithImage(const QString &image, const QString &highLighted);
};
