#include "ExtMemo.h"
#include "MainUnit1.h"
#include "NodeData.h"
#include "WidgetBench.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// One line of letters without a blank.
std::string longLine(size_t byteCount) {
    std::string line;
    line.reserve(byteCount);
    for (size_t i = 0; line.size() < byteCount; ++i)
        line.push_back(static_cast<char>('a' + i % 26));
    return line;
}

void paintOnce(QWidget* viewport) {
    PaintWatcher watcher;
    viewport->installEventFilter(&watcher);
    waitForPaint(watcher, 600'000);
    viewport->removeEventFilter(&watcher);
}

void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers,
           const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &event);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// The main window showing a memo of one line of `MB` megabytes, the caret at its start, the
// caret-line underline on (1) or off (0). Timed: Ctrl+End, then a letter typed there, each
// until the window has handled it and painted. `ctrl_end_ms` and `key_ms` split the time;
// `line_known_ms` is how long after the key the status bar shows the caret's line.
void BM_WindowKeyAtEndOfHugeLine(benchmark::State& state) {
    const size_t byteCount = static_cast<size_t>(state.range(0)) << 20;
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    auto window = std::make_unique<TMainForm1>(CommandLine{});
    window->resize(800, 600);
    window->show();
    while (window->tree().count() != 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    TExtMemo* memo = window->memoPane();
    memo->CaretMarker().Enabled = state.range(1) != 0;
    memo->EditArea().setEnabled(true);
    OutlineNode* node = window->AddChildNode(nkMemo, "long");
    node->data()->MemoStr = longLine(byteCount);
    window->tree().select(node);
    memo->setFocus();
    paintOnce(memo->viewport());
    QLabel* caretPanel = window->statusPanel(4);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        press(memo, Qt::Key_End, Qt::ControlModifier);
        paintOnce(memo->viewport());
        state.counters["ctrl_end_ms"] = static_cast<double>(timer.elapsed());
        timer.restart();
        press(memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        paintOnce(memo->viewport());
        state.counters["key_ms"] = static_cast<double>(timer.elapsed());
        state.PauseTiming();
        // A line not yet counted shows as dots.
        while (caretPanel->text().contains(QChar(0x2026)) && timer.elapsed() < 600'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.counters["line_known_ms"] = static_cast<double>(timer.elapsed());
        state.ResumeTiming();
    }
    const QString shown = caretPanel->text();
    if (memo->GetTextLength() != static_cast<int>(byteCount + 1))
        state.SkipWithError("the key did not land");
    else if (shown.section(QChar(0xFF1A), 0, 0).trimmed().toInt() != memo->GetCaretLine() + 1)
        state.SkipWithError("the status bar shows another line");
}
BENCHMARK(BM_WindowKeyAtEndOfHugeLine)
    ->ArgNames({"MB", "caretLine"})
    ->ArgsProduct({{10, 100, 300}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
