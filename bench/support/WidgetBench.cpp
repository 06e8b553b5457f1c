#include "WidgetBench.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

void waitForPaint(const PaintWatcher& watcher, int limitMs) {
    QElapsedTimer limit;
    limit.start();
    while (!watcher.painted && limit.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Widget benchmarks need their QApplication before the first benchmark runs.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
