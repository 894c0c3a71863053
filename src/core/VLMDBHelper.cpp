#include "VLMDBHelper.h"

#include "QXDBMaster.h"
#include "QXStringExtension.h"

bool VLMDBHelper::openDataBaseWithDBName(const QString &name)
{
    return QXDBMaster::sharedDBMaster()->openDataBaseWithDBName(QXStringExtension::md5String16(name));
}
