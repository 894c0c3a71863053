#include "QXJsonRecord.h"

#include <QLocale>
#include <QMetaProperty>

#include <cmath>
#include <optional>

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
    case QMetaType::UChar:
        return true;
    default:
        return false;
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
        if (d == std::trunc(d) && std::fabs(d) < 9.2e18)
            return Number{true, qint64(d), d};
        return Number{false, 0, d};
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        bool ok = false;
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
    if (std::fabs(n.real) >= 9.2e18)
        return 0;
    return qint64(n.real);
}

QVariant emptyOf(QMetaType target)
{
    return QVariant(target);
}

} // namespace

QVariant QXJsonRecord::convert(const QJsonValue &value, QMetaType target)
{
    const int id = target.id();

    if (id == QMetaType::QVariant) {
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

    if (value.isNull() || value.isUndefined() || value.isObject() || value.isArray()) {
        if (id == QMetaType::QString || id == QMetaType::Bool || id == QMetaType::Double
            || id == QMetaType::Float || isIntegerType(id))
            return emptyOf(target);
    }

    if (id == QMetaType::QString) {
        if (value.isString())
            return value.toString();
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
            result = (id == QMetaType::Double || id == QMetaType::Float) ? QVariant(n->real)
                                                                         : QVariant(truncated(*n));
        if (result.isValid() && result.convert(target))
            return result;
        return emptyOf(target);
    }

    QVariant v = value.toVariant();
    if (v.isValid() && v.canConvert(target) && v.convert(target))
        return v;
    return emptyOf(target);
}

void QXJsonRecord::fillGadget(const QMetaObject &metaObject, void *gadget, const QJsonObject &object)
{
    for (int i = 0; i < metaObject.propertyCount(); ++i) {
        const QMetaProperty property = metaObject.property(i);
        const auto it = object.constFind(QLatin1StringView(property.name()));
        if (it == object.constEnd() || !property.isWritable())
            continue;
        property.writeOnGadget(gadget, convert(*it, property.metaType()));
    }
}

void QXJsonRecord::fillObject(QObject *target, const QJsonObject &object)
{
    const QMetaObject *metaObject = target->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        const auto it = object.constFind(QLatin1StringView(property.name()));
        if (it == object.constEnd() || !property.isWritable())
            continue;
        property.write(target, convert(*it, property.metaType()));
    }
}

namespace {

QJsonValue jsonOf(const QVariant &v)
{
    if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isNull()))
        return QJsonValue::Null;
    return QJsonValue::fromVariant(v);
}

} // namespace

QJsonObject QXJsonRecord::gadgetToJson(const QMetaObject &metaObject, const void *gadget)
{
    QJsonObject object;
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
    for (int i = QObject::staticMetaObject.propertyCount(); i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        object.insert(QString::fromLatin1(property.name()), jsonOf(property.read(source)));
    }
    return object;
}
