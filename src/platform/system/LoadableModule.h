#pragma once

#include <QFunctionPointer>
#include <QLibrary>
#include <QString>
#include <QStringList>

// A part of the client built as a module of its own and loaded on first use,
// so that starting the client neither maps nor initialises what it needs.
// Looked for where `environmentVariable` points (and only there when it is
// set), else beside the executable, then at `buildPath` (the build tree, for
// tests and runs from it).
class LoadableModule
{
public:
    // `buildPath` empty: none.
    LoadableModule(const char *fileName, const char *environmentVariable, const char *buildPath);

    // Loads the module once; later calls answer what the first one found.
    bool load();
    bool isLoaded() const { return m_library.isLoaded() && m_loaded; }
    // The module's function `symbol`, loading the module first; null when the
    // module cannot be loaded or has no such function (see errorString()).
    QFunctionPointer resolve(const char *symbol);
    QString errorString() const { return m_error; }
    QStringList searchPaths() const;

private:
    const char *m_fileName;
    const char *m_environmentVariable;
    const char *m_buildPath;
    QLibrary m_library;
    bool m_tried = false;
    bool m_loaded = false;
    QString m_error;
};
