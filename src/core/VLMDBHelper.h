#pragma once

#include <QString>

// Opens the shared QXDBMaster in a folder named by the digest of `name`, so
// any name (a member's phone number, a text with separators) gives one
// folder of 32 hexadecimal digits.
class VLMDBHelper
{
public:
    static bool openDataBaseWithDBName(const QString &name);
};
