/*
 * Reads a picture built into the program's resources, giving empty bytes when it cannot be opened.
 */
#include "ServiceImages.h"

#include <QFile>

QByteArray ServiceImages::read(const QString &name)
{
    QFile file(QStringLiteral(":/service/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
