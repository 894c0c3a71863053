/*
 * Builds a keyed archive as libplist nodes and writes it as a binary property list. The
 * constructor starts the objects array with the "$null" entry and the root dictionary. The encode
 * calls add fields to that dictionary. archivedData appends the class description, wraps the array
 * in the top-level dictionary and serialises it. Private owns the objects array until archivedData
 * hands it to the archive; afterwards both pointers are null, which each encode call and a second
 * archivedData check first. nullRootData builds a separate archive whose root is UID 0.
 */
#include "KeyedArchiver.h"

#include "QXJsonRecord.h"

#include <plist/plist.h>

namespace {

plist_t newInteger(qint64 value)
{
    // An 8-byte integer node: the binary format's signed 64-bit integer, so a
    // negative value reads back as the same negative value.
    return plist_new_uint(static_cast<uint64_t>(value));
}

// Copies the serialised bytes into a QByteArray and frees the library's buffer; when serialisation
// gives no buffer, the result is empty.
QByteArray toBinary(plist_t root)
{
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    QByteArray data(bytes, bytes ? qsizetype(length) : 0);
    if (bytes)
        plist_to_bin_free(bytes);
    return data;
}

plist_t newArchive(plist_t objects, uint64_t rootUid)
{
    plist_t archive = plist_new_dict();
    // KeyedUnarchiver accepts a file only when "$archiver" reads exactly "NSKeyedArchiver".
    plist_dict_set_item(archive, "$version", plist_new_uint(100000));
    plist_dict_set_item(archive, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(rootUid));
    plist_dict_set_item(archive, "$top", top);
    plist_dict_set_item(archive, "$objects", objects);
    return archive;
}

} // namespace

struct KeyedArchiver::Private
{
    plist_t objects = nullptr; // "$objects": [0] "$null", [1] the root object
    plist_t root = nullptr;
};

KeyedArchiver::KeyedArchiver()
    : d(new Private)
{
    d->objects = plist_new_array();
    plist_array_append_item(d->objects, plist_new_string("$null"));
    d->root = plist_new_dict();
    // The root dictionary is appended second, so it sits at index 1, the UID archivedData passes
    // as root.
    plist_array_append_item(d->objects, d->root);
}

KeyedArchiver::~KeyedArchiver()
{
    // After archivedData this is null, because the archive owned and freed the array.
    if (d->objects)
        plist_free(d->objects);
    delete d;
}

void KeyedArchiver::encodeObject(const QVariant &object, const char *key)
{
    if (!d->root)
        return;
    plist_t node = nullptr;
    switch (object.typeId()) {
    case QMetaType::QString:
        // A null QString makes no node and so encodes as $null; an empty but non-null one becomes
        // an empty text object.
        if (!object.toString().isNull())
            node = plist_new_string(object.toString().toUtf8().constData());
        break;
    case QMetaType::Bool: node = plist_new_bool(object.toBool()); break;
    case QMetaType::Double:
    case QMetaType::Float: node = plist_new_real(object.toDouble()); break;
    default:
        // Integers are number objects; anything else is nothing, or nothing
        // this archive can hold: $null.
        if (QXJsonRecord::isIntegerType(object.typeId()))
            node = newInteger(object.toLongLong());
        break;
    }
    if (!node) {
        // UID 0 points at the "$null" entry.
        plist_dict_set_item(d->root, key, plist_new_uid(0));
        return;
    }
    // A new object's UID is its index in the array: with only "$null" and the root present, the
    // first field object gets UID 2.
    const uint32_t uid = plist_array_get_size(d->objects);
    plist_array_append_item(d->objects, node);
    plist_dict_set_item(d->root, key, plist_new_uid(uid));
}

void KeyedArchiver::encodeInt64(qint64 value, const char *key)
{
    if (!d->root)
        return;
    // No object entry is made: the number sits directly in the root dictionary.
    plist_dict_set_item(d->root, key, newInteger(value));
}

void KeyedArchiver::encodeBool(bool value, const char *key)
{
    if (!d->root)
        return;
    plist_dict_set_item(d->root, key, plist_new_bool(value));
}

QByteArray KeyedArchiver::archivedData(const QString &className, const QStringList &superclasses)
{
    if (!d->root)
        return QByteArray();
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string(className.toUtf8().constData()));
    for (const QString &name : superclasses)
        plist_array_append_item(classes, plist_new_string(name.toUtf8().constData()));
    plist_t classInfo = plist_new_dict();
    plist_dict_set_item(classInfo, "$classname", plist_new_string(className.toUtf8().constData()));
    plist_dict_set_item(classInfo, "$classes", classes);
    // The class description is appended after every field object, so its UID is the highest in the
    // array.
    const uint32_t classUid = plist_array_get_size(d->objects);
    plist_array_append_item(d->objects, classInfo);
    plist_dict_set_item(d->root, "$class", plist_new_uid(classUid));

    // The archive takes the objects over; the archiver is spent afterwards.
    plist_t archive = newArchive(d->objects, 1);
    d->objects = nullptr;
    d->root = nullptr;
    const QByteArray data = toBinary(archive);
    plist_free(archive);
    return data;
}

QByteArray KeyedArchiver::nullRootData()
{
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    // Root UID 0 makes KeyedUnarchiver report a null root.
    plist_t archive = newArchive(objects, 0);
    const QByteArray data = toBinary(archive);
    plist_free(archive);
    return data;
}
