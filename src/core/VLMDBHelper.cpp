/*
 * Opens the shared database under StringExtension's digest of the name, never the raw name.
 */
#include "VLMDBHelper.h"

#include "QXDBMaster.h"
#include "StringExtension.h"

bool VLMDBHelper::openDataBaseWithDBName(const QString &name)
{
    return QXDBMaster::sharedDBMaster()->openDataBaseWithDBName(StringExtension::md5String16(name));
}
