#include "VLMUserManager.h"

#include "QXStringExtension.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Far above any real record; a bigger file is not ours and is not read whole.
constexpr qint64 kMaxArchiveSize = 1024 * 1024;

// One field of the stored record, decoded anew; empty without a session.
template <typename T>
T fieldOf(T VLMUser::*field)
{
    const auto record = VLMUserManager::account();
    return record ? *record.*field : T{};
}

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
    UserDefaults *defaults = UserDefaults::standard();
    defaults->setObject(userId, QStringLiteral("userId"));
    defaults->synchronize();
}

std::optional<VLMUser> VLMUserManager::user() const
{
    return account();
}

QString VLMUserManager::code() const { return fieldOf(&VLMUser::code); }
QString VLMUserManager::pwd() const { return fieldOf(&VLMUser::pwd); }
QString VLMUserManager::headImg() const { return fieldOf(&VLMUser::headImg); }
QString VLMUserManager::nickName() const { return fieldOf(&VLMUser::nickName); }
QString VLMUserManager::alipayName() const { return fieldOf(&VLMUser::alipayName); }
QVariant VLMUserManager::userId() const { return fieldOf(&VLMUser::userId); }
QString VLMUserManager::email() const { return fieldOf(&VLMUser::email); }
QString VLMUserManager::realName() const { return fieldOf(&VLMUser::realName); }
QString VLMUserManager::bankName() const { return fieldOf(&VLMUser::bankName); }
QString VLMUserManager::bankBranch() const { return fieldOf(&VLMUser::bankBranch); }
QString VLMUserManager::bankCode() const { return fieldOf(&VLMUser::bankCode); }
QString VLMUserManager::bankNumber() const { return fieldOf(&VLMUser::bankNumber); }
QString VLMUserManager::alipayNumber() const { return fieldOf(&VLMUser::alipayNumber); }
QString VLMUserManager::wxnumber() const { return fieldOf(&VLMUser::wxnumber); }
QString VLMUserManager::inviteCode() const { return fieldOf(&VLMUser::inviteCode); }
QString VLMUserManager::ownCode() const { return fieldOf(&VLMUser::ownCode); }
QVariant VLMUserManager::inviteMan() const { return fieldOf(&VLMUser::inviteMan); }
QString VLMUserManager::payPwd() const { return fieldOf(&VLMUser::payPwd); }
qint64 VLMUserManager::type1() const { return fieldOf(&VLMUser::type1); }
qint64 VLMUserManager::type() const { return fieldOf(&VLMUser::type); }
qint64 VLMUserManager::state() const { return fieldOf(&VLMUser::state); }
QString VLMUserManager::token() const { return fieldOf(&VLMUser::token); }
QString VLMUserManager::yzCode() const { return fieldOf(&VLMUser::yzCode); }
QString VLMUserManager::status() const { return fieldOf(&VLMUser::status); }
bool VLMUserManager::isSetPwd() const { return fieldOf(&VLMUser::isSetPwd); }
