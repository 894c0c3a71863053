/*
 * Converts a VLMUser to and from a keyed archive by walking the gadget's own properties in
 * declaration order, so the property list alone decides which keys are written and read. Each
 * property's meta type picks the coder: qint64 and bool go through typed calls, while texts and
 * the two QVariant member ids go as objects. unarchive refuses the whole archive as soon as one
 * key is missing or holds a value of the wrong type, so a partial record is never returned.
 */
#include "VLMUser.h"

#include "QXJsonRecord.h"
#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"

#include <QMetaProperty>

namespace {

const char kClassName[] = "VLMUser";

// The archiver writes an invalid QVariant under these two keys, so reading them back gives a null
// text.
bool isNeverStored(const char *field)
{
    return qstrcmp(field, "pwd") == 0 || qstrcmp(field, "payPwd") == 0;
}

} // namespace

QByteArray VLMUser::archivedData(const std::optional<VLMUser> &user)
{
    if (!user)
        return KeyedArchiver::nullRootData();

    KeyedArchiver archiver;
    const QMetaObject &meta = staticMetaObject;
    // Starting at propertyOffset() takes only the properties VLMUser declares itself.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const char *key = property.name();
        const QVariant value = property.readOnGadget(&*user);
        switch (property.typeId()) {
        case QMetaType::LongLong: archiver.encodeInt64(value.toLongLong(), key); break;
        case QMetaType::Bool: archiver.encodeBool(value.toBool(), key); break;
        case QMetaType::QString: archiver.encodeObject(isNeverStored(key) ? QVariant() : value, key); break;
        // Only userId and inviteMan reach this branch, since they are the only properties of type
        // QVariant.
        default: { // member ids
            if (!value.isValid()) {
                archiver.encodeObject(QVariant(), key);
                break;
            }
            const std::optional<qint64> id = QXJsonRecord::exactInteger(value);
            // One id that is set but not an exact integer makes the whole result empty, and
            // saveUser refuses to write empty data.
            if (!id)
                return {};
            archiver.encodeObject(QVariant(*id), key);
            break;
        }
        }
    }
    // The class name is stored as the root's class; unarchive compares it before it decodes any
    // field.
    return archiver.archivedData(QString::fromLatin1(kClassName));
}

std::optional<VLMUser> VLMUser::unarchive(const QByteArray &data)
{
    const KeyedUnarchiver unarchiver(data);
    // Damaged data, an archive of nothing and another class's archive all answer nothing.
    if (!unarchiver.isValid() || unarchiver.isNullRoot() || unarchiver.className() != QLatin1String(kClassName))
        return std::nullopt;

    VLMUser user;
    const QMetaObject &meta = staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const char *key = property.name();
        QVariant value;
        switch (property.typeId()) {
        case QMetaType::LongLong: {
            qint64 number = 0;
            // A missing key fails the read, so an archive that lacks any property is refused.
            if (!unarchiver.decodeInt64(key, &number))
                return std::nullopt;
            value = number;
            break;
        }
        case QMetaType::Bool: {
            bool flag = false;
            if (!unarchiver.decodeBool(key, &flag))
                return std::nullopt;
            value = flag;
            break;
        }
        case QMetaType::QString:
            if (!unarchiver.decodeObject(key, &value))
                return std::nullopt;
            if (!value.isValid())
                value = QString();
            else if (value.typeId() != QMetaType::QString)
                return std::nullopt;
            else if (value.toString().isEmpty())
                // An empty text stays a text, unlike a null one. A MEMBER
                // property skips a write equal to what it holds, and the
                // two are equal: the empty text goes in over a placeholder.
                property.writeOnGadget(&user, QStringLiteral(" "));
            break;
        default: // member ids: whole numbers only
            if (!unarchiver.decodeObject(key, &value))
                return std::nullopt;
            // A stored $null comes back invalid and stays "no id"; an id stored as any type other
            // than qint64 fails the read.
            if (value.isValid() && value.typeId() != QMetaType::LongLong)
                return std::nullopt;
            break;
        }
        // For an empty text, the placeholder was written just before, so writing "" here now
        // differs from what the field holds and is applied.
        property.writeOnGadget(&user, value);
    }
    return user;
}
