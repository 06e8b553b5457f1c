/*
 * Times OutlineTree and OutlineTreeView on their own, without the main window. The benchmarks
 * cover building the document, showing a view until its first paint (mostly collapsed and fully
 * expanded), expanding all and collapsing all until painted, and index lookups near the tree's
 * end. sharedDocument builds its tree once and reuses it across benchmarks; the fully expanded
 * case keeps a separate static tree. Wherever the time ends at a paint, iterations report it
 * manually through SetIterationTime.
 */
#include "Cp932Codec.h"
#include "NodeData.h"
#include "OutlineTree.h"
#include "OutlineTreeView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include "BenchDocument.h"
#include "WidgetBench.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The document node and the Paper Folder, 1,000 categories of 99 memos: 100,002 nodes.
void buildDocument(OutlineTree& tree, bool expandCategories) {
    // The document node and the Paper Folder are added as the two top-level nodes before
    // fillDocument adds content under the document node.
    OutlineNode* document = tree.add(nullptr, "Untitled");
    tree.setImageIndex(document, nkDocument);
    OutlineNode* paperFolder = tree.add(nullptr, Cp932Codec::fromUtf8("Paper Folder"));
    tree.setImageIndex(paperFolder, nkPaperFolder);
    fillDocument(tree, document, Cp932Codec::fromUtf8("本文の一行目\r\n二行目です。\r\n"));
    // Each child of the document node is expanded before the document node itself.
    if (expandCategories)
        for (int c = 0; c < document->childCount(); ++c)
            tree.setExpanded(document->child(c), true);
    tree.setExpanded(document, true);
}

OutlineTree& sharedDocument() {
    // This function-local static lives until the program exits and is built on first use. The
    // count check means a cleared tree would be built again on the next call.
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
        // The view is created inside the timed span, so its construction, setTree and show all
        // count toward the time to first paint.
        auto view = std::make_unique<OutlineTreeView>(nullptr);
        PaintWatcher watcher;
        view->viewport()->installEventFilter(&watcher);
        view->resize(400, 800);
        view->setTree(&tree);
        view->show();
        waitForPaint(watcher);
        // The time is taken as soon as the paint arrives, before the check and the view's
        // destruction.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        // waitForPaint can return without a paint, so the watcher's flag decides whether the run
        // reports an error.
        if (!watcher.painted)
            state.SkipWithError("the view did not paint");
        view.reset();
        // Processing events after the reset lets events left by the destroyed view run outside the
        // measured time.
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
        // The flag is cleared before expanding, so waitForPaint waits for a paint caused by the
        // expansion and not an earlier one.
        watcher.painted = false;
        tree.expandAll();
        waitForPaint(watcher);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        // Collapsing all and then re-expanding the first top-level node restores the starting
        // view, untimed, so every iteration expands from the same state.
        tree.collapseAll();
        tree.setExpanded(tree.topLevel(0), true);
        watcher.painted = false;
        waitForPaint(watcher);
        state.ResumeTiming();
    }
    // The view is detached from the shared static tree, which outlives the view.
    view.setTree(nullptr);
}
BENCHMARK(BM_ExpandAllShown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AbsoluteIndexNearTheEnd(benchmark::State& state) {
    OutlineTree& tree = sharedDocument();
    // The second-to-last node is used, so any cost that grows with a node's position is measured
    // near its largest.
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

