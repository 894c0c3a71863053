#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Text helpers shared by the forms and the core: the MD5 digests (passwords leave
// the device only as md5String16), the input validators, the emoji and Chinese-text
// tests and a few rarely used conversions.
class StringExtension
{
public:
    // MD5 of the UTF-8 bytes of the text up to its first NUL character:
    // 32 upper-case hexadecimal digits.
    static QString md5String16(const QString &text);
    // The same digest, each byte in lower-case hexadecimal without zero padding
    // (one or two digits per byte).
    static QString md5String32(const QString &text);

    // The validators match the whole text; \d and the classes mean ASCII digits only
    // (the service stores ASCII numbers), so full-width digits are refused.
    static bool phoneNumberIsAvailable(const QString &text); // 13x, 147, 15x (not 154), 18x + 8 digits
    static bool phoneIs11Numbers(const QString &text);
    static bool validatePassword(const QString &text);       // 6 to 20 ASCII letters and digits
    static bool validatewxNumber(const QString &text);       // 6 or more letters, digits, '_' or '-'
    static bool validateEmail(const QString &text);          // top-level domain of 2 to 4 letters
    static bool validateBankCardNumber(const QString &text); // 16 to 19 digits

    // Whether any grapheme cluster of the text is an emoji (symbols of the emoji
    // planes, the common single-unit symbols, keycap sequences).
    static bool stringContainsEmoji(const QString &text);
    // Whether every UTF-16 unit lies in U+4E00..U+9FA5 (true for the empty text).
    static bool isChineseString(const QString &text);
    // Whether the first UTF-16 unit of the given text lies in U+4E00..U+9FA5 (false when empty).
    static bool isZhongWenFirst(const QString &text);

    // The rectangle the text needs drawn in the font, wrapped within the size.
    static QRectF boundsWithFont(const QString &text, const QFont &font, const QSizeF &size);
    // The size of the text drawn on one line in the font.
    static QSizeF qx_sizeWithFont(const QString &text, const QFont &font);

    // Resolves "\uXXXX" (and "\UXXXX") escapes and the other backslash escapes of a
    // quoted old-style property-list string, then turns each literal "\r\n" into a
    // line feed. A text ending in a lone backslash gives a null QString.
    static QString UnicodeStringToString(const QString &text);
    // Every UTF-16 unit as "\U" and its lower-case hexadecimal value without padding.
    static QString stringToUnicodeString(const QString &text);

    // Rich text (HTML) with inline images: an image named N refers to the resource
    // ":/images/N.svg", or ":/images/N.png" when only that exists; QLabel and
    // QTextDocument load such sources directly. The text itself is HTML-escaped.
    static QString appendBackAttachmentNamed(const QString &text, const QString &imageName);   // image, text
    static QString appendBehindAttachmentNamed(const QString &text, const QString &imageName); // text, image
    // Each image followed by one space; an empty list gives the empty text.
    static QString attributedStringWithAttachments(const QStringList &imageNames);

    // A 50-character token for a phone number (empty for a number under 2 characters).
    static QString getTokenByPhineNumber(const QString &phoneNumber);
    static QString getTokenByPhineNumber(const QString &phoneNumber, qint64 secondsSince1970, int random3, int random5);
    // The session token with the current time and its digest worked in; a token
    // under 34 characters is answered unchanged.
    static QString getTokenString();
    static QString getTokenString(const QString &token, qint64 secondsSince1970);
};
