#pragma once

#include <QString>

class QWidget;
class QXWebPageView;

// Loads the web engine module on first use and makes web views from it.
class QXWebEngineModule
{
public:
    // A new web view, or null when the module cannot be loaded (the reason
    // is in errorString()).
    static QXWebPageView *createView(QWidget *parent);

    static bool isLoaded();
    static QString errorString();
    // Where the module is looked for: QX_WEBENGINE_MODULE, then beside the
    // executable, then the build tree.
    static QStringList searchPaths();
};
