#include "ReplyOverrides.h"

void ReplyOverrides::set(const QString &path, const Scripted &scripted)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_byPath.insert(path, scripted);
}

void ReplyOverrides::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_byPath.clear();
}

std::optional<ReplyOverrides::Scripted> ReplyOverrides::take(const QString &path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_byPath.find(path);
    if (it == m_byPath.end())
        return std::nullopt;
    Scripted scripted = it.value();
    if (it->remaining > 0 && --it->remaining == 0)
        m_byPath.erase(it);
    return scripted;
}
