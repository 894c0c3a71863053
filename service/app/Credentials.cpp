#include "Credentials.h"

#include "FieldRules.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

namespace {
// Enough to make an offline guess per digest costly, low enough that a login
// stays a few milliseconds on the service.
constexpr int kIterations = 4000;
constexpr int kKeyLength = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), count / 4);
    return bytes;
}

// PBKDF2-HMAC-SHA256 of the upper-case digest. OpenSSL's derivation is several
// times faster than a generic HMAC loop, which decides how many logins a
// second the service can check; the stored form and its values are unchanged.
QByteArray derive(const QString &clientDigest, const QByteArray &salt, int iterations)
{
    const QByteArray password = clientDigest.toUpper().toLatin1();
    QByteArray key(kKeyLength, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), kKeyLength, reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        return QByteArray(); // matches no stored key
    return key;
}
} // namespace

bool Credentials::isClientDigest(const QString &text)
{
    return FieldRules::isPasswordDigest(text);
}

QString Credentials::protect(const QString &clientDigest)
{
    const QByteArray salt = randomBytes(16);
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toHex()),
                       QString::fromLatin1(derive(clientDigest, salt, kIterations).toHex())}
        .join(QLatin1Char('$'));
}

std::atomic<quint64> Credentials::s_verifications{0};

bool Credentials::verify(const QString &stored, const QString &clientDigest)
{
    s_verifications.fetch_add(1, std::memory_order_relaxed);
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool iterationsOk = false;
    const int storedIterations = parts.size() == 4 ? parts.at(1).toInt(&iterationsOk) : 0;
    if (parts.size() != 4 || parts.at(0) != kScheme || !iterationsOk || storedIterations < 1
        || storedIterations > 10 * kIterations || !isClientDigest(clientDigest)) {
        // Same work as a real check, so a missing member is not told apart by time.
        derive(QStringLiteral("0").repeated(32), QByteArray(16, '\0'), kIterations);
        return false;
    }
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts.at(3).toLatin1());
    const QByteArray derived = derive(clientDigest, salt, storedIterations);
    return derived.size() == kKeyLength && constantTimeEquals(derived, expected);
}

QString Credentials::newToken()
{
    return QString::fromLatin1(randomBytes(16).toHex().toUpper());
}

QByteArray Credentials::tokenHash(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

bool Credentials::constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}
