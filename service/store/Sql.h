#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <stdexcept>

// A failed statement. Thrown so that a write transaction rolls back as a whole
// and the request ends in a plain "busy" reply instead of half-done work.
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &what)
        : std::runtime_error(what.toStdString())
    {
    }
};

// Parameterised statements only: every value travels as a bound value, never
// inside the statement text.
class Sql
{
public:
    static QSqlQuery exec(QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
    // The first column of the first row, or an invalid QVariant when there is none.
    static QVariant value(QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
    // The number of rows that an UPDATE/DELETE changed.
    static int change(QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
    static qint64 insert(QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
};
