#pragma once

#include "ServiceReply.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

// Scripted replies for tests: a path answers a given reply (any HTTP status,
// any body, after an optional delay) instead of its handler, for a number of
// requests or until cleared. Only the loopback control of a service started
// with a control token can set them.
class ReplyOverrides
{
public:
    struct Scripted
    {
        ServiceReply reply;
        int delayMs = 0;
        int remaining = -1; // requests left; -1: until cleared
    };

    void set(const QString &path, const Scripted &scripted);
    void clear();
    // The scripted reply for the path, counting one use; nothing when none is set.
    std::optional<Scripted> take(const QString &path);

private:
    std::mutex m_mutex;
    QHash<QString, Scripted> m_byPath;
};
