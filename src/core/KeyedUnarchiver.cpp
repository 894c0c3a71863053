#include "KeyedUnarchiver.h"

#include <plist/plist.h>

#include <algorithm>
#include <limits>
#include <vector>

struct KeyedUnarchiver::Private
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
        if (!bytes || length == 0 || length > uint64_t(std::numeric_limits<qsizetype>::max()))
            return QString::fromLatin1(""); // an empty text is still a text, unlike $null
        return QString::fromUtf8(bytes, qsizetype(length));
    }
};

namespace {

// Big-endian unsigned integer of `width` (1 to 8) bytes.
quint64 bigEndian(const uchar *bytes, int width)
{
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

bool KeyedUnarchiver::isWithinLimits(const QByteArray &data)
{
    // Layout: "bplist00", the objects, the offset table, a 32-byte trailer.
    constexpr qsizetype kHeader = 8;
    constexpr qsizetype kTrailer = 32;
    if (data.size() < kHeader + kTrailer + 1 || !data.startsWith("bplist00"))
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const quint64 size = quint64(data.size());
    const uchar *trailer = bytes + size - kTrailer;
    const int offsetSize = trailer[6];
    const int refSize = trailer[7];
    const quint64 objectCount = bigEndian(trailer + 8, 8);
    const quint64 top = bigEndian(trailer + 16, 8);
    const quint64 tableOffset = bigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8)
        return false;
    if (objectCount == 0 || objectCount > kMaxObjects || top >= objectCount)
        return false;
    const quint64 objectsEnd = tableOffset; // objects lie between the header and the table
    if (tableOffset < quint64(kHeader) || tableOffset > size - kTrailer
        || objectCount * quint64(offsetSize) > size - kTrailer - tableOffset)
        return false;

    const auto offsetOf = [&](quint64 object) {
        return bigEndian(bytes + tableOffset + object * quint64(offsetSize), offsetSize);
    };
    // The references of a container object (array, set, dict) as [first, count) in
    // the file; count 0 for any other object. False when the object is malformed.
    struct Refs
    {
        quint64 first = 0;
        quint64 count = 0;
    };
    const auto refsOf = [&](quint64 object, Refs *refs) {
        const quint64 at = offsetOf(object);
        if (at < quint64(kHeader) || at >= objectsEnd)
            return false;
        const int type = bytes[at] >> 4;
        if (type != 0xA && type != 0xB && type != 0xC && type != 0xD) {
            *refs = {};
            return true;
        }
        quint64 count = bytes[at] & 0x0F;
        quint64 next = at + 1;
        if (count == 0x0F) { // the count follows as an integer object
            if (next >= objectsEnd || (bytes[next] >> 4) != 0x1)
                return false;
            const int width = 1 << (bytes[next] & 0x0F);
            if (width > 8 || next + 1 + quint64(width) > objectsEnd)
                return false;
            count = bigEndian(bytes + next + 1, width);
            next += 1 + quint64(width);
        }
        if (type == 0xD) {
            if (count > objectsEnd) // keys and values
                return false;
            count *= 2;
        }
        if (count > (objectsEnd - next) / quint64(refSize))
            return false;
        *refs = {next, count};
        return true;
    };

    // Depth-first from the top object without recursion; each object is walked
    // once and remembers its height, so shared objects cost nothing twice and a
    // container that contains itself is refused.
    constexpr int kUnseen = -1;
    constexpr int kOnPath = -2;
    std::vector<int> height(objectCount, kUnseen);
    struct Frame
    {
        quint64 object;
        Refs refs;
        quint64 next;
        int tallest;
    };
    std::vector<Frame> path;
    path.reserve(kMaxDepth + 1);
    Refs topRefs;
    if (!refsOf(top, &topRefs))
        return false;
    path.push_back({top, topRefs, 0, 0});
    height[top] = kOnPath;
    while (!path.empty()) {
        Frame &frame = path.back();
        if (frame.next == frame.refs.count) {
            const int own = frame.tallest + 1;
            if (own > kMaxDepth)
                return false;
            height[frame.object] = own;
            path.pop_back();
            if (!path.empty())
                path.back().tallest = std::max(path.back().tallest, own);
            continue;
        }
        const quint64 child = bigEndian(bytes + frame.refs.first + frame.next * quint64(refSize), refSize);
        ++frame.next;
        if (child >= objectCount || height[child] == kOnPath)
            return false;
        if (height[child] != kUnseen) {
            frame.tallest = std::max(frame.tallest, height[child]);
            continue;
        }
        Refs refs;
        if (!refsOf(child, &refs))
            return false;
        if (path.size() >= size_t(kMaxDepth))
            return false;
        height[child] = kOnPath;
        path.push_back({child, refs, 0, 0}); // `frame` is not used past this point
    }
    return true;
}

KeyedUnarchiver::KeyedUnarchiver(const QByteArray &data)
    : d(new Private)
{
    if (data.isEmpty() || data.size() > std::numeric_limits<uint32_t>::max())
        return;
    // Only the binary form: that is what the archiver writes, and an XML or text
    // plist in its place is a foreign file. Its size and shape are bounded first:
    // the parser recurses per nesting level and allocates per object.
    if (!plist_is_binary(data.constData(), uint32_t(data.size())) || !isWithinLimits(data))
        return;
    plist_from_bin(data.constData(), uint32_t(data.size()), &d->archive);
    if (!d->archive || plist_get_node_type(d->archive) != PLIST_DICT)
        return;

    plist_t archiver = plist_dict_get_item(d->archive, "$archiver");
    if (!archiver || plist_get_node_type(archiver) != PLIST_STRING
        || Private::text(archiver) != QLatin1String("NSKeyedArchiver"))
        return;
    d->objects = plist_dict_get_item(d->archive, "$objects");
    if (!d->objects || plist_get_node_type(d->objects) != PLIST_ARRAY || plist_array_get_size(d->objects) == 0)
        return;
    plist_t top = plist_dict_get_item(d->archive, "$top");
    if (!top || plist_get_node_type(top) != PLIST_DICT)
        return;

    uint64_t rootUid = 0;
    plist_t root = d->resolve(plist_dict_get_item(top, "root"), &rootUid);
    if (!root)
        return;
    if (rootUid == 0) {
        d->valid = true; // an archive of nothing
        return;
    }
    if (plist_get_node_type(root) != PLIST_DICT)
        return;
    uint64_t classUid = 0;
    plist_t classInfo = d->resolve(plist_dict_get_item(root, "$class"), &classUid);
    if (!classInfo || classUid == 0 || plist_get_node_type(classInfo) != PLIST_DICT)
        return;
    plist_t className = plist_dict_get_item(classInfo, "$classname");
    if (!className || plist_get_node_type(className) != PLIST_STRING)
        return;
    d->className = Private::text(className);
    d->root = root;
    d->valid = true;
}

KeyedUnarchiver::~KeyedUnarchiver()
{
    if (d->archive)
        plist_free(d->archive);
    delete d;
}

bool KeyedUnarchiver::isValid() const
{
    return d->valid;
}

bool KeyedUnarchiver::isNullRoot() const
{
    return d->valid && !d->root;
}

QString KeyedUnarchiver::className() const
{
    return d->className;
}

bool KeyedUnarchiver::decodeObject(const char *key, QVariant *object) const
{
    if (!d->root)
        return false;
    plist_t reference = plist_dict_get_item(d->root, key);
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
    case PLIST_STRING: *object = Private::text(node); return true;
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
    default: return false;
    }
}

bool KeyedUnarchiver::decodeInt64(const char *key, qint64 *value) const
{
    if (!d->root)
        return false;
    plist_t node = plist_dict_get_item(d->root, key);
    if (!node || plist_get_node_type(node) != PLIST_UINT)
        return false;
    uint64_t raw = 0;
    plist_get_uint_val(node, &raw);
    *value = qint64(raw);
    return true;
}

bool KeyedUnarchiver::decodeBool(const char *key, bool *value) const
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
