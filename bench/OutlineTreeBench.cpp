#include "Cp932Codec.h"
#include "NodeData.h"
#include "OutlineTree.h"
#include "OutlineTreeView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include "WidgetBench.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int CategoryCount = 1000;
constexpr int MemosPerCategory = 99;

// The document node and the Paper Folder, 1,000 categories of 99 memos: 100,002 nodes.
void buildDocument(OutlineTree& tree, bool expandCategories) {
    const std::string category = Cp932Codec::fromUtf8("分類の見出し その");
    const std::string memo = Cp932Codec::fromUtf8("メモの題名、漢字とかな ");
    const std::string body = Cp932Codec::fromUtf8("本文の一行目\r\n二行目です。\r\n");
    OutlineNode* document = tree.add(nullptr, "Untitled");
    tree.setImageIndex(document, nkDocument);
    OutlineNode* paperFolder = tree.add(nullptr, Cp932Codec::fromUtf8("Paper Folder"));
    tree.setImageIndex(paperFolder, nkPaperFolder);
    for (int c = 0; c < CategoryCount; ++c) {
        OutlineNode* parent =
            tree.addChild(document, category + std::to_string(c), std::make_unique<TNodeData>());
        tree.setImageIndex(parent, nkCategory);
        for (int m = 0; m < MemosPerCategory; ++m) {
            auto data = std::make_unique<TNodeData>();
            data->MemoStr = body;
            OutlineNode* node = tree.addChild(parent, memo + std::to_string(m), std::move(data));
            tree.setImageIndex(node, nkMemo);
        }
        if (expandCategories)
            tree.setExpanded(parent, true);
    }
    tree.setExpanded(document, true);
}

OutlineTree& sharedDocument() {
    static OutlineTree tree;
    if (tree.count() == 0)
        buildDocument(tree, false);
    return tree;
}

void BM_BuildTree(benchmark::State& state) {
    for (auto _ : state) {
        OutlineTree tree;
        buildDocument(tree, false);
        benchmark::DoNotOptimize(tree.count());
        state.PauseTiming(); // the tree's destruction is not part of the build
        tree.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

// setTree, show and process events until the first paint.
void showAndPaint(benchmark::State& state, OutlineTree& tree) {
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto view = std::make_unique<OutlineTreeView>(nullptr);
        PaintWatcher watcher;
        view->viewport()->installEventFilter(&watcher);
        view->resize(400, 800);
        view->setTree(&tree);
        view->show();
        waitForPaint(watcher);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (!watcher.painted)
            state.SkipWithError("the view did not paint");
        view.reset();
        QCoreApplication::processEvents();
    }
    state.counters["nodes"] = tree.count();
}

void BM_ShowView(benchmark::State& state) {
    showAndPaint(state, sharedDocument());
}
BENCHMARK(BM_ShowView)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ShowViewFullyExpanded(benchmark::State& state) {
    static OutlineTree tree;
    if (tree.count() == 0)
        buildDocument(tree, true);
    showAndPaint(state, tree);
}
BENCHMARK(BM_ShowViewFullyExpanded)->UseManualTime()->Unit(benchmark::kMillisecond);

// Expand all and collapse all on a shown view, each in its bracket, until painted.
void BM_ExpandAllShown(benchmark::State& state) {
    OutlineTree& tree = sharedDocument();
    OutlineTreeView view(nullptr);
    PaintWatcher watcher;
    view.viewport()->installEventFilter(&watcher);
    view.resize(400, 800);
    view.setTree(&tree);
    view.show();
    waitForPaint(watcher);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        watcher.painted = false;
        tree.expandAll();
        waitForPaint(watcher);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        tree.collapseAll();
        tree.setExpanded(tree.topLevel(0), true);
        watcher.painted = false;
        waitForPaint(watcher);
        state.ResumeTiming();
    }
    view.setTree(nullptr);
}
BENCHMARK(BM_ExpandAllShown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AbsoluteIndexNearTheEnd(benchmark::State& state) {
    OutlineTree& tree = sharedDocument();
    const OutlineNode* node = tree.item(tree.count() - 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(node->absoluteIndex());
}
BENCHMARK(BM_AbsoluteIndexNearTheEnd)->Unit(benchmark::kMicrosecond);

void BM_ItemNearTheEnd(benchmark::State& state) {
    OutlineTree& tree = sharedDocument();
    const int index = tree.count() - 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.item(index));
}
BENCHMARK(BM_ItemNearTheEnd)->Unit(benchmark::kMicrosecond);

} // namespace

