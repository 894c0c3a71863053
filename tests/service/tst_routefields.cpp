/*
 * Checks the per-route field tables of RouteFields against the routes of a live InProcessService.
 * Table keys join a route's method and path with one space, and a name ending in '?' is one a
 * shape lets a request leave out. One test requires a table for every route; another builds, from
 * each shape of each table, a request that RouteFields::mismatch must accept and then, with one
 * extra name, refuse; the last sends whole requests through the service with strict fields on or
 * off and checks which of them draw the field refusal.
 */
#include "InProcessService.h"
#include "RouteFields.h"
#include "ServiceRouter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// The field tables of the routes, and the strict service that refuses a
// request whose names are not its route's.
class TestRouteFields : public QObject
{
    Q_OBJECT

private slots:
    // A route without a table would refuse every request in the tests' service.
    void everyRouteHasATable()
    {
        // Routes are read from the router itself, so a route added without a table fails here by
        // name.
        InProcessService service;
        for (const ServiceRouter::Route &route : service.app->router().routes()) {
            const QString key = route.method + QLatin1Char(' ') + route.path;
            QVERIFY2(RouteFields::table().contains(key), qPrintable(key));
        }
    }

    // Every shape of every route fits as it stands, and with one name more is
    // refused. The stray name is "userId" wherever the route's guard does not
    // take the member from it (a route for a record's parties, or before
    // login): a client that sent it there must not pass for one that speaks
    // the wire, whether the table took it as needed or as optional.
    void aStrayNameIsRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("stray");
        InProcessService service;
        for (const ServiceRouter::Route &route : service.app->router().routes()) {
            const QString key = route.method + QLatin1Char(' ') + route.path;
            // value() gives an empty list for a missing key, so such a route adds no rows here;
            // everyRouteHasATable reports it instead.
            const QList<RouteFields::Shape> shapes = RouteFields::table().value(key);
            const QString stray =
                route.who.memberField == QLatin1String("userId") ? QStringLiteral("page") : QStringLiteral("userId");
            for (qsizetype i = 0; i < shapes.size(); ++i) {
                // Optional names sent too, so that none of them hides the stray one.
                QStringList fields;
                // Taken by value so that chopping the '?' leaves the table untouched.
                for (QString name : shapes.at(i).fields) {
                    if (name.endsWith(QLatin1Char('?')))
                        name.chop(1);
                    // Leaving the stray name out makes a table that lists it fail either way: as a
                    // needed name the base request misses it, and as an optional one the extra
                    // name is let through.
                    if (name != stray)
                        fields << name;
                }
                // A backspace character in a key is written as "\b" so the row name stays
                // printable.
                QTest::addRow("%s, shape %d", qPrintable(QString(key).replace(QChar(0x08), QLatin1String("\\b"))),
                              int(i + 1))
                    << route.method << route.path << fields << shapes.at(i).files << stray;
            }
        }
    }
    void aStrayNameIsRefused()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, files);
        QFETCH(QString, stray);
        ServiceRequest request;
        request.method = method;
        request.path = path;
        for (const QString &name : fields)
            request.fields.append({name, QStringLiteral("1")});
        for (const QString &name : files)
            request.files.append({name, QStringLiteral("a.png"), QStringLiteral("image/png"), QByteArray("x")});
        // An empty string means the request fits one of the route's shapes.
        QCOMPARE(RouteFields::mismatch(request), QString());
        request.fields.append({stray, QStringLiteral("1")});
        QVERIFY2(!RouteFields::mismatch(request).isEmpty(), qPrintable(stray));
    }

    void strictness_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("address"); // a GET's address, or a POST's path
        QTest::addColumn<QStringList>("fields"); // a POST's field names (values: "1")
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("refused");
        const QStringList bill{"userId", "billType", "payStyle"};
        // The bill list with exactly its table's names is accepted.
        QTest::newRow("bill list as sent") << "POST"
                                           << "bill/selectBill" << bill << true << false;
        // The two paging names are not in the bill list's table, so strict mode refuses them.
        QTest::newRow("bill list with paging") << "POST"
                                               << "bill/selectBill" << (bill + QStringList{"currentPage", "pageSize"})
                                               << true << true;
        // With strict fields off the same request passes the field check.
        QTest::newRow("bill list with paging, lenient") << "POST"
                                                        << "bill/selectBill"
                                                        << (bill + QStringList{"currentPage", "pageSize"}) << false
                                                        << false;
        // Leaving out a needed name is refused as well as adding one.
        QTest::newRow("bill list without its filter") << "POST"
                                                      << "bill/selectBill" << QStringList{"userId", "billType"}
                                                      << true << true;
        QTest::newRow("transfer without member number") << "POST"
                                                        << "user/shareTickettoUser"
                                                        << QStringList{"userId", "code", "count", "token", "payPwd"}
                                                        << true << false;
        QTest::newRow("transfer with a stray name") << "POST"
                                                    << "user/shareTickettoUser"
                                                    << QStringList{"userId", "code", "count", "token", "payPwd",
                                                                   "remark"}
                                                    << true << true;
        QTest::newRow("codes page") << "GET"
                                    << "user/findUserShareTicket?userId=1&type=1&currentPage=1&pageSize=10"
                                    << QStringList() << true << false;
        // A GET query must name its fields in the table's order: the same four names moved around
        // are refused.
        QTest::newRow("codes page, names out of order")
            << "GET"
            << "user/findUserShareTicket?userId=1&currentPage=1&pageSize=10&type=1" << QStringList() << true << true;
        QTest::newRow("announcements, no query") << "GET"
                                                 << "artical/selectTopArticle" << QStringList() << true << false;
        QTest::newRow("grab list page") << "GET"
                                        << "order/selectGainOrder?userId=1&currentPage=2&pageSize=10" << QStringList()
                                        << true << false;
        QTest::newRow("grab list page, names out of order")
            << "GET"
            << "order/selectGainOrder?userId=1&pageSize=10&currentPage=2" << QStringList() << true << true;
        // Leaving out pageSize while sending currentPage is refused.
        QTest::newRow("grab list page without its size")
            << "GET"
            << "order/selectGainOrder?userId=1&currentPage=2" << QStringList() << true << true;
        QTest::newRow("agreement page") << "GET"
                                        << "web/findArticleById?articleId=3" << QStringList() << true << false;
        QTest::newRow("grab list with a stray name") << "GET"
                                                     << "order/selectGainOrder?userId=1&page=1" << QStringList()
                                                     << true << true;
    }
    void strictness()
    {
        QFETCH(QString, method);
        QFETCH(QString, address);
        QFETCH(QStringList, fields);
        QFETCH(bool, strict);
        QFETCH(bool, refused);
        InProcessService service;
        // Set before the request, since the service reads the setting when it handles one.
        service.app->setStrictFields(strict);
        ServiceReply reply;
        if (method == QLatin1String("GET")) {
            reply = service.get(address);
        } else {
            InProcessService::Fields form;
            for (const QString &name : fields)
                form.append({name, QStringLiteral("1")});
            reply = service.post(address, form);
        }
        // Told apart from a refusal of the values, which is a 400 as well.
        const QString msg = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("msg")).toString();
        // Only a 400 whose message starts with the field-mismatch prefix counts as this refusal.
        QCOMPARE(reply.httpStatus == 400 && msg.startsWith(QStringLiteral("字段不符")), refused);
    }
};

QTEST_GUILESS_MAIN(TestRouteFields)
#include "tst_routefields.moc"
