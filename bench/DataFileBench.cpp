#include "Cp932Codec.h"
#include "DataFile.h"
#include "ExtMemo.h"
#include "MainUnit1.h"
#include "OutlineTreeView.h"
#include "NodeData.h"
#include "OutlineTree.h"
#include "WidgetBench.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

namespace {

constexpr int CategoryCount = 1000;
constexpr int MemosPerCategory = 99;

// 100,002 nodes, about 50 MB on disk: each memo holds some 500 bytes of mixed text.
void buildDocument(OutlineTree& tree) {
    const std::string category = Cp932Codec::fromUtf8("分類の見出し その");
    const std::string memo = Cp932Codec::fromUtf8("メモの題名、漢字とかな ");
    std::string body;
    while (body.size() < 440)
        body += Cp932Codec::fromUtf8("本文の一行、ソースと表示を含む Latin text 123\r\n");
    OutlineNode* document = tree.add(nullptr, "plan");
    tree.setImageIndex(document, nkDocument);
    for (int c = 0; c < CategoryCount; ++c) {
        OutlineNode* parent = tree.addChild(document, category + std::to_string(c), std::make_unique<TNodeData>());
        tree.setImageIndex(parent, nkCategory);
        for (int m = 0; m < MemosPerCategory; ++m) {
            auto data = std::make_unique<TNodeData>();
            data->MemoStr = body;
            OutlineNode* node = tree.addChild(parent, memo + std::to_string(m), std::move(data));
            tree.setImageIndex(node, nkMemo);
        }
    }
    tree.add(nullptr, "Paper Folder");
}

const std::string& documentBytes() {
    static const std::string bytes = [] {
        OutlineTree tree;
        buildDocument(tree);
        return DataFile::write(tree, nullptr);
    }();
    return bytes;
}

void BM_WriteDocument(benchmark::State& state) {
    OutlineTree tree;
    buildDocument(tree);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = DataFile::write(tree, nullptr);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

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
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot write the document");
        file.write(documentBytes().data(), static_cast<qint64>(documentBytes().size()));
    }
    TMainForm1 window(CommandLine{});
    window.resize(800, 600);
    window.show();
    while (window.tree().count() != 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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

} // namespace
