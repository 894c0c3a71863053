#include "VLMUserManager.h"

#include "QXStringExtension.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Far above any real record; a bigger file is not ours and is not read whole.
constexpr qint64 kMaxArchiveSize = 1024 * 1024;

} // namespace

VLMUserManager *VLMUserManager::defaultUserManager()
{
    static VLMUserManager manager;
    return &manager;
}

QString VLMUserManager::archivePath()
{
    static const QString fileName = QXStringExtension::md5String16(QStringLiteral("account.data"));
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/' + fileName;
}

std::optional<VLMUser> VLMUserManager::account()
{
    QFile file(archivePath());
    // Unbuffered: the file is read whole in one go, a read buffer would only cost time.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    if (file.size() > kMaxArchiveSize)
        return std::nullopt;
    auto user = VLMUser::unarchive(file.readAll());
    if (!user || !user->userId.isValid())
        return std::nullopt;
    return user;
}

bool VLMUserManager::saveUser(const std::optional<VLMUser> &user)
{
    const QString path = archivePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray data = VLMUser::archivedData(user);
    if (data.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before any byte is written: the record holds the session token.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    // flush() first: commit() alone reports success even when the buffered bytes
    // could not all be written (disk full, size limit) and installs a cut file.
    if (file.write(data) != data.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void VLMUserManager::saveUserWithUserId(const QVariant &userId)
{
    QSettings defaults;
    defaults.setValue(QStringLiteral("userId"), userId);
    defaults.sync();
}

std::optional<VLMUser> VLMUserManager::user() const
{
    return account();
}

QString VLMUserManager::code() const
{
    const auto record = user();
    return record ? record->code : QString{};
}

QString VLMUserManager::pwd() const
{
    const auto record = user();
    return record ? record->pwd : QString{};
}

QString VLMUserManager::headImg() const
{
    const auto record = user();
    return record ? record->headImg : QString{};
}

QString VLMUserManager::nickName() const
{
    const auto record = user();
    return record ? record->nickName : QString{};
}

QString VLMUserManager::alipayName() const
{
    const auto record = user();
    return record ? record->alipayName : QString{};
}

QVariant VLMUserManager::userId() const
{
    const auto record = user();
    return record ? record->userId : QVariant{};
}

QString VLMUserManager::email() const
{
    const auto record = user();
    return record ? record->email : QString{};
}

QString VLMUserManager::realName() const
{
    const auto record = user();
    return record ? record->realName : QString{};
}

QString VLMUserManager::bankName() const
{
    const auto record = user();
    return record ? record->bankName : QString{};
}

QString VLMUserManager::bankBranch() const
{
    const auto record = user();
    return record ? record->bankBranch : QString{};
}

QString VLMUserManager::bankCode() const
{
    const auto record = user();
    return record ? record->bankCode : QString{};
}

QString VLMUserManager::bankNumber() const
{
    const auto record = user();
    return record ? record->bankNumber : QString{};
}

QString VLMUserManager::alipayNumber() const
{
    const auto record = user();
    return record ? record->alipayNumber : QString{};
}

QString VLMUserManager::wxnumber() const
{
    const auto record = user();
    return record ? record->wxnumber : QString{};
}

QString VLMUserManager::inviteCode() const
{
    const auto record = user();
    return record ? record->inviteCode : QString{};
}

QString VLMUserManager::ownCode() const
{
    const auto record = user();
    return record ? record->ownCode : QString{};
}

QVariant VLMUserManager::inviteMan() const
{
    const auto record = user();
    return record ? record->inviteMan : QVariant{};
}

QString VLMUserManager::payPwd() const
{
    const auto record = user();
    return record ? record->payPwd : QString{};
}

qint64 VLMUserManager::type1() const
{
    const auto record = user();
    return record ? record->type1 : qint64{};
}

qint64 VLMUserManager::type() const
{
    const auto record = user();
    return record ? record->type : qint64{};
}

qint64 VLMUserManager::state() const
{
    const auto record = user();
    return record ? record->state : qint64{};
}

QString VLMUserManager::token() const
{
    const auto record = user();
    return record ? record->token : QString{};
}

QString VLMUserManager::yzCode() const
{
    const auto record = user();
    return record ? record->yzCode : QString{};
}

QString VLMUserManager::status() const
{
    const auto record = user();
    return record ? record->status : QString{};
}

bool VLMUserManager::isSetPwd() const
{
    const auto record = user();
    return record ? record->isSetPwd : bool{};
}
