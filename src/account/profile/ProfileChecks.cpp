/*
 * Text rules for the profile screens: trimming, the ordered name and bank-phone checks, the
 * bank-phone typing limit, and the display forms of card number, level and nickname. No state is
 * kept between calls.
 */
#include "ProfileChecks.h"

#include "MemberLevel.h"
#include "StringExtension.h"

namespace {
bool isBlank(QChar c)
{
    // Spaces of every kind (the ideographic one too) and tabs.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// The checks of a name in their order. An all-Chinese text counts against
// the smaller limit, any other text against the larger one.
QString nameError(const QString &entry, const QString &stored, const QString &unchanged, int chineseLimit,
                  int otherLimit, const QString &tooLong)
{
    // Checks run in order and the first failure wins, so an empty entry is reported as empty even
    // when the stored value is empty too.
    if (entry.isEmpty())
        return QStringLiteral("请输入昵称");
    if (entry == stored)
        return unchanged;
    if (StringExtension::stringContainsEmoji(entry))
        return QStringLiteral("暂不支持表情");
    // Length is counted in UTF-16 units. With the nickname limits, nine Chinese characters exceed
    // 8, while "ab张" is judged against 16.
    if (entry.size() > (StringExtension::isChineseString(entry) ? chineseLimit : otherLimit))
        return tooLong;
    return QString();
}
} // namespace

QString ProfileChecks::trimmed(const QString &text)
{
    // Scans inward from both ends, so inner spaces survive: a tab, then "a b", then an ideographic
    // space gives "a b"; an all-blank text gives an empty one.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString ProfileChecks::alipayNameError(const QString &entry, const QString &stored)
{
    return nameError(entry, stored, QStringLiteral("请输入不同的支付宝昵称"), 50, 100,
                     QStringLiteral("支付宝昵称只能是50位汉字或100位字母"));
}

QString ProfileChecks::bankCodeError(const QString &entry, const QString &stored)
{
    if (entry.isEmpty())
        return QStringLiteral("请输入银行预留手机号");
    if (entry == stored)
        return QStringLiteral("请输入不同的银行预留手机号");
    if (!StringExtension::phoneIs11Numbers(entry))
        return QStringLiteral("请输入11位有效的手机号");
    return QString();
}

QString ProfileChecks::nickNameError(const QString &entry, const QString &stored)
{
    return nameError(entry, stored, QStringLiteral("请输入不同的昵称"), 8, 16,
                     QStringLiteral("昵称只能是8位汉字或16位字母"));
}

QString ProfileChecks::limitedBankCode(const QString &text)
{
    const QString cut = trimmed(text);
    // The size test uses the trimmed text, but the short case returns the original: "
    // 123456789012" gives "12345678901", while "1234 " stays "1234 ".
    return cut.size() >= 12 ? cut.left(11) : text;
}

QString ProfileChecks::groupedCardNumber(const QString &number)
{
    if (number.size() < 16)
        return number;
    // Example: "1234567890123456789" (19 digits) becomes "1234-5678-9012-3456-789"; exactly 16
    // digits give four groups with no trailing dash.
    QString grouped =
        QStringLiteral("%1-%2-%3-%4").arg(number.mid(0, 4), number.mid(4, 4), number.mid(8, 4), number.mid(12, 4));
    if (number.size() > 16)
        grouped += QLatin1Char('-') + number.mid(16);
    return grouped;
}

QString ProfileChecks::levelName(qint64 type)
{
    switch (type) {
    case MemberLevelJunior: return QStringLiteral("初级");
    case MemberLevelMiddle: return QStringLiteral("中级");
    case MemberLevelSenior: return QStringLiteral("高级");
    case MemberLevelSuper: return QStringLiteral("超级");
    default: return QString();
    }
}

QString ProfileChecks::nickNameCaption(const QString &nickName)
{
    return nickName.isEmpty() ? QStringLiteral("昵称（尚未编辑）") : nickName;
}
