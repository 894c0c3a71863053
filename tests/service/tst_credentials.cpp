// Stored passwords: forms written by earlier versions of the service keep
// verifying, and nothing malformed ever matches.

#include "DemoMember.h"
#include "Credentials.h"

#include <QtTest>

namespace {
// MD5 of DemoMember::password as the client sends it.
const QString kDigest = QStringLiteral("E99A18C428CB38D5F260853678922E03");
// PBKDF2-HMAC-SHA256 of kDigest, 4000 rounds, salt 00112233...ff, computed
// outside the program (Python's hashlib.pbkdf2_hmac).
const QString kStored = QStringLiteral("pbkdf2-sha256$4000$00112233445566778899aabbccddeeff$"
                                       "c174cdadcaa45d57b679c5f9253e88a614601e8486ccf1a197460ce9855f34ed");
} // namespace

// Checks Credentials::verify against stored strings of the form scheme$rounds$salt$key, and checks
// that protect creates new strings that verify.
class TestCredentials : public QObject
{
    Q_OBJECT
private slots:
    void storedFormsVerify_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("digest");
        QTest::addColumn<bool>("matches");
        QTest::newRow("stored earlier") << kStored << kDigest << true;
        QTest::newRow("lower-case digest") << kStored << kDigest.toLower() << true;
        QTest::newRow("wrong digest") << kStored << QStringLiteral("E99A18C428CB38D5F260853678922E04") << false;
        // Changing the round count without recomputing the key must fail, because the rounds take
        // part in the derivation.
        QTest::newRow("other rounds") << QString(kStored).replace("$4000$", "$4001$") << kDigest << false;
        QTest::newRow("no key") << QStringLiteral("pbkdf2-sha256$4000$00112233445566778899aabbccddeeff$") << kDigest
                                << false;
        // Dropping two hex characters shortens the key by one byte, and a key that short must not
        // match.
        QTest::newRow("short key") << kStored.chopped(2) << kDigest << false;
        QTest::newRow("other scheme") << QString(kStored).replace("sha256", "sha1") << kDigest << false;
        QTest::newRow("empty") << QString() << kDigest << false;
        // The plain password is refused because verify expects the client's digest, not the text
        // the member typed.
        QTest::newRow("not a digest") << kStored << DemoMember::password << false;
    }
    void storedFormsVerify()
    {
        QFETCH(QString, stored);
        QFETCH(QString, digest);
        QFETCH(bool, matches);
        QCOMPARE(Credentials::verify(stored, digest), matches);
    }

    void newFormsVerifyWithTheirOwnSalt()
    {
        const QString first = Credentials::protect(kDigest);
        const QString second = Credentials::protect(kDigest);
        // Two protect calls on one digest give different strings, so each carries its own salt,
        // and both still verify.
        QVERIFY(first != second);
        QVERIFY(first.startsWith("pbkdf2-sha256$4000$"));
        QVERIFY(Credentials::verify(first, kDigest));
        QVERIFY(Credentials::verify(second, kDigest));
        // A wrong value with a digest's length of 32 characters must not verify against a newly
        // protected form.
        QVERIFY(!Credentials::verify(first, QStringLiteral("0").repeated(32)));
    }
};

QTEST_GUILESS_MAIN(TestCredentials)
#include "tst_credentials.moc"
