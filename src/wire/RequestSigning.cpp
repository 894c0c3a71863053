#include "RequestSigning.h"

#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>

QByteArray RequestSigning::md5(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
}

QByteArray RequestSigning::digest(const QString &text)
{
    return md5(text).toHex().toUpper();
}

QString RequestSigning::getText(const QString &relativeAddress, const QString &privateKey)
{
    const QStringList parts = relativeAddress.split(QLatin1Char('?'));
    if (parts.size() == 1)
        return relativeAddress;
    // Pieces sort as whole "name=value" texts by UTF-16 code units, so "type1=2"
    // comes before "type=1" ('1' < '=').
    QStringList pieces = parts.at(1).split(QLatin1Char('&'));
    std::sort(pieces.begin(), pieces.end());
    QString text;
    for (const QString &piece : std::as_const(pieces))
        text += piece + QLatin1Char('&');
    return text + QStringLiteral("privateKey=") + privateKey;
}

QByteArray RequestSigning::forGet(const QString &relativeAddress, const QString &privateKey)
{
    if (!relativeAddress.contains(QLatin1Char('?')))
        return relativeAddress.toUtf8();
    return digest(getText(relativeAddress, privateKey));
}

QString RequestSigning::postText(const Fields &fields, const QString &privateKey)
{
    Fields sorted = fields;
    // By name alone, character codes: upper case before lower case, "type"
    // before "type1". Stable, so a repeated name keeps the order received
    // (the service refuses such a request anyway).
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QString text;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('&');
        text += sorted.at(i).first + QLatin1Char('=') + sorted.at(i).second;
    }
    return text + QStringLiteral("&privateKey=") + privateKey;
}

QByteArray RequestSigning::forPost(const Fields &fields, const QString &privateKey)
{
    return digest(postText(fields, privateKey));
}
