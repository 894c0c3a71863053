#include "StringExtension.h"

#include "VLMUserManager.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

QByteArray md5Digest(const QString &text)
{
    // Up to the first NUL, as a C string would be read.
    const QString upToNul = text.left(text.indexOf(QChar(u'\0')));
    return QCryptographicHash::hash(upToNul.toUtf8(), QCryptographicHash::Md5);
}

// Whole-text match. Without Unicode properties \d and \D mean ASCII digits only.
bool matchesWhole(const QString &text, const QRegularExpression &expression)
{
    return expression.match(text).hasMatch();
}

QRegularExpression whole(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

bool isChineseUnit(char16_t unit)
{
    return unit >= 0x4E00 && unit <= 0x9FA5;
}

bool isEmojiCluster(QStringView cluster)
{
    const char16_t first = cluster.at(0).unicode();
    if (first >= 0xD800 && first <= 0xDBFF) {
        if (cluster.size() < 2)
            return false;
        const char16_t second = cluster.at(1).unicode();
        const char32_t codePoint = (char32_t(first) - 0xD800) * 0x400 + (char32_t(second) - 0xDC00) + 0x10000;
        return codePoint >= 0x1D000 && codePoint <= 0x1F77F;
    }
    if (cluster.size() == 1) {
        const char16_t u = first;
        return (u >= 0x2100 && u <= 0x27FF) || (u >= 0x2B05 && u <= 0x2B07) || (u >= 0x2934 && u <= 0x2935)
               || (u >= 0x3297 && u <= 0x3299) || u == 0x00A9 || u == 0x00AE || u == 0x2B1B || u == 0x2B1C
               || u == 0x2B50 || u == 0x2B55 || u == 0x3030 || u == 0x303D;
    }
    return cluster.at(1).unicode() == 0x20E3;
}

QString imageTag(const QString &name)
{
    const QString svg = QStringLiteral(":/images/%1.svg").arg(name);
    const QString png = QStringLiteral(":/images/%1.png").arg(name);
    const QString source = (!QFile::exists(svg) && QFile::exists(png)) ? png : svg;
    return QStringLiteral("<img src=\"%1\">").arg(source.toHtmlEscaped());
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QString StringExtension::md5String16(const QString &text)
{
    return QString::fromLatin1(md5Digest(text).toHex().toUpper());
}

QString StringExtension::md5String32(const QString &text)
{
    QString result;
    for (const char byte : md5Digest(text))
        result += QString::number(uchar(byte), 16);
    return result;
}

bool StringExtension::phoneNumberIsAvailable(const QString &text)
{
    static const QRegularExpression expression =
        whole(QStringLiteral("^((13[0-9])|(147)|(15[^4,\\D])|(18[0-9]))\\d{8}$"));
    return matchesWhole(text, expression);
}

bool StringExtension::phoneIs11Numbers(const QString &text)
{
    static const QRegularExpression expression = whole(QStringLiteral("^([0-9]{11})$"));
    return matchesWhole(text, expression);
}

bool StringExtension::validatePassword(const QString &text)
{
    static const QRegularExpression expression = whole(QStringLiteral("^[a-zA-Z0-9]{6,20}+$"));
    return matchesWhole(text, expression);
}

bool StringExtension::validatewxNumber(const QString &text)
{
    static const QRegularExpression expression = whole(QStringLiteral("^[a-zA-Z\\d_-]{6,}$"));
    return matchesWhole(text, expression);
}

bool StringExtension::validateEmail(const QString &text)
{
    static const QRegularExpression expression =
        whole(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"));
    return matchesWhole(text, expression);
}

bool StringExtension::validateBankCardNumber(const QString &text)
{
    static const QRegularExpression expression = whole(QStringLiteral("^([0-9]{16,19})$"));
    return matchesWhole(text, expression);
}

bool StringExtension::stringContainsEmoji(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        finder.setPosition(start);
        qsizetype end = finder.toNextBoundary();
        if (end <= start)
            end = text.size();
        if (isEmojiCluster(QStringView(text).mid(start, end - start)))
            return true;
        start = end;
    }
    return false;
}

bool StringExtension::isChineseString(const QString &text)
{
    for (const QChar c : text) {
        if (!isChineseUnit(c.unicode()))
            return false;
    }
    return true;
}

bool StringExtension::isZhongWenFirst(const QString &text)
{
    return !text.isEmpty() && isChineseUnit(text.at(0).unicode());
}

QRectF StringExtension::boundsWithFont(const QString &text, const QFont &font, const QSizeF &size)
{
    const QFontMetricsF metrics(font);
    return metrics.boundingRect(QRectF(QPointF(0, 0), size), Qt::TextWordWrap, text);
}

QSizeF StringExtension::qx_sizeWithFont(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).size(Qt::TextSingleLine, text);
}

QString StringExtension::UnicodeStringToString(const QString &text)
{
    QString escaped = text;
    escaped.replace(QStringLiteral("\\u"), QStringLiteral("\\U"));
    escaped.replace(u'"', QStringLiteral("\\\""));

    // Read back as one quoted string: the escapes resolve; a quote that ends the
    // string early or a missing closing quote makes it unreadable.
    escaped = u'"' + escaped + u'"';
    QString result;
    const qsizetype size = escaped.size();
    qsizetype i = 1;
    bool closed = false;
    while (i < size) {
        const QChar c = escaped.at(i++);
        if (c == u'"') {
            closed = true;
            break;
        }
        if (c != u'\\') {
            result += c;
            continue;
        }
        if (i >= size)
            return QString();
        const QChar e = escaped.at(i++);
        switch (e.unicode()) {
        case 'U': {
            int value = 0;
            int digits = 0;
            while (digits < 4 && i < size && hexValue(escaped.at(i)) >= 0) {
                value = value * 16 + hexValue(escaped.at(i++));
                ++digits;
            }
            if (value != 0)
                result += QChar(char16_t(value));
            break;
        }
        case 'a': result += u'\a'; break;
        case 'b': result += u'\b'; break;
        case 'f': result += u'\f'; break;
        case 'n': result += u'\n'; break;
        case 'r': result += u'\r'; break;
        case 't': result += u'\t'; break;
        case 'v': result += u'\v'; break;
        default:
            if (e >= u'0' && e <= u'7') {
                int value = e.unicode() - '0';
                for (int n = 0; n < 2 && i < size && escaped.at(i) >= u'0' && escaped.at(i) <= u'7'; ++n)
                    value = value * 8 + (escaped.at(i++).unicode() - '0');
                if (value != 0)
                    result += QChar(char16_t(value));
            } else {
                result += e;
            }
            break;
        }
    }
    // The whole text is one string: a string ended early (by an escaped backslash
    // followed by a quote) or left open is not readable.
    if (!closed || i != size)
        return QString();
    result.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    return result;
}

QString StringExtension::stringToUnicodeString(const QString &text)
{
    QString result;
    for (const QChar c : text)
        result += QStringLiteral("\\U") + QString::number(c.unicode(), 16);
    return result;
}

QString StringExtension::appendBackAttachmentNamed(const QString &text, const QString &imageName)
{
    return imageTag(imageName) + text.toHtmlEscaped();
}

QString StringExtension::appendBehindAttachmentNamed(const QString &text, const QString &imageName)
{
    return text.toHtmlEscaped() + imageTag(imageName);
}

QString StringExtension::attributedStringWithAttachments(const QStringList &imageNames)
{
    QString result;
    for (const QString &name : imageNames)
        result += imageTag(name) + u' ';
    return result;
}

QString StringExtension::getTokenByPhineNumber(const QString &phoneNumber)
{
    auto *random = QRandomGenerator::global();
    return getTokenByPhineNumber(phoneNumber, QDateTime::currentSecsSinceEpoch(), int(random->bounded(1000)),
                                 int(random->bounded(100000)));
}

QString StringExtension::getTokenByPhineNumber(const QString &phoneNumber, qint64 secondsSince1970, int random3,
                                                 int random5)
{
    if (phoneNumber.size() < 2)
        return QString();
    const QString time = QString::number(secondsSince1970);
    const QString phoneDigest = md5String16(phoneNumber.right(2) + phoneNumber.left(2));
    return QStringLiteral("%1").arg(random3, 3, 10, QChar(u'0')) + time.left(5)
           + QStringLiteral("%1").arg(random5, 5, 10, QChar(u'0')) + phoneDigest.left(16) + md5String16(time).right(16)
           + time.right(5);
}

QString StringExtension::getTokenString()
{
    return getTokenString(VLMUserManager::defaultUserManager()->token(), QDateTime::currentSecsSinceEpoch());
}

QString StringExtension::getTokenString(const QString &token, qint64 secondsSince1970)
{
    if (token.size() < 34)
        return token;
    const QString time = QString::number(secondsSince1970);
    QString result = token;
    result.replace(4, 10, time);
    result.replace(14, 20, md5String16(time).left(20));
    return result;
}
