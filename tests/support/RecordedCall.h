#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// One call that a recording test double saw: the member function's name and
// its arguments as QVariants.
struct RecordedCall
{
    QString name;
    QVariantList args;
};

inline QStringList recordedCallNames(const QList<RecordedCall> &calls)
{
    QStringList names;
    for (const RecordedCall &call : calls)
        names << call.name;
    return names;
}
