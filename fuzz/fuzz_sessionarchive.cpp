// The member archive reader on arbitrary bytes: a file in the archive's place
// may be anything, and reading it must give a record or nothing, never a fault.
// What it accepts, the writer writes back: writing the record read, reading that
// and writing again gives the same bytes.

#include "VLMUser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<VLMUser> user = VLMUser::unarchive(bytes);
    if (!user)
        return 0;

    const QByteArray written = VLMUser::archivedData(user);
    if (written.isEmpty())
        return 0; // a record the writer refuses is not written
    const std::optional<VLMUser> reread = VLMUser::unarchive(written);
    if (!reread) {
        std::fprintf(stderr, "the reader refuses what the writer wrote\n");
        std::abort();
    }
    if (VLMUser::archivedData(reread) != written) {
        std::fprintf(stderr, "a record changed on its way through the archive\n");
        std::abort();
    }
    return 0;
}
