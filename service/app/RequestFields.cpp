/*
 * Parses and checks request fields. readSignedAddress splits a GET's signed text into a path and
 * name=value pairs. The readers look a name up once, keep only the first failure, and answer 0 or
 * an empty string after it. find() fails on names that appear twice or not at all; integer()
 * underlies id(), amount() and optionalInteger(); refusal() picks its kind of reply by whether
 * typed() caused the failure.
 */
#include "RequestFields.h"

#include "FieldLimits.h"
#include "FieldRules.h"

#include <QSet>

namespace {
// With this bound, id() accepts 1 through 9007199254740992 inclusive.
constexpr qint64 kMaxId = (qint64(1) << 53);
constexpr qint64 kMaxAmount = 1000000000;
} // namespace

RequestFields::RequestFields(const ServiceRequest &request)
    : m_request(request)
{
}

QString RequestFields::readSignedAddress(ServiceRequest &request)
{
    request.fields.clear();
    const QString &text = request.signedText;
    const qsizetype mark = text.indexOf(QLatin1Char('?'));
    request.path = text.left(mark);
    // With no '?' the mark is -1, and left(-1) keeps the whole text as the path; a trailing '?'
    // also leaves no fields, since they were cleared above.
    if (mark < 0 || mark == text.size() - 1)
        return QString();
    const QString query = text.mid(mark + 1);
    if (query.contains(QLatin1Char('?')))
        return QStringLiteral("请求地址格式错误");
    for (const QString &piece : query.split(QLatin1Char('&'))) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        // A piece with no '=' or an empty name ("a", "=5", or the empty piece in "a=1&&b=2") is
        // refused; an empty value ("a=") is kept as it is.
        if (equals <= 0)
            return QStringLiteral("请求地址格式错误");
        request.fields.append({piece.left(equals), piece.mid(equals + 1)});
    }
    return checkNames(request.fields);
}

QString RequestFields::checkNames(const QList<QPair<QString, QString>> &fields)
{
    QSet<QString> seen;
    for (const auto &field : fields) {
        if (seen.contains(field.first))
            return QStringLiteral("参数重复：%1").arg(field.first);
        seen.insert(field.first);
    }
    return QString();
}

const QString *RequestFields::find(const QString &name)
{
    if (!ok())
        return nullptr;
    const QString *found = nullptr;
    for (const auto &field : m_request.fields) {
        if (field.first != name)
            continue;
        // A second match fails the read even if the first value was valid.
        if (found) {
            fail(QStringLiteral("参数重复：%1").arg(name));
            return nullptr;
        }
        found = &field.second;
    }
    if (!found)
        fail(QStringLiteral("缺少参数：%1").arg(name));
    return found;
}

void RequestFields::fail(const QString &message)
{
    // Only the first failure is kept, so the message names the earliest bad field.
    if (m_error.isEmpty())
        m_error = message;
}

qint64 RequestFields::integer(const QString &name, qint64 min, qint64 max)
{
    const QString *value = find(name);
    if (!value)
        return 0;
    // The text must pass FieldRules::isDecimalInteger before it is converted; any failure answers
    // 0.
    if (!FieldRules::isDecimalInteger(*value)) {
        fail(QStringLiteral("参数格式错误：%1").arg(name));
        return 0;
    }
    const qint64 number = value->toLongLong();
    if (number < min || number > max) {
        fail(QStringLiteral("参数超出范围：%1").arg(name));
        return 0;
    }
    return number;
}

qint64 RequestFields::optionalInteger(const QString &name, qint64 min, qint64 max, qint64 fallback)
{
    // Presence is judged by a plain scan, so an absent field never reaches find() and leaves no
    // error; a present one goes through integer() with all its checks.
    for (const auto &field : m_request.fields) {
        if (field.first == name)
            return integer(name, min, max);
    }
    return fallback;
}

qint64 RequestFields::id(const QString &name)
{
    return integer(name, 1, kMaxId);
}

qint64 RequestFields::amount(const QString &name)
{
    return integer(name, 0, kMaxAmount);
}

QString RequestFields::text(const QString &name, int maxLength, bool allowEmpty)
{
    const QString *value = find(name);
    if (!value)
        return QString();
    // Length is counted in UTF-16 units, so a character outside the Basic Multilingual Plane
    // counts as two.
    if ((!allowEmpty && value->isEmpty()) || value->size() > maxLength) {
        fail(QStringLiteral("参数格式错误：%1").arg(name));
        return QString();
    }
    return *value;
}

QString RequestFields::typed(const QString &name, const QString &fieldName, int maxLength, bool allowEmpty)
{
    const QString *value = find(name);
    if (!value)
        return QString();
    if (value->size() > maxLength || (!allowEmpty && value->isEmpty())) {
        // An empty value gets the missing message and an overlong one the too-long message, both
        // naming fieldName.
        fail(value->isEmpty() ? FieldLimits::missing(fieldName) : FieldLimits::tooLong(fieldName, maxLength));
        m_memberError = true;
        return QString();
    }
    return *value;
}

ServiceReply RequestFields::refusal() const
{
    // typed() failures give a refused reply; all other failures a bad-request reply.
    if (m_memberError)
        return ServiceReply::refused(m_error);
    return ServiceReply::badRequest(m_error);
}
