#include "RequestSignature.h"

#include "Credentials.h"
#include "ServiceRequest.h"

#include <QCryptographicHash>

#include <algorithm>

QByteArray RequestSignature::digest(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper();
}

QString RequestSignature::getText(const QString &relativeAddress, const QString &privateKey)
{
    const QStringList parts = relativeAddress.split(QLatin1Char('?'));
    if (parts.size() == 1)
        return relativeAddress;
    // Pieces sort as whole "name=value" texts by UTF-16 code units, so "type1=2"
    // comes before "type=1" ('1' < '=').
    QStringList pieces = parts.at(1).split(QLatin1Char('&'));
    std::sort(pieces.begin(), pieces.end());
    QString text;
    for (const QString &piece : pieces)
        text += piece + QLatin1Char('&');
    return text + QStringLiteral("privateKey=") + privateKey;
}

QByteArray RequestSignature::forGet(const QString &relativeAddress, const QString &privateKey)
{
    if (!relativeAddress.contains(QLatin1Char('?')))
        return relativeAddress.toUtf8();
    return digest(getText(relativeAddress, privateKey));
}

QString RequestSignature::postText(const QList<QPair<QString, QString>> &fields, const QString &privateKey)
{
    QList<QPair<QString, QString>> sorted = fields;
    // By name alone: "type" before "type1". Stable, so a repeated name keeps the
    // order received (such a request is refused later anyway).
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList pairs;
    pairs.reserve(sorted.size());
    for (const auto &field : sorted)
        pairs << field.first + QLatin1Char('=') + field.second;
    return pairs.join(QLatin1Char('&')) + QStringLiteral("&privateKey=") + privateKey;
}

QByteArray RequestSignature::forPost(const QList<QPair<QString, QString>> &fields, const QString &privateKey)
{
    return digest(postText(fields, privateKey));
}

bool RequestSignature::matches(const ServiceRequest &request, const QString &privateKey)
{
    const QByteArray expected = request.method == QLatin1String("GET") ? forGet(request.signedText, privateKey)
                                                                       : forPost(request.fields, privateKey);
    return Credentials::constantTimeEquals(request.sign, expected);
}
