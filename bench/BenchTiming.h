#pragma once

// How the benches that compare two sides time them: the median of five runs after a warm-up,
// the sides alternating so that a change in the machine's load falls on both alike, and the
// load average printed beside a figure.

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace bench {

/// The machine's load average of the last minute, "?" when it cannot be read.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0)
                                       : QStringLiteral("?");
}

/// Median milliseconds of five runs of `run` after one warm-up; `rows` gets its row count.
template <typename F>
double medianMs(F run, int* rows)
{
    *rows = run();
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        *rows = run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[2];
}

/// Median milliseconds of `a` and of `b` over five alternating runs after one warm-up of each.
template <typename A, typename B>
std::pair<double, double> alternatingMedianMs(A a, B b, int* rowsA, int* rowsB)
{
    *rowsA = a();
    *rowsB = b();
    std::vector<double> msA, msB;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        *rowsA = a();
        msA.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        *rowsB = b();
        msB.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(msA.begin(), msA.end());
    std::sort(msB.begin(), msB.end());
    return {msA[2], msB[2]};
}

}  // namespace bench
