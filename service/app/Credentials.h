#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// Member secrets on the service side. The client sends passwords as the
// upper-case hexadecimal MD5 of their text; that digest is stored only after a
// per-member salt and PBKDF2-HMAC-SHA256, and compared in constant time.
// Session tokens are random and stored only as their SHA-256.
class Credentials
{
public:
    // Whether the text is a password digest as the client sends it (32 hex digits).
    static bool isClientDigest(const QString &text);
    // The stored form "pbkdf2-sha256$<iterations>$<salt hex>$<key hex>" of a client digest.
    static QString protect(const QString &clientDigest);
    // Whether `clientDigest` matches the stored form. An empty or unreadable
    // stored form never matches, and costs about as long as a real check.
    static bool verify(const QString &stored, const QString &clientDigest);
    // How many passwords verify() has compared in this process: what a lock
    // on guessing must keep small, whatever the replies say.
    static quint64 verifications() { return s_verifications.load(std::memory_order_relaxed); }

    static QString newToken();
    static QByteArray tokenHash(const QString &token);
    static bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

private:
    static std::atomic<quint64> s_verifications;
};
