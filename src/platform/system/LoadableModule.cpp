/*
 * Finds a shared library and loads it once, then resolves its functions and keeps the last failure
 * text for errorString(). Candidates come from an environment-named path, else beside the
 * executable and then a build path.
 */
#include "LoadableModule.h"

#include <QCoreApplication>
#include <QFileInfo>

LoadableModule::LoadableModule(const char *fileName, const char *environmentVariable, const char *buildPath)
    : m_fileName(fileName)
    , m_environmentVariable(environmentVariable)
    , m_buildPath(buildPath)
{
}

QStringList LoadableModule::searchPaths() const
{
    QStringList paths;
    // A module named in the environment is the one wanted, and no other.
    const QString fromEnv = qEnvironmentVariable(m_environmentVariable);
    if (!fromEnv.isEmpty())
        return {fromEnv};
    paths << QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(m_fileName);
    // The test `*m_buildPath` checks for a non-empty C string; an empty one adds no candidate.
    if (*m_buildPath)
        paths << QString::fromUtf8(m_buildPath);
    return paths;
}

bool LoadableModule::load()
{
    // The first outcome is cached, so a failed load is never retried, even if the file appears
    // later.
    if (m_tried)
        return m_loaded;
    m_tried = true;
    for (const QString &path : searchPaths()) {
        if (!QFileInfo::exists(path))
            continue;
        m_library.setFileName(path);
        // Its code stays for the whole run: objects it made outlive any caller.
        m_library.setLoadHints(QLibrary::PreventUnloadHint);
        if (m_library.load()) {
            m_loaded = true;
            m_error.clear();
            return true;
        }
        // A candidate that exists but fails to load records its error, and the search moves on; a
        // later success clears that error.
        m_error = m_library.errorString();
    }
    // The not-found message is built only when no candidate existed at all, and it lists the paths
    // searched.
    if (m_error.isEmpty()) {
        m_error = QStringLiteral("%1 not found in: %2")
                      .arg(QLatin1String(m_fileName), searchPaths().join(QStringLiteral(", ")));
    }
    return false;
}

QFunctionPointer LoadableModule::resolve(const char *symbol)
{
    if (!load())
        return nullptr;
    QFunctionPointer function = m_library.resolve(symbol);
    if (!function)
        m_error = m_library.errorString();
    return function;
}
