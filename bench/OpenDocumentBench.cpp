#include "Cp932Codec.h"
#include "DataFile.h"
#include "DataFileAccess.h"
#include "MainUnit1.h"
#include "OutlineTree.h"
#include "OutlineTreeView.h"
#include "WidgetBench.h"
#include "WindowBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

// Large documents opened through the window that has already started, so each time is
// the time over the program's empty start. Memory is the process's own: the resident
// set over what it held before the open, and its peak (VmHWM, reset before the open).
namespace {

void appendPage(std::string& out, int level, const std::string& title, int kind, const std::string& body) {
    out += "\r\n::Page::\r\n";
    out += std::to_string(level);
    out += "\r\n";
    out += title;
    out += "\r\n";
    out += std::to_string(kind);
    out += "\r\n";
    out += std::to_string(kind);
    out += "\r\nFALSE\r\nbegin{{\r\n";
    out += body;
    out += "}}end\r\n";
}

// Written page by page as the writer would, so the bench never holds the whole file:
// `categories` categories of `memos` memos under the document node, each memo holding
// `body`; with no categories, `memos` memos directly under it.
qint64 writeDocument(const QString& path, int categories, int memos, const std::string& body) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    std::string out = "Quillbox Data File\r\nVersion 1.10\r\n\r\n::CurrentNode::\r\n0\r\n\r\n::Bookmarks::\r\nnil\r\n";
    const auto flush = [&](bool always) {
        if (always || out.size() > (1u << 20)) {
            file.write(out.data(), static_cast<qint64>(out.size()));
            out.clear();
        }
    };
    appendPage(out, 0, "plan", nkDocument, {});
    const std::string category = Cp932Codec::fromUtf8("分類の見出し その");
    const std::string memo = Cp932Codec::fromUtf8(categories > 0 ? "メモの題名、漢字とかな " : "メモ ");
    if (categories == 0) {
        for (int m = 0; m < memos; ++m) {
            appendPage(out, 1, memo + std::to_string(100000 + m), nkMemo, body);
            flush(false);
        }
    }
    for (int c = 0; c < categories; ++c) {
        appendPage(out, 1, category + std::to_string(c), nkCategory, {});
        for (int m = 0; m < memos; ++m) {
            appendPage(out, 2, memo + std::to_string(m), nkMemo, body);
            flush(false);
        }
    }
    appendPage(out, 0, "Paper Folder", nkPaperFolder, {});
    flush(true);
    return file.size();
}

// Some 500 bytes of mixed text, as the document benchmarks hold in each memo.
std::string mixedBody() {
    std::string body;
    while (body.size() < 440)
        body += Cp932Codec::fromUtf8("本文の一行、ソースと表示を含む Latin text 123\r\n");
    return body;
}

struct Opened {
    double seconds = 0;
    double residentRise = 0;
    double peakRise = 0;
    int nodes = 0;
};

Opened openAndShow(TMainForm1& window, const QString& path) {
    settleMemory();
    const Memory before = memoryNow();
    QElapsedTimer timer;
    timer.start();
    PaintWatcher watcher;
    window.treePane()->viewport()->installEventFilter(&watcher);
    window.OpenDocument(path, false);
    waitForPaint(watcher, 600000);
    Opened opened;
    opened.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    window.treePane()->viewport()->removeEventFilter(&watcher);
    const Memory after = memoryNow();
    opened.residentRise = after.residentBytes - before.residentBytes;
    opened.peakRise = after.peakBytes - before.residentBytes;
    opened.nodes = window.tree().count();
    return opened;
}

// Each iteration opens the file into the shown window; a new document between them is not timed.
Opened openEachIteration(benchmark::State& state, TMainForm1& window, const QString& path) {
    Opened opened;
    for (auto _ : state) {
        opened = openAndShow(window, path);
        state.SetIterationTime(opened.seconds);
        state.PauseTiming();
        window.NewDocument();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    return opened;
}

// 100,002 or 1,000,002 nodes of ~500-byte memos (about 48 or 485 MB): time to the
// shown tree and the peak memory, each beside its target.
void BM_OpenLargeDocumentShown(benchmark::State& state) {
    const int categories = static_cast<int>(state.range(0)) / 100;
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    qputenv("HOME", folder.path().toLocal8Bit());
    const QString path = folder.filePath(QStringLiteral("large.qxd"));
    const qint64 fileBytes = writeDocument(path, categories, 99, mixedBody());
    if (fileBytes <= 0)
        return state.SkipWithError("cannot write the document");
    TMainForm1 window(CommandLine{});
    showStarted(window);
    const Opened opened = openEachIteration(state, window, path);
    state.counters["nodes"] = opened.nodes;
    state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
    state.counters["open_ms"] = opened.seconds * 1e3;
    state.counters["target_ms"] = categories >= 10000 ? 1500 : 150;
    state.counters["peak_over_file"] = opened.peakRise / static_cast<double>(fileBytes);
    state.counters["peak_target"] = 2;
}
BENCHMARK(BM_OpenLargeDocumentShown)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeDocumentShown)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1,000,000 empty memos directly under the document node (about 57 MB), all rows shown:
// what a node costs in the window, and the time to the shown tree.
void BM_OpenEmptyMemosShown(benchmark::State& state) {
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    qputenv("HOME", folder.path().toLocal8Bit());
    const QString path = folder.filePath(QStringLiteral("memos.qxd"));
    const qint64 fileBytes = writeDocument(path, 0, static_cast<int>(state.range(0)), {});
    if (fileBytes <= 0)
        return state.SkipWithError("cannot write the document");
    TMainForm1 window(CommandLine{});
    showStarted(window);
    const Opened opened = openEachIteration(state, window, path);
    state.counters["nodes"] = opened.nodes;
    state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
    state.counters["open_ms"] = opened.seconds * 1e3;
    state.counters["target_ms"] = 1000;
    state.counters["bytes_per_node"] = opened.residentRise / opened.nodes;
    state.counters["bytes_target"] = 128;
}
BENCHMARK(BM_OpenEmptyMemosShown)->Arg(1000000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same memos read into a bare tree, without a window: the tree's own share.
void BM_ReadEmptyMemosBareTree(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("memos.qxd"));
    if (writeDocument(path, 0, static_cast<int>(state.range(0)), {}) <= 0)
        return state.SkipWithError("cannot write the document");
    double perNode = 0;
    for (auto _ : state) {
        Result<std::string> bytes = DataFileAccess::readRegularFile(path);
        if (!bytes)
            return state.SkipWithError("cannot read the document");
        settleMemory();
        const Memory before = memoryNow();
        OutlineTree tree;
        benchmark::DoNotOptimize(DataFile::read(*bytes, tree).status);
        perNode = (memoryNow().residentBytes - before.residentBytes) / tree.count();
        state.PauseTiming();
        tree.clear();
        state.ResumeTiming();
    }
    state.counters["bytes_per_node"] = perNode;
}
BENCHMARK(BM_ReadEmptyMemosBareTree)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
