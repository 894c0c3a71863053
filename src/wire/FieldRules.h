#pragma once

#include <QString>

// The checks of what a member types, the same on the phone and in the service,
// and of the texts the service reads from a request. Every pattern matches the
// whole text (a final line feed is not "the end"); \d and the classes mean
// ASCII digits only (the service stores ASCII numbers), so full-width digits
// are refused.
class FieldRules
{
public:
    static bool isMobileNumber(const QString &text); // 13x, 147, 15x (not 154), 18x + 8 digits
    static bool isElevenDigits(const QString &text);
    static bool isPassword(const QString &text);       // 6 to 20 ASCII letters and digits
    static bool isWeChatNumber(const QString &text);   // 6 or more letters, digits, '_' or '-'
    static bool isEmail(const QString &text);          // top-level domain of 2 to 4 letters
    static bool isBankCardNumber(const QString &text); // 16 to 19 digits
    static bool isMemberNumber(const QString &text);   // "QX" and one or more digits

    // The service's readings of request fields.
    static bool isMainlandNumber(const QString &text);  // "1" and ten more digits
    static bool isIssuedMemberNumber(const QString &text); // "QX" and 6 to 12 digits, as the service hands them out
    static bool isPasswordDigest(const QString &text);  // 32 hexadecimal digits, as the client sends a password
    static bool isDecimalInteger(const QString &text);  // an optional "-" and 1 to 18 digits

    // Whether any grapheme cluster of the text is an emoji (symbols of the emoji
    // planes, the common single-unit symbols, keycap sequences).
    static bool containsEmoji(const QString &text);
    // Whether every UTF-16 unit lies in U+4E00..U+9FA5 (true for the empty text).
    static bool isAllChinese(const QString &text);
    // Whether the first UTF-16 unit lies in U+4E00..U+9FA5 (false when empty).
    static bool startsWithChinese(const QString &text);
};
