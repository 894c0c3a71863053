/*
 * A screen that shows its title centred and word-wrapped on a white page, and keeps the class name
 * and arguments it was given. The label is built in viewDidLoad rather than in the constructor. It
 * follows later title changes through titleChanged.
 */
#include "PlaceholderViewController.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderViewController::PlaceholderViewController(const QString &title, const QString &className,
                                                     QWidget *parent)
    : ViewController(parent)
    , m_className(className)
{
    setObjectName(QStringLiteral("placeholderScreen"));
    // Set before the label exists; viewDidLoad reads it back as the label's first text.
    setTitle(title);
}

void PlaceholderViewController::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    m_label = new QLabel(title(), this);
    m_label->setObjectName(QStringLiteral("placeholderTitle"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    // The layout is installed on the screen itself and fills it with its one label.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    connect(this, &ViewController::titleChanged, m_label, &QLabel::setText);
}
