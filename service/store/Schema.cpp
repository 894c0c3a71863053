#include "Schema.h"

#include "Sql.h"

#include <QSqlQuery>

namespace {

// Step 3: every table and index. IF NOT EXISTS throughout, so the step also
// completes a file made before the steps were numbered.
const char *const kTables[] = {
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
    // The payment times: matched (a grab's child is matched when made), paid
    // (the proof uploaded) and completed (the receipt confirmed).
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
        proof TEXT,
        matched_at INTEGER,
        paid_at INTEGER,
        completed_at INTEGER))",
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
    // finds every column it names there.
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
    // How often a number gets and tries text-message codes: when the last
    // code went out, the codes sent since the start of the day window, and
    // the wrong tries since the start of the tries window (or the end of the
    // lock they led to).
    R"(CREATE TABLE IF NOT EXISTS sms_limits (
        zone TEXT NOT NULL,
        phone TEXT NOT NULL,
        last_sent_at INTEGER NOT NULL DEFAULT 0,
        sends_since INTEGER NOT NULL DEFAULT 0,
        sends INTEGER NOT NULL DEFAULT 0,
        tries_since INTEGER NOT NULL DEFAULT 0,
        wrong_tries INTEGER NOT NULL DEFAULT 0,
        locked_until INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (zone, phone)))",
    // One row per complaint; the child's state before it, to tell what the
    // member complained about.
    R"(CREATE TABLE IF NOT EXISTS complaints (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        child_id INTEGER NOT NULL REFERENCES order_children(id),
        user_id INTEGER REFERENCES users(id),
        child_state INTEGER NOT NULL,
        remark TEXT NOT NULL,
        created_at INTEGER NOT NULL))",
    R"(CREATE INDEX IF NOT EXISTS complaints_by_child ON complaints (child_id))",
    // The daily sign-in: one row per member and local day, so a second
    // sign-in of the same day is impossible, whatever races the requests run.
    R"(CREATE TABLE IF NOT EXISTS sign_days (
        user_id INTEGER NOT NULL REFERENCES users(id),
        day TEXT NOT NULL,
        bill_id INTEGER NOT NULL REFERENCES bills(id),
        created_at INTEGER NOT NULL,
        PRIMARY KEY (user_id, day)))",
    // The shops behind the customer-service page. A contact left out is NULL;
    // an empty text is kept as the shop entered it.
    R"(CREATE TABLE IF NOT EXISTS shops (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        qq TEXT,
        wx TEXT,
        tel TEXT))",
};

bool hasColumn(QSqlDatabase &db, const QString &table, const QString &column)
{
    // PRAGMA takes no bound values; the table name is this program's own constant.
    QSqlQuery query = Sql::exec(db, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (query.next()) {
        if (query.value(1).toString() == column)
            return true;
    }
    return false;
}

void tables(QSqlDatabase &db)
{
    for (const char *statement : kTables)
        Sql::exec(db, QString::fromUtf8(statement));
    // What files made before the steps were numbered may still lack: the
    // payment times, once added to the children on every open, and the open
    // offers' index without the state, under its first name.
    for (const char *column : {"matched_at", "paid_at", "completed_at"}) {
        const QString name = QString::fromLatin1(column);
        if (!hasColumn(db, QStringLiteral("order_children"), name))
            Sql::exec(db, QStringLiteral("ALTER TABLE order_children ADD COLUMN %1 INTEGER").arg(name));
    }
    Sql::exec(db, QStringLiteral("DROP INDEX IF EXISTS orders_open_offers"));
}

// Step 4: a text-message proof belongs to the client that made it (the hash
// of the proof handed to that client), and requests that come without one are
// counted per number and per caller. The interval between two codes becomes
// the 30 seconds after which the phone offers to send another; an interval
// set by hand to something else stays.
void proofsOfTheirClient(QSqlDatabase &db)
{
    if (!hasColumn(db, QStringLiteral("sms_codes"), QStringLiteral("proof_hash")))
        Sql::exec(db, QStringLiteral("ALTER TABLE sms_codes ADD COLUMN proof_hash TEXT"));
    // Counts within a window. scope: "number" (key: the phone number) or
    // "caller" (key: its address), requests without their proof; "sms_caller"
    // (key: the address), codes sent.
    Sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS proof_misses ("
                                 "scope TEXT NOT NULL, key TEXT NOT NULL, "
                                 "window_start INTEGER NOT NULL, misses INTEGER NOT NULL, "
                                 "PRIMARY KEY (scope, key))"));
    Sql::exec(db,
              QStringLiteral("UPDATE settings SET value = 30 WHERE name = 'sms_send_interval_seconds' AND value = 60"));
}

struct Step
{
    int version;
    void (*apply)(QSqlDatabase &db);
};

// In order. A change to the tables is a new step at the end, never an edit of
// a step that has run on someone's file.
const Step kSteps[] = {
    {3, tables},
    {4, proofsOfTheirClient},
};

} // namespace

int Schema::version()
{
    return std::end(kSteps)[-1].version;
}

void Schema::migrate(QSqlDatabase &db)
{
    const int stored = Sql::value(db, QStringLiteral("PRAGMA user_version")).toInt();
    if (stored > version())
        throw SqlError(QStringLiteral("the database has schema version %1, newer than this service's %2; "
                                      "start with --reset for fresh demo data")
                           .arg(stored)
                           .arg(version()));
    // 0 is a new file or one made before the service stamped a version; 1 and
    // 2 were stamped before the steps were numbered. All of them start at the
    // first step, which keeps what they hold.
    for (const Step &step : kSteps) {
        if (step.version > stored)
            step.apply(db);
    }
    // PRAGMA takes no bound values; the number is this program's own constant.
    Sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version()));
}
