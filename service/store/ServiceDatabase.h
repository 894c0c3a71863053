#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

// The service's one SQLite file, reached through Qt Sql.
//
// The HTTP server answers on a pool of threads and a Qt Sql connection may only
// be used by the thread that made it, so each thread gets its own connection
// (made on first use, removed when the thread ends). The file runs in WAL mode:
// readers never wait for the writer. Writes are serialised by one mutex and run
// as BEGIN IMMEDIATE transactions, so a read-check-write sequence (a grab, a
// withdrawal) cannot interleave with another.
class ServiceDatabase
{
public:
    explicit ServiceDatabase(const QString &filePath);
    ~ServiceDatabase();
    ServiceDatabase(const ServiceDatabase &) = delete;
    ServiceDatabase &operator=(const ServiceDatabase &) = delete;

    // Opens the file and brings its tables to this program's schema (see
    // Schema). False with a reason when the file is unusable.
    bool open(QString *error = nullptr);

    // This thread's connection.
    QSqlDatabase connection();

    // Runs `work` in one write transaction; commits when it returns true and rolls
    // back when it returns false or throws (the exception is passed on).
    bool write(const std::function<bool(QSqlDatabase &)> &work);
    // A write the service's rules may refuse once they see the data inside the
    // transaction: `work` answers why it refuses (rolled back) or nothing
    // (committed). Answers the refusal, if any.
    std::optional<QString> writeUnlessRefused(const std::function<std::optional<QString>(QSqlDatabase &)> &work);

    // Runs `work` once the write transaction running on this thread commits,
    // and drops it when that transaction rolls back; at once outside one.
    // What a transaction tells the outside world (a push) waits for its commit.
    static void afterCommit(std::function<void()> work);

    QString filePath() const { return m_filePath; }

    // Deletes the database file with its WAL and shared-memory companions.
    static bool removeFiles(const QString &filePath, QString *error = nullptr);

private:
    QString m_filePath;
    quint64 m_id;
    std::mutex m_writeMutex;
};
