/*
 * Maps the finance code values to display texts and formats signed money amounts. Each table
 * lookup checks its range first, so an unknown value gives an empty text, or the stated fallback,
 * instead of failing.
 */
#include "FinanceTexts.h"

#include "MoneyText.h"

#include <QStringList>

#include <cmath>

namespace FinanceTexts {

qint64 filterOfTag(int tag)
{
    // Worked example: tags 1, 2 and 3 give filters 0, 1 and 2, and tag 4 or any tag out of range
    // gives kFilterAll.
    static const qint64 filters[] = {0, 1, 2, kFilterAll};
    return tag >= 1 && tag <= 4 ? filters[tag - 1] : kFilterAll;
}

int tagOfFilter(qint64 filter)
{
    // The inverse of filterOfTag: filter 2 gives tag 3, and 4 or any other value outside 0 to 2
    // gives tag 4.
    return filter >= 0 && filter <= 2 ? int(filter) + 1 : 4;
}

QString typeListText(qint64 type)
{
    const QString text = typeDetailText(type);
    // A type outside the table shows in the list under the same text as type 3.
    return text.isEmpty() ? QStringLiteral("系统修改") : text;
}

QString typeDetailText(qint64 type)
{
    static const QStringList texts{QStringLiteral("提供帮助"),    QStringLiteral("获取帮助"),
                                   QStringLiteral("团队提成"),    QStringLiteral("系统修改"),
                                   QStringLiteral("签到"),        QStringLiteral("注册"),
                                   QStringLiteral("投诉资金返还")};
    return type >= 0 && type < texts.size() ? texts.at(type) : QString();
}

QString sourceText(qint64 payStyle)
{
    static const QStringList texts{QStringLiteral("本金"), QStringLiteral("利息"), QStringLiteral("奖金"),
                                   QStringLiteral("签到奖励")};
    return payStyle >= 0 && payStyle < texts.size() ? texts.at(payStyle) : QString();
}

QString stateText(qint64 state)
{
    // Any state other than 0 or 1 shows as "冻结中".
    if (state == 0)
        return QStringLiteral("未完成");
    if (state == 1)
        return QStringLiteral("已完成");
    return QStringLiteral("冻结中");
}

namespace {
QString signedAmount(bool minus, double yuan, const QString &gap)
{
    // The digits come from the absolute value, and a non-finite amount prints as 0.
    const QString digits = MoneyText::yuan(std::fabs(std::isfinite(yuan) ? yuan : 0));
    // The sign is decided from the formatted text as well as the flag, so a negative amount shows
    // one minus sign whatever the symbol says.
    const bool negative = minus || MoneyText::yuan(yuan).startsWith(QLatin1Char('-'));
    return (negative ? QStringLiteral("-") : QStringLiteral("+")) + gap + digits;
}
} // namespace

QString listAmount(qint64 symbol, double yuan)
{
    return signedAmount(symbol == 0, yuan, QString());
}

QString detailAmount(qint64 symbol, double yuan)
{
    // Any symbol below 1, negatives included, counts as minus here, while listAmount treats only 0
    // as minus.
    return signedAmount(symbol < 1, yuan, QStringLiteral(" "));
}

QString timeText(const QString &time)
{
    return time.left(19);
}

QString couponRecordText(qint64 type)
{
    static const QStringList texts{QStringLiteral("支出"), QStringLiteral("收入"), QStringLiteral("使用"),
                                   QStringLiteral("系统发放")};
    return type >= 0 && type < texts.size() ? texts.at(type) : QString();
}

QString codeStateText(qint64 state)
{
    return state == 1 ? QStringLiteral("已使用") : QStringLiteral("未使用");
}

} // namespace FinanceTexts
