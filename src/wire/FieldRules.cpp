/*
 * Checks texts against fixed patterns and character ranges, with no state beyond the compiled
 * expressions. Each pattern check compiles its expression once, on first call, through whole(),
 * and reports whether the entire text matches. containsEmoji walks the text one grapheme cluster
 * at a time and tests each with isEmojiCluster. isAllChinese and startsWithChinese test single
 * UTF-16 units against one fixed range.
 */
#include "FieldRules.h"

#include <QRegularExpression>
#include <QStringView>
#include <QTextBoundaryFinder>

namespace {

// Without Unicode properties \d and \D mean ASCII digits only.
QRegularExpression whole(const QString &pattern)
{
    // anchoredPattern makes a match cover the whole text, so patterns written without ^ and $,
    // such as the email or mainland-number patterns, still refuse any extra leading or trailing
    // characters.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

bool isChineseUnit(char16_t unit)
{
    // Tests a single UTF-16 unit, so a character outside the BMP, stored as two surrogate units,
    // never counts.
    return unit >= 0x4E00 && unit <= 0x9FA5;
}

bool isEmojiCluster(QStringView cluster)
{
    const char16_t first = cluster.at(0).unicode();
    // A high surrogate starts a pair: for U+1F642, D83D and DE42 give 0x3D*0x400 + 0x242 + 0x10000
    // = 0x1F642, which lies inside the range and counts.
    if (first >= 0xD800 && first <= 0xDBFF) {
        // A high surrogate with nothing after it counts as no emoji.
        if (cluster.size() < 2)
            return false;
        const char16_t second = cluster.at(1).unicode();
        const char32_t codePoint = (char32_t(first) - 0xD800) * 0x400 + (char32_t(second) - 0xDC00) + 0x10000;
        return codePoint >= 0x1D000 && codePoint <= 0x1F77F;
    }
    // A lone BMP unit counts only if it is in this fixed list.
    if (cluster.size() == 1) {
        const char16_t u = first;
        return (u >= 0x2100 && u <= 0x27FF) || (u >= 0x2B05 && u <= 0x2B07) || (u >= 0x2934 && u <= 0x2935)
               || (u >= 0x3297 && u <= 0x3299) || u == 0x00A9 || u == 0x00AE || u == 0x2B1B || u == 0x2B1C
               || u == 0x2B50 || u == 0x2B55 || u == 0x3030 || u == 0x303D;
    }
    // Any other cluster of two or more units counts only when its second unit is U+20E3, as in a
    // digit followed by that unit.
    return cluster.at(1).unicode() == 0x20E3;
}

} // namespace

bool FieldRules::isMobileNumber(const QString &text)
{
    // The class [^4,\D] accepts any ASCII digit except 4, so "15412345678" is refused while
    // "15512345678" passes.
    static const QRegularExpression expression =
        whole(QStringLiteral("^((13[0-9])|(147)|(15[^4,\\D])|(18[0-9]))\\d{8}$"));
    return expression.match(text).hasMatch();
}

bool FieldRules::isElevenDigits(const QString &text)
{
    static const QRegularExpression expression = whole(QStringLiteral("^([0-9]{11})$"));
    return expression.match(text).hasMatch();
}

bool FieldRules::isPassword(const QString &text)
{
    static const QRegularExpression expression = whole(QStringLiteral("^[a-zA-Z0-9]{6,20}+$"));
    return expression.match(text).hasMatch();
}

bool FieldRules::isWeChatNumber(const QString &text)
{
    static const QRegularExpression expression = whole(QStringLiteral("^[a-zA-Z\\d_-]{6,}$"));
    return expression.match(text).hasMatch();
}

bool FieldRules::isEmail(const QString &text)
{
    static const QRegularExpression expression =
        whole(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"));
    return expression.match(text).hasMatch();
}

bool FieldRules::isBankCardNumber(const QString &text)
{
    static const QRegularExpression expression = whole(QStringLiteral("^([0-9]{16,19})$"));
    return expression.match(text).hasMatch();
}

bool FieldRules::isMemberNumber(const QString &text)
{
    static const QRegularExpression expression = whole(QStringLiteral("^QX[0-9]+$"));
    return expression.match(text).hasMatch();
}

bool FieldRules::isMainlandNumber(const QString &text)
{
    // Looser than isMobileNumber: "12345678901" passes here but fails there.
    static const QRegularExpression expression = whole(QStringLiteral("1[0-9]{10}"));
    return expression.match(text).hasMatch();
}

bool FieldRules::isIssuedMemberNumber(const QString &text)
{
    static const QRegularExpression expression = whole(QStringLiteral("QX[0-9]{6,12}"));
    return expression.match(text).hasMatch();
}

bool FieldRules::isPasswordDigest(const QString &text)
{
    static const QRegularExpression expression = whole(QStringLiteral("[0-9A-Fa-f]{32}"));
    return expression.match(text).hasMatch();
}

bool FieldRules::isDecimalInteger(const QString &text)
{
    // Capped at 18 digits, so any match, even "-999999999999999999", fits in a qint64.
    static const QRegularExpression expression = whole(QStringLiteral("-?[0-9]{1,18}"));
    return expression.match(text).hasMatch();
}

bool FieldRules::containsEmoji(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        finder.setPosition(start);
        qsizetype end = finder.toNextBoundary();
        // If the finder reports no later boundary, the rest of the text is taken as one cluster,
        // so the loop always ends.
        if (end <= start)
            end = text.size();
        if (isEmojiCluster(QStringView(text).mid(start, end - start)))
            return true;
        start = end;
    }
    return false;
}

bool FieldRules::isAllChinese(const QString &text)
{
    // Iterates UTF-16 units, so each half of a surrogate pair fails the range test.
    for (const QChar c : text) {
        if (!isChineseUnit(c.unicode()))
            return false;
    }
    return true;
}

bool FieldRules::startsWithChinese(const QString &text)
{
    return !text.isEmpty() && isChineseUnit(text.at(0).unicode());
}
