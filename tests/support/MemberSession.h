#pragma once

#include "VLMUser.h"

#include <QString>

#include <optional>

// A demo member logged in against the running local service and kept the way
// the login screen keeps a session: the record from "result" with the reply's
// token and second-level password flag, and the phone number under "code".
// Screens that need a member can then be opened directly.
class MemberSession
{
public:
    // Answers the stored record; nothing when the service refused or did not
    // answer within 10 s. Without a password, the demo member's own is typed.
    static std::optional<VLMUser> logIn(const QString &phone, const QString &password = QString());
};
