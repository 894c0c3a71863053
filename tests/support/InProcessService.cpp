/*
 * Runs the service's request handling in this process: each call builds a ServiceRequest signed
 * with the fixed test key, hands it to the ServiceApp and returns its reply. POSTs pass through
 * withProof before handling and remember after, so a proof that "sms/commitCode" hands out for a
 * number rides on later POSTs naming that number, and a successful login's token is kept for its
 * member. tokenFor reuses a kept token only while its hash still matches the users table. One
 * mutex guards both the token and the proof maps.
 */
#include "InProcessService.h"

#include "Credentials.h"
#include "RequestSigning.h"
#include "Sql.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QtGlobal>

QString InProcessService::privateKey()
{
    return QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
}

InProcessService::InProcessService(const QDateTime &fixedNow)
    : now(fixedNow)
{
    QString error;
    if (!open(dir.filePath(QStringLiteral("service.sqlite")), &error))
        qFatal("cannot open the service database: %s", qPrintable(error));
}

bool InProcessService::open(const QString &databasePath, QString *error)
{
    // Replaces any earlier app; the clock lambda reads `now` through `this` at each call, so a
    // later assignment to `now` moves the service's clock.
    app = std::make_unique<ServiceApp>(databasePath, dir.filePath(QStringLiteral("uploads")), privateKey());
    if (now.isValid())
        app->setClock([this] { return now; });
    return app->open(error);
}

ServiceRequest InProcessService::signedGet(const QString &address, bool sign, const QString &token)
{
    // The service reads the path and the fields from the signed text itself.
    ServiceRequest request;
    request.method = "GET";
    request.signedText = address;
    // The path is the text before the first '?': "order/selectGainOrder?userId=1" gives
    // "order/selectGainOrder", and an address without '?' is its own path.
    request.path = address.section(QLatin1Char('?'), 0, 0);
    request.intruder = "ios";
    // An unsigned request still carries a sign header, with the text "0".
    request.sign = sign ? RequestSigning::forGet(address, privateKey()) : QByteArray("0");
    request.token = token.toLatin1();
    return request;
}

ServiceRequest InProcessService::signedPost(const QString &path, const Fields &fields, bool sign, const QString &token)
{
    ServiceRequest request;
    request.method = "POST";
    request.path = path;
    request.fields = fields;
    request.intruder = "ios";
    request.sign = sign ? RequestSigning::forPost(fields, privateKey()) : QByteArray("0");
    request.token = token.toLatin1();
    return request;
}

namespace {
// The first "userId" field decides; no such field, or one that does not parse as a number, gives
// 0, which the callers treat as "send no token".
qint64 namedMember(const InProcessService::Fields &fields)
{
    for (const auto &field : fields) {
        if (field.first == QLatin1String("userId"))
            return field.second.toLongLong();
    }
    return 0;
}
} // namespace

ServiceReply InProcessService::get(const QString &address, bool sign)
{
    InProcessService::Fields fields;
    // The query is split only to find "userId"; the service itself reads the fields from
    // signedText. Each value keeps any later '=': "b=x=y" gives the name "b" and the value "x=y".
    for (const QString &piece : address.section(QLatin1Char('?'), 1).split(QLatin1Char('&'), Qt::SkipEmptyParts))
        fields.append({piece.section(QLatin1Char('='), 0, 0), piece.section(QLatin1Char('='), 1)});
    const qint64 member = namedMember(fields);
    // GETs skip withProof and remember, so they neither carry a proof nor record a login.
    return app->handle(signedGet(address, sign, member > 0 ? tokenFor(member) : QString()));
}

ServiceReply InProcessService::post(const QString &path, const Fields &fields)
{
    const qint64 member = namedMember(fields);
    return remember(path, fields,
                    app->handle(withProof(signedPost(path, fields, true, member > 0 ? tokenFor(member) : QString()))));
}

ServiceReply InProcessService::getAs(qint64 memberId, const QString &address)
{
    return app->handle(signedGet(address, true, memberId > 0 ? tokenFor(memberId) : QString()));
}

ServiceReply InProcessService::postAs(qint64 memberId, const QString &path, const Fields &fields)
{
    return remember(
        path, fields,
        app->handle(withProof(signedPost(path, fields, true, memberId > 0 ? tokenFor(memberId) : QString()))));
}

ServiceRequest InProcessService::withProof(ServiceRequest request)
{
    std::lock_guard<std::mutex> lock(m_tokensMutex);
    // When several fields are named "code", the last one's proof wins; a number with no recorded
    // proof sets an empty proof.
    for (const auto &field : request.fields) {
        if (field.first == QLatin1String("code"))
            request.proof = m_proofs.value(field.second).toLatin1();
    }
    return request;
}

ServiceReply InProcessService::remember(const QString &path, const Fields &fields, const ServiceReply &reply)
{
    // Every "code" field of the request is mapped to the proof in the reply, and only when that
    // proof is not empty.
    if (path == QLatin1String("sms/commitCode")) {
        const QString proof = reply.json().value(QStringLiteral("proof")).toString();
        for (const auto &field : fields) {
            if (field.first == QLatin1String("code") && !proof.isEmpty()) {
                std::lock_guard<std::mutex> lock(m_tokensMutex);
                m_proofs.insert(field.second, proof);
            }
        }
    }
    if (path == QLatin1String("user/judgeUserBycp")) {
        const QJsonObject answer = reply.json();
        const qint64 member =
            answer.value(QStringLiteral("result")).toObject().value(QStringLiteral("userId")).toInteger();
        // Only a login with status 1 and a positive member id replaces the kept token.
        if (member > 0 && answer.value(QStringLiteral("status")).toInt() == 1) {
            std::lock_guard<std::mutex> lock(m_tokensMutex);
            m_tokens.insert(member, answer.value(QStringLiteral("token")).toString());
        }
    }
    return reply;
}

QString InProcessService::tokenFor(qint64 memberId)
{
    // The lock is held through the check and the write, so concurrent calls for one member run one
    // after another and the map never holds a token whose hash was overwritten in between.
    std::lock_guard<std::mutex> lock(m_tokensMutex);
    QSqlDatabase db = app->database().connection();
    const QByteArray stored =
        Sql::value(db, QStringLiteral("SELECT token_hash FROM users WHERE id = ?"), {memberId}).toByteArray();
    const QString known = m_tokens.value(memberId);
    // A kept token counts only while its hash matches the stored one; once another login has
    // changed the stored hash, a new token is made.
    if (!known.isEmpty() && Credentials::tokenHash(known) == stored)
        return known;
    const QString token = Credentials::newToken();
    app->database().write([&](QSqlDatabase &conn) {
        Sql::exec(conn, QStringLiteral("UPDATE users SET token_hash = ? WHERE id = ?"),
                  {QString::fromLatin1(Credentials::tokenHash(token)), memberId});
        return true;
    });
    m_tokens.insert(memberId, token);
    return token;
}

qint64 InProcessService::scalar(const QString &sql, const QVariantList &values)
{
    QSqlDatabase db = app->database().connection();
    return Sql::value(db, sql, values).toLongLong();
}

void InProcessService::exec(const QString &sql, const QVariantList &values)
{
    QSqlDatabase db = app->database().connection();
    Sql::exec(db, sql, values);
}

QString InProcessService::moneyMismatch()
{
    QSqlDatabase db = app->database().connection();
    // Pairs each wallet with sources 0, 1 and 2 (balance, interest, bonus) and totals that
    // member's bills of that payStyle: symbol 1 in state 1 adds, symbol 0 subtracts, any other row
    // adds 0. A balance of 100 against bills of +150 and -50 matches.
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral(
            "SELECT w.user_id, s.source, CASE s.source WHEN 0 THEN w.balance WHEN 1 THEN w.interest ELSE w.bonus END, "
            "(SELECT COALESCE(SUM(CASE WHEN symbol = 1 AND state = 1 THEN money WHEN symbol = 0 THEN -money ELSE 0 "
            "END), 0) "
            " FROM bills b WHERE b.user_id = w.user_id AND b.payStyle = s.source) "
            "FROM wallets w, (SELECT 0 AS source UNION SELECT 1 UNION SELECT 2) s"));
    while (q.next()) {
        if (q.value(2).toLongLong() != q.value(3).toLongLong())
            return QStringLiteral("member %1 source %2: wallet %3, bills %4")
                .arg(q.value(0).toLongLong())
                .arg(q.value(1).toInt())
                .arg(q.value(2).toLongLong())
                .arg(q.value(3).toLongLong());
    }
    return {};
}

// The compressed bytes after "IDAT" are overwritten.
QByteArray pngWithBrokenPixels()
{
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Skips the two bytes after the "IDAT" type before writing 0xA5 over up to 198 bytes, and
    // stops 12 bytes short of the end so the closing IEND chunk stays intact.
    const qsizetype data = bytes.indexOf("IDAT") + 4;
    for (qsizetype i = data + 2; i < data + 200 && i < bytes.size() - 12; ++i)
        bytes[i] = char(0xA5);
    return bytes;
}
