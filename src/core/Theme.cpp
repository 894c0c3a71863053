#include "Theme.h"

#include <QLabel>

namespace Theme {

QLabel *label(QWidget *parent, const QString &name, int pixelSize, const QColor &colour, Qt::Alignment alignment,
              bool bold)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(systemFont(pixelSize, bold));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAlignment(alignment);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace Theme
