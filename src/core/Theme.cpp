#include "Theme.h"

#include <QLabel>

namespace Theme {

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
    // A widget draws its text in the role its background calls for, and a
    // scroll area's viewport (every table row sits in one) paints Base, whose
    // text role is Text: without this the colour above would show only
    // outside tables.
    widget->setForegroundRole(QPalette::WindowText);
}

QLabel *label(QWidget *parent, const QString &name, int pixelSize, const QColor &colour, Qt::Alignment alignment,
              bool bold)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(systemFont(pixelSize, bold));
    setTextColour(l, colour);
    l->setAlignment(alignment);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace Theme
