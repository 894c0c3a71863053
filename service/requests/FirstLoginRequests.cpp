#include "FirstLoginRequests.h"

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
    const QString realName = in.text(QStringLiteral("realName"), 15);
    const QString bankName = in.text(QStringLiteral("bankName"), 50);
    const QString bankBranch = in.text(QStringLiteral("bankBranch"), 50);
    const QString bankNumber = in.text(QStringLiteral("bankNumber"), 19);
    const QString bankCode = in.text(QStringLiteral("bankCode"), 11);
    // Alipay (nickname and account together), WeChat, or both.
    const auto optional = [&ctx](const QString &name) {
        for (const auto &field : ctx.request.fields)
            if (field.first == name)
                return true;
        return false;
    };
    const bool hasAlipay = optional(QStringLiteral("alipayName")) || optional(QStringLiteral("alipayNumber"));
    const QString alipayName = hasAlipay ? in.text(QStringLiteral("alipayName"), 100) : QString();
    const QString alipayNumber = hasAlipay ? in.text(QStringLiteral("alipayNumber"), 100) : QString();
    const bool hasWx = optional(QStringLiteral("wxnumber"));
    const QString wxnumber = hasWx ? in.text(QStringLiteral("wxnumber"), 100) : QString();
    if (!in.ok())
        return in.refusal();
    if (!hasAlipay && !hasWx)
        return ServiceReply::refused(QStringLiteral("支付宝信息和微信号至少填一个!"));
    if (!FieldRules::isBankCardNumber(bankNumber))
        return ServiceReply::refused(QStringLiteral("银行卡号无效哦！"));
    if (!FieldRules::isElevenDigits(bankCode))
        return ServiceReply::refused(QStringLiteral("请输入11位手机号码"));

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
    return ServiceReply::ok(UserRequests::memberRecord(ctx.db, userId), QStringLiteral("个人信息已完善"));
}
