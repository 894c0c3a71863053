/*
 * Converts between QVariant trees and property lists. xmlData turns a QVariant into libplist nodes
 * and writes them as XML. value parses bytes with plist_from_memory and turns the node tree back
 * into QVariants. Both directions stop past depth 64. An unsupported type anywhere in the tree
 * gives nullptr or nullopt for the whole call, so a partial result never comes out. Every integer
 * comes back as qint64, whatever its type going in.
 */
#include "PropertyList.h"

#include <QDateTime>
#include <QTimeZone>

#include <plist/plist.h>

#include <limits>
#include <memory>

namespace {
// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime &referenceDate()
{
    // Built once, on first use, and shared by both directions.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

// Frees a whole node tree, so a conversion that stops midway leaks nothing.
struct PlistDeleter
{
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

plist_t toNode(const QVariant &value, int depth)
{
    // Bounds the recursion; a deeper tree gives nullptr, which fails every level above it.
    if (depth > 64)
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::QString: return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::Bool: return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        // Stored as the integer's 64 bits: a negative value reads back as itself.
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    // Read back as qint64, so a value of 2^63 or more comes back negative.
    case QMetaType::ULong: return plist_new_uint(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = referenceDate().msecsTo(value.toDateTime());
        // Seconds are rounded toward negative infinity so the microsecond part is never negative.
        // For example, ms = -1500 gives secs = -2 and usec = (-1500 + 2000) * 1000 = 500000.
        const qint64 secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        // The date node holds 32-bit seconds, about 68 years either side of 2001; a date outside
        // that range fails the conversion.
        if (secs < std::numeric_limits<int32_t>::min() || secs > std::numeric_limits<int32_t>::max())
            return nullptr;
        return plist_new_date(int32_t(secs), int32_t((ms - secs * 1000) * 1000));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // On a failed item the PlistPtr frees the array built so far; release hands it over only
        // on success.
        PlistPtr array(plist_new_array());
        for (const QVariant &item : value.toList()) {
            plist_t node = toNode(item, depth + 1);
            if (!node)
                return nullptr;
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    case QMetaType::QVariantMap: {
        PlistPtr dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t node = toNode(it.value(), depth + 1);
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node);
        }
        return dict.release();
    }
    // Any other type, an invalid QVariant among them, fails the whole conversion.
    default: return nullptr;
    }
}

std::optional<QVariant> fromNode(plist_t node, int depth)
{
    if (!node || depth > 64)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char *text = nullptr;
        plist_get_string_val(node, &text);
        const QString value = QString::fromUtf8(text);
        // libplist returns a copy that the caller must free.
        free(text);
        return QVariant(value);
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return QVariant(b != 0);
    }
    case PLIST_UINT: {
        uint64_t n = 0;
        plist_get_uint_val(node, &n);
        // Read as signed, so the negative integers written by toNode come back as themselves.
        return QVariant(static_cast<qint64>(n));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return QVariant(d);
    }
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        const QByteArray value(bytes, qsizetype(length));
        free(bytes);
        return QVariant(value);
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // usec / 1000 drops any sub-millisecond part.
        return QVariant(referenceDate().addMSecs(qint64(sec) * 1000 + usec / 1000));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            const auto item = fromNode(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            // The iteration ends when no item comes back; a key may still have been allocated, so
            // it is freed too.
            if (!item) {
                free(key);
                break;
            }
            const auto value = fromNode(item, depth + 1);
            const QString name = QString::fromUtf8(key);
            free(key);
            if (!value) {
                // The iterator is freed on this early return as well.
                free(it);
                return std::nullopt;
            }
            map.insert(name, *value);
        }
        free(it);
        return QVariant(map);
    }
    default: return std::nullopt;
    }
}
} // namespace

std::optional<QByteArray> PropertyList::xmlData(const QVariant &value)
{
    // Owns the node tree, which is freed once the XML is written.
    PlistPtr root(toNode(value, 0));
    if (!root)
        return std::nullopt;
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root.get()), &xml, &length);
    if (!xml)
        return std::nullopt;
    QByteArray data(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return data;
}

std::optional<QVariant> PropertyList::value(const QByteArray &data)
{
    // The library takes a 32-bit length, so larger input is refused; empty input is nullopt.
    if (data.isEmpty() || data.size() > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    plist_t node = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &node);
    // The parsed tree is freed on return, after fromNode has copied everything into QVariants.
    PlistPtr root(node);
    return fromNode(node, 0);
}
