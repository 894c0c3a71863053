#pragma once

#include <QString>

// The rules of the member's profile as the archive tab and the profile edit
// show and check it. Each check answers the text the status overlay shows for
// the first rule the entry breaks, or an empty text when it may be sent.
class ProfileChecks
{
public:
    // Spaces (of every width) and tabs cut from both ends; line breaks stay.
    static QString trimmed(const QString &text);

    // The entries, already trimmed, against the stored value.
    static QString alipayNameError(const QString &entry, const QString &stored);
    static QString bankCodeError(const QString &entry, const QString &stored);
    static QString nickNameError(const QString &entry, const QString &stored);

    // The bank-phone field while typing: a trimmed text of 12 or more units
    // becomes its first 11; anything shorter is left as typed (nothing when
    // the answer equals the text).
    static QString limitedBankCode(const QString &text);

    // The card number in groups of four joined by "-", the rest from the 17th
    // character on as a fifth group. A number of 16 or fewer characters that
    // does not fill four groups is shown as it is.
    static QString groupedCardNumber(const QString &number);

    // "初级", "中级", "高级", "超级" for 0 to 3; empty for any other level.
    static QString levelName(qint64 type);

    // The header's nickname: the nickname, or "昵称（尚未编辑）" when there is none.
    static QString nickNameCaption(const QString &nickName);

    ProfileChecks() = delete;
};
