#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Reads the root object of a binary property list in the keyed-archiver layout
// (see KeyedArchiver). Everything read from the file is checked: a damaged or
// foreign file never crashes, it just yields nothing.
//
//   KeyedUnarchiver in(bytes);
//   if (!in.isValid() || in.isNullRoot()) -> nothing
//   in.className(); in.decodeObject("code", &v); in.decodeInt64("type", &n); ...
//
// The decode functions answer false when the value is of the wrong type or references
// an object out of range, and decodeInt64/decodeBool also when the key is missing
// (a missing object key decodes as nothing, as on the platform).
class KeyedUnarchiver
{
public:
    explicit KeyedUnarchiver(const QByteArray &data);

    // Limits of what is decoded at all: a session archive holds a few dozen objects
    // three levels deep, so anything far beyond is not ours and is refused before
    // the property-list parser (which recurses per level) ever sees it.
    static constexpr quint64 kMaxObjects = 4096;
    static constexpr int kMaxDepth = 32;
    // Whether `data` is a binary property list whose object table and container
    // nesting stay within the limits above, checked without recursion.
    static bool isWithinLimits(const QByteArray &data);
    ~KeyedUnarchiver();
    KeyedUnarchiver(const KeyedUnarchiver &) = delete;
    KeyedUnarchiver &operator=(const KeyedUnarchiver &) = delete;

    // The data is a keyed archive with a root reference ($null or an object of some class).
    bool isValid() const;
    bool isNullRoot() const;
    QString className() const;

    // A text object as a QString, a number object as qint64 (whole) or double, a boolean
    // object as bool; $null as an invalid QVariant.
    bool decodeObject(const char *key, QVariant *object) const;
    // Inline values as encodeInt64 and encodeBool write them.
    bool decodeInt64(const char *key, qint64 *value) const;
    bool decodeBool(const char *key, bool *value) const;

private:
    struct Private;
    Private *d;
};
