/*
 * Forwards each call to VLMUserManager's store; logout is just saveAccount with an empty optional.
 */
#include "VLMAccountManager.h"

#include "VLMUserManager.h"

std::optional<VLMUser> VLMAccountManager::account()
{
    return VLMUserManager::account();
}

bool VLMAccountManager::saveAccount(const std::optional<VLMUser> &user)
{
    return VLMUserManager::saveUser(user);
}

bool VLMAccountManager::logout()
{
    return saveAccount(std::nullopt);
}
