#include "StringDate.h"

#include <QLocale>

QString StringDate::formatDateString(const QString &text)
{
    return formatDateString(text, QDateTime::currentDateTime());
}

QString StringDate::formatDateString(const QString &text, const QDateTime &now)
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime date = QDateTime::fromString(text, format);
    if (!date.isValid())
        return text;

    const QDate day = date.date();
    const QDate today = now.toLocalTime().date();
    const qint64 daysAgo = day.daysTo(today);
    const QString time = QLocale::c().toString(date.time(), QStringLiteral("HH:mm"));
    if (day.year() != today.year() || daysAgo < 0)
        return QLocale::c().toString(date, format);
    if (daysAgo == 0)
        return QStringLiteral("今天 ") + time;
    if (daysAgo == 1)
        return QStringLiteral("昨天 ") + time;
    return QStringLiteral("%1天前").arg(daysAgo);
}
