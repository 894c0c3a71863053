/*
 * Takes the payout details a member gives once after registering and stores them on the account.
 * completeInformation first reads every field through RequestFields, then checks the rules that
 * span fields. Only then does it write, inside a single database write that refuses a member whose
 * state is no longer 0 and moves the account to state 4. The reply is the member record, read back
 * after the write.
 */
#include "FirstLoginRequests.h"

#include "FieldLimits.h"
#include "FieldRules.h"
#include "MemberGuard.h"
#include "RequestFields.h"
#include "ServiceDatabase.h"
#include "ServiceRouter.h"
#include "Sql.h"
#include "UserRequests.h"


void FirstLoginRequests::registerRoutes(ServiceRouter &router)
{
    router.post(QStringLiteral("artical/UserCompleteInformation"), &FirstLoginRequests::completeInformation);
}

ServiceReply FirstLoginRequests::completeInformation(RequestContext &ctx)
{
    RequestFields in(ctx.request);
    const qint64 userId = in.id(QStringLiteral("userId"));
    // What the member typed: a refused entry comes back in words naming its field.
    const QString realName = in.typed(QStringLiteral("realName"), QStringLiteral("真实姓名"), FieldLimits::realName);
    const QString bankName = in.typed(QStringLiteral("bankName"), QStringLiteral("开户银行"), FieldLimits::bankName);
    const QString bankBranch = in.typed(QStringLiteral("bankBranch"), QStringLiteral("支行"), FieldLimits::bankName);
    const QString bankNumber =
        in.typed(QStringLiteral("bankNumber"), QStringLiteral("卡号"), FieldLimits::bankNumber);
    // This field holds the member's mobile number: it is labelled that way and checked below for
    // eleven digits.
    const QString bankCode = in.typed(QStringLiteral("bankCode"), QStringLiteral("手机号码"), FieldLimits::phone);
    // Alipay (nickname and account together), WeChat, or both.
    const auto optional = [&ctx](const QString &name) {
        for (const auto &field : ctx.request.fields)
            if (field.first == name)
                return true;
        return false;
    };
    // Sending either Alipay field makes both go through typed, so a nickname never arrives without
    // its account being checked too.
    const bool hasAlipay = optional(QStringLiteral("alipayName")) || optional(QStringLiteral("alipayNumber"));
    const QString alipayName =
        hasAlipay ? in.typed(QStringLiteral("alipayName"), QStringLiteral("支付宝昵称"), FieldLimits::alipayName)
                  : QString();
    const QString alipayNumber =
        hasAlipay ? in.typed(QStringLiteral("alipayNumber"), QStringLiteral("支付宝账号"), FieldLimits::alipayNumber)
                  : QString();
    const bool hasWx = optional(QStringLiteral("wxnumber"));
    const QString wxnumber =
        hasWx ? in.typed(QStringLiteral("wxnumber"), QStringLiteral("微信号"), FieldLimits::wxnumber) : QString();
    // Per-field refusals come first, so the member sees the malformed entry before the cross-field
    // messages below.
    if (!in.ok())
        return in.refusal();
    if (!hasAlipay && !hasWx)
        return ServiceReply::refused(QStringLiteral("支付宝信息和微信号至少填一个!"));
    if (!FieldRules::isBankCardNumber(bankNumber))
        return ServiceReply::refused(QStringLiteral("银行卡号无效哦！"));
    if (!FieldRules::isElevenDigits(bankCode))
        return ServiceReply::refused(QStringLiteral("请输入11位手机号码"));

    // Optional details left blank are stored as NULL rather than as empty text.
    const auto orNull = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    const auto refusal = ctx.database.writeUnlessRefused([&](QSqlDatabase &db) -> std::optional<QString> {
        // Given once: what counterparts pay to cannot be changed afterwards here.
        if (Sql::value(db, QStringLiteral("SELECT state FROM users WHERE id = ?"), {userId}).toInt() != 0)
            return QStringLiteral("个人信息已完善，无法修改");
        // Complete, the account waits for its activation.
        Sql::exec(
            db,
            QStringLiteral("UPDATE users SET realName = ?, bankName = ?, bankBranch = ?, bankNumber = ?, bankCode = ?, "
                           "alipayName = ?, alipayNumber = ?, wxnumber = ?, state = 4 WHERE id = ?"),
            {realName, bankName, bankBranch, bankNumber, bankCode, orNull(alipayName), orNull(alipayNumber),
             orNull(wxnumber), userId});
        return std::nullopt;
    });
    if (refusal)
        return ServiceReply::refused(*refusal);
    // memberRecord runs after the write has finished, so the reply shows the details just stored.
    return ServiceReply::ok(UserRequests::memberRecord(ctx.db, userId), QStringLiteral("个人信息已完善"));
}
