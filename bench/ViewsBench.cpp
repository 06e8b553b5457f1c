/*
 * Times turning the tree-only and the memo-only views on and off while a 10 MB memo is shown with
 * its caret at the end. ShownMemo builds the window and the memo once. Its settle forces a
 * viewport update and waits for the paint, both at setup and at the end of every round.
 * toggleTwice calls the given command twice per round, with one event pass in between.
 */
#include "Cp932Codec.h"
#include "ExtMemo.h"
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

// A window showing a 10 MB memo, its caret at the end, the view's first paint done.
struct ShownMemo {
    QTemporaryDir home;
    std::unique_ptr<TMainForm1> window;

    ShownMemo() {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        window = std::make_unique<TMainForm1>(CommandLine{});
        showStarted(*window);
        // The line is repeated until the text reaches at least 10u << 20 = 10,485,760 bytes.
        const std::string line =
            Cp932Codec::fromUtf8("アウトラインのメモ、漢字とかなが混じった一行です。") + "\r\n";
        std::string text;
        text.reserve(10u << 20);
        while (text.size() < (10u << 20))
            text += line;
        OutlineNode* node = window->AddChildNode(nkMemo, "big");
        node->data()->MemoStr = std::move(text);
        window->tree().select(node);
        window->memoPane()->setSelStart(window->memoPane()->GetTextLength());
        window->memoPane()->ScrollCaret();
        window->memoPane()->setFocus();
        settle();
    }

    void settle() {
        PaintWatcher watcher;
        window->memoPane()->viewport()->installEventFilter(&watcher);
        // update() asks for a repaint, so a paint comes even when nothing changed since the last
        // one.
        window->memoPane()->viewport()->update();
        waitForPaint(watcher, 5000);
        window->memoPane()->viewport()->removeEventFilter(&watcher);
    }
};

// One iteration: the view on, then off again, until the memo has painted.
void toggleTwice(benchmark::State& state, void (TMainForm1::*command)()) {
    ShownMemo shown;
    TMainForm1& w = *shown.window;
    for (auto _ : state) {
        (w.*command)();
        QCoreApplication::processEvents();
        (w.*command)();
        shown.settle();
    }
    // The text length after the rounds shows the memo still holds the whole text.
    state.counters["textBytes"] = static_cast<double>(w.memoPane()->GetTextLength());
}

void BM_TreeOnlyViewTwice(benchmark::State& state) {
    toggleTwice(state, &TMainForm1::tbTreePaneMaximizeClick);
}
BENCHMARK(BM_TreeOnlyViewTwice)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemoOnlyViewTwice(benchmark::State& state) {
    toggleTwice(state, &TMainForm1::tbMemoPaneMaximizeClick);
}
BENCHMARK(BM_MemoOnlyViewTwice)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
