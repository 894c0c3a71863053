// The record filler on arbitrary service replies: every JSON value, of every
// type, into fields of every kind the records use, must fill or empty a field,
// never fault. A member record filled from a reply survives the archive.

#include "QXJsonRecord.h"
#include "VLMUser.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// One field of each kind the conversion rules name.
class FuzzRecord
{
    // A gadget with 15 MEMBER properties, one for each of the 15 types that convertToEveryKind
    // converts to. Filling a whole record and converting a single value therefore exercise the
    // same kinds.
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(qint64 whole MEMBER whole)
    Q_PROPERTY(int small MEMBER small)
    Q_PROPERTY(uint unsignedNumber MEMBER unsignedNumber)
    Q_PROPERTY(quint64 unsignedWhole MEMBER unsignedWhole)
    Q_PROPERTY(char character MEMBER character)
    Q_PROPERTY(double real MEMBER real)
    Q_PROPERTY(bool flag MEMBER flag)
    Q_PROPERTY(QVariant number MEMBER number)
    Q_PROPERTY(QJsonValue any MEMBER any)
    Q_PROPERTY(QJsonObject object MEMBER object)
    Q_PROPERTY(QJsonArray array MEMBER array)
    Q_PROPERTY(QStringList texts MEMBER texts)
    Q_PROPERTY(QDate day MEMBER day)
    Q_PROPERTY(QDateTime moment MEMBER moment)

public:
    QString text;
    qint64 whole = 0;
    int small = 0;
    uint unsignedNumber = 0;
    quint64 unsignedWhole = 0;
    char character = 0;
    double real = 0;
    bool flag = false;
    QVariant number;
    QJsonValue any;
    QJsonObject object;
    QJsonArray array;
    QStringList texts;
    QDate day;
    QDateTime moment;
};

// Every value is converted to all 15 types whatever its JSON type, for example a string into a
// QDate or an array into a char. The results are discarded, and only the absence of a fault
// counts.
void convertToEveryKind(const QJsonValue &value)
{
    // Static, so the table is built once for all inputs instead of once per value.
    static const QMetaType kinds[] = {
        QMetaType::fromType<QString>(),     QMetaType::fromType<qint64>(),      QMetaType::fromType<int>(),
        QMetaType::fromType<uint>(),        QMetaType::fromType<quint64>(),     QMetaType::fromType<char>(),
        QMetaType::fromType<double>(),      QMetaType::fromType<bool>(),        QMetaType::fromType<QVariant>(),
        QMetaType::fromType<QJsonValue>(),  QMetaType::fromType<QJsonObject>(), QMetaType::fromType<QJsonArray>(),
        QMetaType::fromType<QStringList>(), QMetaType::fromType<QDate>(),       QMetaType::fromType<QDateTime>(),
    };
    for (const QMetaType &kind : kinds)
        QXJsonRecord::convert(value, kind);
}

// The record is written, read back and written again. A failed read or a difference in the bytes
// aborts, so the fuzzer keeps that input.
void checkArchiveRoundTrip(const VLMUser &user)
{
    const QByteArray written = VLMUser::archivedData(user);
    if (written.isEmpty())
        return; // a record the writer refuses is not written
    const std::optional<VLMUser> reread = VLMUser::unarchive(written);
    // Comparing the archived bytes instead of single fields means any field lost or altered by the
    // read changes the second write.
    if (!reread || VLMUser::archivedData(reread) != written) {
        std::fprintf(stderr, "a member record filled from a reply does not survive the archive\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // fromRawData does not copy. The bytes are only used during this call, while data is still
    // valid.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject()) {
        const QJsonObject object = document.object();
        const FuzzRecord record = QXJsonRecord::fromJson<FuzzRecord>(object);
        // The JSON written back is discarded. What is checked is that writing a record filled from
        // arbitrary input does not fault.
        QXJsonRecord::toJson(record);
        checkArchiveRoundTrip(QXJsonRecord::fromJson<VLMUser>(object));
        for (auto it = object.begin(); it != object.end(); ++it)
            convertToEveryKind(it.value());
        // Replies carry their rows under "result".
        const QJsonValue result = object.value(QLatin1String("result"));
        // An array under "result" is filled as rows of FuzzRecord, and an object is checked as a
        // member record. Any other type is ignored.
        if (result.isArray())
            QXJsonRecord::fillList<FuzzRecord>(result.toArray());
        else if (result.isObject())
            checkArchiveRoundTrip(QXJsonRecord::fromJson<VLMUser>(result.toObject()));
    } else if (document.isArray()) {
        const QJsonArray array = document.array();
        // A top-level array has each element filled as a row and also converted as a single value.
        QXJsonRecord::fillList<FuzzRecord>(array);
        for (const QJsonValue &value : array)
            convertToEveryKind(value);
    }
    // Always 0, the value libFuzzer expects. Failures show up only as aborts or crashes.
    return 0;
}

#include "fuzz_jsonrecord.moc"
