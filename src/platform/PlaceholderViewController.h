#pragma once

#include "ViewController.h"

class QLabel;

// Stands in for a screen that is not built yet: its title, centred.
// objectName "placeholderScreen"; the label "placeholderTitle".
class PlaceholderViewController : public ViewController
{
    Q_OBJECT
public:
    explicit PlaceholderViewController(const QString &title, const QString &className = {},
                                       QWidget *parent = nullptr);

    // The class name the screen stands in for.
    QString screenClassName() const { return m_className; }
    QVariantMap arguments() const { return m_arguments; }
    void setArguments(const QVariantMap &args) { m_arguments = args; }

protected:
    void viewDidLoad() override;

private:
    QString m_className;
    QVariantMap m_arguments;
    QLabel *m_label = nullptr;
};
