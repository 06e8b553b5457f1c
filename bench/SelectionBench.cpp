#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "MainUnit1.h"
#include "NodeData.h"
#include "WidgetBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string megabyteText(const char* tag) {
    const std::string japanese = Cp932Codec::fromUtf8("アウトラインのメモ、漢字とかな。");
    std::string text;
    for (int line = 0; text.size() < (1u << 20); ++line)
        text += japanese + tag + std::to_string(100000 + line) + "\r\n";
    return text;
}

// Runs the event loop until the viewport has painted.
void paintOnce(QWidget* viewport) {
    PaintWatcher watcher;
    viewport->installEventFilter(&watcher);
    waitForPaint(watcher, 2000);
    viewport->removeEventFilter(&watcher);
}

// The main window with settings of its own, shown once its first-show work built the new document.
struct ShownWindow {
    QTemporaryDir home;
    std::unique_ptr<TMainForm1> window;
    ShownWindow() {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        window = std::make_unique<TMainForm1>(CommandLine{});
        window->resize(800, 600);
        window->show();
        while (window->tree().count() != 2)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

// Two memo nodes of 1 MB each, switched back and forth: one store and one load a switch.
void switchNodes(benchmark::State& state, bool atTheEnd) {
    ShownWindow shown;
    TMainForm1& window = *shown.window;
    OutlineNode* nodes[2] = {window.AddChildNode(nkMemo, "A"), window.AddChildNode(nkMemo, "B")};
    nodes[0]->data()->MemoStr = megabyteText(" first ");
    nodes[1]->data()->MemoStr = megabyteText(" second ");
    for (OutlineNode* node : nodes) {
        window.tree().select(node);
        if (atTheEnd) {
            window.memoPane()->setSelStart(window.memoPane()->GetTextLength());
            window.memoPane()->ScrollCaret();
        }
    }
    int next = 0;
    for (auto _ : state) {
        window.tree().select(nodes[next]);
        paintOnce(window.memoPane()->viewport());
        next = 1 - next;
    }
    state.counters["firstVisibleLine"] = window.memoPane()->GetFirstVisibleLine();
}

// Six memo nodes of 1 MB each, switched round: more than the memo keeps built, so each switch
// builds its text, as the first showing of a memo does. `keptResidentMB`: what the texts kept
// built hold resident once all six were shown, over one memo shown.
void BM_SwitchRoundMemosNotKept(benchmark::State& state) {
    ShownWindow shown;
    TMainForm1& window = *shown.window;
    std::vector<OutlineNode*> nodes;
    for (int i = 0; i < 6; ++i) {
        const std::string tag = " memo" + std::to_string(i) + " ";
        nodes.push_back(window.AddChildNode(nkMemo, "M"));
        nodes.back()->data()->MemoStr = megabyteText(tag.c_str());
    }
    window.tree().select(nodes[0]);
    settleMemory();
    const double oneShown = memoryNow().residentBytes;
    for (OutlineNode* node : nodes)
        window.tree().select(node);
    settleMemory();
    const double keptBytes = memoryNow().residentBytes - oneShown;
    size_t next = 0;
    for (auto _ : state) {
        window.tree().select(nodes[next]);
        paintOnce(window.memoPane()->viewport());
        next = (next + 1) % nodes.size();
    }
    state.counters["keptResidentMB"] = keptBytes / 1e6;
}
BENCHMARK(BM_SwitchRoundMemosNotKept)->Unit(benchmark::kMillisecond)->Iterations(12);

void BM_SwitchNodesTopOfText(benchmark::State& state) { switchNodes(state, false); }
BENCHMARK(BM_SwitchNodesTopOfText)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SwitchNodesEndOfText(benchmark::State& state) { switchNodes(state, true); }
BENCHMARK(BM_SwitchNodesEndOfText)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor of the switch: a bare QPlainTextEdit of the window's memo size given the same two
// texts, already decoded, by setPlainText, each until it is painted.
void BM_BarePlainTextSwitch(benchmark::State& state) {
    QPlainTextEdit edit;
    edit.resize(560, 480);
    edit.show();
    const QString texts[2] = {Cp932Codec::decode(megabyteText(" first ")), Cp932Codec::decode(megabyteText(" second "))};
    int next = 0;
    for (auto _ : state) {
        edit.setPlainText(texts[next]);
        paintOnce(edit.viewport());
        next = 1 - next;
    }
}
BENCHMARK(BM_BarePlainTextSwitch)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor of a switch back to a text already built: a bare QPlainTextEdit given one of two
// documents it was shown before, each until it is painted.
void BM_BareDocumentSwap(benchmark::State& state) {
    QPlainTextEdit edit;
    edit.resize(560, 480);
    edit.show();
    QTextDocument* documents[2];
    for (int i = 0; i < 2; ++i) {
        documents[i] = new QTextDocument(&edit);
        documents[i]->setDocumentLayout(new QPlainTextDocumentLayout(documents[i]));
        documents[i]->setPlainText(Cp932Codec::decode(megabyteText(i == 0 ? " first " : " second ")));
        edit.setDocument(documents[i]);
        paintOnce(edit.viewport());
    }
    int next = 0;
    for (auto _ : state) {
        edit.setDocument(documents[next]);
        paintOnce(edit.viewport());
        next = 1 - next;
    }
}
BENCHMARK(BM_BareDocumentSwap)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
