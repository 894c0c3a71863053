#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <optional>
#include <type_traits>

// Fills plain records from the service's JSON objects by matching keys to
// property names one to one (no renaming), through the meta-object system.
//
// A record only declares its fields:
//
//     class VLMAXPayInfo
//     {
//         Q_GADGET
//         Q_PROPERTY(QString bankName MEMBER bankName)
//         Q_PROPERTY(QVariant orderChildId MEMBER orderChildId)
//         Q_PROPERTY(qint64 childState MEMBER childState)
//     public:
//         QString bankName;
//         QVariant orderChildId;   // a number object: invalid = nothing
//         qint64 childState = 0;
//     };
//
//     VLMAXPayInfo info = QXJsonRecord::fromJson<VLMAXPayInfo>(reply["result"].toObject());
//     QList<VLMAXPayInfo> rows = QXJsonRecord::fillList<VLMAXPayInfo>(reply["result"].toArray());
//
// QObject subclasses work with fill() too (their Q_PROPERTYs need a WRITE or MEMBER).
//
// The service is loose about types, so conversion is lenient and never fails:
//   QString   <- text as is; a number as its shortest text (12 -> "12", 12.0 -> "12",
//                12.5 -> "12.5"); a boolean as "1"/"0"
//   integers  <- a number (fraction dropped); a text holding a number ("12", " 12 ", "12.0");
//                a boolean as 1/0
//   double    <- a number; a text holding a number; a boolean as 1/0
//   bool      <- a boolean; a number (non-zero = true); "true"/"yes"/a non-zero number text
//   QVariant  <- a "number object": a whole number as qint64, other numbers as double,
//                a text holding a number likewise, a boolean as bool; anything else invalid
//   QJsonValue/QJsonObject/QJsonArray <- passed through when the JSON type fits
//   any other type <- QVariant conversion of the JSON value when Qt knows one
// A null value or one of an unusable type (an object for a text, say) empties the field
// (null text, 0, false, invalid QVariant). A key absent from the object leaves the field
// as it is, so fill a freshly made record to get "absent = empty". An empty text ("")
// stays a text: it is empty but not null, unlike a null or absent one.
//
// Ids are strict: an integer or number-object property named "id" or ending in "Id"
// (userId, orderChildId), or named in the record's class info "QXJsonRecordIds"
// (space-separated), takes only an exact integer in the 64-bit range, as a number or
// a text ("12", 12, 12.0; never 1.5, 2^63 + 5 or true). Anything else empties the field
// and fill() answers false, so an id can never be rounded into another member's.
//
// The properties of a record type are looked up once, into a field table that every
// later fill of that type uses.
class QXJsonRecord
{
public:
    struct FieldTable;

    // False when an id was refused (that field is left empty; the others are filled).
    template <typename T>
    static bool fill(T &record, const QJsonObject &object)
    {
        if constexpr (std::is_base_of_v<QObject, T>) {
            return fillObject(&record, object);
        } else {
            static const FieldTable &table = fieldTable(T::staticMetaObject);
            return fillFromTable(table, &record, object);
        }
    }

    template <typename T>
    static T fromJson(const QJsonObject &object)
    {
        T record{};
        fill(record, object);
        return record;
    }

    // One record per array element; elements that are not objects give empty records,
    // so row positions stay those of the reply.
    template <typename T>
    static QList<T> fillList(const QJsonArray &array)
    {
        QList<T> records;
        records.reserve(array.size());
        for (const QJsonValue &value : array)
            records.append(fromJson<T>(value.toObject()));
        return records;
    }

    // The record's properties as a JSON object (invalid QVariant and null texts as null).
    template <typename T>
    static QJsonObject toJson(const T &record)
    {
        if constexpr (std::is_base_of_v<QObject, T>)
            return objectToJson(&record);
        else
            return gadgetToJson(T::staticMetaObject, &record);
    }

    static bool fillGadget(const QMetaObject &metaObject, void *gadget, const QJsonObject &object);
    static bool fillObject(QObject *target, const QJsonObject &object);
    static QJsonObject gadgetToJson(const QMetaObject &metaObject, const void *gadget);
    static QJsonObject objectToJson(const QObject *source);

    // The conversion rules above, for one value and one property type.
    static QVariant convert(const QJsonValue &value, QMetaType target);

    // One value by the same rules, typed: QXJsonRecord::valueAs<qint64>(reply["status"]).
    // valueAs<QVariant> gives a number object.
    template <typename T>
    static T valueAs(const QJsonValue &value)
    {
        return convert(value, QMetaType::fromType<T>()).template value<T>();
    }

    // Whether a meta type id is one of the built-in integer types, char included.
    static bool isIntegerType(int typeId);

    // The exact integer a JSON value or a number object holds, by the id rule above;
    // nothing for a fraction, a value out of range, a boolean, junk or null. Requests
    // read the ids they carry through this.
    static std::optional<qint64> exactInteger(const QJsonValue &value);
    static std::optional<qint64> exactInteger(const QVariant &value);
    // Whether the record's property is an id by the rule above.
    static bool isIdProperty(const QMetaObject &metaObject, int propertyIndex);

    // The record type's fields, built on first use and kept for the process.
    static const FieldTable &fieldTable(const QMetaObject &metaObject);
    static bool fillFromTable(const FieldTable &table, void *gadget, const QJsonObject &object);
};
