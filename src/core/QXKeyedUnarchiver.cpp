/*
 * Reads a binary keyed archive with libplist, checking its whole shape once in the constructor and
 * keeping the parsed tree in Private until destruction. The constructor follows the "root" UID
 * under "$top" into "$objects", notes the class name the root's "$class" points to, and only then
 * marks the archive valid. A root UID of 0 is valid but has no root dictionary, so isNullRoot
 * holds and every decoder answers false. The decoders read keys of the root dictionary:
 * decodeObject follows a UID to a string, number or boolean, while decodeInt64 and decodeBool read
 * values stored inline.
 */
#include "QXKeyedUnarchiver.h"

#include <plist/plist.h>

#include <limits>

struct QXKeyedUnarchiver::Private
{
    plist_t archive = nullptr;
    plist_t objects = nullptr;
    plist_t root = nullptr; // the root object's dictionary; null for a $null root
    bool valid = false;
    QString className;

    // The object a UID refers to; nullptr when the reference is not a UID or out of range.
    plist_t resolve(plist_t reference, uint64_t *uid = nullptr) const
    {
        if (!reference || plist_get_node_type(reference) != PLIST_UID)
            return nullptr;
        uint64_t value = 0;
        plist_get_uid_val(reference, &value);
        // A UID indexes "$objects", so it must be below its size: with 3 objects, UID 3 is
        // refused; this check also keeps the uint32_t cast below in range.
        if (value >= plist_array_get_size(objects))
            return nullptr;
        if (uid)
            *uid = value;
        return plist_array_get_item(objects, uint32_t(value));
    }

    static QString text(plist_t node)
    {
        uint64_t length = 0;
        const char *bytes = plist_get_string_ptr(node, &length);
        // A null pointer, a zero length or a length too big for qsizetype all give an empty text.
        if (!bytes || length == 0 || length > uint64_t(std::numeric_limits<qsizetype>::max()))
            return QString::fromLatin1(""); // an empty text is still a text, unlike $null
        return QString::fromUtf8(bytes, qsizetype(length));
    }
};

QXKeyedUnarchiver::QXKeyedUnarchiver(const QByteArray &data)
    : d(new Private)
{
    // libplist takes the length as uint32_t, so larger data is refused before the cast.
    if (data.isEmpty() || data.size() > std::numeric_limits<uint32_t>::max())
        return;
    // Only the binary form: that is what the archiver writes, and an XML or text
    // plist in its place is a foreign file.
    if (!plist_is_binary(data.constData(), uint32_t(data.size())))
        return;
    plist_from_bin(data.constData(), uint32_t(data.size()), &d->archive);
    if (!d->archive || plist_get_node_type(d->archive) != PLIST_DICT)
        return;

    plist_t archiver = plist_dict_get_item(d->archive, "$archiver");
    if (!archiver || plist_get_node_type(archiver) != PLIST_STRING
        || Private::text(archiver) != QLatin1String("NSKeyedArchiver"))
        return;
    d->objects = plist_dict_get_item(d->archive, "$objects");
    if (!d->objects || plist_get_node_type(d->objects) != PLIST_ARRAY
        || plist_array_get_size(d->objects) == 0)
        return;
    plist_t top = plist_dict_get_item(d->archive, "$top");
    if (!top || plist_get_node_type(top) != PLIST_DICT)
        return;

    uint64_t rootUid = 0;
    plist_t root = d->resolve(plist_dict_get_item(top, "root"), &rootUid);
    if (!root)
        return;
    // Only the root pointer stays null here, which is how isNullRoot tells this case from a
    // decoded root.
    if (rootUid == 0) {
        d->valid = true; // an archive of nothing
        return;
    }
    if (plist_get_node_type(root) != PLIST_DICT)
        return;
    uint64_t classUid = 0;
    plist_t classInfo = d->resolve(plist_dict_get_item(root, "$class"), &classUid);
    // A class reference of UID 0 is refused, since it would name no class.
    if (!classInfo || classUid == 0 || plist_get_node_type(classInfo) != PLIST_DICT)
        return;
    plist_t className = plist_dict_get_item(classInfo, "$classname");
    if (!className || plist_get_node_type(className) != PLIST_STRING)
        return;
    d->className = Private::text(className);
    // The root is kept only once its class name has been read, so a non-null root always comes
    // with a class name.
    d->root = root;
    d->valid = true;
}

QXKeyedUnarchiver::~QXKeyedUnarchiver()
{
    // objects and root point into the archive tree, so freeing the archive releases them too.
    if (d->archive)
        plist_free(d->archive);
    delete d;
}

bool QXKeyedUnarchiver::isValid() const
{
    return d->valid;
}

bool QXKeyedUnarchiver::isNullRoot() const
{
    return d->valid && !d->root;
}

QString QXKeyedUnarchiver::className() const
{
    return d->className;
}

bool QXKeyedUnarchiver::decodeObject(const char *key, QVariant *object) const
{
    if (!d->root)
        return false;
    plist_t reference = plist_dict_get_item(d->root, key);
    // A missing key decodes as an invalid QVariant and still counts as success.
    if (!reference) {
        *object = QVariant(); // as the platform's decoder: a missing object is nothing
        return true;
    }
    uint64_t uid = 0;
    plist_t node = d->resolve(reference, &uid);
    if (!node)
        return false;
    if (uid == 0) {
        *object = QVariant();
        return true;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        *object = Private::text(node);
        return true;
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        *object = qint64(value);
        return true;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        *object = value;
        return true;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        *object = bool(value);
        return true;
    }
    // Dictionaries, arrays, data and other node types are not decoded and answer false.
    default:
        return false;
    }
}

bool QXKeyedUnarchiver::decodeInt64(const char *key, qint64 *value) const
{
    if (!d->root)
        return false;
    plist_t node = plist_dict_get_item(d->root, key);
    // Unlike decodeObject, a missing key answers false, and the value must be an inline integer,
    // not a UID reference.
    if (!node || plist_get_node_type(node) != PLIST_UINT)
        return false;
    uint64_t raw = 0;
    plist_get_uint_val(node, &raw);
    *value = qint64(raw);
    return true;
}

bool QXKeyedUnarchiver::decodeBool(const char *key, bool *value) const
{
    if (!d->root)
        return false;
    plist_t node = plist_dict_get_item(d->root, key);
    if (!node || plist_get_node_type(node) != PLIST_BOOLEAN)
        return false;
    uint8_t raw = 0;
    plist_get_bool_val(node, &raw);
    *value = raw != 0;
    return true;
}
