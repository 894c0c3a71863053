#pragma once

// The client as the screen benchmarks run it: started as its main() starts,
// offscreen, without animations, the network reported down so that no
// request leaves; each benchmark feeds its screen the replies by hand.

#include "ProcessMemory.h"
#include "Reachability.h"
#include "ViewController.h"
#include "VLMAppDelegate.h"

#include <QApplication>
#include <QByteArray>

class OfflineClient
{
public:
    // Before the QApplication exists.
    static void prepareProcess()
    {
        ProcessMemory::keepBuffersOnTheHeap();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    OfflineClient()
    {
        ViewController::setAnimationsEnabled(false);
        m_delegate.checkNetWork();
        Reachability::shared()->setForcedStatus(Reachability::NotReachable);
        QCoreApplication::processEvents();
    }

private:
    VLMAppDelegate m_delegate;
};
