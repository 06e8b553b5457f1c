/*
 * Times two tools on the 100,002-node document built by BenchDocument.h. One is the character
 * count of the whole tree with a memo selected, run on a bare tree without a window. The other is
 * the new-node wizard's OK in a shown window holding the same document. The wizard is opened once
 * through MemoWizardClick. Each round then sets a title and clicks OK, so the tree grows by what
 * each OK adds.
 */
#include "BenchDocument.h"
#include "CharCount.h"
#include "MainUnit1.h"
#include "MemoWizd.h"
#include "RetEdit.h"
#include "WidgetBench.h"
#include "WindowBench.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The character count of the whole 100,002-node document, a memo selected.
void BM_CountCharacters(benchmark::State& state) {
    OutlineTree tree;
    buildDocument(tree);
    // Document, then first category, then its first memo.
    const OutlineNode* selected = tree.getFirstNode()->getFirstChild()->getFirstChild();
    CharCount::Counts counts;
    for (auto _ : state) {
        counts = CharCount::countTree(tree, selected);
        benchmark::DoNotOptimize(counts);
    }
    state.counters["nodes"] = tree.count();
    state.counters["characters"] = static_cast<double>(counts.overall);
}
BENCHMARK(BM_CountCharacters)->Unit(benchmark::kMillisecond);

// One OK of the new-node wizard in a window holding the 100,002-node document.
void BM_WizardOk(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    TMainForm1 window(CommandLine{});
    showStarted(window);
    OutlineTree& tree = window.tree();
    fillDocument(tree, tree.getFirstNode());
    tree.setExpanded(tree.getFirstNode(), true);
    // child(500) is the 501st category, and its first memo is selected.
    tree.select(tree.getFirstNode()->child(500)->getFirstChild());
    QCoreApplication::processEvents();
    window.MemoWizardClick();
    QCoreApplication::processEvents();
    auto* wizard = window.findChild<TNewMemoDlg*>();
    // The wizard is looked for first among the window's children, then among the top-level
    // widgets.
    if (!wizard) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if ((wizard = qobject_cast<TNewMemoDlg*>(top)))
                break;
    }
    if (!wizard) {
        state.SkipWithError("no wizard window");
        return;
    }
    for (auto _ : state) {
        wizard->TitleBox->setText(QStringLiteral("新しいメモ"));
        wizard->OKButtonClick();
        QCoreApplication::processEvents(); // the view catches up
    }
    state.counters["nodes"] = tree.count();
    wizard->close();
}
BENCHMARK(BM_WizardOk)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
