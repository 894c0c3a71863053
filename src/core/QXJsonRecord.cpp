/*
 * Copies JSON objects into the writable properties of gadgets and QObjects, and reads their
 * properties back into JSON. The writable properties of each meta-object are described once in a
 * FieldTable that is cached for the process. Filling walks that table: common types on a gadget
 * are written straight through the class's own property code, and every other value goes through
 * convert(). Id properties follow a stricter rule that accepts exact integers only, and the fill
 * functions answer false when any id had to be emptied instead.
 */
#include "QXJsonRecord.h"

#include <QHash>
#include <QLocale>
#include <QMetaProperty>
#include <QMutex>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// Every built-in signed and unsigned integer type, character types included; Bool is not one of
// them.
bool QXJsonRecord::isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

namespace {

// A JSON number or a text holding one, kept whole when it is whole.
struct Number
{
    bool whole = false;
    qint64 integer = 0;
    double real = 0;
};

std::optional<Number> numberOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const QVariant v = value.toVariant(); // LongLong for integers the parser kept exact
        if (v.typeId() == QMetaType::LongLong)
            return Number{true, v.toLongLong(), v.toDouble()};
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // A whole double below 9.2e18 stays inside the qint64 range, so the cast is defined: 4.0
        // gives the integer 4, while 2.5 stays real.
        if (d == std::trunc(d) && std::fabs(d) < 9.2e18)
            return Number{true, qint64(d), d};
        return Number{false, 0, d};
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        // "42" parses as an integer directly; "4.0" fails here and becomes 4 through the double
        // path below; "abc" fails both and gives nothing.
        const qint64 i = text.toLongLong(&ok);
        if (ok)
            return Number{true, i, double(i)};
        const double d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        if (d == std::trunc(d) && std::fabs(d) < 9.2e18)
            return Number{true, qint64(d), d};
        return Number{false, 0, d};
    }
    return std::nullopt;
}

qint64 truncated(const Number &n)
{
    if (n.whole)
        return n.integer;
    // Reals too large for qint64 give 0 rather than an out-of-range cast; otherwise the fraction
    // is dropped toward zero, so 3.7 gives 3 and -3.7 gives -3.
    if (std::fabs(n.real) >= 9.2e18)
        return 0;
    return qint64(n.real);
}

QVariant emptyOf(QMetaType target)
{
    // A QVariant built from a type holds that type's default value: empty text, false or 0.
    return QVariant(target);
}

} // namespace

namespace {

// Doubles hold every integer exactly only up to 2^53; beyond, 2^63 + 5 and its
// neighbours all read as one value.
constexpr double kExactDoubleLimit = 9007199254740992.0;

std::optional<qint64> exactFromDouble(double d)
{
    // 3.0 gives 3, while 2.5, infinity and 1e16 give nothing; unlike numberOf, this refuses whole
    // doubles above 2^53.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > kExactDoubleLimit)
        return std::nullopt;
    return qint64(d);
}

std::optional<qint64> exactFromText(const QString &raw)
{
    const QString text = raw.trimmed();
    bool ok = false;
    const qint64 i = text.toLongLong(&ok); // range-checked
    if (ok)
        return i;
    const double d = text.toDouble(&ok);
    // "1e3" fails the integer parse and becomes 1000 here; "9223372036854775808" overflows qint64,
    // and its double exceeds 2^53, so it is refused.
    return ok ? exactFromDouble(d) : std::nullopt;
}

} // namespace

std::optional<qint64> QXJsonRecord::exactInteger(const QJsonValue &value)
{
    if (value.isDouble()) {
        const QVariant v = value.toVariant(); // LongLong for integers the parser kept exact
        if (v.typeId() == QMetaType::LongLong)
            return v.toLongLong();
        return exactFromDouble(value.toDouble());
    }
    if (value.isString())
        return exactFromText(value.toString());
    return std::nullopt;
}

std::optional<qint64> QXJsonRecord::exactInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong: return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // Values above the qint64 maximum do not fit and are refused.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: return exactFromDouble(value.toDouble());
    case QMetaType::QString: return exactFromText(value.toString());
    default:
        // The narrower integer types widen without loss; a bool is not an integer type and gives
        // nothing.
        if (isIntegerType(value.typeId()))
            return value.toLongLong();
        return std::nullopt;
    }
}

bool QXJsonRecord::isIdProperty(const QMetaObject &metaObject, int propertyIndex)
{
    const QMetaProperty property = metaObject.property(propertyIndex);
    const int type = property.typeId();
    // Only integer or QVariant properties can be ids, whatever their names.
    if (type != QMetaType::QVariant && !isIntegerType(type))
        return false;
    const QByteArrayView name(property.name());
    // "id" and names such as "userId" qualify; "userid" does not.
    if (name == "id" || name.endsWith("Id"))
        return true;
    const int info = metaObject.indexOfClassInfo("QXJsonRecordIds");
    if (info < 0)
        return false;
    // The class info lists further id names separated by single spaces, for example "owner
    // parent".
    const QList<QByteArray> named = QByteArray(metaObject.classInfo(info).value()).split(' ');
    return named.contains(name.toByteArray());
}

struct QXJsonRecord::FieldTable
{
    // The common field types are written straight from the JSON value, without a
    // QVariant in between; every other type goes through convert().
    enum class Kind {
        Text,
        Int64,
        Int32,
        Real,
        Bool,
        Other
    };

    struct Field
    {
        QString key;
        QMetaProperty property;
        QMetaType type;
        bool isId = false;
        Kind kind = Kind::Other;
        void (*write)(QObject *, QMetaObject::Call, int, void **) = nullptr; // gadgets: the class's own
        int relativeIndex = -1;
    };
    std::vector<Field> fields;

    FieldTable(const QMetaObject &metaObject, int firstProperty)
    {
        for (int i = firstProperty; i < metaObject.propertyCount(); ++i) {
            const QMetaProperty property = metaObject.property(i);
            // Read-only properties take no JSON value and are left out of the table.
            if (!property.isWritable())
                continue;
            Field field{QString::fromLatin1(property.name()), property, property.metaType(),
                        isIdProperty(metaObject, i)};
            switch (field.type.id()) {
            case QMetaType::QString: field.kind = Kind::Text; break;
            case QMetaType::LongLong: field.kind = Kind::Int64; break;
            case QMetaType::Int: field.kind = Kind::Int32; break;
            case QMetaType::Double: field.kind = Kind::Real; break;
            case QMetaType::Bool: field.kind = Kind::Bool; break;
            default: break;
            }
            const QMetaObject *owner = property.enclosingMetaObject();
            // Only gadget properties get the class's static property code; QObject properties keep
            // a null write, so writeDirect declines them and they go through convert().
            if (owner && !owner->inherits(&QObject::staticMetaObject)) {
                field.write = owner->d.static_metacall;
                // static_metacall numbers properties within the owning class alone, not across its
                // bases.
                field.relativeIndex = property.relativePropertyIndex();
            }
            fields.push_back(std::move(field));
        }
    }
};

const QXJsonRecord::FieldTable &QXJsonRecord::fieldTable(const QMetaObject &metaObject)
{
    static QMutex mutex;
    // Entries are never removed, and the shared_ptr keeps each table at a fixed address while the
    // hash grows, so the reference returned below stays valid after the lock is released.
    static QHash<const QMetaObject *, std::shared_ptr<const FieldTable>> tables;
    QMutexLocker lock(&mutex);
    std::shared_ptr<const FieldTable> &table = tables[&metaObject];
    if (!table) {
        // QObject's own properties (objectName) are not record fields.
        const bool isObject = metaObject.inherits(&QObject::staticMetaObject);
        table =
            std::make_shared<const FieldTable>(metaObject, isObject ? QObject::staticMetaObject.propertyCount() : 0);
    }
    return *table;
}

namespace {

// An empty field of the type: an invalid QVariant for a number object.
QVariant emptyField(QMetaType target)
{
    return target.id() == QMetaType::QVariant ? QVariant() : QVariant(target);
}

// The id rule for one value: an exact integer (of the property's type), null as
// nothing; anything else refused.
std::optional<QVariant> idValue(const QJsonValue &value, QMetaType target)
{
    // A null or absent id empties the field without counting as a refusal.
    if (value.isNull() || value.isUndefined())
        return emptyField(target);
    const std::optional<qint64> id = QXJsonRecord::exactInteger(value);
    if (!id)
        return std::nullopt;
    if (target.id() == QMetaType::QVariant || target.id() == QMetaType::LongLong)
        return QVariant(*id);
    QVariant converted(*id);
    // For 3000000000 into an int field, either the conversion fails or the value read back
    // differs, so it is refused; "12" and 12.0 both pass as 12.
    if (!converted.convert(target) || converted.toLongLong() != *id)
        return std::nullopt; // does not fit the field's type
    return converted;
}

} // namespace

namespace {

// Writes a typed value through the gadget's own property code (a MEMBER property
// still skips an equal value).
template <typename T>
void writeTyped(const QXJsonRecord::FieldTable::Field &field, void *gadget, T value)
{
    int status = -1;
    int flags = 0;
    // WriteProperty expects argv[0] to point at a value of exactly the property's type, which is
    // why the Int32 case writes an int and the Int64 case a qint64.
    void *argv[] = {&value, nullptr, &status, &flags};
    field.write(reinterpret_cast<QObject *>(gadget), QMetaObject::WriteProperty, field.relativeIndex, argv);
}

// The plain cases of the conversion rules, answered without a QVariant; false
// when convert() must decide.
bool writeDirect(const QXJsonRecord::FieldTable::Field &field, void *gadget, const QJsonValue &value)
{
    using Kind = QXJsonRecord::FieldTable::Kind;
    if (!field.write)
        return false;
    switch (field.kind) {
    case Kind::Text: {
        // Numbers and booleans meant for a text field are left to convert(), which renders them as
        // text.
        if (!value.isString())
            return false;
        const QString text = value.toString();
        if (text.isEmpty()) {
            // An empty text is still a text, unlike an absent one. A MEMBER
            // property skips a write equal to what it holds, and a null text
            // equals an empty one: the empty text goes in over a placeholder.
            writeTyped(field, gadget, QStringLiteral(" "));
            writeTyped(field, gadget, QString::fromLatin1(""));
            return true;
        }
        writeTyped(field, gadget, text);
        return true;
    }
    case Kind::Int64:
    case Kind::Int32: {
        if (!value.isDouble())
            return false;
        const QVariant number = value.toVariant();
        if (number.typeId() != QMetaType::LongLong)
            return false; // a fraction or beyond 64 bits: convert() truncates
        const qint64 whole = number.toLongLong();
        if (field.kind == Kind::Int64) {
            writeTyped(field, gadget, whole);
            return true;
        }
        // A value such as 5000000000 for an int field falls back to convert().
        if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
            return false;
        writeTyped(field, gadget, int(whole));
        return true;
    }
    case Kind::Real:
        if (!value.isDouble())
            return false;
        writeTyped(field, gadget, value.toDouble());
        return true;
    case Kind::Bool:
        // Only JSON booleans are taken here; texts such as "yes" go through convert().
        if (!value.isBool())
            return false;
        writeTyped(field, gadget, value.toBool());
        return true;
    case Kind::Other: break;
    }
    return false;
}

} // namespace

bool QXJsonRecord::fillFromTable(const FieldTable &table, void *gadget, const QJsonObject &object)
{
    bool exact = true;
    for (const FieldTable::Field &field : table.fields) {
        const auto it = object.constFind(field.key);
        // A key the object lacks leaves the field as it was; a key that is present but null
        // empties the field.
        if (it == object.constEnd())
            continue;
        const QJsonValue value = *it;
        if (field.isId) {
            std::optional<QVariant> id = idValue(value, field.type);
            if (!id) {
                // A refused id still empties its field, and the remaining fields are filled
                // anyway.
                exact = false;
                id = emptyField(field.type);
            }
            field.property.writeOnGadget(gadget, std::move(*id));
        } else if (!writeDirect(field, gadget, value)) {
            field.property.writeOnGadget(gadget, convert(value, field.type));
        }
    }
    return exact;
}

QVariant QXJsonRecord::convert(const QJsonValue &value, QMetaType target)
{
    const int id = target.id();

    if (id == QMetaType::QVariant) {
        // A QVariant field keeps booleans and numbers, numeric texts included: "7" becomes the
        // integer 7, and "abc" becomes an invalid QVariant.
        if (value.isBool())
            return QVariant(value.toBool());
        if (const auto n = numberOf(value))
            return n->whole ? QVariant(n->integer) : QVariant(n->real);
        return QVariant();
    }
    if (id == QMetaType::QJsonValue)
        return QVariant::fromValue(value);
    if (id == QMetaType::QJsonObject)
        return value.isObject() ? QVariant(value.toObject()) : emptyOf(target);
    if (id == QMetaType::QJsonArray)
        return value.isArray() ? QVariant(value.toArray()) : emptyOf(target);

    // Null, absent and structured values give scalar fields their default value.
    if (value.isNull() || value.isUndefined() || value.isObject() || value.isArray()) {
        if (id == QMetaType::QString || id == QMetaType::Bool || id == QMetaType::Double || id == QMetaType::Float
            || isIntegerType(id))
            return emptyOf(target);
    }

    if (id == QMetaType::QString) {
        if (value.isString())
            return value.toString();
        // true becomes "1"; 2.5 becomes "2.5" and 3.0 becomes "3", the shortest form that reads
        // back as the same double.
        if (value.isBool())
            return QString(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        if (const auto n = numberOf(value))
            return n->whole ? QString::number(n->integer)
                            : QString::number(n->real, 'g', QLocale::FloatingPointShortest);
        return emptyOf(target);
    }

    if (id == QMetaType::Bool) {
        if (value.isBool())
            return value.toBool();
        if (value.isString()) {
            const QString text = value.toString().trimmed().toLower();
            // Texts are compared trimmed and in lower case, so " Yes " is true; any other text
            // goes on to numberOf, where "1" is true and "0" or "no" is false.
            if (text == u"true" || text == u"yes")
                return true;
        }
        if (const auto n = numberOf(value))
            return n->whole ? n->integer != 0 : n->real != 0;
        return false;
    }

    if (isIntegerType(id) || id == QMetaType::Double || id == QMetaType::Float) {
        QVariant result;
        if (value.isBool())
            result = qint64(value.toBool() ? 1 : 0);
        else if (const auto n = numberOf(value))
            result = (id == QMetaType::Double || id == QMetaType::Float) ? QVariant(n->real) : QVariant(truncated(*n));
        if (result.isValid() && result.convert(target))
            return result;
        return emptyOf(target);
    }

    // Any other type goes through Qt's own conversion from the JSON value's variant form, and gets
    // its default value when that fails.
    QVariant v = value.toVariant();
    if (v.isValid() && v.canConvert(target) && v.convert(target))
        return v;
    return emptyOf(target);
}

bool QXJsonRecord::fillGadget(const QMetaObject &metaObject, void *gadget, const QJsonObject &object)
{
    return fillFromTable(fieldTable(metaObject), gadget, object);
}

bool QXJsonRecord::fillObject(QObject *target, const QJsonObject &object)
{
    bool exact = true;
    // Unlike fillFromTable, this writes through QMetaProperty::write, so setters and notify
    // signals run; target must not be null.
    for (const FieldTable::Field &field : fieldTable(*target->metaObject()).fields) {
        const auto it = object.constFind(field.key);
        if (it == object.constEnd())
            continue;
        QVariant value;
        if (field.isId) {
            std::optional<QVariant> id = idValue(*it, field.type);
            exact = exact && id.has_value();
            value = id ? *id : emptyField(field.type);
        } else {
            value = convert(*it, field.type);
        }
        field.property.write(target, value);
    }
    return exact;
}

namespace {

QJsonValue jsonOf(const QVariant &v)
{
    // A null text becomes JSON null, while an empty but non-null text stays "", so a text that
    // writeDirect stored as empty comes back as "".
    if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isNull()))
        return QJsonValue::Null;
    return QJsonValue::fromVariant(v);
}

} // namespace

QJsonObject QXJsonRecord::gadgetToJson(const QMetaObject &metaObject, const void *gadget)
{
    QJsonObject object;
    // Every property is included, read-only ones too, so the output can hold keys that filling
    // ignores.
    for (int i = 0; i < metaObject.propertyCount(); ++i) {
        const QMetaProperty property = metaObject.property(i);
        object.insert(QString::fromLatin1(property.name()), jsonOf(property.readOnGadget(gadget)));
    }
    return object;
}

QJsonObject QXJsonRecord::objectToJson(const QObject *source)
{
    QJsonObject object;
    const QMetaObject *metaObject = source->metaObject();
    // Starts after QObject's own properties, as fieldTable does, so objectName is never written
    // out.
    for (int i = QObject::staticMetaObject.propertyCount(); i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        object.insert(QString::fromLatin1(property.name()), jsonOf(property.read(source)));
    }
    return object;
}
