#include "SmsRequests.h"

#include "Credentials.h"
#include "FieldRules.h"
#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceDatabase.h"
#include "ServiceRouter.h"
#include "ServiceSettings.h"
#include "Sql.h"

#include <QRandomGenerator>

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
    if (zone != kZone || !FieldRules::isMainlandNumber(phone))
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
// The scope of the codes sent per caller in the table proof_misses.
const QString kCallerSends = QStringLiteral("sms_caller");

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

// Who sent a request, for the counts per caller: its address. A caller
// without one (a request made inside this process) is one caller.
QString callerOf(const ServiceRequest &request)
{
    return request.peer.isEmpty() ? QStringLiteral("-") : request.peer;
}

// Counts in the table proof_misses, one row per scope and key, each for the
// window from its first count. Windows that ran out go first, for any scope
// and key, so the rows stay few.
void forgetEndedWindows(QSqlDatabase &db, qint64 window, qint64 now)
{
    Sql::exec(db, QStringLiteral("DELETE FROM proof_misses WHERE window_start <= ?"), {now - window});
}

// When the key has had its share of its window: the window's end; 0 otherwise.
qint64 heldUntil(QSqlDatabase &db, const QString &scope, const QString &key, qint64 limit, qint64 window)
{
    QSqlQuery row = Sql::exec(db,
                              QStringLiteral("SELECT window_start, misses FROM proof_misses "
                                             "WHERE scope = ? AND key = ?"),
                              {scope, key});
    return row.next() && row.value(1).toLongLong() >= limit ? row.value(0).toLongLong() + window : 0;
}

void countInWindow(QSqlDatabase &db, const QString &scope, const QString &key, qint64 now)
{
    Sql::exec(db,
              QStringLiteral("INSERT INTO proof_misses (scope, key, window_start, misses) VALUES (?, ?, ?, 1) "
                             "ON CONFLICT (scope, key) DO UPDATE SET misses = misses + 1"),
              {scope, key, now});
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
        const qint64 callerWindow = ServiceSettings::value(db, ServiceSettings::ProofMissesSeconds);
        const qint64 maxPerCaller = ServiceSettings::value(db, ServiceSettings::SmsMaxSendsPerCaller);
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
        forgetEndedWindows(db, callerWindow, now);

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
        // Every code is a text message the gateway sends: one caller does not
        // get them sent to any number of numbers.
        const QString caller = callerOf(ctx.request);
        if (const qint64 until = heldUntil(db, kCallerSends, caller, maxPerCaller, callerWindow); until > now)
            return minutesLater(QStringLiteral("验证码发送过于频繁"), until - now);
        countInWindow(db, kCallerSends, caller, now);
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
    const QString proof = Credentials::newToken();
    std::optional<QString> refusal;
    // The lock, the comparison and the count of a wrong try share one write:
    // tries sent together are compared one after the other, each after the
    // count of those before it, so a code is compared no more often than it
    // survives.
    ctx.database.write([&](QSqlDatabase &db) {
        refusal = checkCode(db, phone, typed, proof, now);
        return true;
    });
    if (refusal)
        return ServiceReply::refused(*refusal);
    // Only this client learns the proof: it sends it back in the header
    // "proof" with the request that spends it.
    return ServiceReply::ok(QJsonValue(), QStringLiteral("验证成功"), {{QStringLiteral("proof"), proof}});
}

std::optional<QString> SmsRequests::checkCode(QSqlDatabase &db, const QString &phone, const QString &typed,
                                              const QString &proof, qint64 now)
{
    // A locked number's codes are not even compared.
    std::optional<QString> answer = lockedNumber(db, phone, now);
    if (!answer) {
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
        if (now - sentAt > CodeLifetimeSecs) {
            answer = QStringLiteral("验证码已过期，请重新获取");
        } else if (typed != code) {
            answer = wrongTries + 1 >= MaxWrongTries ? QStringLiteral("验证码错误次数过多，请重新获取")
                                                     : QStringLiteral("验证码错误");
            if (auto locked = countWrongTry(db, phone, now))
                answer = locked;
        } else {
            // The code serves once; the number is proven for a while, to the
            // holder of the proof.
            Sql::exec(db,
                      QStringLiteral("UPDATE sms_codes SET code = NULL, verified_at = ?, proof_hash = ? "
                                     "WHERE zone = ? AND phone = ?"),
                      {now, QString::fromLatin1(Credentials::tokenHash(proof)), kZone, phone});
            return std::nullopt;
        }
    }
    // The last wrong try a code allows drops it, and so does a lock. An
    // expired code goes too.
    Sql::exec(db,
              QStringLiteral("UPDATE sms_codes SET code = NULL WHERE zone = ? AND phone = ? "
                             "AND (wrong_tries >= ? OR sent_at < ? OR EXISTS (SELECT 1 FROM sms_limits l "
                             "WHERE l.zone = sms_codes.zone AND l.phone = sms_codes.phone AND l.locked_until > ?))"),
              {kZone, phone, MaxWrongTries, now - CodeLifetimeSecs, now});
    return answer;
}

std::optional<QString> SmsRequests::countWrongTry(QSqlDatabase &db, const QString &phone, qint64 now)
{
    // A wrong try counts against the code, and against the number whatever
    // code it was for: new codes do not start the count again.
    Sql::exec(db,
              QStringLiteral("UPDATE sms_codes SET wrong_tries = wrong_tries + 1 "
                             "WHERE zone = ? AND phone = ? AND code IS NOT NULL"),
              {kZone, phone});
    const qint64 window = ServiceSettings::value(db, ServiceSettings::SmsWrongTriesSeconds);
    const qint64 maxTries = ServiceSettings::value(db, ServiceSettings::SmsMaxWrongTries);
    QSqlQuery row =
        Sql::exec(db, QStringLiteral("SELECT tries_since, wrong_tries FROM sms_limits WHERE zone = ? AND phone = ?"),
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
    std::optional<QString> locked;
    if (tries >= maxTries) {
        // Locked for the window; the count starts afresh when it ends.
        lockedUntil = now + window;
        since = lockedUntil;
        tries = 0;
        locked = minutesLater(QStringLiteral("验证码错误次数过多"), window);
    }
    Sql::exec(db,
              QStringLiteral("INSERT INTO sms_limits (zone, phone, tries_since, wrong_tries, locked_until) "
                             "VALUES (?, ?, ?, ?, ?) ON CONFLICT (zone, phone) DO UPDATE SET "
                             "tries_since = excluded.tries_since, wrong_tries = excluded.wrong_tries, "
                             "locked_until = MAX(locked_until, excluded.locked_until)"),
              {kZone, phone, since, tries, lockedUntil});
    return locked;
}

QString SmsRequests::pendingCode(QSqlDatabase &db, const QString &phone, qint64 now)
{
    return Sql::value(db,
                      QStringLiteral("SELECT code FROM sms_codes WHERE zone = ? AND phone = ? "
                                     "AND code IS NOT NULL AND sent_at >= ?"),
                      {kZone, phone, now - CodeLifetimeSecs})
        .toString();
}

std::optional<QString> SmsRequests::spendProof(QSqlDatabase &db, const ServiceRequest &request, const QString &phone,
                                               qint64 now)
{
    if (!request.proof.isEmpty()
        && Sql::change(db,
                       QStringLiteral("DELETE FROM sms_codes WHERE zone = ? AND phone = ? AND verified_at IS NOT NULL "
                                      "AND verified_at >= ? AND proof_hash = ?"),
                       {kZone, phone, now - VerifiedLifetimeSecs,
                        QString::fromLatin1(Credentials::tokenHash(QString::fromLatin1(request.proof)))})
               > 0)
        return std::nullopt;

    // Without the proof: counted per number and per caller, and refused
    // outright once either has had its share of the window.
    const qint64 window = ServiceSettings::value(db, ServiceSettings::ProofMissesSeconds);
    forgetEndedWindows(db, window, now);
    const std::pair<QString, QString> keys[] = {{QStringLiteral("number"), phone},
                                                {QStringLiteral("caller"), callerOf(request)}};
    const qint64 limits[] = {ServiceSettings::value(db, ServiceSettings::ProofMissesPerNumber),
                             ServiceSettings::value(db, ServiceSettings::ProofMissesPerCaller)};
    qint64 until = 0;
    for (int i = 0; i < 2; ++i)
        until = qMax(until, heldUntil(db, keys[i].first, keys[i].second, limits[i], window));
    if (until > now)
        return minutesLater(QStringLiteral("操作过于频繁"), until - now);
    for (const auto &[scope, key] : keys)
        countInWindow(db, scope, key, now);
    return notVerifiedText();
}
