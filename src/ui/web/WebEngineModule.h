#pragma once

#include <QString>

class QWidget;
class WebPageView;

// Loads the web engine module on first use and makes web views from it.
class WebEngineModule
{
public:
    // A new web view, or null when the module cannot be loaded (the reason
    // is in errorString()).
    static WebPageView *createView(QWidget *parent);

    static bool isLoaded();
    static QString errorString();
    // Where the module is looked for: QX_WEBENGINE_MODULE alone when set,
    // else beside the executable, then the build tree.
    static QStringList searchPaths();
};
