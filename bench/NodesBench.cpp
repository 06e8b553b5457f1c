/*
 * Times outline commands run through the window on a subtree of 10,000 descendants. Outline starts
 * the window under a temporary config home. It builds "big" (100 categories of 99 memos) and an
 * empty "beside" under the document node, both visible because the document is expanded. Each
 * benchmark then calls the window's click handlers directly and processes events, so the tree
 * view's update is inside the time.
 */
#include "MainUnit1.h"
#include "NodeData.h"
#include "WidgetBench.h"
#include "WindowBench.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A window with a category of 100 categories of 99 memos (10,000 nodes) under the
// document node, and one memo beside it.
struct Outline {
    QTemporaryDir home;
    std::unique_ptr<TMainForm1> window;
    // Both pointers refer to nodes owned by the window's tree and stay valid only while those
    // nodes stay in it.
    OutlineNode* big = nullptr;
    OutlineNode* beside = nullptr;

    Outline() {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        window = std::make_unique<TMainForm1>(CommandLine{});
        showStarted(*window);
        window->state().FNoConfirm = true;
        OutlineTree& tree = window->tree();
        OutlineNode* document = tree.getFirstNode();
        big = tree.addChild(document, "big", std::make_unique<TNodeData>());
        for (int c = 0; c < 100; ++c) {
            OutlineNode* category = tree.addChild(big, "category " + std::to_string(c), std::make_unique<TNodeData>());
            for (int m = 0; m < 99; ++m) {
                auto data = std::make_unique<TNodeData>();
                data->MemoStr = "memo text\r\n";
                tree.addChild(category, "memo " + std::to_string(m), std::move(data));
            }
        }
        beside = tree.addChild(document, "beside", std::make_unique<TNodeData>());
        // Expanding the document node shows the rows of big and beside.
        tree.setExpanded(document, true);
    }
};

void BM_CutAndPasteSubtree(benchmark::State& state) {
    Outline outline;
    TMainForm1& w = *outline.window;
    OutlineNode* subtree = outline.big;
    // Each iteration moves the subtree under beside. From the second iteration on, it is cut from
    // under beside and pasted there again.
    for (auto _ : state) {
        w.tree().select(subtree);
        w.TreeCutClick();
        w.tree().select(outline.beside);
        w.TreePasteClick();
        // The pasted subtree is taken as beside's last child and is the node cut in the next
        // iteration.
        subtree = outline.beside->getLastChild();
        QCoreApplication::processEvents(); // the view catches up
    }
    // If cut and paste keep every node, this count matches the tree's size before the loop.
    state.counters["nodes"] = w.tree().count();
}
BENCHMARK(BM_CutAndPasteSubtree)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MoveNodeWithDescendants(benchmark::State& state) {
    Outline outline;
    TMainForm1& w = *outline.window;
    // The selection is set once; the down and up commands are expected to keep it on big, so each
    // iteration moves the same node and returns it to its place.
    w.tree().select(outline.big);
    for (auto _ : state) {
        w.tbNodeDownClick(); // swaps with the childless memo beside it
        w.tbNodeUpClick();
        QCoreApplication::processEvents();
    }
    // Counts all nodes less four. When big holds its 100 categories and 9,900 memos, this gives
    // 10,000.
    state.counters["descendants"] = w.tree().count() - 4;
}
BENCHMARK(BM_MoveNodeWithDescendants)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
