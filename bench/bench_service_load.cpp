// Bounded load on the local service over loopback HTTPS, then a check that no
// record was lost or corrupted.
//
//   bench_service_load [seconds per phase = 10] [threads = 4] [in flight per thread = 4]
//
// Starts the built qx-service (as the tests do; QX_TEST_BINARY_DIR defaults to
// the build folder this program sits in) on a free port with fresh demo data,
// then runs three phases, each a closed loop of signed requests:
//   login      POST user/judgeUserBycp, the five demo members in turn
//   grab list  GET  order/selectGainOrder?userId=N
//   writes     POST order/addObtainOrder and GET order/gainOrder of each
//              the newest offers, mixed, from three members
// and prints requests per second and latency percentiles per phase. After the
// writes it reopens the database and checks it against what the replies said.

#include "LocalService.h"
#include "QXConfig.h"
#include "QXNetworkingApi.h"
#include "QXStringExtension.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
QString g_key;
QString g_root;

// One request to send: GET when `fields` is empty and the address has a query
// or POST otherwise (every POST here has fields).
struct Call
{
    QString address;
    QVariantMap fields;
};

QNetworkReply *send(QNetworkAccessManager &manager, const Call &call)
{
    if (call.fields.isEmpty()) {
        QNetworkRequest request(QUrl::fromEncoded(g_root.toUtf8() + QXNetworkingApi::escapedPath(call.address)));
        request.setRawHeader("intruder", "ios");
        request.setRawHeader("sign", QXNetworkingApi::signatureWithString(call.address, g_key).toUtf8());
        return manager.get(request);
    }
    QUrlQuery body;
    for (auto it = call.fields.cbegin(); it != call.fields.cend(); ++it)
        body.addQueryItem(it.key(), QString::fromUtf8(QUrl::toPercentEncoding(it.value().toString())));
    QNetworkRequest request(QUrl(g_root + call.address));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("intruder", "ios");
    request.setRawHeader("sign", QXNetworkingApi::signatureWithPramaters(call.fields, g_key).toUtf8());
    return manager.post(request, body.query(QUrl::FullyEncoded).toUtf8());
}

QJsonObject callOnce(const Call &call)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = send(manager, call);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return object;
}

struct PhaseResult
{
    QList<qint64> latenciesUs;
    qint64 errors = 0;
    double seconds = 0;
};

// Closed loop: `threads` threads, each with its own network manager and
// `inFlight` requests outstanding, for `seconds`. `next` makes each call;
// `seen` receives every decoded reply (from the worker threads).
PhaseResult runPhase(int seconds, int threads, int inFlight, const std::function<Call(int)> &next,
                     const std::function<void(const Call &, const QJsonObject &)> &seen)
{
    PhaseResult result;
    QMutex mutex;
    std::atomic<int> counter{0};
    QElapsedTimer wall;
    wall.start();
    QList<QThread *> workers;
    for (int t = 0; t < threads; ++t) {
        workers << QThread::create([&, seconds, inFlight] {
            QNetworkAccessManager manager;
            QEventLoop loop;
            QList<qint64> latencies;
            qint64 errors = 0;
            int running = 0;
            QElapsedTimer clock;
            clock.start();
            const qint64 end = qint64(seconds) * 1000;
            std::function<void()> launch = [&] {
                const Call call = next(counter++);
                QElapsedTimer *timer = new QElapsedTimer;
                timer->start();
                QNetworkReply *reply = send(manager, call);
                ++running;
                QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, timer, call] {
                    latencies << timer->nsecsElapsed() / 1000;
                    delete timer;
                    const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                    if (reply->error() != QNetworkReply::NoError || http != 200)
                        ++errors;
                    seen(call, QJsonDocument::fromJson(reply->readAll()).object());
                    reply->deleteLater();
                    --running;
                    if (clock.elapsed() < end)
                        launch();
                    else if (running == 0)
                        loop.quit();
                });
            };
            for (int i = 0; i < inFlight; ++i)
                launch();
            loop.exec();
            QMutexLocker lock(&mutex);
            result.latenciesUs << latencies;
            result.errors += errors;
        });
        workers.last()->start();
    }
    for (QThread *worker : workers) {
        worker->wait();
        delete worker;
    }
    result.seconds = wall.nsecsElapsed() / 1e9;
    return result;
}

void report(const char *name, PhaseResult result)
{
    std::sort(result.latenciesUs.begin(), result.latenciesUs.end());
    const auto pct = [&result](double p) {
        if (result.latenciesUs.isEmpty())
            return 0.0;
        const qsizetype i = std::min<qsizetype>(result.latenciesUs.size() - 1, qsizetype(p * result.latenciesUs.size()));
        return result.latenciesUs.at(i) / 1000.0;
    };
    std::printf("%-10s %8lld req %7.1f s %9.0f req/s   p50 %7.2f ms   p99 %7.2f ms   max %7.2f ms   errors %lld\n",
                name, static_cast<long long>(result.latenciesUs.size()), result.seconds,
                result.latenciesUs.size() / result.seconds, pct(0.50), pct(0.99), pct(1.0),
                static_cast<long long>(result.errors));
    std::fflush(stdout);
}

QString digest(const QString &typed)
{
    return QXStringExtension::md5String16(typed);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int seconds = args.size() > 1 ? std::clamp(args.at(1).toInt(), 1, 20) : 10;
    const int threads = args.size() > 2 ? std::clamp(args.at(2).toInt(), 1, 32) : 4;
    const int inFlight = args.size() > 3 ? std::clamp(args.at(3).toInt(), 1, 6) : 4;

    if (qEnvironmentVariableIsEmpty("QX_TEST_BINARY_DIR"))
        qputenv("QX_TEST_BINARY_DIR", QFile::encodeName(QDir(app.applicationDirPath() + "/..").absolutePath()));
    g_key = QXConfig::privateKey();
    LocalService service;
    if (!service.start()) {
        std::fprintf(stderr, "cannot start the service: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    g_root = service.rootUrl();
    std::printf("service %s, %d s per phase, %d threads x %d in flight\n", qPrintable(g_root), seconds, threads, inFlight);

    const QStringList phones{"13800000001", "13800000002", "13800000003", "13800000004", "13800000005"};
    const QString pwd = digest("abc123");
    std::atomic<qint64> refusedLogins{0};
    report("login", runPhase(seconds, threads, inFlight,
                             [&](int i) { return Call{"user/judgeUserBycp", {{"code", phones.at(i % 5)}, {"pwd", pwd}}}; },
                             [&](const Call &, const QJsonObject &reply) {
                                 if (reply.value("status").toInt() != 1)
                                     ++refusedLogins;
                             }));

    report("grab list", runPhase(seconds, threads, inFlight,
                                 [](int i) { return Call{QStringLiteral("order/selectGainOrder?userId=%1").arg(i % 5 + 1), {}}; },
                                 [](const Call &, const QJsonObject &) {}));

    // Writes: three members withdraw 1000 at a time and grab the newest offers.
    const QList<int> writers{1, 2, 5};
    QMap<int, QString> tokens;
    for (int id : writers)
        tokens[id] = callOnce({"user/judgeUserBycp", {{"code", phones.at(id - 1)}, {"pwd", pwd}}}).value("token").toString();
    // Members 1 and 2 have the second-level password "123456"; member 5 has none
    // and is refused every withdrawal, which must leave its wallet untouched.
    std::atomic<qint64> obtained{0}, obtainedMoney{0}, grabbed{0};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "before");
        db.setDatabaseName(service.databasePath());
        db.open();
        // Deep pockets, so the phase is not cut short by empty balances.
        QSqlQuery(db).exec("UPDATE wallets SET balance = 100000000 WHERE user_id IN (1, 2, 5)");
        db.close();
    }
    QSqlDatabase::removeDatabase("before");
    const qint64 moneyBefore = 3 * 100000000LL;
    qint64 baseOrders = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count");
        db.setDatabaseName(service.databasePath());
        db.open();
        QSqlQuery query(db);
        query.exec("SELECT MAX(id) FROM orders");
        query.next();
        baseOrders = query.value(0).toLongLong();
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("count");

    PhaseResult writes = runPhase(seconds, threads, inFlight,
        [&](int i) {
            const int member = writers.at(i % writers.size());
            if (i % 2 == 0) {
                return Call{"order/addObtainOrder", {{"userId", QString::number(member)}, {"balance", "1000"},
                                                     {"interest", "0"}, {"bonus", "0"}, {"type1", "0"},
                                                     {"token", tokens.value(member)}, {"payPwd", digest("123456")}}};
            }
            // Every success adds one order: aim at the newest ones, most of them
            // fresh offers of the other members.
            const qint64 newest = baseOrders + obtained + grabbed;
            const qint64 order = std::max<qint64>(1, newest - (i / 2) % 20);
            return Call{QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(member).arg(order), {}};
        },
        [&](const Call &call, const QJsonObject &reply) {
            if (reply.value("status").toInt() != 1)
                return;
            if (call.address == "order/addObtainOrder") {
                ++obtained;
                obtainedMoney += 1000;
            } else {
                ++grabbed;
            }
        });
    report("writes", writes);
    service.stop();

    // The database against the replies.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "after");
    db.setDatabaseName(service.databasePath());
    if (!db.open()) {
        std::fprintf(stderr, "cannot reopen the database\n");
        return 1;
    }
    const auto scalar = [&db](const QString &sql) {
        QSqlQuery query(db);
        query.exec(sql);
        return query.next() ? query.value(0).toLongLong() : -1;
    };
    QSqlQuery integrity(db);
    integrity.exec("PRAGMA integrity_check");
    integrity.next();
    const QString integrityText = integrity.value(0).toString();
    integrity.finish();
    const qint64 newGetOrders = scalar("SELECT COUNT(*) FROM orders WHERE type = 1 AND type1 IS NOT NULL");
    const qint64 moneyNow = scalar("SELECT SUM(balance) FROM wallets WHERE user_id IN (1, 2, 5)");
    const qint64 grabOrders = scalar("SELECT COUNT(*) FROM orders WHERE type = 2");
    const qint64 children = scalar("SELECT COUNT(*) FROM order_children") - 1; // one in the demo data
    const qint64 doubleMatched = scalar("SELECT COUNT(*) FROM (SELECT payee_order_id FROM order_children "
                                        "GROUP BY payee_order_id HAVING COUNT(*) > 1)");
    const qint64 negative = scalar("SELECT COUNT(*) FROM wallets WHERE balance < 0 OR interest < 0 OR bonus < 0");
    const bool ok = integrityText == "ok" && newGetOrders == obtained && moneyBefore - moneyNow == obtainedMoney
        && grabOrders == grabbed && children == grabbed && doubleMatched == 0 && negative == 0
        && refusedLogins == 0;
    std::printf("check: integrity %s; withdrawals %lld replied, %lld stored; money %lld taken, %lld replied; "
                "grabs %lld replied, %lld grab orders, %lld pairs, %lld matched twice; %s\n",
                qPrintable(integrityText), static_cast<long long>(obtained.load()), static_cast<long long>(newGetOrders),
                static_cast<long long>(moneyBefore - moneyNow), static_cast<long long>(obtainedMoney.load()),
                static_cast<long long>(grabbed.load()), static_cast<long long>(grabOrders),
                static_cast<long long>(children), static_cast<long long>(doubleMatched), ok ? "OK" : "MISMATCH");
    db.close();
    return ok ? 0 : 2;
}
