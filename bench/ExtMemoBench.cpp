#include "ExtMemo.h"

#include "Cp932Codec.h"
#include "ExtMemoOptions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include "WidgetBench.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// About 1 MB of memo text in lines of about 60 bytes.
std::string memoText() {
    const std::string japanese = Cp932Codec::fromUtf8("アウトラインのメモ、漢字とかな。");
    std::string text;
    for (int line = 0; text.size() < (1u << 20); ++line)
        text += japanese + " ASCII text too, line " + std::to_string(100000 + line) + "\r\n";
    return text;
}

const std::string& sharedText() {
    static const std::string text = memoText();
    return text;
}

void showAndPaint(TExtMemo& memo) {
    PaintWatcher watcher;
    memo.viewport()->installEventFilter(&watcher);
    memo.show();
    waitForPaint(watcher);
    memo.viewport()->removeEventFilter(&watcher);
}

std::unique_ptr<TExtMemo> newMemo() {
    auto memo = std::make_unique<TExtMemo>();
    memo->resize(600, 800);
    return memo;
}

void setTextAndShow(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TExtMemo> memo = newMemo();
        state.ResumeTiming();
        memo->setText(text);
        showAndPaint(*memo);
        state.PauseTiming();
        memo.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_SetTextAndShow1MB(benchmark::State& state) { setTextAndShow(state, sharedText()); }
BENCHMARK(BM_SetTextAndShow1MB)->Unit(benchmark::kMillisecond);

enum Query { SelStart, CaretLine, LineFromChar, LineIndex, ByteToPosition, PositionToByte };
enum Where { Middle, NearEnd };

// A shown memo, laid out, with a one-character edit (typed, then taken back) before each query.
void BM_QueryAfterEdit(benchmark::State& state) {
    const auto query = static_cast<Query>(state.range(0));
    const auto where = static_cast<Where>(state.range(1));
    std::unique_ptr<TExtMemo> memo = newMemo();
    memo->setText(sharedText());
    showAndPaint(*memo);
    memo->EditArea().setWidth(300);
    memo->EditArea().setEnabled(true);
    memo->GetLineCount();

    const int total = memo->GetTextLength();
    const int byteOffset = where == Middle ? total / 2 : total - 100;
    const int position = memo->positionOfByteOffset(byteOffset);
    const int line = memo->LineFromChar(byteOffset);
    memo->setSelStart(byteOffset);
    QTextCursor edit(memo->document());
    edit.setPosition(memo->positionOfByteOffset(total * 2 / 5));
    bool inserted = false;
    int sink = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (inserted)
            edit.deletePreviousChar();
        else
            edit.insertText(QStringLiteral("字"));
        inserted = !inserted;
        state.ResumeTiming();
        switch (query) {
        case SelStart:
            sink += memo->selStart();
            break;
        case CaretLine:
            sink += memo->GetCaretLine();
            break;
        case LineFromChar:
            sink += memo->LineFromChar(byteOffset);
            break;
        case LineIndex:
            sink += memo->LineIndex(line);
            break;
        case ByteToPosition:
            sink += memo->positionOfByteOffset(byteOffset);
            break;
        case PositionToByte:
            sink += memo->byteOffsetOfPosition(position);
            break;
        }
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_QueryAfterEdit)
    ->ArgNames({"query", "where"})
    ->ArgsProduct({{SelStart, CaretLine, LineFromChar, LineIndex, ByteToPosition, PositionToByte},
                   {Middle, NearEnd}})
    ->Iterations(20000) // the paused edits would otherwise make the run take minutes
    ->Unit(benchmark::kMicrosecond);

// What a key press in the middle costs with the status bar's caret line asked after it.
void BM_TypeThenCaretLineNearEnd(benchmark::State& state) {
    std::unique_ptr<TExtMemo> memo = newMemo();
    memo->setText(sharedText());
    showAndPaint(*memo);
    memo->setSelStart(memo->GetTextLength() - 100);
    memo->GetCaretLine(); // lays out the text above the caret once, before the keys
    QTextCursor edit(memo->document());
    edit.setPosition(memo->positionOfByteOffset(memo->GetTextLength() / 2));
    bool inserted = false;
    for (auto _ : state) {
        if (inserted)
            edit.deletePreviousChar();
        else
            edit.insertText(QStringLiteral("\n"));
        inserted = !inserted;
        benchmark::DoNotOptimize(memo->GetCaretLine());
    }
}
BENCHMARK(BM_TypeThenCaretLineNearEnd)->Unit(benchmark::kMicrosecond);

// After a width change every block must be laid out again before a line far down is known.
void BM_LineNearEndAfterRewrap(benchmark::State& state) {
    std::unique_ptr<TExtMemo> memo = newMemo();
    memo->setText(sharedText());
    showAndPaint(*memo);
    memo->EditArea().setEnabled(true);
    const int byteOffset = memo->GetTextLength() - 100;
    int width = 300;
    for (auto _ : state) {
        state.PauseTiming();
        width = width == 300 ? 310 : 300;
        memo->EditArea().setWidth(width);
        state.ResumeTiming();
        benchmark::DoNotOptimize(memo->LineFromChar(byteOffset));
    }
}
BENCHMARK(BM_LineNearEndAfterRewrap)->Unit(benchmark::kMillisecond);

// A full repaint of the text with a 1 MB text shown: edit marks, the underline and the wrap
// line on (1) or off (0).
void BM_PaintViewport(benchmark::State& state) {
    const bool marked = state.range(0) != 0;
    std::unique_ptr<TExtMemo> memo = newMemo();
    memo->setText(sharedText());
    showAndPaint(*memo);
    memo->setLineSelect(false);
    memo->EditArea().setWidth(500);
    memo->EditArea().setEnabled(true);
    for (TEditMark* mark : {&memo->EditMarks().CrLf, &memo->EditMarks().Ctrl,
                            &memo->EditMarks().SSp, &memo->EditMarks().Tab, &memo->EditMarks().Eot})
        *mark = TEditMark{marked, 0x808080, false};
    memo->setCaretMarker(TMarker{marked, 0xFF0000});
    memo->setWordWrapMarker(TMarker{marked, 0x0000FF});
    memo->setSelStart(memo->LineIndex(3));
    QCoreApplication::processEvents();
    for (auto _ : state)
        memo->viewport()->repaint();
}
BENCHMARK(BM_PaintViewport)->ArgName("marked")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One line of `byteCount` bytes: letters without a blank, or words of letters.
std::string longLine(size_t byteCount, bool words) {
    std::string line;
    line.reserve(byteCount);
    for (size_t i = 0; line.size() < byteCount; ++i)
        line.push_back(words && i % 7 == 6 ? ' ' : static_cast<char>('a' + i % 26));
    return line;
}

// About 10 MB of memo text in lines of about 60 bytes.
std::string tenMegabytes() {
    const std::string& megabyte = sharedText();
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += megabyte;
    return text;
}

// A 2 MB line of letters without blanks (0) or of words (1), loaded and shown.
void BM_SetTextAndShowLongLine(benchmark::State& state) {
    static const std::string letters = longLine(2u << 20, false);
    static const std::string words = longLine(2u << 20, true);
    setTextAndShow(state, state.range(0) != 0 ? words : letters);
}
BENCHMARK(BM_SetTextAndShowLongLine)->ArgName("words")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SetTextAndShow10MB(benchmark::State& state) {
    static const std::string text = tenMegabytes();
    setTextAndShow(state, text);
}
BENCHMARK(BM_SetTextAndShow10MB)->Unit(benchmark::kMillisecond);

// A key typed at the end of a shown 2 MB line, with the repaint and the status bar's caret
// line after it.
void BM_TypeAtEndOfLongLine(benchmark::State& state) {
    std::unique_ptr<TExtMemo> memo = newMemo();
    memo->setText(longLine(2u << 20, state.range(0) != 0));
    showAndPaint(*memo);
    memo->setFocus();
    memo->setSelStart(memo->GetTextLength());
    memo->ScrollCaret();
    memo->GetCaretLine();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(memo.get(), &press);
        memo->viewport()->repaint();
        benchmark::DoNotOptimize(memo->GetCaretLine());
    }
}
BENCHMARK(BM_TypeAtEndOfLongLine)->ArgName("words")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What leaving a node holding a shown 2 MB line of letters costs: its display lines counted.
void BM_LineCountOfLongLine(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TExtMemo> memo = newMemo();
        memo->setText(longLine(2u << 20, false));
        showAndPaint(*memo);
        state.ResumeTiming();
        benchmark::DoNotOptimize(memo->GetLineCount());
        state.PauseTiming();
        memo.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LineCountOfLongLine)->Unit(benchmark::kMillisecond);

// The peak resident memory of the process, in bytes.
double peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

// A 200 MB line of letters loaded and shown; run it alone for the peak memory to be its own.
void BM_OpenHugeLine(benchmark::State& state) {
    const size_t byteCount = static_cast<size_t>(state.range(0)) << 20;
    for (auto _ : state) {
        state.PauseTiming();
        std::string text = longLine(byteCount, false);
        std::unique_ptr<TExtMemo> memo = newMemo();
        state.ResumeTiming();
        memo->setText(text);
        showAndPaint(*memo);
        state.PauseTiming();
        state.counters["peak_rss_MB"] = peakResidentBytes() / (1 << 20);
        state.counters["rss_per_byte"] = peakResidentBytes() / static_cast<double>(byteCount);
        memo.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenHugeLine)->ArgName("MB")->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// The find commands seed their pattern from the selected bytes, the memo aids replace the
// selection: 64 bytes near the end of 1 MB, with or without a line of kept bytes in the text.
void BM_SelTextNearEnd(benchmark::State& state) {
    const bool kept = state.range(0) != 0;
    std::unique_ptr<TExtMemo> memo = newMemo();
    memo->setText((kept ? std::string("\x87\x90\r\n") : std::string()) + sharedText());
    showAndPaint(*memo);
    memo->setSelection(memo->GetTextLength() - 200, 64);
    size_t sink = 0;
    for (auto _ : state) {
        sink += memo->selText().size();
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_SelTextNearEnd)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SetSelTextNearEnd(benchmark::State& state) {
    std::unique_ptr<TExtMemo> memo = newMemo();
    memo->setText(sharedText());
    showAndPaint(*memo);
    const int byteOffset = memo->GetTextLength() - 200;
    const std::string inserted = Cp932Codec::fromUtf8("定型文\r\n二行目");
    for (auto _ : state) {
        memo->setSelection(byteOffset, 0);
        memo->setSelText(inserted);
        state.PauseTiming();
        memo->Undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetSelTextNearEnd)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
