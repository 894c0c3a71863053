#pragma once

#include "ViewController.h"

class QLabel;

// Stands in for a screen that is not built yet: its title, centred, under a
// navigation bar that is always shown, with a way back: the navigation
// controller's back item when pushed, a back item that closes the stack when
// it is the first screen of a presented one.
// objectName "placeholderScreen"; the label "placeholderTitle"; the back item
// of a presented one "placeholderBackButton".
class PlaceholderViewController : public ViewController
{
    Q_OBJECT
public:
    explicit PlaceholderViewController(const QString &title, const QString &className = {}, QWidget *parent = nullptr);

    // The class name the screen stands in for.
    QString screenClassName() const { return m_className; }
    QVariantMap arguments() const { return m_arguments; }
    void setArguments(const QVariantMap &args) { m_arguments = args; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QString m_className;
    QVariantMap m_arguments;
    QLabel *m_label = nullptr;
};
