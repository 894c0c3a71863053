#include "UploadStore.h"

#include "ImageDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

UploadStore::UploadStore(const QString &rootDir, qint64 maxBytes)
    : m_rootDir(rootDir)
    , m_maxBytes(maxBytes)
{
}

QString UploadStore::store(const QString &folder, const QByteArray &data, QString *error) const
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    static const QRegularExpression folderName(QStringLiteral("^[a-z]{1,32}$"));
    if (!folderName.match(folder).hasMatch())
        return refuse(QStringLiteral("上传目录无效"));
    if (data.isEmpty())
        return refuse(QStringLiteral("图片为空"));
    if (data.size() > m_maxBytes)
        return refuse(QStringLiteral("图片不能超过%1KB").arg(m_maxBytes / 1024));

    // The format comes from the bytes, whatever name or type the client gave.
    QString extension;
    if (data.startsWith(QByteArray::fromHex("FFD8FF")))
        extension = QStringLiteral("jpg");
    else if (data.startsWith(QByteArray::fromHex("89504E470D0A1A0A")))
        extension = QStringLiteral("png");
    else
        return refuse(QStringLiteral("只能上传JPEG或PNG图片"));

    // A header says nothing of the pixels behind it: the whole image must
    // decode (within the size checked first) before anything is kept.
    ImageDecoder::Limits limits;
    limits.maxSide = MaxPixels;
    qsizetype end = 0;
    const ImageDecoder::Result decoded = extension == QLatin1String("jpg")
                                             ? ImageDecoder::decodeJpeg(data, limits, &end)
                                             : ImageDecoder::decodePng(data, limits, &end);
    if (decoded == ImageDecoder::Result::TooLarge)
        return refuse(QStringLiteral("图片尺寸过大"));
    if (decoded != ImageDecoder::Result::Decoded)
        return refuse(QStringLiteral("图片无法识别"));
    // What is kept is the picture alone: bytes after its end (a page, an
    // archive) are served as nothing but part of an image.
    const QByteArray picture = data.left(end);

    const QDir dir(QDir(m_rootDir).filePath(folder));
    if (!makePrivateFolder(dir.path()))
        return refuse(QStringLiteral("图片保存失败"));
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') + extension;
    QSaveFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size() || !file.commit())
        return refuse(QStringLiteral("图片保存失败"));
    return urlPrefix() + QLatin1Char('/') + folder + QLatin1Char('/') + name;
}

bool UploadStore::makePrivateFolder(const QString &path)
{
    const QString absolute = QDir(path).absolutePath();
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).absolutePath();
    if (parent != absolute && !makePrivateFolder(parent))
        return false;
    // The mode is given at creation, so the folder is never open to others.
    return QDir().mkdir(absolute, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
           || QFileInfo(absolute).isDir();
}
