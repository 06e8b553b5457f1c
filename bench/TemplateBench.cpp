#include "MainUnit1.h"
#include "NodeData.h"
#include "TemplateFile.h"
#include "WidgetBench.h"
#include "WindowBench.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A tree template of 100 categories of 99 memos each under one category: 10,000 pages.
QString writeBigTemplate(const QString& path) {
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
    window->state().FNoConfirm = true;
    OutlineTree& tree = window->tree();
    OutlineNode* document = tree.getFirstNode();
    int inserted = 0;
    for (auto _ : state) {
        tree.select(document);
        window->InsertTemplate(1, path);
        QCoreApplication::processEvents(); // the view catches up
        state.PauseTiming();
        inserted = tree.count() - 2;
        tree.select(document);
        tree.deleteNode(document->getLastChild());
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["nodes"] = inserted;
}
BENCHMARK(BM_InsertTreeTemplateThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
