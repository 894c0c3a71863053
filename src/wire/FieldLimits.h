#pragma once

#include <QString>

// The longest texts a member may type into the fields the service stores, in
// UTF-16 units: the forms refuse longer ones with the field's name, and the
// service answers a longer one the same way (status 0 and a readable "msg"),
// so both use these numbers.
struct FieldLimits
{
    static constexpr int realName = 15;
    static constexpr int bankName = 50; // the bank and the branch alike
    static constexpr int bankNumber = 19;
    static constexpr int phone = 11; // a bank-reserved phone number
    static constexpr int alipayName = 100;
    static constexpr int alipayNumber = 100;
    static constexpr int wxnumber = 100;
    // The receiver's member number a transfer may name (its form's
    // "会员编号"); the service checks it against the phone number.
    static constexpr int memberNumber = 32;
    // A complaint's remark as sent: the member's words within the form's text.
    static constexpr int complaintRemark = 1000;

    // What a refused too-long entry says: "微信号最多100位".
    static QString tooLong(const QString &fieldName, int maxLength)
    {
        return QStringLiteral("%1最多%2位").arg(fieldName).arg(maxLength);
    }
    // What a refused empty entry says: "请填写微信号".
    static QString missing(const QString &fieldName) { return QStringLiteral("请填写%1").arg(fieldName); }

    FieldLimits() = delete;
};
