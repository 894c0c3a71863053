/*
 * Runs StringExtension's text helpers through data tables: digests, input validators, character
 * classes, escape conversion, image markup, text measuring and token building. Each _data slot
 * lists rows that its paired slot fetches and checks, so a new case is one more row. Validators
 * are wrapped as std::function values so a single table can mix several of them. The token tests
 * end by saving a user through VLMUserManager in Qt's test mode, because getTokenString with no
 * arguments reads the saved session.
 */
#include "StringExtension.h"
#include "VLMUserManager.h"

#include <QStandardPaths>
#include <QtTest>

#include <functional>

using Validator = std::function<bool(const QString &)>;
// Registers Validator with the meta-type system; without this, QTest::addColumn<Validator> and
// QFETCH cannot carry the functions.
Q_DECLARE_METATYPE(Validator)

class TestStringExtension : public QObject
{
    Q_OBJECT

private slots:
    // The unpadded column is the upper one in lowercase, with each byte written without its
    // leading zero. In the first row the bytes 0e, 0f and 06 become e, f and 6, which is why the
    // result is shorter than 32 characters.
    void digests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("unpadded");
        // This digest of "account.data" is also the archive's file name, which the user manager
        // tests check.
        QTest::newRow("archive name") << "account.data"
                                      << "43C66C9EA70EF161650F0689CA49C765"
                                      << "43c66c9ea7ef16165f689ca49c765";
        QTest::newRow("password") << "123456"
                                  << "E10ADC3949BA59ABBE56E057F20F883E"
                                  << "e1adc3949ba59abbe56e057f2f883e";
        // The embedded NUL ends the text, so this ten-unit string gives the same digests as
        // "123456" alone.
        QTest::newRow("stops at NUL") << QString::fromUtf16(u"123456\0abc", 10) << "E10ADC3949BA59ABBE56E057F20F883E"
                                      << "e1adc3949ba59abbe56e057f2f883e";
        QTest::newRow("empty") << ""
                               << "D41D8CD98F00B204E9800998ECF8427E"
                               << "d41d8cd98f0b24e980998ecf8427e";
        QTest::newRow("utf-8") << "中文密码"
                               << "3D4ACF94ADCA8562B4990599B15488DE"
                               << "3d4acf94adca8562b499599b15488de";
    }
    void digests()
    {
        QFETCH(QString, text);
        QFETCH(QString, upper);
        QFETCH(QString, unpadded);
        QCOMPARE(StringExtension::md5String16(text), upper);
        QCOMPARE(StringExtension::md5String32(text), unpadded);
    }

    void validators_data()
    {
        QTest::addColumn<Validator>("validator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        const Validator phone = &StringExtension::phoneNumberIsAvailable;
        const Validator eleven = &StringExtension::phoneIs11Numbers;
        const Validator password = &StringExtension::validatePassword;
        const Validator wx = &StringExtension::validatewxNumber;
        const Validator email = &StringExtension::validateEmail;
        const Validator card = &StringExtension::validateBankCardNumber;

        // Only certain three-digit prefixes pass. 138, 147, 150 and 189 are accepted, while 154,
        // 145, 166, 177 and 199 are refused, as is any length other than 11 or any non-digit.
        QTest::newRow("phone 138") << phone << "13812345678" << true;
        QTest::newRow("phone 147") << phone << "14712345678" << true;
        QTest::newRow("phone 150") << phone << "15012345678" << true;
        QTest::newRow("phone 189") << phone << "18912345678" << true;
        QTest::newRow("phone 154") << phone << "15412345678" << false;
        QTest::newRow("phone 145") << phone << "14512345678" << false;
        QTest::newRow("phone 166") << phone << "16612345678" << false;
        QTest::newRow("phone 177") << phone << "17712345678" << false;
        QTest::newRow("phone 199") << phone << "19912345678" << false;
        QTest::newRow("phone 15,") << phone << "15,12345678" << false;
        QTest::newRow("phone 10 digits") << phone << "1381234567" << false;
        QTest::newRow("phone 12 digits") << phone << "138123456789" << false;
        // A trailing newline must fail, so the match has to cover the whole string and not stop
        // just before a final line break.
        QTest::newRow("phone trailing newline") << phone << "13812345678\n" << false;
        // Only ASCII digits count. Full-width and Arabic-Indic digits are digits in Unicode, but
        // they are refused here.
        QTest::newRow("phone full-width digits") << phone << "１３８１２３４５６７８" << false;
        QTest::newRow("phone arabic-indic tail") << phone << QString("138") + QString(8, QChar(0x0668)) << false;

        // phoneIs11Numbers checks only the shape: any eleven ASCII digits, with no prefix rule.
        QTest::newRow("eleven") << eleven << "12345678901" << true;
        QTest::newRow("eleven short") << eleven << "1234567890" << false;
        QTest::newRow("eleven letter") << eleven << "1234567890a" << false;
        QTest::newRow("eleven newline") << eleven << "12345678901\n" << false;
        QTest::newRow("eleven full-width") << eleven << "１２３４５６７８９０１" << false;

        // Passwords are 6 to 20 characters with no spaces, and both ends of the range are tried.
        QTest::newRow("password 6") << password << "abc123" << true;
        QTest::newRow("password 20") << password << QString(20, 'a') << true;
        QTest::newRow("password 5") << password << "abc12" << false;
        QTest::newRow("password 21") << password << QString(21, 'a') << false;
        QTest::newRow("password space") << password << "abc 123" << false;

        // "wx_12-3" has seven characters and passes, while the five-character "wx_12" fails.
        // Letters outside ASCII are refused.
        QTest::newRow("wx") << wx << "wx_12-3" << true;
        QTest::newRow("wx short") << wx << "wx_12" << false;
        QTest::newRow("wx chinese") << wx << "微信abcdef" << false;

        // The final part of the domain must be 2 to 4 letters. The address must also fill the
        // whole string, so surrounding text or a trailing space makes it fail.
        QTest::newRow("email") << email << "a@b.cn" << true;
        QTest::newRow("email 4-letter domain") << email << "a.b+c@mail.example.info" << true;
        QTest::newRow("email 1-letter domain") << email << "a@b.c" << false;
        QTest::newRow("email 6-letter domain") << email << "a@b.museum" << false;
        QTest::newRow("email no domain") << email << "a@b" << false;
        QTest::newRow("email inside text") << email << "mail a@b.cn" << false;
        QTest::newRow("email trailing space") << email << "a@b.cn " << false;

        // Card numbers are 16 to 19 ASCII digits. Full-width digits fail even at a valid length.
        QTest::newRow("card 16") << card << QString(16, '6') << true;
        QTest::newRow("card 19") << card << QString(19, '6') << true;
        QTest::newRow("card 15") << card << QString(15, '6') << false;
        QTest::newRow("card 20") << card << QString(20, '6') << false;
        QTest::newRow("card full-width") << card << QString(16, QChar(0xFF16)) << false;
    }
    void validators()
    {
        QFETCH(Validator, validator);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // Each row carries its own validator, so this single comparison covers every function in
        // the table.
        QCOMPARE(validator(text), valid);
    }

    void characterTests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("emoji");
        QTest::addColumn<bool>("chinese");
        // Symbols such as ©, ™, the star and the keycap sequence count as emoji here, not only
        // pictographs. A combining accent does not count.
        QTest::newRow("copyright") << QString(QChar(0x00A9)) << true << false;
        QTest::newRow("keycap") << QString::fromUtf16(u"1\u20E3") << true << false;
        QTest::newRow("face in text") << QString::fromUtf16(u"a\U0001F600b") << true << false;
        QTest::newRow("star") << QString(QChar(0x2B50)) << true << false;
        QTest::newRow("trade mark") << QString(QChar(0x2122)) << true << false;
        QTest::newRow("chinese") << "中文" << false << true;
        QTest::newRow("latin") << "abc" << false << false;
        // isChineseString requires every character to be Chinese, so a single space makes it
        // false.
        QTest::newRow("chinese and space") << "中 文" << false << false;
        QTest::newRow("combining accent") << QString::fromUtf16(u"e\u0301") << false << false;
        // With no characters there is nothing to fail, so empty text counts as Chinese yet
        // contains no emoji.
        QTest::newRow("empty") << "" << false << true;
    }
    void characterTests()
    {
        QFETCH(QString, text);
        QFETCH(bool, emoji);
        QFETCH(bool, chinese);
        QCOMPARE(StringExtension::stringContainsEmoji(text), emoji);
        QCOMPARE(StringExtension::isChineseString(text), chinese);
    }

    void chineseFirst()
    {
        // Only the first character decides, and empty text is not Chinese-first.
        QVERIFY(StringExtension::isZhongWenFirst("中a"));
        QVERIFY(!StringExtension::isZhongWenFirst("a中"));
        QVERIFY(!StringExtension::isZhongWenFirst(""));
    }

    void unicodeEscapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("\\u escapes") << "\\u4e2d\\u6587"
                                     << "中文";
        QTest::newRow("\\U escapes") << "\\U4E2Dx"
                                     << "中x";
        QTest::newRow("quotes kept") << "say \"hi\""
                                     << "say \"hi\"";
        // Ordinary escapes such as \n are decoded too, while quotes pass through unchanged.
        QTest::newRow("escaped newline") << "a\\nb"
                                         << "a\nb";
        // At run time this input is a\\r\\nb, and the written CR LF pair comes back as a single
        // newline.
        QTest::newRow("written \\r\\n") << "a\\\\r\\\\nb"
                                        << "a\nb";
        QTest::newRow("plain") << "plain 文本"
                               << "plain 文本";
        // Input that cannot be decoded gives a null QString, not an empty one; the isNull
        // comparison below tells the two apart.
        QTest::newRow("lone trailing backslash") << "end\\" << QString();
    }
    void unicodeEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString actual = StringExtension::UnicodeStringToString(text);
        QCOMPARE(actual, expected);
        QCOMPARE(actual.isNull(), expected.isNull());
    }

    void unicodeEscapesRoundTrip()
    {
        // The encoder writes \U with lowercase hex and no padding, so 'a' becomes \U61. Decoding
        // the result gives back the original text, including quotes and spaces.
        QCOMPARE(StringExtension::stringToUnicodeString("中a"), QStringLiteral("\\U4e2d\\U61"));
        const QString text = QStringLiteral("中文 ab\"c");
        QCOMPARE(StringExtension::UnicodeStringToString(StringExtension::stringToUnicodeString(text)), text);
    }

    void attachments()
    {
        // The image goes before the text, and the text is HTML-escaped, so "<" becomes "&lt;".
        // Images are named as :/images/<name>.svg.
        QCOMPARE(StringExtension::appendBackAttachmentNamed("a<b", "nav_back"),
                 QStringLiteral("<img src=\":/images/nav_back.svg\">a&lt;b"));
        QCOMPARE(StringExtension::appendBehindAttachmentNamed("a", "x"),
                 QStringLiteral("a<img src=\":/images/x.svg\">"));
        // Each image is followed by one space, including the last, and an empty list gives empty
        // text.
        QCOMPARE(StringExtension::attributedStringWithAttachments({"x", "y"}),
                 QStringLiteral("<img src=\":/images/x.svg\"> <img src=\":/images/y.svg\"> "));
        QVERIFY(StringExtension::attributedStringWithAttachments({}).isEmpty());
    }

    void textSizes()
    {
        QFont font;
        font.setPixelSize(14);
        // Only relations between sizes are checked, not pixel values, since exact sizes depend on
        // the installed fonts.
        const QSizeF one = StringExtension::qx_sizeWithFont("abc", font);
        const QSizeF two = StringExtension::qx_sizeWithFont("abcabc", font);
        QVERIFY(one.width() > 0 && two.width() > one.width());
        const QString longText = QString("word ").repeated(40);
        const QRectF wrapped = StringExtension::boundsWithFont(longText, font, QSizeF(100, 10000));
        QVERIFY(wrapped.width() <= 100);
        QVERIFY(wrapped.height() > 2 * one.height());
    }

    void tokens()
    {
        // The token is the third argument padded to three digits, then the first five digits of
        // the time, the fourth argument padded to five, 32 hex characters, and the last five
        // digits of the time: 3 + 5 + 5 + 32 + 5 = 50.
        const QString token = StringExtension::getTokenByPhineNumber("13812345678", 1765432109, 7, 42);
        QCOMPARE(token, QStringLiteral("007") + "17654" + "00042" + "E0B0F9051084FD47" + "2B758BD916C84EF4" + "32109");
        QCOMPARE(token.size(), 50);
        // A phone number that is too short, or empty, gives no token.
        QVERIFY(StringExtension::getTokenByPhineNumber("1").isEmpty());
        QVERIFY(StringExtension::getTokenByPhineNumber("").isEmpty());
        // With only a phone number given, the other parts come from defaults, and the token is
        // still 50 characters.
        QCOMPARE(StringExtension::getTokenByPhineNumber("13812345678").size(), 50);

        // A 38-character session: "abcd", thirty x, "tail".
        const QString session = QString("abcd") + QString(30, 'x') + "tail";
        // The first and last four characters are kept. The 30 between them are replaced by the
        // 10-digit time and 20 hex characters, so the length stays 38.
        QCOMPARE(StringExtension::getTokenString(session, 1765432109),
                 QStringLiteral("abcd") + "1765432109" + "6A57D74423BC779C2B75" + "tail");
        // Both "short" and a 33-character session come back unchanged.
        QCOMPARE(StringExtension::getTokenString("short", 1765432109), QStringLiteral("short"));
        QCOMPARE(StringExtension::getTokenString(QString(33, 'x'), 1765432109), QString(33, 'x'));

        // Test mode keeps the saved user out of the real data folder.
        QStandardPaths::setTestModeEnabled(true);
        VLMUser user;
        user.userId = qint64(1);
        user.token = session;
        QVERIFY(VLMUserManager::saveUser(user));
        // With no arguments, the session comes from the saved user's token. The result keeps the
        // token's length and its first and last four characters.
        const QString fromSession = StringExtension::getTokenString();
        QCOMPARE(fromSession.size(), session.size());
        QVERIFY(fromSession.startsWith("abcd") && fromSession.endsWith("tail"));
        QVERIFY(VLMUserManager::saveUser(std::nullopt));
        // Once the saved user is cleared, there is no token.
        QVERIFY(StringExtension::getTokenString().isEmpty());
    }
};

QTEST_MAIN(TestStringExtension)
#include "tst_stringextension.moc"
