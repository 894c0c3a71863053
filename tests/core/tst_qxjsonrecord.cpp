/*
 * Tests how QXJsonRecord fills gadget and QObject properties from JSON and writes them back.
 * Values are converted leniently according to the property's type: a null or unusable value
 * empties a field, while an absent key leaves it alone, and lists are filled by position. Ids,
 * named by property or by the record's QXJsonRecordIds class info, must convert to an exact
 * integer or are left empty, and fill returns false when an id is refused. valueAs and
 * exactInteger apply the same rules to single values.
 */
#include "QXJsonRecord.h"

#include <QJsonDocument>
#include <QtTest>

#include <limits>

// Has one MEMBER property per conversion target, so the record reads and writes the fields through
// the meta-object.
class Row
{
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(qint64 integer MEMBER integer)
    Q_PROPERTY(int small MEMBER small)
    Q_PROPERTY(double real MEMBER real)
    Q_PROPERTY(bool flag MEMBER flag)
    Q_PROPERTY(QVariant number MEMBER number)
    Q_PROPERTY(QStringList names MEMBER names)
    Q_PROPERTY(QJsonObject nested MEMBER nested)
public:
    QString text;
    qint64 integer = 0;
    int small = 0;
    double real = 0;
    bool flag = false;
    // A number object: qint64 for whole values, double for fractions, and invalid for null or
    // junk.
    QVariant number;
    QStringList names;
    QJsonObject nested;
};

// The QObject case: only its declared properties are filled and written, not the inherited
// objectName.
class RowObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(qint64 integer MEMBER integer)
public:
    QString text;
    qint64 integer = 0;
};

// Ids by name (userId, orderChildId, id) and by the record's own list (inviteMan).
class IdRow
{
    // The class info names inviteMan as an id for this record; money is named nowhere and stays an
    // ordinary number.
    Q_GADGET
    Q_CLASSINFO("QXJsonRecordIds", "inviteMan")
    Q_PROPERTY(QVariant userId MEMBER userId)
    Q_PROPERTY(qint64 orderChildId MEMBER orderChildId)
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QVariant inviteMan MEMBER inviteMan)
    Q_PROPERTY(QVariant money MEMBER money)
public:
    QVariant userId;
    qint64 orderChildId = 0;
    int id = 0;
    QVariant inviteMan;
    QVariant money;
};

class TestQXJsonRecord : public QObject
{
    Q_OBJECT

    static QJsonValue json(const char *text)
    {
        // Wraps the text in brackets so a bare value such as 12 or null parses as the array's
        // first element.
        return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
    }

private slots:
    void lenientConversions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("value"); // JSON text
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("text as is") << "text" << QByteArray("\"手机\"") << QVariant(QStringLiteral("手机"));
        QTest::newRow("integer to text") << "text" << QByteArray("12") << QVariant(QStringLiteral("12"));
        // A whole double is written without a decimal part: 12.0 gives "12".
        QTest::newRow("whole double to text") << "text" << QByteArray("12.0") << QVariant(QStringLiteral("12"));
        QTest::newRow("fraction to text") << "text" << QByteArray("12.5") << QVariant(QStringLiteral("12.5"));
        QTest::newRow("large id to text")
            << "text" << QByteArray("13800138000123") << QVariant(QStringLiteral("13800138000123"));
        QTest::newRow("bool to text") << "text" << QByteArray("true") << QVariant(QStringLiteral("1"));
        QTest::newRow("null text") << "text" << QByteArray("null") << QVariant(QString());
        // An object is unusable as text and empties the field.
        QTest::newRow("object for text") << "text" << QByteArray("{\"a\":1}") << QVariant(QString());

        // 2^53 + 1 cannot be represented as a double and must still arrive exactly.
        QTest::newRow("integer") << "integer" << QByteArray("9007199254740993") << QVariant(qint64(9007199254740993LL));
        QTest::newRow("negative") << "integer" << QByteArray("-3") << QVariant(qint64(-3));
        QTest::newRow("text to integer") << "integer" << QByteArray("\" 42 \"") << QVariant(qint64(42));
        QTest::newRow("decimal text to integer") << "integer" << QByteArray("\"42.0\"") << QVariant(qint64(42));
        // The fraction is dropped, not rounded: 2.9 gives 2.
        QTest::newRow("fraction dropped") << "integer" << QByteArray("2.9") << QVariant(qint64(2));
        QTest::newRow("junk text to integer") << "integer" << QByteArray("\"abc\"") << QVariant(qint64(0));
        QTest::newRow("null integer") << "integer" << QByteArray("null") << QVariant(qint64(0));
        QTest::newRow("array for integer") << "integer" << QByteArray("[1]") << QVariant(qint64(0));
        // A double beyond qint64's range gives 0.
        QTest::newRow("huge double to integer") << "integer" << QByteArray("1e300") << QVariant(qint64(0));
        QTest::newRow("bool to integer") << "integer" << QByteArray("true") << QVariant(qint64(1));
        QTest::newRow("text to int") << "small" << QByteArray("\"7\"") << QVariant(7);

        QTest::newRow("text to double") << "real" << QByteArray("\"1000.50\"") << QVariant(1000.5);
        QTest::newRow("integer to double") << "real" << QByteArray("3") << QVariant(3.0);

        QTest::newRow("bool") << "flag" << QByteArray("true") << QVariant(true);
        QTest::newRow("one") << "flag" << QByteArray("1") << QVariant(true);
        QTest::newRow("zero") << "flag" << QByteArray("0") << QVariant(false);
        QTest::newRow("text true") << "flag" << QByteArray("\"true\"") << QVariant(true);
        QTest::newRow("text one") << "flag" << QByteArray("\"1\"") << QVariant(true);
        QTest::newRow("text zero") << "flag" << QByteArray("\"0\"") << QVariant(false);
        QTest::newRow("text false") << "flag" << QByteArray("\"false\"") << QVariant(false);
        QTest::newRow("null flag") << "flag" << QByteArray("null") << QVariant(false);

        QTest::newRow("number object") << "number" << QByteArray("15") << QVariant(qint64(15));
        QTest::newRow("number object from text") << "number" << QByteArray("\"15\"") << QVariant(qint64(15));
        // Fractions stay doubles, while whole values, including those given as text, become
        // qint64.
        QTest::newRow("number object fraction") << "number" << QByteArray("1.5") << QVariant(1.5);
        QTest::newRow("number object null") << "number" << QByteArray("null") << QVariant();
        QTest::newRow("number object junk") << "number" << QByteArray("\"x\"") << QVariant();

        QTest::newRow("string list") << "names" << QByteArray("[\"a\",\"b\"]") << QVariant(QStringList{"a", "b"});
        QTest::newRow("object") << "nested" << QByteArray("{\"a\":1}") << QVariant(QJsonObject{{"a", 1}});
        // Text where an object is expected gives an empty object.
        QTest::newRow("text for object") << "nested" << QByteArray("\"a\"") << QVariant(QJsonObject());
    }
    void lenientConversions()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, value);
        QFETCH(QVariant, expected);

        // Start from a filled record: a null or unusable value must empty the field.
        Row row;
        row.text = "old";
        row.integer = 99;
        row.small = 99;
        row.real = 99;
        row.flag = true;
        row.number = qint64(99);
        // Only the tested field is in the object, so the other fields keep their earlier values.
        QXJsonRecord::fill(row, QJsonObject{{field, json(value.constData())}});

        // Reads the field back by name through the meta-object.
        const QMetaProperty property =
            Row::staticMetaObject.property(Row::staticMetaObject.indexOfProperty(field.toLatin1().constData()));
        const QVariant actual = property.readOnGadget(&row);
        if (field == "number") {
            QCOMPARE(actual.isValid(), expected.isValid());
            if (expected.isValid()) {
                // QVariant equality alone accepts numbers of another type, so the type is compared
                // first: 15 must be a qint64 and 1.5 a double.
                QCOMPARE(actual.metaType(), expected.metaType());
                QCOMPARE(actual, expected);
            }
        } else {
            QCOMPARE(actual, expected);
        }
        // An empty result for text must also be a null string, not just an empty one.
        if (field == "text" && expected.toString().isEmpty())
            QVERIFY(row.text.isNull());
    }

    void absentKeysLeaveFieldsAndListsKeepPositions()
    {
        Row row;
        row.text = "kept";
        // The unknown key is ignored, and the absent text keeps its value.
        QXJsonRecord::fill(row, QJsonObject{{"integer", 5}, {"unknown", "x"}});
        QCOMPARE(row.text, QStringLiteral("kept"));
        QCOMPARE(row.integer, 5);

        // The non-object element 3 yields a default Row, so the third element stays at index 2.
        const QJsonArray array{QJsonObject{{"text", "a"}}, 3, QJsonObject{{"text", "c"}}};
        const QList<Row> rows = QXJsonRecord::fillList<Row>(array);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).text, QStringLiteral("a"));
        QVERIFY(rows.at(1).text.isNull());
        QCOMPARE(rows.at(2).text, QStringLiteral("c"));
    }

    void fillsObjectsAndWritesJson()
    {
        RowObject object;
        // The number 8 becomes the text "8" and "9" becomes the integer 9; objectName in the JSON
        // is not applied.
        QXJsonRecord::fill(object, QJsonObject{{"text", 8}, {"integer", "9"}, {"objectName", "x"}});
        QCOMPARE(object.text, QStringLiteral("8"));
        QCOMPARE(object.integer, 9);
        QVERIFY(object.objectName().isEmpty());

        Row row = QXJsonRecord::fromJson<Row>(QJsonObject{{"text", "t"}, {"number", 4}});
        const QJsonObject out = QXJsonRecord::toJson(row);
        QCOMPARE(out.value("text"), QJsonValue("t"));
        QCOMPARE(out.value("number"), QJsonValue(4));
        row.number = QVariant();
        row.text = QString();
        // An invalid number and a null string are written as JSON null, not left out.
        QVERIFY(QXJsonRecord::toJson(row).value("number").isNull());
        QVERIFY(QXJsonRecord::toJson(row).value("text").isNull());
        // Only the declared properties are written, not objectName, and the keys come back sorted.
        QCOMPARE(QXJsonRecord::toJson(object).keys(), (QStringList{"integer", "text"}));
    }

    // An id is an exact integer or nothing: never rounded into another member's.
    void idsAreExactOrRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("value"); // JSON text
        QTest::addColumn<bool>("exact");
        QTest::addColumn<qint64>("expected"); // the field afterwards (0 = empty)

        QTest::newRow("integer") << "userId" << QByteArray("12") << true << qint64(12);
        QTest::newRow("whole double") << "userId" << QByteArray("12.0") << true << qint64(12);
        QTest::newRow("text") << "userId" << QByteArray("\" 12 \"") << true << qint64(12);
        // The largest qint64 is accepted both as a number and as text.
        QTest::newRow("largest") << "userId" << QByteArray("9223372036854775807") << true
                                 << std::numeric_limits<qint64>::max();
        QTest::newRow("largest as text") << "userId" << QByteArray("\"9223372036854775807\"") << true
                                         << std::numeric_limits<qint64>::max();
        // Null is no id: it counts as exact, and it empties the field.
        QTest::newRow("null is no id") << "userId" << QByteArray("null") << true << qint64(0);
        QTest::newRow("fraction") << "userId" << QByteArray("1.5") << false << qint64(0);
        QTest::newRow("fraction as text") << "userId" << QByteArray("\"1.5\"") << false << qint64(0);
        // 2^63 + 5 does not fit a qint64 and is refused, not clamped.
        QTest::newRow("2^63 + 5") << "userId" << QByteArray("9223372036854775813") << false << qint64(0);
        QTest::newRow("2^63 + 5 as text") << "userId" << QByteArray("\"9223372036854775813\"") << false << qint64(0);
        // As a JSON number, 1e17 is accepted. As text it would need a double, and 1e17 is above
        // 2^53, where doubles stop being exact, so it is refused.
        QTest::newRow("exponent, kept whole by the parser")
            << "userId" << QByteArray("1e17") << true << qint64(100000000000000000LL);
        QTest::newRow("text beyond exact doubles") << "userId" << QByteArray("\"1e17\"") << false << qint64(0);
        QTest::newRow("boolean") << "userId" << QByteArray("true") << false << qint64(0);
        QTest::newRow("junk") << "userId" << QByteArray("\"12abc\"") << false << qint64(0);
        QTest::newRow("object") << "userId" << QByteArray("{\"a\":1}") << false << qint64(0);
        QTest::newRow("integer field") << "orderChildId" << QByteArray("7") << true << qint64(7);
        QTest::newRow("integer field, fraction") << "orderChildId" << QByteArray("2.9") << false << qint64(0);
        // 4294967297 is 2^32 + 1, outside an int field's range.
        QTest::newRow("int field, out of its range") << "id" << QByteArray("4294967297") << false << qint64(0);
        QTest::newRow("named by the record") << "inviteMan" << QByteArray("-0.5") << false << qint64(0);
        // inviteMan follows the id rule only through the class info: -0.5 is refused and -3 is
        // kept.
        QTest::newRow("named by the record, exact") << "inviteMan" << QByteArray("-3") << true << qint64(-3);
    }
    void idsAreExactOrRefused()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, value);
        QFETCH(bool, exact);
        QFETCH(qint64, expected);

        IdRow row;
        row.userId = qint64(99);
        row.orderChildId = 99;
        row.id = 99;
        // Each id starts at 99, so a refusal shows as an emptied field.
        row.inviteMan = qint64(99);
        // fill's result must match the row's exact flag, and money alongside it is filled either
        // way.
        QCOMPARE(QXJsonRecord::fill(row, QJsonObject{{field, json(value.constData())}, {"money", 1.5}}), exact);
        QCOMPARE(row.money, QVariant(1.5)); // not an id: a number object as it came

        const QVariant actual =
            IdRow::staticMetaObject.property(IdRow::staticMetaObject.indexOfProperty(field.toLatin1().constData()))
                .readOnGadget(&row);
        // QVariant fields must be valid exactly when a value was kept, and must then hold a
        // qint64. int and qint64 fields are compared by value, with 0 for a refused id.
        if (actual.metaType() == QMetaType::fromType<QVariant>() || field == "userId" || field == "inviteMan") {
            QCOMPARE(actual.isValid(), expected != 0);
            if (expected != 0)
                QCOMPARE(actual.metaType(), QMetaType::fromType<qint64>());
        }
        QCOMPARE(actual.toLongLong(), expected);
        // The accessor that requests use answers the same.
        QCOMPARE(QXJsonRecord::exactInteger(actual).value_or(0), expected);
    }

    void singleValuesFollowTheSameRules()
    {
        // Text with spaces gives 12, a fraction gives "12.5", "yes" is true, "7" becomes a qint64
        // number object and "many" an invalid one.
        QCOMPARE(QXJsonRecord::valueAs<qint64>(QJsonValue(" 12 ")), 12);
        QCOMPARE(QXJsonRecord::valueAs<QString>(QJsonValue(12.5)), QStringLiteral("12.5"));
        QCOMPARE(QXJsonRecord::valueAs<bool>(QJsonValue("yes")), true);
        const QVariant number = QXJsonRecord::valueAs<QVariant>(QJsonValue("7"));
        QCOMPARE(number.metaType(), QMetaType::fromType<qint64>());
        QCOMPARE(number.toLongLong(), 7);
        QVERIFY(!QXJsonRecord::valueAs<QVariant>(QJsonValue("many")).isValid());
    }
};

// No GUI is needed, so the test runs with a QCoreApplication only.
QTEST_GUILESS_MAIN(TestQXJsonRecord)
#include "tst_qxjsonrecord.moc"
