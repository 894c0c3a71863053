#pragma once

#include "LoadableModule.h"

class QWidget;
class WebPageView;

// Loads the web engine module on first use and makes web views from it.
class WebEngineModule
{
public:
    // A new web view, or null when the module cannot be loaded (the reason
    // is in module().errorString()).
    static WebPageView *createView(QWidget *parent);

    // The module, looked for where QX_WEBENGINE_MODULE points (alone when
    // set), else beside the executable, then in the build tree.
    static LoadableModule &module();
};
