/*
 * Times collection mode under a window whose settings live in a fresh temporary folder. A memo
 * node is added, selected and given its caret at the end, a memo mode is checked and collection
 * mode is started, in that order, before any round is timed. Each round puts about 1 MB of new
 * text on the clipboard and stops the clock once the memo's viewport has painted. Afterwards the
 * counters report the tree's count less 2 and the memo pane's text length.
 */
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "MainUnit1.h"
#include "NodeData.h"
#include "WidgetBench.h"
#include "WindowBench.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Appends CP932 lines of Japanese, the tag, a number counting up from 100000 and CRLF until the
// size reaches byteCount. A byteCount of 0 gives an empty string, as the loop never runs.
std::string textOf(size_t byteCount, const std::string& tag) {
    const std::string japanese =
        Cp932Codec::fromUtf8("クリップボードから集めたテキスト、漢字とかな。");
    std::string text;
    for (int line = 0; text.size() < byteCount; ++line)
        text += japanese + tag + std::to_string(100000 + line) + "\r\n";
    return text;
}

// A 1 MB text copied in collection mode, until the memo has painted it: in stack mode a
// new memo each time (the one left is stored), in single mode at the end of the shown memo.
void collect(benchmark::State& state, bool stack, size_t shownBytes) {
    QTemporaryDir home;
    // Set before the window is built, so it reads and writes its settings in the empty temporary
    // folder.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    TMainForm1 window(CommandLine{});
    showStarted(window);
    OutlineNode* memo = window.AddChildNode(nkMemo, "Collected");
    memo->data()->MemoStr = textOf(shownBytes, " shown ");
    window.tree().select(memo);
    window.memoPane()->setSelStart(window.memoPane()->GetTextLength());
    window.memoPane()->ScrollCaret();
    window.action(stack ? "tbStackMemoMode" : "tbSingleMemoMode")->setChecked(true);
    window.CollectionModeClick();
    int round = 0;
    for (auto _ : state) {
        // Building and decoding the text and flushing pending events stay untimed, so only the
        // copy and the paint that follows it are measured.
        state.PauseTiming();
        const QString copied =
            Cp932Codec::decode(textOf(1u << 20, " copy " + std::to_string(round++) + " "));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QGuiApplication::clipboard()->setText(copied);
        PaintWatcher watcher;
        window.memoPane()->viewport()->installEventFilter(&watcher);
        waitForPaint(watcher, 2000);
        window.memoPane()->viewport()->removeEventFilter(&watcher);
    }
    state.counters["memos"] = window.tree().count() - 2;
    state.counters["memoBytes"] = window.memoPane()->GetTextLength();
}

void BM_CollectMegabyteStackMode(benchmark::State& state) {
    collect(state, true, 0);
}
BENCHMARK(BM_CollectMegabyteStackMode)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CollectMegabyteSingleMode(benchmark::State& state) {
    collect(state, false, 0);
}
BENCHMARK(BM_CollectMegabyteSingleMode)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CollectMegabyteSingleModeInto10MB(benchmark::State& state) {
    collect(state, false, 10u << 20);
}
BENCHMARK(BM_CollectMegabyteSingleModeInto10MB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
