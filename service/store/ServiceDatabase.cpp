#include "ServiceDatabase.h"

#include "DemoData.h"
#include "PaymentRequests.h"
#include "ShopRequests.h"
#include "CheckInRequests.h"
#include "SmsRequests.h"
#include "Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStringList>

#include <atomic>
#include <fcntl.h>
#include <map>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {
// Raised whenever a table changes; a file of another version is refused (start
// with --reset for fresh demo data) rather than served with missing columns.
constexpr int kSchemaVersion = 2;

std::atomic<quint64> g_nextDatabaseId{1};
std::atomic<quint64> g_nextConnectionId{1};

// The connections made by one thread, removed when that thread ends.
struct ThreadConnections
{
    std::map<quint64, QString> byDatabase;

    ~ThreadConnections()
    {
        for (const auto &entry : byDatabase)
            QSqlDatabase::removeDatabase(entry.second);
    }
};
thread_local ThreadConnections t_connections;

// The work waiting for the commit of the write transaction on this thread.
thread_local std::vector<std::function<void()>> *t_afterCommit = nullptr;

const char *const kSchema[] = {
    R"(CREATE TABLE IF NOT EXISTS users (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        code TEXT NOT NULL UNIQUE,
        password TEXT NOT NULL,
        pay_password TEXT,
        token_hash TEXT,
        nickName TEXT, headImg TEXT, alipayName TEXT, email TEXT, realName TEXT,
        bankName TEXT, bankBranch TEXT, bankCode TEXT, bankNumber TEXT,
        alipayNumber TEXT, wxnumber TEXT, inviteCode TEXT,
        ownCode TEXT NOT NULL UNIQUE,
        inviteMan INTEGER REFERENCES users(id),
        last_login INTEGER, registered_at INTEGER NOT NULL,
        type1 INTEGER NOT NULL DEFAULT 0,
        type INTEGER NOT NULL DEFAULT 0 CHECK (type BETWEEN 0 AND 3),
        state INTEGER NOT NULL DEFAULT 0,
        ticket_count INTEGER NOT NULL DEFAULT 0 CHECK (ticket_count >= 0)))",
    R"(CREATE TABLE IF NOT EXISTS wallets (
        user_id INTEGER PRIMARY KEY REFERENCES users(id),
        balance INTEGER NOT NULL DEFAULT 0 CHECK (balance >= 0),
        interest INTEGER NOT NULL DEFAULT 0 CHECK (interest >= 0),
        bonus INTEGER NOT NULL DEFAULT 0 CHECK (bonus >= 0)))",
    // type: 0 provide, 1 get, 2 grab. state: 0 waiting, 1 matched, 5 in
    // progress, 2 completed. Times are seconds since 1970 (UTC).
    R"(CREATE TABLE IF NOT EXISTS orders (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        orderNo TEXT UNIQUE,
        user_id INTEGER NOT NULL REFERENCES users(id),
        type INTEGER NOT NULL CHECK (type IN (0, 1, 2)),
        state INTEGER NOT NULL DEFAULT 0,
        money INTEGER NOT NULL CHECK (money > 0),
        matched_money INTEGER NOT NULL DEFAULT 0 CHECK (matched_money >= 0 AND matched_money <= money),
        created_at INTEGER NOT NULL,
        matched_at INTEGER,
        deadline INTEGER,
        ended_at INTEGER,
        offer_deadline INTEGER,
        type1 INTEGER))",
    R"(CREATE INDEX IF NOT EXISTS orders_offered ON orders (offer_deadline) WHERE offer_deadline IS NOT NULL)",
    R"(CREATE INDEX IF NOT EXISTS orders_by_user ON orders (user_id, type, created_at))",
    // One matched pair: the payer's order pays the payee's order.
    // state: 0 unpaid, 1 paid, 2 completed, 3 under complaint, 5 invalid.
    R"(CREATE TABLE IF NOT EXISTS order_children (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        payer_order_id INTEGER NOT NULL REFERENCES orders(id),
        payee_order_id INTEGER NOT NULL REFERENCES orders(id),
        payer_id INTEGER NOT NULL REFERENCES users(id),
        payee_id INTEGER NOT NULL REFERENCES users(id),
        money INTEGER NOT NULL CHECK (money > 0),
        state INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL,
        deadline INTEGER NOT NULL,
        proof TEXT))",
    R"(CREATE TABLE IF NOT EXISTS messages (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL REFERENCES users(id),
        type INTEGER NOT NULL DEFAULT 0,
        task_id INTEGER NOT NULL DEFAULT 0,
        title TEXT NOT NULL,
        content TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        is_read INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE INDEX IF NOT EXISTS messages_unread ON messages (user_id, is_read))",
    // type: 0 page, 1 announcement.
    R"(CREATE TABLE IF NOT EXISTS articles (
        id INTEGER PRIMARY KEY,
        title TEXT NOT NULL,
        auther TEXT NOT NULL DEFAULT '',
        content TEXT NOT NULL,
        type INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS versions (
        id INTEGER PRIMARY KEY,
        versionNum TEXT NOT NULL,
        url TEXT NOT NULL,
        mandatoryUpdate INTEGER NOT NULL DEFAULT 0,
        content TEXT NOT NULL))",
    // Limits and time windows of the rules, one integer each (see DemoData).
    R"(CREATE TABLE IF NOT EXISTS settings (
        name TEXT PRIMARY KEY,
        value INTEGER NOT NULL))",
    // The session token is looked up by its hash on every request that acts for a member.
    R"(CREATE INDEX IF NOT EXISTS users_by_token ON users (token_hash) WHERE token_hash IS NOT NULL)",
    // The open offers in the order the grab list pages through them: a page
    // far down skips index entries only, never reading the rows it passes.
    // The state is in the index as well, so the query that picks a page's ids
    // finds every column it names there. (Files made before have the index
    // without it, under the first name.)
    R"(DROP INDEX IF EXISTS orders_open_offers)",
    R"(CREATE INDEX IF NOT EXISTS orders_open_offers_by_deadline ON orders (offer_deadline, id, state)
        WHERE state = 0 AND offer_deadline IS NOT NULL)",
    // Failed logins per phone number (known or not) within the current window;
    // a number with too many is locked until locked_until.
    R"(CREATE TABLE IF NOT EXISTS login_failures (
        code TEXT PRIMARY KEY,
        failures INTEGER NOT NULL,
        window_start INTEGER NOT NULL,
        locked_until INTEGER NOT NULL DEFAULT 0))",
    // Wrong second-level passwords per member within the current window; a
    // member with too many has the password locked until locked_until.
    R"(CREATE TABLE IF NOT EXISTS pay_pwd_failures (
        user_id INTEGER PRIMARY KEY REFERENCES users(id),
        failures INTEGER NOT NULL,
        window_start INTEGER NOT NULL,
        locked_until INTEGER NOT NULL DEFAULT 0))",
    // The ledger (see Ledger.h): one row per movement of a member's money.
    // symbol: 1 in, 0 out. state: 0 pending, 1 done, 2 frozen.
    R"(CREATE TABLE IF NOT EXISTS bills (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        billNo TEXT UNIQUE,
        user_id INTEGER NOT NULL REFERENCES users(id),
        type INTEGER NOT NULL,
        payStyle INTEGER NOT NULL CHECK (payStyle BETWEEN 0 AND 3),
        symbol INTEGER NOT NULL CHECK (symbol IN (0, 1)),
        money INTEGER NOT NULL CHECK (money > 0),
        state INTEGER NOT NULL CHECK (state IN (0, 1, 2)),
        created_at INTEGER NOT NULL,
        order_id INTEGER REFERENCES orders(id),
        child_id INTEGER REFERENCES order_children(id)))",
    R"(CREATE INDEX IF NOT EXISTS bills_by_user ON bills (user_id, created_at, id))",
    R"(CREATE INDEX IF NOT EXISTS bills_by_source ON bills (user_id, payStyle, created_at, id))",
    R"(CREATE INDEX IF NOT EXISTS bills_by_order ON bills (order_id) WHERE order_id IS NOT NULL)",
    // Provide coupons moved in or out of a member's stock (users.ticket_count).
    // type: 0 given, 1 received, 2 spent on a provide order, 3 issued by the service.
    R"(CREATE TABLE IF NOT EXISTS coupon_records (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL REFERENCES users(id),
        type INTEGER NOT NULL CHECK (type BETWEEN 0 AND 3),
        count INTEGER NOT NULL CHECK (count > 0),
        counterpart_id INTEGER REFERENCES users(id),
        order_id INTEGER REFERENCES orders(id),
        created_at INTEGER NOT NULL))",
    R"(CREATE INDEX IF NOT EXISTS coupon_records_by_user ON coupon_records (user_id, created_at, id))",
    // One row per activation code. state: 0 unused, 1 used.
    R"(CREATE TABLE IF NOT EXISTS activation_codes (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        number TEXT NOT NULL UNIQUE,
        user_id INTEGER NOT NULL REFERENCES users(id),
        state INTEGER NOT NULL DEFAULT 0 CHECK (state IN (0, 1)),
        created_at INTEGER NOT NULL,
        used_at INTEGER))",
    R"(CREATE INDEX IF NOT EXISTS activation_codes_by_user ON activation_codes (user_id, state, id))",
    // Text-message codes per number: the code while it waits (NULL once used
    // or dropped), and when the number was proven by it.
    R"(CREATE TABLE IF NOT EXISTS sms_codes (
        zone TEXT NOT NULL,
        phone TEXT NOT NULL,
        code TEXT,
        sent_at INTEGER NOT NULL,
        wrong_tries INTEGER NOT NULL DEFAULT 0,
        verified_at INTEGER,
        PRIMARY KEY (zone, phone)))",
};
} // namespace

ServiceDatabase::ServiceDatabase(const QString &filePath)
    : m_filePath(filePath)
    , m_id(g_nextDatabaseId++)
{
    // By default SQLite keeps allocation statistics under one process-wide
    // lock, taken on every allocation of every connection; with a connection
    // per request thread, the threads end up queueing on that lock. Nothing
    // here reads the statistics. This only takes effect before SQLite's first
    // use in the process, which is why it is done before any connection opens.
    static const bool statisticsOff = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    Q_UNUSED(statisticsOff)
}

ServiceDatabase::~ServiceDatabase()
{
    // The server's threads have ended by now; only this thread's connection may remain.
    auto it = t_connections.byDatabase.find(m_id);
    if (it != t_connections.byDatabase.end()) {
        const QString name = it->second;
        t_connections.byDatabase.erase(it);
        QSqlDatabase::removeDatabase(name);
    }
}

QSqlDatabase ServiceDatabase::connection()
{
    auto it = t_connections.byDatabase.find(m_id);
    if (it != t_connections.byDatabase.end())
        return QSqlDatabase::database(it->second, false);

    const QString name = QStringLiteral("qx-service-%1-%2").arg(m_id).arg(g_nextConnectionId++);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(m_filePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    t_connections.byDatabase.emplace(m_id, name);
    if (db.open()) {
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        pragma.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    return db;
}

bool ServiceDatabase::open(const QDateTime &now, QString *error, bool *seeded)
{
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder of %1").arg(m_filePath);
        return false;
    }
    // Members' data: readable by the service's user only. The file is made
    // before SQLite opens it (SQLite gives its journal files the same mode);
    // one made by an earlier version is narrowed.
    const QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;
    if (!QFileInfo::exists(m_filePath)) {
        const int fd = ::open(QFile::encodeName(m_filePath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(m_filePath + suffix) && QFile::permissions(m_filePath + suffix) != privateFile)
            QFile::setPermissions(m_filePath + suffix, privateFile);
    }
    QSqlDatabase db = connection();
    if (!db.isOpen()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    try {
        const QString mode = Sql::value(db, QStringLiteral("PRAGMA journal_mode = WAL")).toString();
        if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            throw SqlError(QStringLiteral("WAL mode refused (%1)").arg(mode));
        const int version = Sql::value(db, QStringLiteral("PRAGMA user_version")).toInt();
        const bool hasTables =
            Sql::value(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt() > 0;
        if (hasTables && version != kSchemaVersion)
            throw SqlError(QStringLiteral("the database has schema version %1, this service needs %2; "
                                          "start with --reset for fresh demo data")
                               .arg(version)
                               .arg(kSchemaVersion));
        write([this](QSqlDatabase &conn) {
            createSchema(conn);
            // PRAGMA takes no bound values; the number is this program's own constant.
            Sql::exec(conn, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
            return true;
        });
        const bool empty = Sql::value(db, QStringLiteral("SELECT COUNT(*) FROM users")).toLongLong() == 0;
        if (seeded)
            *seeded = empty;
        if (empty) {
            write([&now](QSqlDatabase &conn) {
                DemoData::seed(conn, now);
                return true;
            });
        }
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void ServiceDatabase::createSchema(QSqlDatabase &db)
{
    for (const char *statement : kSchema)
        Sql::exec(db, QString::fromUtf8(statement));
    // Payment times of the child orders and the complaints.
    PaymentRequests::createSchema(db);
    // The signed days of the daily sign-in.
    CheckInRequests::createSchema(db);
    // The shops behind the customer-service page.
    ShopRequests::createSchema(db);
    // How often a number gets and tries text-message codes.
    SmsRequests::createSchema(db);
}

bool ServiceDatabase::write(const std::function<bool(QSqlDatabase &)> &work)
{
    std::vector<std::function<void()>> committed;
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        QSqlDatabase db = connection();
        Sql::exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        std::vector<std::function<void()>> pending;
        t_afterCommit = &pending;
        try {
            const bool commit = work(db);
            t_afterCommit = nullptr;
            Sql::exec(db, commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
            if (!commit)
                return false;
            committed.swap(pending);
        } catch (...) {
            t_afterCommit = nullptr;
            // Whatever failed, the connection must not stay inside the transaction.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
    // Outside the write lock: the work only hands things on.
    for (const auto &run : committed)
        run();
    return true;
}

void ServiceDatabase::afterCommit(std::function<void()> work)
{
    if (t_afterCommit)
        t_afterCommit->push_back(std::move(work));
    else
        work();
}

std::optional<QString>
ServiceDatabase::writeUnlessRefused(const std::function<std::optional<QString>(QSqlDatabase &)> &work)
{
    std::optional<QString> refusal;
    write([&](QSqlDatabase &db) {
        refusal = work(db);
        return !refusal;
    });
    return refusal;
}

bool ServiceDatabase::removeFiles(const QString &filePath, QString *error)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString path = filePath + suffix;
        if (QFile::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("cannot remove %1").arg(path);
            return false;
        }
    }
    return true;
}
