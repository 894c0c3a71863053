#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

// The unread-message count behind the archive tab's badge. The count is kept
// under the user-defaults key "newMsgCount" (a number); the tab roots read it
// right after asking for a fresh one, so a badge shows the count of the reply
// before.
class TNNewMessageManager
{
public:
    // Asks the service for the session member's unread count and returns at
    // once. A reply with "status" 1 or more replaces "newMsgCount" with
    // "result"; any other reply, and a failure, leaves it as it was.
    // `finished` (optional) runs once the request has ended, whatever the outcome.
    static void getNewMessageCount(std::function<void()> finished = {});

    // The user-defaults key of the count.
    static QString countKey();

    // The reply rule of the request.
    static void store(const QJsonObject &reply);

    TNNewMessageManager() = delete;
};
