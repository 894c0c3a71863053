/*
 * SMS verification for mainland numbers. sendCode stores a fresh six-digit code for a number in
 * sms_codes. commitCode compares a typed code with it, and a right code is cleared while
 * verified_at is stamped. pendingCode reads a live code, and spendVerification consumes a recent
 * proof at most once, so other request families can rely on a number having been proven. Each new
 * code replaces the number's earlier row, wrong-try count and proof.
 */
#include "SmsRequests.h"

#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceDatabase.h"
#include "ServiceRouter.h"
#include "Sql.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>

namespace {
// Every row is written and looked up under this zone, since readPhone refuses any other.
const QString kZone = QStringLiteral("86");

// Reads the phone number and the zone; only mainland numbers are served.
std::optional<ServiceReply> readPhone(RequestFields &in, QString &phone)
{
    phone = in.text(QStringLiteral("code"), 32);
    const QString zone = in.text(QStringLiteral("zone"), 8);
    if (!in.ok())
        return in.refusal();
    // A leading 1 followed by exactly ten more digits; an eleven-digit number starting with any
    // other digit, or a ten-digit one, is refused.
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

ServiceReply SmsRequests::sendCode(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    QString phone;
    if (auto refusal = readPhone(in, phone))
        return *refusal;

    // bounded(1000000) gives 0 to 999999, and the argument pads it to six digits with zeros, so
    // 4217 becomes 004217.
    const QString code =
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    const qint64 now = ctx.nowSecs();
    // The sweep of stale rows and the new code are written in the same write call, before the code
    // is printed.
    ctx.database.write([&](QSqlDatabase &db) {
        // Codes nobody used, for any number, so requests leave no lasting rows.
        Sql::exec(
            db,
            QStringLiteral("DELETE FROM sms_codes WHERE sent_at <= ? AND (verified_at IS NULL OR verified_at <= ?)"),
            {now - CodeLifetimeSecs, now - VerifiedLifetimeSecs});
        // A new code replaces the number's earlier one and any proof not yet spent.
        Sql::exec(
            db,
            QStringLiteral("INSERT OR REPLACE INTO sms_codes (zone, phone, code, sent_at, wrong_tries, verified_at) "
                           "VALUES (?, ?, ?, ?, 0, NULL)"),
            {kZone, phone, code, now});
        return true;
    });
    // Where a gateway would send the text message.
    std::fprintf(stderr, "sms: code %s for +%s %s, valid for %lld minutes\n", code.toLatin1().constData(),
                 kZone.toLatin1().constData(), phone.toLatin1().constData(), CodeLifetimeSecs / 60);
    return ServiceReply::ok(QJsonValue(), QStringLiteral("验证码已发送"));
}

ServiceReply SmsRequests::commitCode(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    QString phone;
    // Trimmed, so spaces typed around the code are not taken as a wrong try.
    const QString typed = in.text(QStringLiteral("verityCode"), 16, true).trimmed();
    if (auto refusal = readPhone(in, phone))
        return *refusal;
    if (typed.isEmpty())
        return ServiceReply::refused(QStringLiteral("请输入验证码"));

    const qint64 now = ctx.nowSecs();
    // The closure returns the refusal text, or std::nullopt when the code was right and its
    // clearing UPDATE should be kept.
    const auto refusal = ctx.database.writeUnlessRefused([&](QSqlDatabase &db) -> std::optional<QString> {
        // code IS NOT NULL skips a row whose code was already used or dropped, so that number
        // reads as having no code.
        QSqlQuery row = Sql::exec(db,
                                  QStringLiteral("SELECT code, sent_at, wrong_tries FROM sms_codes "
                                                 "WHERE zone = ? AND phone = ? AND code IS NOT NULL"),
                                  {kZone, phone});
        if (!row.next())
            return QStringLiteral("请先获取验证码");
        const QString code = row.value(0).toString();
        const qint64 sentAt = row.value(1).toLongLong();
        const int wrongTries = row.value(2).toInt();
        // The query is finished before the same connection runs the UPDATE below.
        row.finish();
        // Expiry is checked before the comparison, so an expired code is refused even when typed
        // right, and the second transaction below then drops it.
        if (now - sentAt > CodeLifetimeSecs)
            return QStringLiteral("验证码已过期，请重新获取");
        // wrongTries is the count before this try, so with MaxWrongTries 5 the try that makes it 4
        // + 1 already reports too many.
        if (typed != code) {
            // Counted in a transaction of its own below: this one rolls back.
            return wrongTries + 1 >= MaxWrongTries ? QStringLiteral("验证码错误次数过多，请重新获取")
                                                   : QStringLiteral("验证码错误");
        }
        // The code serves once; the number is proven for a while.
        Sql::exec(db, QStringLiteral("UPDATE sms_codes SET code = NULL, verified_at = ? WHERE zone = ? AND phone = ?"),
                  {now, kZone, phone});
        return std::nullopt;
    });
    // Only a refusal goes on to the counting transaction; a success has nothing to count.
    if (!refusal)
        return ServiceReply::ok(QJsonValue(), QStringLiteral("验证成功"));
    // The first UPDATE counts only a real mismatch: a right but expired code, or one already
    // cleared, changes nothing. The second drops the code once it reaches MaxWrongTries failures
    // or is older than CodeLifetimeSecs, which is the same limit as the expiry check above.
    ctx.database.write([&](QSqlDatabase &db) {
        // A wrong try counts; the last one allowed drops the code. An expired
        // code goes too.
        Sql::exec(db,
                  QStringLiteral("UPDATE sms_codes SET wrong_tries = wrong_tries + 1 "
                                 "WHERE zone = ? AND phone = ? AND code IS NOT NULL AND code <> ?"),
                  {kZone, phone, typed});
        Sql::exec(db,
                  QStringLiteral("UPDATE sms_codes SET code = NULL WHERE zone = ? AND phone = ? "
                                 "AND (wrong_tries >= ? OR sent_at < ?)"),
                  {kZone, phone, MaxWrongTries, now - CodeLifetimeSecs});
        return true;
    });
    return ServiceReply::refused(*refusal);
}

// An empty string when the number has no unused code or its code was sent more than
// CodeLifetimeSecs ago.
QString SmsRequests::pendingCode(QSqlDatabase &db, const QString &phone, qint64 now)
{
    return Sql::value(db,
                      QStringLiteral("SELECT code FROM sms_codes WHERE zone = ? AND phone = ? "
                                     "AND code IS NOT NULL AND sent_at >= ?"),
                      {kZone, phone, now - CodeLifetimeSecs})
        .toString();
}

// Deleting the row both checks and spends the proof. A number verified within VerifiedLifetimeSecs
// loses its row and gives true; a second call finds nothing and gives false.
bool SmsRequests::spendVerification(QSqlDatabase &db, const QString &phone, qint64 now)
{
    return Sql::change(db,
                       QStringLiteral("DELETE FROM sms_codes WHERE zone = ? AND phone = ? "
                                      "AND verified_at IS NOT NULL AND verified_at >= ?"),
                       {kZone, phone, now - VerifiedLifetimeSecs})
           > 0;
}
