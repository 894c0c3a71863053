#pragma once

#include "VLMUser.h"

#include <optional>

// Class operations on the member session, the same store as VLMUserManager.
class VLMAccountManager
{
public:
    // The stored record when its userId is set; nothing otherwise.
    static std::optional<VLMUser> account();
    // Replaces the stored record (nothing = an archive of nothing); answers whether it was written.
    static bool saveAccount(const std::optional<VLMUser> &user);
    // saveAccount() with nothing.
    static bool logout();

    VLMAccountManager() = delete;
};
