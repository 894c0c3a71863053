/*
 * Wraps Qt Sql so every failed prepare or run throws SqlError. exec prepares the statement, binds
 * the values and runs a forward-only query. value, change and insert read the first column, the
 * affected-row count or the new row's id from that query.
 */
#include "Sql.h"

#include <QSqlError>

QSqlQuery Sql::exec(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw SqlError(QStringLiteral("prepare failed: %1").arg(query.lastError().text()));
    // Values fill the ? placeholders by position, in list order.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw SqlError(QStringLiteral("statement failed: %1").arg(query.lastError().text()));
    return query;
}

QVariant Sql::value(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query = exec(db, statement, values);
    return query.next() ? query.value(0) : QVariant();
}

int Sql::change(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    return exec(db, statement, values).numRowsAffected();
}

qint64 Sql::insert(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    return exec(db, statement, values).lastInsertId().toLongLong();
}
