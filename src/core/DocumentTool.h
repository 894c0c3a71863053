#pragma once

#include <QStandardPaths>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// Lists and dictionaries kept as XML property-list files, "<name>.plist" in a
// standard directory (the caches unless told otherwise) or the temporary one.
// Entries are what a property list holds: text, numbers, booleans, dates,
// data, lists and dictionaries.
//
// The instance keeps one list file at a time: it puts an object first in it,
// or at an index, and remembers the list and the file it last wrote.
//   DocumentTool::sharedDocumentTool()->writeToFile(QStringLiteral("draft"), QStringLiteral("recent"));
//   const auto recent = DocumentTool::openContentsOfFileToArrayWithFileName(QStringLiteral("recent"));
//
// Every write replaces the file atomically, and a file that is not a list
// where a list is expected is never overwritten: the call fails and leaves it.
class DocumentTool
{
public:
    using Directory = QStandardPaths::StandardLocation;

    static DocumentTool *sharedDocumentTool();

    // The list last read or written (empty at first).
    QVariantList array() const { return m_array; }
    // The file of the last instance write (empty at first).
    QString path() const { return m_path; }

    // Puts the object first in the list file (a new one-entry list when no file is there).
    bool write(const QVariant &object, Directory directory, const QString &fileName);
    // Stores the object at `index` of the list file: replaces the entry there,
    // or appends it when `index` is the list's length. A missing file counts as
    // an empty list. Any other index is refused and nothing changes.
    bool write(const QVariant &object, Directory directory, const QString &fileName, qint64 index);
    // Puts the object first in the list file in the temporary directory; a null object is ignored.
    bool writeToTemporaryDirectory(const QVariant &object, const QString &fileName);
    // The same two writes in the caches directory.
    bool writeToFile(const QVariant &object, const QString &fileName);
    bool writeToFile(const QVariant &object, const QString &fileName, qint64 index);

    // Empties the list at `fullPath` when it has entries.
    bool removefromContentsOfFile(const QString &fullPath);
    // Removes the entry at `index` of the list at `fullPath`; an index outside
    // the list is refused and nothing changes.
    bool remove(qint64 index, const QString &fullPath);
    // The list in the file of the last instance write.
    std::optional<QVariantList> openContentsOfDefaultFile();

    // The object (a list or a dictionary) as the whole file.
    static bool writeObject(const QVariant &object, Directory directory, const QString &fileName);
    static bool writeObject(const QVariant &object, const QString &fileName);
    // The list or dictionary in "<name>.plist"; nothing when there is none.
    static std::optional<QVariantList>
    openContentsOfFileToArrayWithFileName(const QString &fileName, Directory directory = QStandardPaths::CacheLocation);
    static std::optional<QVariantMap>
    openContentsOfFileWithFileName(const QString &fileName, Directory directory = QStandardPaths::CacheLocation);

    // "<directory>/<name>.plist"; empty for a name that is not one plain file
    // name (empty, "." or "..", or with a separator).
    static QString filePath(Directory directory, const QString &fileName);
    static QString temporaryFilePath(const QString &fileName);

private:
    DocumentTool() = default;
    enum class ListRead {
        Missing,
        List,
        Unreadable
    };
    static ListRead readList(const QString &path, QVariantList *list);
    static bool writeFile(const QString &path, const QVariant &value);
    bool putAt(const QString &path, const QVariant &object, std::optional<qint64> index);

    QVariantList m_array;
    QString m_path;
};
