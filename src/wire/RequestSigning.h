#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The signature every request to the service carries in its "sign" header.
// The client computes it over what it sends, the service over what arrived;
// both take it from here, so the two sides cannot drift apart.
class RequestSigning
{
public:
    using Fields = QList<QPair<QString, QString>>;

    // MD5 of the UTF-8 bytes, raw (16 bytes).
    static QByteArray md5(const QString &text);
    // MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits.
    static QByteArray digest(const QString &text);

    // GET: `relativeAddress` is the path relative to the service root with its
    // query, as the client wrote it before escaping. Without "?" the signature
    // is that text itself, unhashed. Otherwise the text between the first and a
    // second "?" is split at "&" into name=value pieces taken as they stand,
    // sorted as whole texts, each written with a trailing "&", followed by
    // "privateKey=<key>", and hashed.
    static QByteArray forGet(const QString &relativeAddress, const QString &privateKey);

    // POST (and upload, over its non-file fields): name=value pairs sorted by
    // name, joined with "&", then "&privateKey=<key>", hashed.
    // A POST without fields signs "&privateKey=<key>" (no pair, then the key
    // part exactly as with fields), matching a GET query that is empty.
    static QByteArray forPost(const Fields &fields, const QString &privateKey);

    // The text that forGet / forPost hash (for logs of refused requests and tests).
    static QString getText(const QString &relativeAddress, const QString &privateKey);
    static QString postText(const Fields &fields, const QString &privateKey);
};
