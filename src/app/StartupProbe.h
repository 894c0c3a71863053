#pragma once

// The first-paint probe of bench_startup. Header-only and Qt-only, so that the
// bare window the client is measured against carries the very same probe.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <functional>

// Installed on the application: once the first screen (as `isFirstScreen`
// tells) has painted, prints "painted rss_kb=<resident KiB>" and quits.
class StartupProbe : public QObject
{
public:
    using IsFirstScreen = std::function<bool(QObject *)>;

    StartupProbe(IsFirstScreen isFirstScreen, QObject *parent)
        : QObject(parent)
        , m_isFirstScreen(std::move(isFirstScreen))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done || event->type() != QEvent::Paint || !m_isFirstScreen(watched))
            return false;
        m_done = true;
        // Report after the paint has finished, not from inside it.
        QTimer::singleShot(0, qApp, [] {
            std::printf("painted rss_kb=%ld\n", residentKiB());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

    static long residentKiB()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        QTextStream in(&status);
        for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
            if (line.startsWith(QLatin1String("VmRSS:")))
                return line.simplified().section(QLatin1Char(' '), 1, 1).toLong();
        }
        return -1;
    }

private:
    IsFirstScreen m_isFirstScreen;
    bool m_done = false;
};
