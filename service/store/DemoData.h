#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The data set a new database starts with: members with known phone numbers and
// passwords, their balances and orders, orders on offer with deadlines ahead of
// the moment of creation, messages and articles.
class DemoData
{
public:
    struct Member
    {
        QString code;        // phone number, the login name
        QString password;    // login password as typed
        QString payPassword; // second-level password as typed; empty: none set
        int state;           // 1 active, 4 not activated, 0 first-login data missing
    };

    static QList<Member> members();
    static void seed(QSqlDatabase &db, const QDateTime &now);
    // A small PNG avatar (drawn, no text) for the first member.
    static QByteArray avatar();
};
