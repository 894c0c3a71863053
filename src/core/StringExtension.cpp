#include "StringExtension.h"

#include "FieldRules.h"
#include "RequestSigning.h"
#include "VLMUserManager.h"

#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QRandomGenerator>

namespace {

QByteArray md5Digest(const QString &text)
{
    // Up to the first NUL, as a C string would be read.
    return RequestSigning::md5(text.left(text.indexOf(QChar(u'\0'))));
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
    return FieldRules::isMobileNumber(text);
}

bool StringExtension::phoneIs11Numbers(const QString &text)
{
    return FieldRules::isElevenDigits(text);
}

bool StringExtension::validatePassword(const QString &text)
{
    return FieldRules::isPassword(text);
}

bool StringExtension::validatewxNumber(const QString &text)
{
    return FieldRules::isWeChatNumber(text);
}

bool StringExtension::validateEmail(const QString &text)
{
    return FieldRules::isEmail(text);
}

bool StringExtension::validateBankCardNumber(const QString &text)
{
    return FieldRules::isBankCardNumber(text);
}

bool StringExtension::stringContainsEmoji(const QString &text)
{
    return FieldRules::containsEmoji(text);
}

bool StringExtension::isChineseString(const QString &text)
{
    return FieldRules::isAllChinese(text);
}

bool StringExtension::isZhongWenFirst(const QString &text)
{
    return FieldRules::startsWithChinese(text);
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
