#pragma once

#include "VLMUser.h"

#include <QString>
#include <QVariant>

#include <optional>

// Access to the member session kept in the member archive file. Every read
// answers what the file holds at that moment, so a record stored by one screen
// is seen at once by every other: the last decoded record is kept only together
// with the file's identity, size and times, and decoded anew when any of them
// differs (or changed too recently for its times to tell). To change a field,
// take user(), set the field and pass the whole record to saveUser().
//
//   if (const auto user = VLMUserManager::account()) ...            // logged in?
//   const QVariant id = VLMUserManager::defaultUserManager()->userId();
//   auto user = VLMUserManager::defaultUserManager()->user();
//   user->isSetPwd = true; VLMUserManager::saveUser(user);
//   VLMUserManager::saveUser(std::nullopt);                            // log out
class VLMUserManager
{
public:
    static VLMUserManager *defaultUserManager();

    // The largest archive read or written, in bytes. Only a regular file is read.
    static constexpr qint64 kMaxArchiveSize = 1024 * 1024;
    // A file changed less than this long ago may change again without its times
    // moving (they tick coarsely), so it is decoded at every read until then.
    // Two seconds covers the coarsest file systems; tests narrow it.
    static constexpr qint64 kDefaultTimeGranularityNs = 2'000'000'000;
    static void setTimeGranularityNs(qint64 ns);

    // The stored record when there is one and its userId is set; nothing otherwise
    // (no file, an archive of nothing, an unreadable file). The member counts as
    // logged in exactly when this answers a record.
    static std::optional<VLMUser> account();
    // Stores the record, or an archive of nothing, replacing the file's content
    // atomically (a failed write leaves the previous content). The file and its
    // folder are the owner's only. A record whose archive would exceed
    // kMaxArchiveSize is not written. Answers whether the write succeeded.
    static bool saveUser(const std::optional<VLMUser> &user);
    // Moves on with every store that changes whose session the archive holds
    // (a login, a logout, another member), so what belongs to one session can
    // tell that it outlived it.
    static quint64 sessionGeneration();
    // Stores the id under the user-defaults key "userId" and writes the defaults out.
    static void saveUserWithUserId(const QVariant &userId);

    // The archive file: "43C66C9EA70EF161650F0689CA49C765" in the application's data location.
    static QString archivePath();

    // account(), decoded anew.
    std::optional<VLMUser> user() const;

    // One field of user(); empty, 0 or false when there is no session.
    QString code() const;
    QString pwd() const;
    QString headImg() const;
    QString nickName() const;
    QString alipayName() const;
    QVariant userId() const;
    // The user id that requests carry: the stored id when it is an exact integer,
    // 0 without a session.
    qint64 requestUserId() const;
    QString email() const;
    QString realName() const;
    QString bankName() const;
    QString bankBranch() const;
    QString bankCode() const;
    QString bankNumber() const;
    QString alipayNumber() const;
    QString wxnumber() const;
    QString inviteCode() const;
    QString ownCode() const;
    QVariant inviteMan() const;
    QString payPwd() const;
    qint64 type1() const;
    qint64 type() const;
    qint64 state() const;
    QString token() const;
    QString yzCode() const;
    QString status() const;
    bool isSetPwd() const;

private:
    VLMUserManager() = default;
};
