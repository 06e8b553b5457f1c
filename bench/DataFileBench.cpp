#include "BenchDocument.h"
#include "Cp932Codec.h"
#include "DataFile.h"
#include "ExtMemo.h"
#include "HugePages.h"
#include "MainUnit1.h"
#include "NodeData.h"
#include "OutlineTree.h"
#include "OutlineTreeView.h"
#include "ProgramPaths.h"
#include "TextExport.h"
#include "WidgetBench.h"
#include "WindowBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

const std::string& documentBytes() {
    static const std::string bytes = [] {
        OutlineTree tree;
        buildDocument(tree);
        return DataFile::write(tree, nullptr);
    }();
    return bytes;
}

// The floor of making `byteCount` bytes: a copy into memory never touched before, as a
// written file's buffer is, best of a few runs; advised, the memory is advised for huge
// pages first, as the writers' buffers are.
double memcpySeconds(size_t byteCount, bool advised) {
    const std::string source(byteCount, 'x');
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<char[]> fresh(new char[byteCount]);
        if (advised)
            adviseHugePages(fresh.get(), byteCount);
        std::memcpy(fresh.get(), source.data(), byteCount);
        benchmark::DoNotOptimize(fresh.get());
        benchmark::ClobberMemory();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

// Our rate and the floors' in the same unit, side by side.
void reportRate(benchmark::State& state, size_t byteCount, double totalSeconds) {
    const double perRun =
        totalSeconds /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["GBps"] = perRun > 0 ? static_cast<double>(byteCount) / perRun / 1e9 : 0;
    state.counters["memcpy_GBps"] =
        static_cast<double>(byteCount) / memcpySeconds(byteCount, false) / 1e9;
    state.counters["memcpy_advised_GBps"] =
        static_cast<double>(byteCount) / memcpySeconds(byteCount, true) / 1e9;
}

void BM_WriteDocument(benchmark::State& state) {
    OutlineTree tree;
    buildDocument(tree);
    size_t bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const std::string out = DataFile::write(tree, nullptr);
        seconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    reportRate(state, bytes, seconds);
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

bool writeDocumentFile(const QString& path) {
    QFile file(path);
    const qint64 byteCount = static_cast<qint64>(documentBytes().size());
    return file.open(QIODevice::WriteOnly) &&
           file.write(documentBytes().data(), byteCount) == byteCount;
}

// A save of the 100,002 nodes through the window, as the Save command makes it: the file
// written beside the old one, synced and put in its place. fsync_ms is the sync alone of
// as many bytes, the part the disk takes.
void BM_SaveThroughWindow(benchmark::State& state) {
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    const QString path = folder.filePath(QStringLiteral("large.qxd"));
    if (!writeDocumentFile(path))
        return state.SkipWithError("cannot write the document");
    TMainForm1 window(CommandLine{});
    showStarted(window);
    window.OpenDocument(path, false);
    for (auto _ : state) {
        if (!window.SaveDataFile(path))
            return state.SkipWithError("the save failed");
    }
    const size_t bytes = static_cast<size_t>(QFileInfo(path).size());
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["nodes"] = window.tree().count();
    {
        QFile file(folder.filePath(QStringLiteral("sync.bin")));
        if (!file.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot write the sync file");
        const std::string filler(bytes, 'x');
        file.write(filler.data(), static_cast<qint64>(filler.size()));
        file.flush();
        QElapsedTimer timer;
        timer.start();
        ::fsync(file.handle());
        state.counters["fsync_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_SaveThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadDocument(benchmark::State& state) {
    const std::string& bytes = documentBytes();
    for (auto _ : state) {
        OutlineTree tree;
        const DataFile::ReadResult read = DataFile::read(bytes, tree);
        benchmark::DoNotOptimize(read.status);
        state.PauseTiming(); // freeing the tree is not reading
        tree.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

// The whole document as text with a contents list and outline numbers, as saving it
// as text makes it; the figure is the text's bytes per second.
void BM_ExportText(benchmark::State& state) {
    OutlineTree tree;
    buildDocument(tree);
    TextExport::TitleMarks marks;
    marks.outlineNumber = true;
    const TextExport::Layout layout{true, false, false, false};
    size_t bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        int heard = 0;
        QElapsedTimer timer;
        timer.start();
        const std::string out = TextExport::write(tree, TextExport::wholeRange(tree), marks, layout,
                                                  [&heard](int) { ++heard; });
        seconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(heard);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["nodes"] = tree.count();
    reportRate(state, bytes, seconds);
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

// The file's bytes held while the tree they become is built, against the file's
// size: what opening a document costs in memory at its peak.
void BM_ReadPeakMemory(benchmark::State& state) {
    const std::string& bytes = documentBytes();
    double ratio = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        OutlineTree tree;
        benchmark::DoNotOptimize(DataFile::read(bytes, tree).status);
        const size_t treeBytes = mallinfo2().uordblks - before;
        ratio = static_cast<double>(bytes.size() + treeBytes) / static_cast<double>(bytes.size());
    }
    state.counters["peak_over_file"] = ratio;
}
BENCHMARK(BM_ReadPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole open through the window: the file read, the tree filled and shown, the
// window painted again.
void BM_OpenThroughWindow(benchmark::State& state) {
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    const QString path = folder.filePath(QStringLiteral("large.qxd"));
    if (!writeDocumentFile(path))
        return state.SkipWithError("cannot write the document");
    TMainForm1 window(CommandLine{});
    showStarted(window);
    for (auto _ : state) {
        PaintWatcher watcher;
        window.treePane()->viewport()->installEventFilter(&watcher);
        window.OpenDocument(path, false);
        waitForPaint(watcher, 5000);
        window.treePane()->viewport()->removeEventFilter(&watcher);
        state.PauseTiming();
        state.counters["nodes"] = window.tree().count();
        window.NewDocument(); // not timed: leaving the document
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenThroughWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

// A chain: every page one level below the one before, each stored open, the last
// memo selected. Written as text, so the generator does not depend on the tree.
std::string chainBytes(int levels) {
    std::string out = "Quillbox Data File\r\nVersion 1.10\r\n\r\n::CurrentNode::\r\n" +
                      std::to_string(levels) + "\r\n\r\n::Bookmarks::\r\nnil\r\n";
    out.reserve(out.size() + static_cast<size_t>(levels) * 60);
    out += "\r\n::Page::\r\n0\r\nchain\r\n4\r\n4\r\nTRUE\r\nbegin{{\r\n}}end\r\n";
    for (int level = 1; level <= levels; ++level) {
        out += "\r\n::Page::\r\n" + std::to_string(level) + "\r\nlevel " + std::to_string(level) +
               "\r\n2\r\n2\r\n";
        out += level < levels ? "TRUE" : "FALSE";
        out += "\r\nbegin{{\r\n}}end\r\n";
    }
    out += "\r\n::Page::\r\n0\r\nPaper Folder\r\n0\r\n0\r\nFALSE\r\nbegin{{\r\n}}end\r\n";
    return out;
}

// Most of the time of a large read is the first touch of the memory its nodes take,
// which heap_bytes_per_node shows.
void BM_ReadDeepChain(benchmark::State& state) {
    const std::string bytes = chainBytes(static_cast<int>(state.range(0)));
    double perNode = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        OutlineTree tree;
        const DataFile::ReadResult read = DataFile::read(bytes, tree);
        if (read.status != DataFile::ReadStatus::Complete)
            state.SkipWithError("the chain did not read");
        state.PauseTiming();
        perNode = static_cast<double>(mallinfo2().uordblks - before) / tree.count();
        tree.clear();
        state.ResumeTiming();
    }
    state.counters["levels"] = static_cast<double>(state.range(0));
    state.counters["heap_bytes_per_node"] = perNode;
}
BENCHMARK(BM_ReadDeepChain)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A chain stored open, opened through the window with its tree state restored, painted,
// then closed to a new document and painted again.
void BM_OpenAndCloseDeepChainThroughWindow(benchmark::State& state) {
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    qputenv("HOME", folder.path().toLocal8Bit());
    QDir().mkpath(ProgramPaths::programFolder());
    {
        QFile settings(ProgramPaths::editorSettingsPath());
        if (!settings.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot write the settings");
        settings.write("[TreePane]\r\nSaveTreeState=1\r\nSaveCurrentNode=1\r\n");
    }
    const QString path = folder.filePath(QStringLiteral("chain.qxd"));
    {
        QFile file(path);
        const std::string bytes = chainBytes(static_cast<int>(state.range(0)));
        if (!file.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot write the document");
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    TMainForm1 window(CommandLine{});
    showStarted(window);
    double openSeconds = 0;
    double closeSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        PaintWatcher watcher;
        window.treePane()->viewport()->installEventFilter(&watcher);
        window.OpenDocument(path, false);
        waitForPaint(watcher, 600000);
        openSeconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.counters["nodes"] = window.tree().count();
        timer.restart();
        watcher.painted = false;
        window.NewDocument();
        waitForPaint(watcher, 600000);
        closeSeconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        window.treePane()->viewport()->removeEventFilter(&watcher);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["open_s"] = openSeconds / runs;
    state.counters["close_s"] = closeSeconds / runs;
}
BENCHMARK(BM_OpenAndCloseDeepChainThroughWindow)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
