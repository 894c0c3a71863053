// Bounded load on the local service over loopback HTTPS, then a check that no
// record was lost or corrupted.
//
//   bench_service_load [seconds per phase = 10] [clients = 16] [in flight per client = 4]
//                      [--warmup S] [--open-orders N] [--service-cpus A-B] [--client-cpus C-D]
//
// Starts the built qx-service (as the tests do; QX_TEST_BINARY_DIR defaults to
// the build folder this program sits in) on a free port with fresh demo data.
// The service's threads and the clients run on separate cores (by default the
// first half of the machine serves, the second half sends), so the clients'
// own work does not count against the service. Each phase is a closed loop of
// signed requests, as a logged-in client sends them, run for the warm-up time
// first and then measured:
//   login      POST user/judgeUserBycp, the five demo members in turn
//   grab list  GET  order/selectGainOrder?userId=N (the whole list)
//   grab page  GET  order/selectGainOrder?userId=N&currentPage=P&pageSize=10,
//              over every page of the open orders (with --open-orders N, that
//              many more are stored first)
//   writes     POST order/addObtainOrder and GET order/gainOrder of each
//              the newest offers, mixed, from three members
// It prints requests per second and latency percentiles per phase and checks
// the goals below. Any failed request (no answer, an HTTP error, a login or a
// list refused) counts as a failure. After the writes it reopens the database
// and checks it against what the replies said. Exit status 0 only when there
// were no failures, every goal was met and the records add up.

#include "LocalService.h"
#include "QXConfig.h"
#include "QXNetworkingApi.h"
#include "StringExtension.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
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
#include <sched.h>
#include <unistd.h>

namespace {
QString g_key;
QString g_root;

// One request to send: GET when `fields` is empty and the address has a query
// or POST otherwise (every POST here has fields), with the member's session
// token when there is one.
struct Call
{
    QString address;
    QVariantMap fields;
    QByteArray token;
};

// CPUs as "A-B" or "A,B,C" (empty: none).
cpu_set_t parseCpus(const QString &text)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const QString &part : text.split(',', Qt::SkipEmptyParts)) {
        const QStringList range = part.split('-');
        const int first = range.at(0).toInt();
        const int last = range.size() > 1 ? range.at(1).toInt() : first;
        for (int cpu = first; cpu <= last && cpu < CPU_SETSIZE; ++cpu)
            CPU_SET(cpu, &set);
    }
    return set;
}

// Pins every thread of a process (later threads inherit it from their creator).
void pinProcess(qint64 pid, const cpu_set_t &cpus)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        sched_setaffinity(task.toInt(), sizeof cpus, &cpus);
}

void pinThisThread(const cpu_set_t &cpus)
{
    sched_setaffinity(0, sizeof cpus, &cpus);
}

cpu_set_t g_clientCpus;

QNetworkReply *send(QNetworkAccessManager &manager, const Call &call)
{
    if (call.fields.isEmpty()) {
        QNetworkRequest request(QUrl::fromEncoded(g_root.toUtf8() + QXNetworkingApi::escapedPath(call.address)));
        request.setRawHeader("intruder", "ios");
        request.setRawHeader("sign", QXNetworkingApi::signatureWithString(call.address, g_key).toUtf8());
        if (!call.token.isEmpty())
            request.setRawHeader("token", call.token);
        return manager.get(request);
    }
    QUrlQuery body;
    for (auto it = call.fields.cbegin(); it != call.fields.cend(); ++it)
        body.addQueryItem(it.key(), QString::fromUtf8(QUrl::toPercentEncoding(it.value().toString())));
    QNetworkRequest request(QUrl(g_root + call.address));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("intruder", "ios");
    request.setRawHeader("sign", QXNetworkingApi::signatureWithPramaters(call.fields, g_key).toUtf8());
    if (!call.token.isEmpty())
        request.setRawHeader("token", call.token);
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
// `seen` receives every decoded reply (from the worker threads) and answers
// whether it is as expected; a reply that is not counts as an error.
PhaseResult runPhase(int seconds, int threads, int inFlight, const std::function<Call(int)> &next,
                     const std::function<bool(const Call &, const QJsonObject &)> &seen)
{
    PhaseResult result;
    QMutex mutex;
    std::atomic<int> counter{0};
    QElapsedTimer wall;
    wall.start();
    QList<QThread *> workers;
    for (int t = 0; t < threads; ++t) {
        workers << QThread::create([&, seconds, inFlight] {
            pinThisThread(g_clientCpus);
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
                    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
                    if (reply->error() != QNetworkReply::NoError || http != 200 || !seen(call, answer))
                        ++errors;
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

struct Summary
{
    double perSecond = 0;
    double p50Ms = 0, p99Ms = 0, maxMs = 0;
    qint64 errors = 0;
};

Summary report(const char *name, PhaseResult result)
{
    std::sort(result.latenciesUs.begin(), result.latenciesUs.end());
    const auto pct = [&result](double p) {
        if (result.latenciesUs.isEmpty())
            return 0.0;
        const qsizetype i =
            std::min<qsizetype>(result.latenciesUs.size() - 1, qsizetype(p * result.latenciesUs.size()));
        return result.latenciesUs.at(i) / 1000.0;
    };
    const Summary summary{result.latenciesUs.size() / result.seconds, pct(0.50), pct(0.99), pct(1.0), result.errors};
    std::printf("%-10s %8lld req %7.1f s %9.0f req/s   p50 %7.2f ms   p99 %7.2f ms   max %7.2f ms   errors %lld\n",
                name, static_cast<long long>(result.latenciesUs.size()), result.seconds, summary.perSecond,
                summary.p50Ms, summary.p99Ms, summary.maxMs, static_cast<long long>(result.errors));
    std::fflush(stdout);
    return summary;
}

qint64 g_servicePid = 0;
int g_serviceCpuCount = 1;

// CPU seconds the service has used so far (user and system).
double serviceCpuSeconds()
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(g_servicePid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // After the name: state is field 3, utime 14 and stime 15 (counting from 1).
    if (fields.size() < 13)
        return 0;
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Runs the phase for `warmup` seconds unmeasured, then measured. Besides the
// latencies it reports the service's own CPU time per request: on a machine
// shared with other work the latencies show the contention, the CPU time
// what the service itself costs.
Summary measure(const char *name, int warmup, int seconds, int threads, int inFlight,
                const std::function<Call(int)> &next,
                const std::function<bool(const Call &, const QJsonObject &)> &seen)
{
    if (warmup > 0)
        runPhase(warmup, threads, inFlight, next, [](const Call &, const QJsonObject &) { return true; });
    const double cpuBefore = serviceCpuSeconds();
    const PhaseResult result = runPhase(seconds, threads, inFlight, next, seen);
    const double cpuMs = (serviceCpuSeconds() - cpuBefore) * 1000 / std::max<qsizetype>(1, result.latenciesUs.size());
    const Summary summary = report(name, result);
    std::printf("  service CPU %.3f ms per request: at most %.0f a second on its %d CPUs\n", cpuMs,
                cpuMs > 0 ? g_serviceCpuCount * 1000 / cpuMs : 0.0, g_serviceCpuCount);
    return summary;
}

bool g_goalsMet = true;

void goal(const char *what, bool met)
{
    std::printf("  goal %-48s %s\n", what, met ? "met" : "MISSED");
    g_goalsMet = g_goalsMet && met;
}

// Stores `count` open get orders (offered for two days), in one transaction.
bool seedOpenOrders(const QString &databasePath, int count)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
    db.setDatabaseName(databasePath);
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
    bool ok = db.open() && db.transaction();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QSqlQuery insert(db);
    ok = ok
         && insert.prepare("INSERT INTO orders (orderNo, user_id, type, state, money, matched_money, created_at, "
                           "offer_deadline) VALUES (?, ?, 1, 0, ?, 0, ?, ?)");
    for (int i = 0; ok && i < count; ++i) {
        insert.addBindValue(QStringLiteral("QDBENCH%1").arg(i, 7, 10, QLatin1Char('0')));
        insert.addBindValue(i % 5 + 1);
        insert.addBindValue(1000 * (i % 10 + 1));
        insert.addBindValue(now - i % 3600);
        insert.addBindValue(now + 2 * 86400 - i % 7200);
        ok = insert.exec();
    }
    ok = ok && db.commit();
    insert.finish();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("seed");
    return ok;
}

QString digest(const QString &typed)
{
    return StringExtension::md5String16(typed);
}
// The first column of the first row; -1 when the statement gives none.
qint64 scalar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    query.exec(sql);
    return query.next() ? query.value(0).toLongLong() : -1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption warmupOption("warmup", "Unmeasured seconds before each phase (2).", "S", "2");
    const QCommandLineOption ordersOption("open-orders", "Open orders to store first, for the grab page (0).", "N",
                                          "0");
    const QCommandLineOption serviceCpusOption("service-cpus", "CPUs of the service (first half).", "LIST");
    const QCommandLineOption clientCpusOption("client-cpus", "CPUs of the clients (second half).", "LIST");
    parser.addOptions({warmupOption, ordersOption, serviceCpusOption, clientCpusOption});
    parser.addPositionalArgument("seconds", "Measured seconds per phase (10).");
    parser.addPositionalArgument("clients", "Client threads (16).");
    parser.addPositionalArgument("in-flight", "Requests outstanding per client (4).");
    parser.addHelpOption();
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const int seconds = args.size() > 0 ? std::clamp(args.at(0).toInt(), 1, 60) : 10;
    const int threads = args.size() > 1 ? std::clamp(args.at(1).toInt(), 1, 32) : 16;
    const int inFlight = args.size() > 2 ? std::clamp(args.at(2).toInt(), 1, 8) : 4;
    const int warmup = std::clamp(parser.value(warmupOption).toInt(), 0, 30);
    const int openOrders = std::clamp(parser.value(ordersOption).toInt(), 0, 100000);
    const int cpus = std::max(2, QThread::idealThreadCount());
    const QString serviceCpus =
        parser.isSet(serviceCpusOption) ? parser.value(serviceCpusOption) : QStringLiteral("0-%1").arg(cpus / 2 - 1);
    const QString clientCpus = parser.isSet(clientCpusOption) ? parser.value(clientCpusOption)
                                                              : QStringLiteral("%1-%2").arg(cpus / 2).arg(cpus - 1);
    g_clientCpus = parseCpus(clientCpus);
    pinThisThread(g_clientCpus);

    if (qEnvironmentVariableIsEmpty("QX_TEST_BINARY_DIR"))
        qputenv("QX_TEST_BINARY_DIR", QFile::encodeName(QDir(app.applicationDirPath() + "/..").absolutePath()));
    g_key = QXConfig::privateKey();
    // The paged grab list is a reading the service offers beyond what the
    // client sends, so this load runs the service as the demo does.
    LocalService::Options options;
    options.strictFields = false;
    LocalService service(options);
    if (!service.start()) {
        std::fprintf(stderr, "cannot start the service: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    const cpu_set_t serviceSet = parseCpus(serviceCpus);
    pinProcess(service.processId(), serviceSet);
    g_servicePid = service.processId();
    g_serviceCpuCount = std::max(1, CPU_COUNT(&serviceSet));
    g_root = service.rootUrl();
    std::printf("service %s on CPUs %s, clients on CPUs %s; %d s per phase after %d s warm-up, "
                "%d clients x %d in flight\n",
                qPrintable(g_root), qPrintable(serviceCpus), qPrintable(clientCpus), seconds, warmup, threads,
                inFlight);
    if (openOrders > 0 && !seedOpenOrders(service.databasePath(), openOrders)) {
        std::fprintf(stderr, "cannot store the open orders\n");
        return 1;
    }

    const QStringList phones{"13800000001", "13800000002", "13800000003", "13800000004", "13800000005"};
    const QString pwd = digest("abc123");
    const auto done = [](const Call &, const QJsonObject &reply) { return reply.value("status").toInt() == 1; };
    const Summary login = measure(
        "login", warmup, seconds, threads, inFlight,
        [&](int i) {
            return Call{"user/judgeUserBycp", {{"code", phones.at(i % 5)}, {"pwd", pwd}}, {}};
        },
        done);
    goal("login: at least 800 a second", login.perSecond >= 800);
    goal("login: p99 at most 100 ms", login.p99Ms <= 100);
    goal("login: none over 1 s", login.maxMs <= 1000);

    // Each member's session, as its client holds it after logging in.
    QMap<int, QByteArray> tokens;
    for (int id = 1; id <= 5; ++id)
        tokens[id] = callOnce({"user/judgeUserBycp", {{"code", phones.at(id - 1)}, {"pwd", pwd}}, {}})
                         .value("token")
                         .toString()
                         .toLatin1();

    const Summary list = measure(
        "grab list", warmup, seconds, threads, inFlight,
        [&](int i) {
            const int member = i % 5 + 1;
            return Call{QStringLiteral("order/selectGainOrder?userId=%1").arg(member), {}, tokens.value(member)};
        },
        done);

    const int pages = std::max(1, (openOrders + 5) / 10);
    const Summary paged = measure(
        "grab page", warmup, seconds, threads, inFlight,
        [&](int i) {
            const int member = i % 5 + 1;
            return Call{QStringLiteral("order/selectGainOrder?userId=%1&currentPage=%2&pageSize=10")
                            .arg(member)
                            .arg(i % pages + 1),
                        {},
                        tokens.value(member)};
        },
        done);
    goal(qPrintable(QStringLiteral("grab page of %1 open orders: p99 at most 20 ms").arg(openOrders + 5)),
         paged.p99Ms <= 20);

    // Writes: three members withdraw 1000 at a time and grab the newest offers.
    const QList<int> writers{1, 2, 5};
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
    // What the demo data already hold, so the check below counts only what the load added.
    const QString kGrabOrders = QStringLiteral("SELECT COUNT(*) FROM orders WHERE type = 2");
    const QString kChildren = QStringLiteral("SELECT COUNT(*) FROM order_children");
    const QString kDoubleMatched =
        QStringLiteral("SELECT COUNT(*) FROM (SELECT o.id FROM orders o JOIN order_children c "
                       "ON c.payee_order_id = o.id WHERE o.type = 1 GROUP BY o.id "
                       "HAVING SUM(c.money) > MAX(o.money))");
    qint64 baseOrders = 0, baseGrabOrders = 0, baseChildren = 0, baseDoubleMatched = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count");
        db.setDatabaseName(service.databasePath());
        db.open();
        baseOrders = scalar(db, QStringLiteral("SELECT MAX(id) FROM orders"));
        baseGrabOrders = scalar(db, kGrabOrders);
        baseChildren = scalar(db, kChildren);
        baseDoubleMatched = scalar(db, kDoubleMatched);
        db.close();
    }
    QSqlDatabase::removeDatabase("count");

    PhaseResult writes = runPhase(
        seconds, threads, inFlight,
        [&](int i) {
            const int member = writers.at(i % writers.size());
            if (i % 2 == 0) {
                return Call{"order/addObtainOrder",
                            {{"userId", QString::number(member)},
                             {"balance", "1000"},
                             {"interest", "0"},
                             {"bonus", "0"},
                             {"type1", "0"},
                             {"token", QString::fromLatin1(tokens.value(member))},
                             {"payPwd", digest("123456")}},
                            tokens.value(member)};
            }
            // Every success adds one order: aim at the newest ones, most of them
            // fresh offers of the other members.
            const qint64 newest = baseOrders + obtained + grabbed;
            const qint64 order = std::max<qint64>(1, newest - (i / 2) % 20);
            return Call{QStringLiteral("order/gainOrder?userId=%1&orderId=%2").arg(member).arg(order),
                        {},
                        tokens.value(member)};
        },
        [&](const Call &call, const QJsonObject &reply) {
            // Refusals are part of the mix (member 5 has no second-level
            // password, offers run out); an answer without a status is not.
            if (!reply.contains("status"))
                return false;
            if (reply.value("status").toInt() != 1)
                return true;
            if (call.address == "order/addObtainOrder") {
                ++obtained;
                obtainedMoney += 1000;
            } else {
                ++grabbed;
            }
            return true;
        });
    const Summary writeSummary = report("writes", writes);
    service.stop();

    // The database against the replies.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "after");
    db.setDatabaseName(service.databasePath());
    if (!db.open()) {
        std::fprintf(stderr, "cannot reopen the database\n");
        return 1;
    }
    QSqlQuery integrity(db);
    integrity.exec("PRAGMA integrity_check");
    integrity.next();
    const QString integrityText = integrity.value(0).toString();
    integrity.finish();
    const qint64 newGetOrders = scalar(db, "SELECT COUNT(*) FROM orders WHERE type = 1 AND type1 IS NOT NULL");
    const qint64 moneyNow = scalar(db, "SELECT SUM(balance) FROM wallets WHERE user_id IN (1, 2, 5)");
    const qint64 grabOrders = scalar(db, kGrabOrders) - baseGrabOrders;
    const qint64 children = scalar(db, kChildren) - baseChildren;
    // A get order paid out more than its amount: grabbed twice.
    const qint64 doubleMatched = scalar(db, kDoubleMatched) - baseDoubleMatched;
    const qint64 negative = scalar(db, "SELECT COUNT(*) FROM wallets WHERE balance < 0 OR interest < 0 OR bonus < 0");
    const bool ok = integrityText == "ok" && newGetOrders == obtained && moneyBefore - moneyNow == obtainedMoney
                    && grabOrders == grabbed && children == grabbed && doubleMatched == 0 && negative == 0;
    const qint64 failures = login.errors + list.errors + paged.errors + writeSummary.errors;
    std::printf("check: integrity %s; withdrawals %lld replied, %lld stored; money %lld taken, %lld replied; "
                "grabs %lld replied, %lld grab orders, %lld pairs, %lld matched twice; %s\n",
                qPrintable(integrityText), static_cast<long long>(obtained.load()),
                static_cast<long long>(newGetOrders), static_cast<long long>(moneyBefore - moneyNow),
                static_cast<long long>(obtainedMoney.load()), static_cast<long long>(grabbed.load()),
                static_cast<long long>(grabOrders), static_cast<long long>(children),
                static_cast<long long>(doubleMatched), ok ? "OK" : "MISMATCH");
    db.close();
    std::printf("failed requests: %lld; goals %s\n", static_cast<long long>(failures), g_goalsMet ? "met" : "MISSED");
    return ok && failures == 0 && g_goalsMet ? 0 : 2;
}
