#pragma once

// What the screen benchmarks measure with: process CPU time, resident memory
// and the median of repeated runs.

#include <QFile>
#include <QList>

#include <algorithm>
#include <ctime>

namespace BenchMeasure {

// CPU time of the whole process, in milliseconds.
inline double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Resident memory in KiB (-1 when /proc cannot tell).
inline long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLong() * 4 : -1;
}

// The upper median (0 for no values).
inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace BenchMeasure
