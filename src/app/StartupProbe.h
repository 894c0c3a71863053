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
// tells) has painted, runs `atPaint` (which may print lines of its own), prints
// "painted rss_kb=<resident KiB>" and quits.
class StartupProbe : public QObject
{
public:
    using IsFirstScreen = std::function<bool(QObject *)>;

    StartupProbe(IsFirstScreen isFirstScreen, QObject *parent, std::function<void()> atPaint = {})
        : QObject(parent)
        , m_isFirstScreen(std::move(isFirstScreen))
        , m_atPaint(std::move(atPaint))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done || event->type() != QEvent::Paint || !m_isFirstScreen(watched))
            return false;
        m_done = true;
        if (m_atPaint)
            m_atPaint();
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

    // Whether a library whose file name contains `name` is mapped now.
    static bool isMapped(const char *name)
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
    }

private:
    IsFirstScreen m_isFirstScreen;
    std::function<void()> m_atPaint;
    bool m_done = false;
};
