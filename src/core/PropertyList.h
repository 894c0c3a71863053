#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

// Values as property lists: text, booleans, integers, reals, dates, data,
// lists and dictionaries (text keys), nested to any depth.
class PropertyList
{
public:
    // The value as an XML property list; nothing when it (or anything inside
    // it) has no property-list form.
    static std::optional<QByteArray> xmlData(const QVariant &value);
    // The value that XML or binary property-list bytes hold; nothing when the
    // bytes are not a property list.
    static std::optional<QVariant> value(const QByteArray &data);
};
