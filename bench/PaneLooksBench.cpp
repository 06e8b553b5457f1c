/*
 * Times how long the main window takes to apply new memo looks (font name, font size and tab
 * width), read back from the settings file, while a memo of 400,000 lines is shown. Each iteration
 * switches to the other look set and writes it to the settings file while timing is paused. Only
 * applyPaneLooks and the wait for the memo viewport's next paint are timed. Afterwards the painted
 * flag, the tab width and the font family are checked against the set just written, and any
 * mismatch is counted as a missed apply.
 */
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "IniDocument.h"
#include "IniFile.h"
#include "MainUnit1.h"
#include "NodeData.h"
#include "ProgramPaths.h"
#include "WidgetBench.h"
#include "WindowBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// This is used both to build the memo text and as the least block count that proves the memo
// really shows it.
constexpr int MemoLines = 400000;

// The values are kept as the strings written to the settings file, and tabSize is parsed back with
// std::stoi for the check.
struct MemoLooks {
    const char* fontName;
    const char* fontSize;
    const char* tabSize;
};

// Two sets that differ in all three, so that every apply really changes the memo.
constexpr MemoLooks LookSets[] = {
    {"IPAGothic", "12", "4"},
    {"DejaVu Sans Mono", "14", "8"},
};

// Each line is the encoded fixed part plus a number counted up from 100000, so every number has
// six digits and no two lines are alike. The reserve allows 8 bytes per line on top of the fixed
// part: 6 digits and CR LF.
std::string memoText() {
    const std::string line = Cp932Codec::fromUtf8("\tメモの一行、漢字とかな Latin text ");
    std::string text;
    text.reserve(static_cast<size_t>(MemoLines) * (line.size() + 8));
    for (int i = 0; i < MemoLines; ++i)
        text += line + std::to_string(100000 + i) + "\r\n";
    return text;
}

// All three keys go into the MemoPane section in one update. A false return stops the benchmark,
// so it never times an apply of settings that did not change.
bool writeLooks(const MemoLooks& looks) {
    IniFile ini(ProgramPaths::editorSettingsPath());
    return static_cast<bool>(ini.update([&](IniDocument& doc) {
        doc.setValue("MemoPane", "FontName", looks.fontName);
        doc.setValue("MemoPane", "FontSize", looks.fontSize);
        doc.setValue("MemoPane", "TabSize", looks.tabSize);
    }));
}

// The memo font and tab width of the options dialog's Apply, read back from the settings
// file, with a memo of 400,000 lines shown, up to the memo's next paint.
void BM_ApplyMemoLooksOver400000Lines(benchmark::State& state) {
    // XDG_CONFIG_HOME points at this folder, which is removed when the benchmark returns.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QDir().mkpath(ProgramPaths::programFolder());

    TMainForm1 window(CommandLine{});
    showStarted(window);
    OutlineNode* node = window.AddChildNode(nkMemo, "A");
    node->data()->MemoStr = memoText();
    window.tree().select(node);
    TExtMemo* memo = window.memoPane();
    // Gives the selection one pass of the event loop before the block count decides whether the
    // benchmark can run at all.
    QCoreApplication::processEvents();
    if (memo->document()->blockCount() < MemoLines)
        return state.SkipWithError("the memo is not shown");

    PaintWatcher watcher;
    memo->viewport()->installEventFilter(&watcher);
    // The set index goes 0, 1, 0, … through 1 - set, so the first round writes IPAGothic/12/4 and
    // the second DejaVu Sans Mono/14/8.
    size_t set = 0;
    int missed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const MemoLooks& looks = LookSets[set];
        set = 1 - set;
        if (!writeLooks(looks))
            return state.SkipWithError("cannot write the settings file");
        // The flag is cleared before timing resumes, so a paint from an earlier round cannot count
        // for this apply.
        watcher.painted = false;
        state.ResumeTiming();
        window.applyPaneLooks();
        waitForPaint(watcher);
        state.PauseTiming();
        // The font size is not compared. Only a missing paint, a different tab width or a
        // different family counts as missed.
        if (!watcher.painted || memo->tabWidth() != std::stoi(looks.tabSize) ||
            memo->font().family() != QString::fromLatin1(looks.fontName))
            ++missed;
        state.ResumeTiming();
    }
    state.counters["lines"] = memo->document()->blockCount();
    state.counters["missed_applies"] = missed;
}
BENCHMARK(BM_ApplyMemoLooksOver400000Lines)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
