/*
 * Helpers for Qt widget benchmarks. They pump events until a watched widget paints or a time limit
 * passes, read resident and peak memory from /proc/self/status, and reset that peak. main builds
 * the QApplication before Google Benchmark parses its arguments and runs.
 */
#include "WidgetBench.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <string>

void waitForPaint(const PaintWatcher& watcher, int limitMs) {
    QElapsedTimer limit;
    limit.start();
    // Each pass handles events for at most 5 ms, so the limit is checked often. A paint that never
    // comes ends the wait at limitMs.
    while (!watcher.painted && limit.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

Memory memoryNow() {
    Memory memory;
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:" || word == "VmHWM:") {
            double kilobytes = 0;
            status >> kilobytes;
            (word == "VmRSS:" ? memory.residentBytes : memory.peakBytes) = kilobytes * 1024;
        }
    }
    return memory;
}

void settleMemory() {
    malloc_trim(0);
    // Writing 5 to clear_refs makes the kernel reset VmHWM to the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Widget benchmarks need their QApplication before the first benchmark runs.
int main(int argc, char** argv) {
    // The offscreen platform has to be chosen before the QApplication exists, because its
    // constructor picks the platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
