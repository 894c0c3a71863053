#include "ServiceDatabase.h"

#include "Schema.h"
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

bool ServiceDatabase::open(QString *error)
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
        write([](QSqlDatabase &conn) {
            Schema::migrate(conn);
            return true;
        });
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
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
