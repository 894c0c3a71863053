#include "SmsRequests.h"

#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceDatabase.h"
#include "ServiceRouter.h"
#include "ServiceSettings.h"
#include "Sql.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>

namespace {
const QString kZone = QStringLiteral("86");

// Reads the phone number and the zone; only mainland numbers are served.
std::optional<ServiceReply> readPhone(RequestFields &in, QString &phone)
{
    phone = in.text(QStringLiteral("code"), 32);
    const QString zone = in.text(QStringLiteral("zone"), 8);
    if (!in.ok())
        return in.refusal();
    static const QRegularExpression elevenDigits(QStringLiteral("^1\\d{10}$"));
    if (zone != kZone || !elevenDigits.match(phone).hasMatch())
        return ServiceReply::refused(QStringLiteral("手机号码格式不正确"));
    return std::nullopt;
}
} // namespace

void SmsRequests::registerRoutes(ServiceRouter &router)
{
    // Asked before login, for a number and nothing else.
    router.post(QStringLiteral("sms/sendCode"), &SmsRequests::sendCode, MemberGuard::open());
    router.post(QStringLiteral("sms/commitCode"), &SmsRequests::commitCode, MemberGuard::open());
}

QString SmsRequests::notVerifiedText()
{
    return QStringLiteral("请先获取并验证短信验证码");
}

namespace {
const qint64 kDaySecs = 86400;

// "…请N分钟后再试", at least one minute.
QString minutesLater(const QString &lead, qint64 seconds)
{
    return QStringLiteral("%1，请%2分钟后再试").arg(lead).arg(qMax<qint64>(1, (seconds + 59) / 60));
}

// Inside a write: the number's wrong tries have locked its codes; the refusal then.
std::optional<QString> lockedNumber(QSqlDatabase &db, const QString &phone, qint64 now)
{
    const qint64 lockedUntil =
        Sql::value(db, QStringLiteral("SELECT locked_until FROM sms_limits WHERE zone = ? AND phone = ?"),
                   {kZone, phone})
            .toLongLong();
    if (lockedUntil > now)
        return minutesLater(QStringLiteral("验证码错误次数过多"), lockedUntil - now);
    return std::nullopt;
}
} // namespace

ServiceReply SmsRequests::sendCode(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    QString phone;
    if (auto refusal = readPhone(in, phone))
        return *refusal;

    const QString code =
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    const qint64 now = ctx.nowSecs();
    const auto refusal = ctx.database.writeUnlessRefused([&](QSqlDatabase &db) -> std::optional<QString> {
        const qint64 interval = ServiceSettings::value(db, ServiceSettings::SmsSendIntervalSeconds);
        const qint64 maxPerDay = ServiceSettings::value(db, ServiceSettings::SmsMaxSendsPerDay);
        const qint64 triesWindow = ServiceSettings::value(db, ServiceSettings::SmsWrongTriesSeconds);
        // Codes nobody used, for any number, so requests leave no lasting rows;
        // the same for limits that no longer hold anything back.
        Sql::exec(
            db,
            QStringLiteral("DELETE FROM sms_codes WHERE sent_at <= ? AND (verified_at IS NULL OR verified_at <= ?)"),
            {now - CodeLifetimeSecs, now - VerifiedLifetimeSecs});
        Sql::exec(db,
                  QStringLiteral("DELETE FROM sms_limits WHERE sends_since <= ? AND last_sent_at <= ? "
                                 "AND tries_since <= ? AND locked_until <= ?"),
                  {now - kDaySecs, now - interval, now - triesWindow, now});

        // A number whose codes are locked gets none it could not use.
        if (auto locked = lockedNumber(db, phone, now))
            return locked;
        QSqlQuery row = Sql::exec(
            db, QStringLiteral("SELECT last_sent_at, sends_since, sends FROM sms_limits WHERE zone = ? AND phone = ?"),
            {kZone, phone});
        const bool known = row.next();
        const qint64 lastSentAt = known ? row.value(0).toLongLong() : 0;
        qint64 sendsSince = known ? row.value(1).toLongLong() : now;
        qint64 sends = known ? row.value(2).toLongLong() : 0;
        row.finish();
        if (known && now - lastSentAt < interval)
            return QStringLiteral("验证码发送过于频繁，请%1秒后再试").arg(interval - (now - lastSentAt));
        if (now - sendsSince >= kDaySecs) {
            sendsSince = now;
            sends = 0;
        }
        if (sends >= maxPerDay)
            return QStringLiteral("该手机号今日获取验证码次数已达上限，请明天再试");
        Sql::exec(db,
                  QStringLiteral("INSERT INTO sms_limits (zone, phone, last_sent_at, sends_since, sends) "
                                 "VALUES (?, ?, ?, ?, ?) ON CONFLICT (zone, phone) DO UPDATE SET "
                                 "last_sent_at = excluded.last_sent_at, sends_since = excluded.sends_since, "
                                 "sends = excluded.sends"),
                  {kZone, phone, now, sendsSince, sends + 1});
        // A new code replaces the number's earlier one, but not a proof that
        // another client holds and has not spent yet.
        Sql::exec(db,
                  QStringLiteral("INSERT INTO sms_codes (zone, phone, code, sent_at, wrong_tries, verified_at) "
                                 "VALUES (?, ?, ?, ?, 0, NULL) ON CONFLICT (zone, phone) DO UPDATE SET "
                                 "code = excluded.code, sent_at = excluded.sent_at, wrong_tries = 0"),
                  {kZone, phone, code, now});
        return std::nullopt;
    });
    if (refusal)
        return ServiceReply::refused(*refusal);
    // Where a gateway would send the text message.
    std::fprintf(stderr, "sms: code %s for +%s %s, valid for %lld minutes\n", code.toLatin1().constData(),
                 kZone.toLatin1().constData(), phone.toLatin1().constData(), CodeLifetimeSecs / 60);
    return ServiceReply::ok(QJsonValue(), QStringLiteral("验证码已发送"));
}

ServiceReply SmsRequests::commitCode(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    QString phone;
    const QString typed = in.text(QStringLiteral("verityCode"), 16, true).trimmed();
    if (auto refusal = readPhone(in, phone))
        return *refusal;
    if (typed.isEmpty())
        return ServiceReply::refused(QStringLiteral("请输入验证码"));

    const qint64 now = ctx.nowSecs();
    bool wrong = false;
    const auto refusal = ctx.database.writeUnlessRefused([&](QSqlDatabase &db) -> std::optional<QString> {
        // A locked number's codes are not even compared.
        if (auto locked = lockedNumber(db, phone, now))
            return locked;
        QSqlQuery row = Sql::exec(db,
                                  QStringLiteral("SELECT code, sent_at, wrong_tries FROM sms_codes "
                                                 "WHERE zone = ? AND phone = ? AND code IS NOT NULL"),
                                  {kZone, phone});
        if (!row.next())
            return QStringLiteral("请先获取验证码");
        const QString code = row.value(0).toString();
        const qint64 sentAt = row.value(1).toLongLong();
        const int wrongTries = row.value(2).toInt();
        row.finish();
        if (now - sentAt > CodeLifetimeSecs)
            return QStringLiteral("验证码已过期，请重新获取");
        if (typed != code) {
            // Counted in a transaction of its own below: this one rolls back.
            wrong = true;
            return wrongTries + 1 >= MaxWrongTries ? QStringLiteral("验证码错误次数过多，请重新获取")
                                                   : QStringLiteral("验证码错误");
        }
        // The code serves once; the number is proven for a while.
        Sql::exec(db, QStringLiteral("UPDATE sms_codes SET code = NULL, verified_at = ? WHERE zone = ? AND phone = ?"),
                  {now, kZone, phone});
        return std::nullopt;
    });
    if (!refusal)
        return ServiceReply::ok(QJsonValue(), QStringLiteral("验证成功"));
    QString answer = *refusal;
    ctx.database.write([&](QSqlDatabase &db) {
        if (wrong) {
            // A wrong try counts against the code, and against the number
            // whatever code it was for: new codes do not start the count again.
            Sql::exec(db,
                      QStringLiteral("UPDATE sms_codes SET wrong_tries = wrong_tries + 1 "
                                     "WHERE zone = ? AND phone = ? AND code IS NOT NULL AND code <> ?"),
                      {kZone, phone, typed});
            const qint64 window = ServiceSettings::value(db, ServiceSettings::SmsWrongTriesSeconds);
            const qint64 maxTries = ServiceSettings::value(db, ServiceSettings::SmsMaxWrongTries);
            QSqlQuery row = Sql::exec(
                db, QStringLiteral("SELECT tries_since, wrong_tries FROM sms_limits WHERE zone = ? AND phone = ?"),
                {kZone, phone});
            const bool known = row.next();
            qint64 since = known ? row.value(0).toLongLong() : now;
            qint64 tries = known ? row.value(1).toLongLong() : 0;
            row.finish();
            if (now - since >= window) {
                since = now;
                tries = 0;
            }
            ++tries;
            qint64 lockedUntil = 0;
            if (tries >= maxTries) {
                // Locked for the window; the count starts afresh when it ends.
                lockedUntil = now + window;
                since = lockedUntil;
                tries = 0;
                answer = minutesLater(QStringLiteral("验证码错误次数过多"), window);
            }
            Sql::exec(db,
                      QStringLiteral("INSERT INTO sms_limits (zone, phone, tries_since, wrong_tries, locked_until) "
                                     "VALUES (?, ?, ?, ?, ?) ON CONFLICT (zone, phone) DO UPDATE SET "
                                     "tries_since = excluded.tries_since, wrong_tries = excluded.wrong_tries, "
                                     "locked_until = MAX(locked_until, excluded.locked_until)"),
                      {kZone, phone, since, tries, lockedUntil});
        }
        // The last wrong try a code allows drops it, and so does a lock. An
        // expired code goes too.
        Sql::exec(
            db,
            QStringLiteral("UPDATE sms_codes SET code = NULL WHERE zone = ? AND phone = ? "
                           "AND (wrong_tries >= ? OR sent_at < ? OR EXISTS (SELECT 1 FROM sms_limits l "
                           "WHERE l.zone = sms_codes.zone AND l.phone = sms_codes.phone AND l.locked_until > ?))"),
            {kZone, phone, MaxWrongTries, now - CodeLifetimeSecs, now});
        return true;
    });
    return ServiceReply::refused(answer);
}

QString SmsRequests::pendingCode(QSqlDatabase &db, const QString &phone, qint64 now)
{
    return Sql::value(db,
                      QStringLiteral("SELECT code FROM sms_codes WHERE zone = ? AND phone = ? "
                                     "AND code IS NOT NULL AND sent_at >= ?"),
                      {kZone, phone, now - CodeLifetimeSecs})
        .toString();
}

bool SmsRequests::spendVerification(QSqlDatabase &db, const QString &phone, qint64 now)
{
    return Sql::change(db,
                       QStringLiteral("DELETE FROM sms_codes WHERE zone = ? AND phone = ? "
                                      "AND verified_at IS NOT NULL AND verified_at >= ?"),
                       {kZone, phone, now - VerifiedLifetimeSecs})
           > 0;
}
