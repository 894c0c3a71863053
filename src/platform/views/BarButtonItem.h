#pragma once

#include <functional>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// A navigation-bar item: a custom view (usually a button made by the caller)
// or a plain title that runs an action when tapped.
class BarButtonItem : public QObject
{
    Q_OBJECT
public:
    static BarButtonItem *withCustomView(QWidget *view);
    static BarButtonItem *withTitle(const QString &title, std::function<void()> action);

    ~BarButtonItem() override;

    QWidget *customView() const { return m_customView; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Runs the action (title items) or clicks the custom view when it is a button.
    void trigger();

signals:
    void changed();

private:
    BarButtonItem() = default;
    QPointer<QWidget> m_customView;
    QString m_title;
    std::function<void()> m_action;
    bool m_enabled = true;
};
