#pragma once

#include <QByteArray>
#include <QString>

// Where uploaded images go. Each is stored under a name the service makes (a
// random UUID with the extension of its real format), never the client's file
// name, inside one of the service's own folders, and only when it is a JPEG or
// PNG image within the size limits that decodes whole within bounded cost (see
// ImageDecoder), and only the picture: bytes after its end are cut off. The
// files are served from the server root as "upload/<folder>/<name>".
class UploadStore
{
public:
    static constexpr qint64 DefaultMaxBytes = 2 * 1024 * 1024;
    static constexpr int MaxPixels = 4096; // per side

    explicit UploadStore(const QString &rootDir, qint64 maxBytes = DefaultMaxBytes);

    // The path relative to the server root, or an empty text with the reason
    // (shown to the member) in `error`. `folder` is one of the service's own
    // names (lower-case letters only).
    QString store(const QString &folder, const QByteArray &data, QString *error) const;

    QString rootDir() const { return m_rootDir; }
    // Creates `path` and any missing parents readable by the service's user
    // only (0700, whatever the umask); an existing folder keeps its mode.
    static bool makePrivateFolder(const QString &path);
    // The prefix under which stored files are served: "upload".
    static QString urlPrefix() { return QStringLiteral("upload"); }

private:
    QString m_rootDir;
    qint64 m_maxBytes;
};
