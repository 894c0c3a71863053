#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class ServiceDatabase;
class UploadStore;

// The one seeder: the data set a database without members starts with, all
// made here. Members with known phone numbers and passwords, their balances
// and orders, orders on offer with deadlines ahead of the moment of creation,
// child orders in every payment state with their proof, messages, articles,
// signed days, the customer-service shops and the settings.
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
    // Stores the demo pictures with the uploads, then writes every row in one
    // transaction, relative to `now`. Throws SqlError when a write fails.
    static void seed(ServiceDatabase &database, const UploadStore &uploads, const QDateTime &now);
    // A small PNG avatar (drawn, no text) for the first two members.
    static QByteArray avatar();
    // A picture of a transfer receipt (JPEG): the demo children's proof.
    static QByteArray proof();

private:
    static void seedRows(QSqlDatabase &db, const QDateTime &now, const QList<QString> &avatars, const QString &proof);
    // The payment page's children: the first member pays (unpaid, paid,
    // completed) and is paid (the same), the fifth member on the other side;
    // the second member is paid by the demo's first matched pair.
    static void paymentChildren(QSqlDatabase &db, qint64 now, qint64 first, qint64 second, qint64 fifth,
                                const QVariant &proof);
    // The signed days of the history's sign-in bills, and this month's (the
    // second member has signed today, the first not yet).
    static void signedDays(QSqlDatabase &db, qint64 now);
    // Shops with every combination the customer-service page draws.
    static void shops(QSqlDatabase &db);
};
