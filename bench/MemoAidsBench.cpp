/*
 * Benchmarks the memo pane's editing aids on a memo of about 10 MB. Each benchmark builds a
 * ShownMemo: a started main window under a temporary config home, with one memo node selected and
 * the caret at its end. The benchmark then drives it with synthetic key or wheel events, or by
 * running a window handler by name. The ShownMemo must outlive the memo and viewport pointers
 * taken from it, since the window owns them.
 */
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "MainUnit1.h"
#include "MemoAids.h"
#include "NodeData.h"
#include "WidgetBench.h"
#include "WindowBench.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Appends whole lines until the size reaches `bytes`, so the result overshoots by less than one
// line. Numbering from 100000 keeps every number six digits at these sizes, so all lines have the
// same length.
std::string textOf(size_t bytes) {
    const std::string japanese = Cp932Codec::fromUtf8("\t　アウトラインのメモ、漢字とかな。");
    std::string text;
    for (int line = 0; text.size() < bytes; ++line)
        text += japanese + std::to_string(100000 + line) + "\r\n";
    return text;
}

// The window showing one memo of 10 MB, its caret at the end.
class ShownMemo {
public:
    ShownMemo() {
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        m_window = std::make_unique<TMainForm1>(CommandLine{});
        showStarted(*m_window);
        OutlineNode* node = m_window->AddChildNode(nkMemo, "A");
        // The memo ends in an indented line with no line break after it, so the caret is left at
        // the end of an indented last line.
        node->data()->MemoStr = textOf(10u << 20) + Cp932Codec::fromUtf8("\t　x");
        m_window->tree().select(node);
        TExtMemo* memo = m_window->memoPane();
        memo->setFocus();
        // The caret is put at the end and scrolled into view. Processing events then lets the
        // window finish selecting and showing before any timing starts.
        memo->setSelStart(memo->GetTextLength());
        memo->ScrollCaret();
        QCoreApplication::processEvents();
    }
    TMainForm1& window() { return *m_window; }
    TExtMemo* memo() { return m_window->memoPane(); }

private:
    QTemporaryDir m_home;
    std::unique_ptr<TMainForm1> m_window;
};

// Press and release are delivered synchronously. Only Return carries text ("\r"); other keys, such
// as Backspace, arrive with empty text and are handled by their key code alone.
void key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                    key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Enter on the indented last line gives a new indented line, Backspace right after the indent
// takes the indent off, a second Backspace the break: three keys an iteration.
void BM_EnterAndUnindentAtTheEndOf10MB(benchmark::State& state) {
    ShownMemo shown;
    TExtMemo* memo = shown.memo();
    for (auto _ : state) {
        key(memo, Qt::Key_Return);
        key(memo, Qt::Key_Backspace);
        key(memo, Qt::Key_Backspace);
    }
    // The three keys should leave the length unchanged, so this final length shows whether they
    // cancelled out.
    state.counters["bytes"] = memo->GetTextLength();
}
BENCHMARK(BM_EnterAndUnindentAtTheEndOf10MB)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EraseLineBreaksOf1MB(benchmark::State& state) {
    ShownMemo shown;
    TExtMemo* memo = shown.memo();
    const std::string megabyte = textOf(1u << 20);
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed, 1 MB is inserted at the start and then selected, so the timed handler works on
        // that selection. The bench itself never removes the inserted text.
        memo->setSelection(0, 0);
        memo->setSelText(megabyte);
        memo->setSelection(0, static_cast<int>(megabyte.size()));
        state.ResumeTiming();
        shown.window().runHandler("EraseCRLF1Click");
    }
}
BENCHMARK(BM_EraseLineBreaksOf1MB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WheelNotchOver10MB(benchmark::State& state) {
    ShownMemo shown;
    QWidget* viewport = shown.memo()->viewport();
    int direction = 1;
    for (auto _ : state) {
        const QPointF at(10, 10);
        // 120 is one wheel notch in Qt's angle-delta units. The sign flips every iteration, so the
        // view goes one notch down and then one notch up.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * direction),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        // Processing events inside the iteration counts the scroll and any repaint it triggers.
        QCoreApplication::processEvents();
        direction = -direction;
    }
}
BENCHMARK(BM_WheelNotchOver10MB)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
