#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "BarButtonItem.h"

// What a screen shows in the navigation bar while it is on top.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // The item takes ownership of bar items and title views.
    void setLeftBarButtonItem(BarButtonItem *item);
    void setRightBarButtonItem(BarButtonItem *item);
    BarButtonItem *leftBarButtonItem() const { return m_left; }
    BarButtonItem *rightBarButtonItem() const { return m_right; }
    void setTitleView(QWidget *view);
    QWidget *titleView() const { return m_titleView; }

    // No default back item on a pushed screen without a left item.
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

signals:
    void changed();

private:
    QString m_title;
    QPointer<BarButtonItem> m_left;
    QPointer<BarButtonItem> m_right;
    QPointer<QWidget> m_titleView;
    bool m_hidesBackButton = false;
};
