#pragma once

#include <QSqlDatabase>

// The service's tables, in one place, built by numbered steps. SQLite's
// `user_version` holds the step a file has reached; opening a file runs the
// steps after it, inside the caller's write transaction, so a file is either
// brought forward whole or left as it was.
class Schema
{
public:
    // The version this program brings a file to.
    static int version();
    // Runs the steps the file has not had; throws SqlError for a file of a
    // newer version than this program knows.
    static void migrate(QSqlDatabase &db);
};
