#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct ServiceRequest;

// The request signature that every client request carries in its "sign" header,
// recomputed on the service side from what arrived.
class RequestSignature
{
public:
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
    static QByteArray forPost(const QList<QPair<QString, QString>> &fields, const QString &privateKey);

    // The text that forGet / forPost hash (for logs of refused requests and tests).
    static QString getText(const QString &relativeAddress, const QString &privateKey);
    static QString postText(const QList<QPair<QString, QString>> &fields, const QString &privateKey);

    // Whether the request's "sign" header matches, compared in constant time.
    static bool matches(const ServiceRequest &request, const QString &privateKey);
};
