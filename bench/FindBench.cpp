/*
 * Builds one large outline document in a live main window and times the application's own search
 * paths on it: a forward find for the single hit at the end, a bare pattern walk over every node's
 * memo, the replace dialog's search, and a replace-all. The benchmarks share that one window, so
 * the selection and any open dialog carry over from one to the next. After timing, each also
 * reports a grep floor, grepCount run over the document's saved bytes, so the two times can be
 * compared.
 */
#include "Cp932Codec.h"
#include "DataFile.h"
#include "HTSearch.h"
#include "MainUnit1.h"
#include "NodeData.h"
#include "SeekDlg.h"
#include "WidgetBench.h"
#include "WindowBench.h"
#include "support/GrepCount.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// 1,000 categories of 99 memos, about 500 bytes each: 100,002 nodes, some 50 MB. Every
// tenth memo holds the word "needle" once; the last memo holds the one "目印".
struct LargeDocument {
    // Its path becomes XDG_CONFIG_HOME before the window is built, so configuration resolved
    // through that variable lands in this throwaway folder.
    QTemporaryDir home;
    std::unique_ptr<TMainForm1> window;
    // The document as DataFile::write serialises it; only grepFloor writes it to disk, so grep
    // sees the same bytes the application would save.
    std::string fileBytes;

    LargeDocument() {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        window = std::make_unique<TMainForm1>(CommandLine{});
        showStarted(*window);
        window->state().FNoConfirm = true;
        OutlineTree& tree = window->tree();
        std::string body;
        // The sample line repeats until the body reaches at least 480 bytes, so every memo is
        // somewhat over that size.
        while (body.size() < 480)
            body += Cp932Codec::fromUtf8("本文の一行、ソースと表示を含む Latin text 123\r\n");
        OutlineNode* document = tree.getFirstNode();
        OutlineNode* last = nullptr;
        int count = 0;
        for (int c = 0; c < 1000; ++c) {
            OutlineNode* category = tree.addChild(document, "category", std::make_unique<TNodeData>());
            for (int m = 0; m < 99; ++m) {
                auto data = std::make_unique<TNodeData>();
                data->MemoStr = body;
                // count runs from 1 to 99,000 over all memos, so memos 10, 20, …, 99,000 get the
                // needle: 9,900 of them.
                if (++count % 10 == 0)
                    data->MemoStr += "a needle here\r\n";
                last = tree.addChild(category, "memo", std::move(data));
            }
        }
        // last is the final memo of the final category, so a forward find from the first node must
        // walk the whole tree before it hits.
        last->data()->MemoStr += Cp932Codec::fromUtf8("最後の目印\r\n");
        fileBytes = DataFile::write(tree, nullptr);
    }
};

// Left alive at exit: the window must not outlive the application object's teardown.
LargeDocument& document() {
    // Built by the first benchmark that calls it, before that benchmark's timing loop, and then
    // reused by all the others.
    static LargeDocument* shared = new LargeDocument;
    return *shared;
}

// The defaults, zero seconds and -1 lines, are what grepFloor returns when it cannot write the
// file.
struct GrepFloor {
    double seconds = 0;
    long lines = -1; // the matching lines grep counted
};

// The best of a few runs, after one that warms the page cache and grep itself.
GrepFloor grepFloor(const std::string& bytes, const std::string& word) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("doc.qxd"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    const std::string native = QFile::encodeName(path).toStdString();
    GrepFloor floor;
    // Starting at infinity lets std::min keep the first timed run.
    floor.seconds = std::numeric_limits<double>::infinity();
    grepCount(word, native);
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Every run counts the same file, so keeping only the last count loses nothing.
        floor.lines = grepCount(word, native);
        floor.seconds = std::min(floor.seconds, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return floor;
}

void reportGrep(benchmark::State& state, const GrepFloor& floor) {
    state.counters["grep_ms"] = floor.seconds * 1000;
    state.counters["grep_lines"] = static_cast<double>(floor.lines);
}

void BM_FindTheOneHitAtTheEnd(benchmark::State& state) {
    LargeDocument& doc = document();
    TMainForm1& w = *doc.window;
    TMainForm1::FindRequest& request = w.findDialog1();
    request.FindText = QStringLiteral("目印");
    request.Options = TMainForm1::foForward | TMainForm1::foBody | TMainForm1::foWholePage;
    for (auto _ : state) {
        // The selection and FBodyMatch are reset on each pass so all five iterations start from
        // the same state.
        w.tree().select(w.tree().getFirstNode());
        w.state().FBodyMatch = false;
        w.FindDialog1Find(TMainForm1::FindSender::FindButton);
    }
    reportGrep(state, grepFloor(doc.fileBytes, Cp932Codec::fromUtf8("目印")));
    // The selected node's absolute index after the last find, showing where the search stopped.
    state.counters["found_at"] = w.tree().selected()->absoluteIndex();
}
BENCHMARK(BM_FindTheOneHitAtTheEnd)->Unit(benchmark::kMillisecond)->Iterations(5);

// The count alone: the prepared pattern over every node's text, as the walks use it.
void BM_CountHitsOverTheTree(benchmark::State& state) {
    LargeDocument& doc = document();
    const SearchPattern pattern("needle", hsForward | hsMatchCase);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        // Nodes without data are skipped; only memo text is scanned.
        for (OutlineNode* node = doc.window->tree().getFirstNode(); node; node = node->getNext()) {
            if (!node->data())
                continue;
            const std::string_view text = node->data()->MemoStr;
            // Each search resumes after the end of the previous hit, so matches never overlap;
            // each of the 9,900 needle lines adds one.
            for (SearchHit hit = pattern.find(text, 0, 0); hit.found; hit = pattern.find(text, hit.start + hit.length, 0))
                ++hits;
        }
    }
    state.counters["hits"] = hits;
    reportGrep(state, grepFloor(doc.fileBytes, "needle"));
}
BENCHMARK(BM_CountHitsOverTheTree)->Unit(benchmark::kMillisecond)->Iterations(5);

// The replace dialog's search: the hits with their rows and context.
void BM_CountAllHits(benchmark::State& state) {
    LargeDocument& doc = document();
    TMainForm1& w = *doc.window;
    w.tree().select(w.tree().getFirstNode());
    // SeekDialog is dereferenced straight after, so this call must leave that global pointing at a
    // live dialog.
    w.Replace1Click();
    TSeekDialog& dialog = *SeekDialog;
    dialog.FindEdit->setEditText(QStringLiteral("needle"));
    for (auto _ : state)
        dialog.SeekButtonClick();
    state.counters["hits"] = dialog.resultCount();
    reportGrep(state, grepFloor(doc.fileBytes, "needle"));
    // Closed so the next benchmark opens it afresh from Replace1Click.
    dialog.close();
}
BENCHMARK(BM_CountAllHits)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplaceAllTenThousandHits(benchmark::State& state) {
    LargeDocument& doc = document();
    TMainForm1& w = *doc.window;
    w.tree().select(w.tree().getFirstNode());
    w.Replace1Click();
    TSeekDialog& dialog = *SeekDialog;
    int hits = 0;
    // Rounds alternate: 0 turns needle into pin, 1 turns pin back into needle, so after the four
    // iterations the shared document again holds needle.
    const char* words[] = {"needle", "pin"};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the search is timed above
        dialog.FindEdit->setEditText(QString::fromLatin1(words[round % 2]));
        dialog.ReplEdit->setEditText(QString::fromLatin1(words[(round + 1) % 2]));
        dialog.SeekButtonClick();
        // The search's hit count for this round, reported after the loop for the last round.
        hits = dialog.resultCount();
        ++round;
        state.ResumeTiming();
        dialog.ReplAllButtonClick();
    }
    state.counters["hits"] = hits;
    dialog.close();
}
BENCHMARK(BM_ReplaceAllTenThousandHits)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
