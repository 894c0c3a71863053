#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// One SQLite database file in the caches directory, for data that may be
// dropped at any time. Values always travel as bound parameters: a statement
// is the program's own text, never spliced together with data.
//
//   QXDBMaster *db = QXDBMaster::sharedDBMaster();
//   db->openDataBaseWithDBName(QStringLiteral("drafts"));
//   db->createTable("drafts", "CREATE TABLE drafts (id INTEGER PRIMARY KEY, text TEXT)");
//   db->runSql("INSERT INTO drafts (text) VALUES (?)", {text});
//   QSqlQuery rows = db->query("SELECT text FROM drafts WHERE id > ?", {0});
class QXDBMaster
{
public:
    static QXDBMaster *sharedDBMaster();
    ~QXDBMaster();

    // Opens (creating when missing) <caches>/<folder>/dbdemo.db, closing the
    // database opened before. The folder is one name, never a path: a name
    // with a separator, "." or ".." is refused and nothing changes.
    bool openDataBaseWithDBName(const QString &folderName);
    // The open database; invalid while none is open.
    QSqlDatabase dataBase() const { return m_db; }
    bool isOpen() const { return m_db.isValid() && m_db.isOpen(); }
    // The file of the open database (empty while none is open).
    QString databasePath() const { return m_path; }

    // Whether the open database has a table of that name (any letter case).
    bool tableExists(const QString &tableName) const;
    // Runs `sql` as an update when the table does not exist yet.
    void createTable(const QString &tableName, const QString &sql);
    // Runs `sql` with `arguments` bound to its "?" placeholders in order. An
    // argument equal to the statement's own text ends the list early. With
    // fewer arguments than placeholders nothing runs and the answer is false;
    // otherwise the answer is whether the statement succeeded.
    bool runSql(const QString &sql, const QVariantList &arguments = {});
    // The rows of `sql` with `arguments` bound in order (inactive on failure).
    QSqlQuery query(const QString &sql, const QVariantList &arguments = {}) const;
    // The number of "?" characters in `sql`.
    static int count(const QString &sql);

    // Closes and forgets the open database.
    void close();

private:
    QXDBMaster() = default;
    QSqlDatabase m_db;
    QString m_connection;
    QString m_path;
};
