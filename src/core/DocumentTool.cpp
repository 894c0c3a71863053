/*
 * Stores QVariant lists and dictionaries as XML property-list files and reads them back through
 * PropertyList. Names become "<folder>/<name>.plist" through fileIn; reads go through readValue
 * and the three-way readList, and every write goes through writeFile. The shared instance's list
 * edits read the file fresh each time, change the list in memory and write the whole list back.
 * They then keep the result in m_array and the target in m_path, which openContentsOfDefaultFile
 * reopens later.
 */
#include "DocumentTool.h"

#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// Lists these helpers keep are small; a larger file is not read whole into memory.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

QString fileIn(const QString &folder, const QString &fileName)
{
    // Only a bare name is accepted, so the result cannot leave the folder. For example, "recent"
    // in the caches gives "<caches>/recent.plist", while "a/b" or ".." gives an empty path that
    // every later step refuses.
    if (folder.isEmpty() || fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName.contains(QChar(0)))
        return {};
    return QDir(folder).filePath(fileName + QStringLiteral(".plist"));
}

std::optional<QVariant> readValue(const QString &path)
{
    QFile file(path);
    // Directories, missing files and files over 16 MiB are refused before anything is read.
    if (path.isEmpty() || !QFileInfo(path).isFile() || file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return PropertyList::value(file.readAll());
}

bool isCollection(const QVariant &object)
{
    const int type = object.typeId();
    return type == QMetaType::QVariantList || type == QMetaType::QStringList || type == QMetaType::QVariantMap;
}
} // namespace

DocumentTool *DocumentTool::sharedDocumentTool()
{
    static DocumentTool tool;
    return &tool;
}

QString DocumentTool::filePath(Directory directory, const QString &fileName)
{
    return fileIn(QStandardPaths::writableLocation(directory), fileName);
}

QString DocumentTool::temporaryFilePath(const QString &fileName)
{
    return fileIn(QDir::tempPath(), fileName);
}

DocumentTool::ListRead DocumentTool::readList(const QString &path, QVariantList *list)
{
    if (!QFileInfo::exists(path))
        return ListRead::Missing;
    const auto value = readValue(path);
    // Missing is kept apart from Unreadable so a write can start a new list where no file exists,
    // but never treats a dictionary or an unparsable file as empty.
    if (!value || (value->typeId() != QMetaType::QVariantList))
        return ListRead::Unreadable;
    *list = value->toList();
    return ListRead::List;
}

bool DocumentTool::writeFile(const QString &path, const QVariant &value)
{
    const auto xml = PropertyList::xmlData(value);
    if (!xml || path.isEmpty())
        return false;
    // Missing parent directories are created first. QSaveFile writes beside the target and commit
    // renames it into place, so a failed write leaves the old file whole.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(*xml);
    return file.commit();
}

bool DocumentTool::putAt(const QString &path, const QVariant &object, std::optional<qint64> index)
{
    // The path is recorded before any check, so it names the latest file attempted even when this
    // call then fails.
    m_path = path;
    // Encoding is tried first, so an object that no property list can hold is refused before the
    // file is touched.
    if (path.isEmpty() || !PropertyList::xmlData(object))
        return false;
    QVariantList list;
    // A file that holds something other than a list is someone's data: it is
    // neither read as empty nor replaced.
    if (readList(path, &list) == ListRead::Unreadable)
        return false;
    // With a two-entry list, index 0 or 1 replaces, 2 appends, and 3 or -1 is refused. A missing
    // file reads as empty, so only index 0 works there.
    if (!index)
        list.prepend(object);
    else if (*index >= 0 && *index < list.size())
        list[*index] = object;
    else if (*index == list.size())
        list.append(object);
    else
        return false;
    if (!writeFile(path, list))
        return false;
    m_array = list;
    return true;
}

bool DocumentTool::write(const QVariant &object, Directory directory, const QString &fileName)
{
    return putAt(filePath(directory, fileName), object, std::nullopt);
}

bool DocumentTool::write(const QVariant &object, Directory directory, const QString &fileName, qint64 index)
{
    return putAt(filePath(directory, fileName), object, index);
}

bool DocumentTool::writeToTemporaryDirectory(const QVariant &object, const QString &fileName)
{
    if (object.isNull())
        return false;
    return putAt(temporaryFilePath(fileName), object, std::nullopt);
}

bool DocumentTool::writeToFile(const QVariant &object, const QString &fileName)
{
    return write(object, QStandardPaths::CacheLocation, fileName);
}

bool DocumentTool::writeToFile(const QVariant &object, const QString &fileName, qint64 index)
{
    return write(object, QStandardPaths::CacheLocation, fileName, index);
}

bool DocumentTool::removefromContentsOfFile(const QString &fullPath)
{
    QVariantList list;
    if (readList(fullPath, &list) != ListRead::List || list.isEmpty())
        return false;
    // The file is rewritten as an empty list rather than deleted. A file that is already empty or
    // is not a list gives false.
    if (!writeFile(fullPath, QVariantList()))
        return false;
    m_array.clear();
    return true;
}

bool DocumentTool::remove(qint64 index, const QString &fullPath)
{
    QVariantList list;
    if (readList(fullPath, &list) != ListRead::List || index < 0 || index >= list.size())
        return false;
    list.removeAt(index);
    if (!writeFile(fullPath, list))
        return false;
    m_array = list;
    return true;
}

std::optional<QVariantList> DocumentTool::openContentsOfDefaultFile()
{
    QVariantList list;
    if (m_path.isEmpty() || readList(m_path, &list) != ListRead::List)
        return std::nullopt;
    m_array = list;
    return list;
}

bool DocumentTool::writeObject(const QVariant &object, Directory directory, const QString &fileName)
{
    // Only lists and dictionaries are written, and the whole file is replaced without reading what
    // it held.
    return isCollection(object) && writeFile(filePath(directory, fileName), object);
}

bool DocumentTool::writeObject(const QVariant &object, const QString &fileName)
{
    return writeObject(object, QStandardPaths::CacheLocation, fileName);
}

std::optional<QVariantList> DocumentTool::openContentsOfFileToArrayWithFileName(const QString &fileName,
                                                                                Directory directory)
{
    const auto value = readValue(filePath(directory, fileName));
    if (!value || value->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return value->toList();
}

std::optional<QVariantMap> DocumentTool::openContentsOfFileWithFileName(const QString &fileName, Directory directory)
{
    const auto value = readValue(filePath(directory, fileName));
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}
