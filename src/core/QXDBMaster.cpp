/*
 * Keeps at most one SQLite connection for the process through a single shared instance, opened on
 * a file under the cache location and closed on reopening or at exit. Statements go through
 * runSql, which checks that there are enough arguments for the placeholders before preparing, or
 * through query, which hands back a forward-only result; both refuse to work while nothing is
 * open.
 */
#include "QXDBMaster.h"

#include <QDir>
#include <QSqlError>
#include <QStandardPaths>

#include <atomic>

namespace {
bool isOneName(const QString &name)
{
    // Rejects any name that would reach outside the cache folder or name no folder at all; "a/b",
    // "..", "" and an embedded NUL all fail.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}
} // namespace

QXDBMaster *QXDBMaster::sharedDBMaster()
{
    // Created on first call; its destructor closes the connection at program exit.
    static QXDBMaster master;
    return &master;
}

QXDBMaster::~QXDBMaster()
{
    close();
}

bool QXDBMaster::openDataBaseWithDBName(const QString &folderName)
{
    if (!isOneName(folderName))
        return false;
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(folderName);
    // This runs before close(), so a folder that cannot be created leaves the earlier database
    // open.
    if (!QDir().mkpath(folder))
        return false;
    close();
    // A connection name of its own for each opening: a cursor still held on the
    // previous database keeps that one alive without touching this one.
    static std::atomic<int> openings{0};
    // The first opening is "QXDBMaster-1", the next "QXDBMaster-2"; no name is reused within a
    // run.
    m_connection = QStringLiteral("QXDBMaster-%1").arg(++openings);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_path = QDir(folder).filePath(QStringLiteral("dbdemo.db"));
    m_db.setDatabaseName(m_path);
    if (!m_db.open()) {
        close();
        return false;
    }
    return true;
}

void QXDBMaster::close()
{
    if (m_connection.isEmpty())
        return;
    m_db.close();
    // The handle is dropped before removeDatabase, which expects no QSqlDatabase to be referring
    // to the connection any more.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_path.clear();
}

bool QXDBMaster::tableExists(const QString &tableName) const
{
    QSqlQuery rows =
        query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
              {tableName});
    // With no database open the query is inactive, next() fails and the answer is false.
    return rows.next() && rows.value(0).toInt() > 0;
}

void QXDBMaster::createTable(const QString &tableName, const QString &sql)
{
    if (isOpen() && !tableExists(tableName))
        runSql(sql);
}

bool QXDBMaster::runSql(const QString &sql, const QVariantList &arguments)
{
    if (!isOpen())
        return false;
    const int placeholders = count(sql);
    QVariantList bound;
    for (const QVariant &argument : arguments) {
        // Surplus arguments are ignored: with two placeholders and three arguments, the first two
        // are bound.
        if (bound.size() == placeholders)
            break;
        if (argument.typeId() == QMetaType::QString && argument.toString() == sql)
            break;
        bound.append(argument);
    }
    if (bound.size() < placeholders)
        return false;
    QSqlQuery statement(m_db);
    if (!statement.prepare(sql))
        return false;
    for (const QVariant &value : bound)
        statement.addBindValue(value);
    return statement.exec();
}

QSqlQuery QXDBMaster::query(const QString &sql, const QVariantList &arguments) const
{
    if (!isOpen())
        return QSqlQuery();
    QSqlQuery rows(m_db);
    rows.setForwardOnly(true);
    // A failed prepare or exec leaves the query inactive, which is how callers see the failure.
    if (!rows.prepare(sql))
        return rows;
    for (const QVariant &value : arguments)
        rows.addBindValue(value);
    rows.exec();
    return rows;
}

int QXDBMaster::count(const QString &sql)
{
    // Counts every '?' character, wherever it stands in the text.
    return int(sql.count(QLatin1Char('?')));
}
