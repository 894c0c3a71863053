#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

// Writes a binary property list in the keyed-archiver layout, the format the
// member archive has on every build of the client:
//
//   { "$version": 100000, "$archiver": "NSKeyedArchiver", "$top": { "root": UID 1 },
//     "$objects": [ "$null", { "$class": UID n, <key>: <value>, ... }, <field objects>...,
//                   { "$classname": <class>, "$classes": [<class>, <superclasses>...] } ] }
//
// Objects (texts, numbers) live in "$objects" and are referenced by UID; integers and
// booleans encoded with encodeInt64/encodeBool sit inline in the object's dictionary;
// an empty object is UID 0, the "$null" entry.
//
// Usage: encode the root object's fields, then archivedData(className); or
// nullRootData() for an archive of nothing.
class KeyedArchiver
{
public:
    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver &) = delete;
    KeyedArchiver &operator=(const KeyedArchiver &) = delete;

    // A QString becomes a text object (a null QString is $null); an integer or double
    // QVariant a number object; a bool QVariant a boolean object; an invalid QVariant $null.
    void encodeObject(const QVariant &object, const char *key);
    void encodeInt64(qint64 value, const char *key);
    void encodeBool(bool value, const char *key);

    // The archive whose root is the encoded object, of the given class. The archiver is
    // spent afterwards: further calls do nothing and a second archivedData() is empty.
    QByteArray archivedData(const QString &className, const QStringList &superclasses = {QStringLiteral("NSObject")});

    static QByteArray nullRootData();

private:
    struct Private;
    Private *d;
};
