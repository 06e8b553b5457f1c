/*
 * Times template work in the main window: inserting a 10,000-page tree template, starting with a
 * Template.ini of 100,000 entries, building and popping up the Template menu, and opening the
 * template list dialog or deleting one entry in it. It also inserts very large texts through a
 * template or the memo's setText and tracks the rise in peak memory. Each benchmark points
 * XDG_CONFIG_HOME at its own temporary folder before any window is made. Window creation, teardown
 * and file rewriting are kept out of the timing by PauseTiming/ResumeTiming wherever the loop
 * calls them. Memory figures come from /proc/self, so they are Linux-only.
 */
#include "ExtMemo.h"
#include "MainUnit1.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "ProgramPaths.h"
#include "TempDlg1.h"
#include "TemplateFile.h"
#include "WidgetBench.h"
#include "WindowBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// A tree template of 100 categories of 99 memos each under one category: 10,000 pages.
QString writeBigTemplate(const QString& path) {
    // The tree is built on its own, outside any window. Under "big" are 100 categories plus 100 ×
    // 99 = 9,900 memos, which makes the 10,000 pages, and above them sit "big" and the root.
    OutlineTree tree;
    OutlineNode* root = tree.add(nullptr, "Template");
    OutlineNode* top = tree.addChild(root, "big", std::make_unique<TNodeData>());
    for (int c = 0; c < 100; ++c) {
        OutlineNode* category = tree.addChild(top, "category " + std::to_string(c), std::make_unique<TNodeData>());
        tree.setImageIndex(category, nkCategory);
        for (int m = 0; m < 99; ++m) {
            auto data = std::make_unique<TNodeData>();
            data->MemoStr = "memo text, a line of it\r\nand a second one\r\n";
            tree.addChild(category, "memo " + std::to_string(m), std::move(data));
        }
    }
    (void)TemplateFile::saveTree(path, *root);
    return path;
}

void BM_InsertTreeTemplateThroughTheWindow(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    const QString path = writeBigTemplate(home.filePath(QStringLiteral("big.qxt")));
    auto window = std::make_unique<TMainForm1>(CommandLine{});
    showStarted(*window);
    // This is set once before the loop, so it holds for every insert.
    window->state().FNoConfirm = true;
    OutlineTree& tree = window->tree();
    // The first node is taken as the document, and it is selected again before each insert.
    OutlineNode* document = tree.getFirstNode();
    int inserted = 0;
    for (auto _ : state) {
        tree.select(document);
        window->InsertTemplate(1, path);
        QCoreApplication::processEvents(); // the view catches up
        state.PauseTiming();
        // The count is taken before the clean-up. It excludes the two nodes of the started window,
        // so 10,002 nodes would mean the whole template arrived.
        inserted = tree.count() - 2;
        tree.select(document);
        // This removes the document's last child, taken as the inserted template, so that every
        // round inserts into the same tree.
        tree.deleteNode(document->getLastChild());
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["nodes"] = inserted;
}
BENCHMARK(BM_InsertTreeTemplateThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

bool writeBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// "Template.ini" of 100,000 entries, every tenth a text template.
constexpr int ManyTemplates = 100000;

// Entries with i % 10 == 0 get "=0^" and the rest get "=1^". For example, i = 0 gives "template
// 0=0^/home/user/templates/t0.qxt", which makes 10,000 entries of one kind and 90,000 of the
// other.
bool writeManyTemplates() {
    QDir().mkpath(ProgramPaths::programFolder());
    std::string text = "[Templates]\r\n";
    for (int i = 0; i < ManyTemplates; ++i)
        text += "template " + std::to_string(i) + (i % 10 == 0 ? "=0^" : "=1^") +
                "/home/user/templates/t" + std::to_string(i) + ".qxt\r\n";
    return writeBytes(ProgramPaths::programFolder() + QStringLiteral("/Template.ini"), text);
}

// The timing covers window creation and showStarted with the large Template.ini present. Freeing
// the window is excluded.
void BM_StartWithManyTemplates(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    if (!writeManyTemplates())
        return state.SkipWithError("cannot write Template.ini");
    for (auto _ : state) {
        auto window = std::make_unique<TMainForm1>(CommandLine{});
        showStarted(*window);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartWithManyTemplates)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first opening of Tool -> Template, which makes its items.
void BM_FirstOpenOfTheTemplateMenu(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    if (!writeManyTemplates())
        return state.SkipWithError("cannot write Template.ini");
    // This keeps the action count of the last round only.
    qsizetype items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TMainForm1>(CommandLine{});
        showStarted(*window);
        state.ResumeTiming();
        // Emitting aboutToShow directly runs what is connected to it without popping the menu up.
        // Only that emission is timed, since a new window is made for every round.
        Q_EMIT window->menu("Template1")->aboutToShow();
        state.PauseTiming();
        items = window->menu("Template1")->actions().size();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_FirstOpenOfTheTemplateMenu)->Unit(benchmark::kMillisecond)->Iterations(2);

// The first popup of the filled Template menu: Qt lays its 100,000 items out in columns.
void BM_FirstPopupOfTheTemplateMenu(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    if (!writeManyTemplates())
        return state.SkipWithError("cannot write Template.ini");
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TMainForm1>(CommandLine{});
        showStarted(*window);
        QMenu* templates = window->menu("Template1");
        Q_EMIT templates->aboutToShow();
        state.ResumeTiming();
        // The menu was filled untimed, so this times only the popup and one pass of the event
        // loop.
        templates->popup(window->geometry().center());
        QCoreApplication::processEvents();
        state.PauseTiming();
        templates->hide();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPopupOfTheTemplateMenu)->Unit(benchmark::kMillisecond)->Iterations(2);

// The list dialog opened on 100,000 entries and closed without a change.
void BM_TemplateDialogOpenAndClose(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    if (!writeManyTemplates())
        return state.SkipWithError("cannot write Template.ini");
    // The window is made once. Each round times the dialog from creation through show and one
    // event pass to reject and destruction.
    TMainForm1 window(CommandLine{});
    showStarted(window);
    int listed = 0;
    for (auto _ : state) {
        auto dialog = std::make_unique<TTempDlg>(window);
        dialog->show();
        QCoreApplication::processEvents();
        listed = dialog->templateList()->topLevelItemCount();
        dialog->reject();
        dialog.reset();
        QCoreApplication::processEvents();
    }
    state.counters["listed"] = listed;
}
BENCHMARK(BM_TemplateDialogOpenAndClose)->Unit(benchmark::kMillisecond)->Iterations(3);

// One entry deleted from 100,000 and the dialog closed: "Template.ini" and the menu follow.
void BM_TemplateDialogDeleteOneAndClose(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    TMainForm1 window(CommandLine{});
    showStarted(window);
    // A Yes is queued untimed in every round, just ahead of the timed DeleteButtonClick.
    MessageBox::ScriptedResponder answers;
    for (auto _ : state) {
        state.PauseTiming();
        // Template.ini is rewritten every round because the timed delete changes it.
        if (!writeManyTemplates())
            return state.SkipWithError("cannot write Template.ini");
        auto dialog = std::make_unique<TTempDlg>(window);
        dialog->show();
        QCoreApplication::processEvents();
        QTreeWidget* list = dialog->templateList();
        // This selects the middle entry, index 50,000.
        list->setCurrentItem(list->topLevelItem(ManyTemplates / 2));
        answers.queue(MessageBox::Button::Yes);
        state.ResumeTiming();
        dialog->DeleteButtonClick();
        dialog->reject();
        dialog.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_TemplateDialogDeleteOneAndClose)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peak resident memory since the last reset, and the reset.
double peakResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024;
        }
    return 0;
}
double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024;
        }
    return 0;
}
void resetPeak() {
    // Writing "5" to clear_refs resets the kernel's VmHWM high-water mark to the current resident
    // size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The two large texts: one line of 100 MB, and 2,000,000 short lines (12 MB).
std::string longLineText() {
    // The 15-byte word is added while it still fits in 100 MiB (104,857,600 bytes), so the text
    // ends with 6,990,506 words, 104,857,590 bytes, and has no line break.
    std::string line;
    line.reserve(100u << 20);
    const std::string word = "template words ";
    while (line.size() + word.size() <= (100u << 20))
        line += word;
    return line;
}
std::string manyLinesText() {
    // The numbers repeat every 1000 lines, so most lines are identical. Nothing is reserved
    // beforehand.
    std::string text;
    for (int i = 0; i < 2000000; ++i)
        text += "line " + std::to_string(i % 1000) + "\r\n";
    return text;
}

enum class Insertion { TextTemplate, TreeTemplateUnended, MemoSetText };

// How the text reaches the memo: a text template, a tree template whose page text never
// meets its "}}end", or the memo's setText of the same text, as a node's text is shown.
// Run one at a time (--benchmark_filter) for the peak to be its own.
void insertLarge(benchmark::State& state, Insertion how, const std::string& text) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    const QString path = home.filePath(QStringLiteral("big.qxt"));
    // Only the tree case wraps the text in a template header and a page opened by "begin{{", with
    // no closing "}}end". The other two cases write the bare text.
    const std::string file =
        how == Insertion::TreeTemplateUnended
            ? "Quillbox Template File\r\nVersion 1.10\r\n\r\n::Page::\r\n1\r\nbig\r\n2\r\n2\r\n"
              "begin{{\r\n" + text
            : text;
    if (!writeBytes(path, file))
        return state.SkipWithError("cannot write the template");
    auto window = std::make_unique<TMainForm1>(CommandLine{});
    showStarted(*window);
    window->state().FNoConfirm = true;
    OutlineTree& tree = window->tree();
    // A fresh empty memo node under the first node is selected, so every insert lands in an empty
    // memo.
    OutlineNode* node = tree.addChild(tree.getFirstNode(), "memo", std::make_unique<TNodeData>());
    tree.select(node);
    QCoreApplication::processEvents();
    double before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The resident size before the insert is read and the peak reset while timing is paused.
        // The counter then uses the last round's value.
        before = residentMB();
        resetPeak();
        state.ResumeTiming();
        if (how == Insertion::MemoSetText)
            window->memoPane()->setText(text);
        else
            window->InsertTemplate(how == Insertion::TextTemplate ? 0 : 1, path);
        QCoreApplication::processEvents();
    }
    // The peak since the last reset minus the size before it: the memory the insert added at its
    // highest point.
    state.counters["peak_over_start_MB"] = peakResidentMB() - before;
}

void BM_InsertLongLineTextTemplate(benchmark::State& state) {
    insertLarge(state, Insertion::TextTemplate, longLineText());
}
void BM_SetTextLongLine(benchmark::State& state) {
    insertLarge(state, Insertion::MemoSetText, longLineText());
}
void BM_InsertManyLinesTextTemplate(benchmark::State& state) {
    insertLarge(state, Insertion::TextTemplate, manyLinesText());
}
void BM_InsertManyLinesUnendedTreeTemplate(benchmark::State& state) {
    insertLarge(state, Insertion::TreeTemplateUnended, manyLinesText());
}
void BM_SetTextManyLines(benchmark::State& state) {
    insertLarge(state, Insertion::MemoSetText, manyLinesText());
}
// Each runs once, because a second round would insert into the memo the first one already filled.
BENCHMARK(BM_InsertLongLineTextTemplate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SetTextLongLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InsertManyLinesTextTemplate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InsertManyLinesUnendedTreeTemplate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SetTextManyLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
