#include "VLMUserManager.h"

#include "QXJsonRecord.h"
#include "StringExtension.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<qint64> g_timeGranularityNs{VLMUserManager::kDefaultTimeGranularityNs};
std::atomic<quint64> g_sessionGeneration{0};

// Which session a record is: the member and the token the login handed out.
bool sameSession(const std::optional<VLMUser> &a, const std::optional<VLMUser> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->userId == b->userId && a->token == b->token;
}

// What tells one state of the archive file from another.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp of(const struct stat &info)
    {
        return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    bool operator==(const FileStamp &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
               && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
               && changed.tv_nsec == o.changed.tv_nsec;
    }
    bool isRecent() const
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const qint64 ageNs = (qint64(now.tv_sec) - qint64(changed.tv_sec)) * 1'000'000'000
                             + (qint64(now.tv_nsec) - qint64(changed.tv_nsec));
        return ageNs < g_timeGranularityNs.load(std::memory_order_relaxed); // the future too
    }
};

// The last record decoded from the archive (or stored through saveUser), with
// the state of the file it came from. Guarded by `mutex`.
struct SessionCache
{
    QMutex mutex;
    QString path;
    QByteArray encodedPath; // `path` as the system takes it
    bool valid = false;
    FileStamp stamp;
    std::optional<VLMUser> record; // already filtered: nothing without a userId
};

SessionCache &cache()
{
    static SessionCache instance;
    return instance;
}

// The archive's bytes when the path names a regular file of at most the size
// limit; nothing for a missing file, a FIFO, a device, a folder or a bigger file.
// Opened without blocking (a FIFO would block a plain open()) and read only up
// to the limit (a device reports size 0 and never ends).
std::optional<QByteArray> readArchive(const QString &path, FileStamp *stamp)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> result;
    struct stat info
    {
    };
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= VLMUserManager::kMaxArchiveSize) {
        QByteArray data(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        qsizetype total = 0;
        for (;;) {
            if (total == data.size()) {
                if (total > VLMUserManager::kMaxArchiveSize)
                    break; // grew past the limit while being read
                data.resize(std::min<qsizetype>(total * 2 + 1, VLMUserManager::kMaxArchiveSize + 1));
            }
            const ssize_t n = ::read(fd, data.data() + total, size_t(data.size() - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            if (n == 0) {
                data.truncate(total);
                *stamp = FileStamp::of(info);
                result = std::move(data);
                break;
            }
            total += n;
        }
    }
    ::close(fd);
    return result;
}

std::optional<VLMUser> sessionOf(const QByteArray &data)
{
    auto user = VLMUser::unarchive(data);
    if (!user || !user->userId.isValid())
        return std::nullopt;
    return user;
}

// Runs `use` on the session as the file holds it now, decoding the file only when
// it is not the one last decoded (or changed too recently for its times to tell).
template <typename Use>
auto withSession(Use use)
{
    SessionCache &c = cache();
    const QString path = VLMUserManager::archivePath();
    QMutexLocker lock(&c.mutex);
    if (c.path != path) {
        c.valid = false;
        c.path = path;
        c.encodedPath = QFile::encodeName(path);
    }
    struct stat info
    {
    };
    if (::stat(c.encodedPath.constData(), &info) != 0) {
        c.valid = false;
        return use(std::optional<VLMUser>());
    }
    const FileStamp now = FileStamp::of(info);
    if (!c.valid || !(c.stamp == now) || now.isRecent()) {
        FileStamp read;
        const std::optional<QByteArray> data = readArchive(path, &read);
        c.valid = data.has_value();
        c.stamp = read;
        c.record = data ? sessionOf(*data) : std::nullopt;
        if (!data)
            return use(std::optional<VLMUser>());
    }
    return use(c.record);
}

// One field of the stored record; empty without a session.
template <typename T>
T fieldOf(T VLMUser::*field)
{
    return withSession([field](const std::optional<VLMUser> &record) { return record ? *record.*field : T{}; });
}

} // namespace

void VLMUserManager::setTimeGranularityNs(qint64 ns)
{
    g_timeGranularityNs.store(ns, std::memory_order_relaxed);
}

VLMUserManager *VLMUserManager::defaultUserManager()
{
    static VLMUserManager manager;
    return &manager;
}

QString VLMUserManager::archivePath()
{
    static const QString fileName = StringExtension::md5String16(QStringLiteral("account.data"));
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/' + fileName;
}

std::optional<VLMUser> VLMUserManager::account()
{
    return withSession([](const std::optional<VLMUser> &record) { return record; });
}

quint64 VLMUserManager::sessionGeneration()
{
    return g_sessionGeneration.load();
}

bool VLMUserManager::saveUser(const std::optional<VLMUser> &user)
{
    // Counted before the write: a session that was meant to end is over for
    // what hangs on it, even when the file could not be replaced.
    if (!sameSession(account(), user && user->userId.isValid() ? user : std::nullopt))
        ++g_sessionGeneration;
    const QString path = archivePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    // The folder holds the session token: the owner's alone, whatever the umask.
    if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    const QByteArray data = VLMUser::archivedData(user);
    // A record the reader would refuse is never written: the previous session
    // stays readable instead of being replaced by one that reads as nothing.
    if (data.isEmpty() || data.size() > kMaxArchiveSize)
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
    SessionCache &c = cache();
    QMutexLocker lock(&c.mutex);
    if (!file.commit()) {
        c.valid = false;
        return false;
    }
    struct stat info
    {
    };
    c.path = path;
    c.encodedPath = QFile::encodeName(path);
    c.valid = ::stat(c.encodedPath.constData(), &info) == 0;
    c.stamp = FileStamp::of(info);
    c.record = sessionOf(data); // as a read of the file will answer it
    return true;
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

QString VLMUserManager::code() const
{
    return fieldOf(&VLMUser::code);
}
QString VLMUserManager::pwd() const
{
    return fieldOf(&VLMUser::pwd);
}
QString VLMUserManager::headImg() const
{
    return fieldOf(&VLMUser::headImg);
}
QString VLMUserManager::nickName() const
{
    return fieldOf(&VLMUser::nickName);
}
QString VLMUserManager::alipayName() const
{
    return fieldOf(&VLMUser::alipayName);
}
QVariant VLMUserManager::userId() const
{
    return fieldOf(&VLMUser::userId);
}
qint64 VLMUserManager::requestUserId() const
{
    return QXJsonRecord::exactInteger(userId()).value_or(0);
}
QString VLMUserManager::email() const
{
    return fieldOf(&VLMUser::email);
}
QString VLMUserManager::realName() const
{
    return fieldOf(&VLMUser::realName);
}
QString VLMUserManager::bankName() const
{
    return fieldOf(&VLMUser::bankName);
}
QString VLMUserManager::bankBranch() const
{
    return fieldOf(&VLMUser::bankBranch);
}
QString VLMUserManager::bankCode() const
{
    return fieldOf(&VLMUser::bankCode);
}
QString VLMUserManager::bankNumber() const
{
    return fieldOf(&VLMUser::bankNumber);
}
QString VLMUserManager::alipayNumber() const
{
    return fieldOf(&VLMUser::alipayNumber);
}
QString VLMUserManager::wxnumber() const
{
    return fieldOf(&VLMUser::wxnumber);
}
QString VLMUserManager::inviteCode() const
{
    return fieldOf(&VLMUser::inviteCode);
}
QString VLMUserManager::ownCode() const
{
    return fieldOf(&VLMUser::ownCode);
}
QVariant VLMUserManager::inviteMan() const
{
    return fieldOf(&VLMUser::inviteMan);
}
QString VLMUserManager::payPwd() const
{
    return fieldOf(&VLMUser::payPwd);
}
qint64 VLMUserManager::type1() const
{
    return fieldOf(&VLMUser::type1);
}
qint64 VLMUserManager::type() const
{
    return fieldOf(&VLMUser::type);
}
qint64 VLMUserManager::state() const
{
    return fieldOf(&VLMUser::state);
}
QString VLMUserManager::token() const
{
    return fieldOf(&VLMUser::token);
}
QString VLMUserManager::yzCode() const
{
    return fieldOf(&VLMUser::yzCode);
}
QString VLMUserManager::status() const
{
    return fieldOf(&VLMUser::status);
}
bool VLMUserManager::isSetPwd() const
{
    return fieldOf(&VLMUser::isSetPwd);
}
