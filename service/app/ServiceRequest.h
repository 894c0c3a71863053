#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One uploaded file of a multipart request. The client's file name is kept
// only for the record: stored files get names the service chooses.
struct UploadedFile
{
    QString fieldName;
    QString fileName;
    QString contentType;
    QByteArray data;
};

// A request as the service logic sees it, free of the HTTP library, so the
// rules can be tested without a socket.
struct ServiceRequest
{
    QString method; // "GET" or "POST"
    // The path relative to the service root, percent-decoded, without the query.
    QString path;
    // GET: the whole relative address (path and query) percent-decoded back into
    // the text the client signed. POST: unused.
    QString signedText;
    // GET: the query parameters, read by the service from signedText alone;
    // POST: the form fields (for an upload, the non-file parts), in the order received.
    QList<QPair<QString, QString>> fields;
    QList<UploadedFile> files;
    QByteArray intruder; // header "intruder"
    QByteArray sign;     // header "sign"
    QByteArray token;    // header "token": the session of the member the client acts for
    // header "proof": what "sms/commitCode" handed this client when it proved
    // a number; only the client that holds it may spend that proof.
    QByteArray proof;
    QString peer; // the caller's address

    // The file sent under `fieldName` (the last one, when the client sent it
    // twice); nullptr when there is none.
    const UploadedFile *file(QLatin1String fieldName) const
    {
        const UploadedFile *found = nullptr;
        for (const UploadedFile &candidate : files) {
            if (candidate.fieldName == fieldName)
                found = &candidate;
        }
        return found;
    }
};
