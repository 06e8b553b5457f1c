#include "IniDocument.h"
#include "IniFile.h"
#include "MainUnit1.h"
#include "OutlineTreeView.h"
#include "ProgramPaths.h"
#include "SettingsSchema.h"
#include "WidgetBench.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr size_t TargetByteCount = 10'000'000;

// A settings file of about 10 MB whose recent-file section holds keyCount entries
// (none: a small file, the start's own cost);
// the options the first start would write are present, so the start writes nothing.
std::string settingsText(int keyCount) {
    std::string text = "[Quillbox]\r\nTextEditor=gedit\r\nPrintTool=lp\r\nPrintOption=\r\n"
                       "[Window]\r\nWinX=80\r\nWinY=60\r\nWinW=800\r\nWinH=600\r\n[FileMRU]\r\n";
    if (keyCount == 0)
        return text;
    const size_t lineByteCount = TargetByteCount / static_cast<size_t>(keyCount);
    for (int i = 0; i < keyCount; ++i) {
        std::string line = std::to_string(i) + "=/home/u/m/";
        while (line.size() + 6 < lineByteCount)
            line += 'x';
        text += line + ".qxd\r\n";
    }
    return text;
}

bool writeFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// From the window's creation to its first paint, with the settings read at start.
void BM_StartWithLargeRecentFiles(benchmark::State& state) {
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    const std::string text = settingsText(static_cast<int>(state.range(0)));
    if (!writeFile(ProgramPaths::editorSettingsPath(), text))
        return state.SkipWithError("cannot write the settings file");
    for (auto _ : state) {
        auto window = std::make_unique<TMainForm1>(CommandLine{});
        PaintWatcher watcher;
        window->treePane()->viewport()->installEventFilter(&watcher);
        window->show();
        // The settings are read in two steps, at creation and once shown.
        while (!watcher.painted || window->state().FIniFile)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window->treePane()->viewport()->removeEventFilter(&watcher);
        state.PauseTiming(); // freeing the window is not the start
        state.counters["recent"] = static_cast<double>(window->state().FMRUList.size());
        window.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_StartWithLargeRecentFiles)
    ->Arg(0)
    ->Arg(10'000)
    ->Arg(300'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ParseLargeSettings(benchmark::State& state) {
    const std::string text = settingsText(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(IniDocument::parse(text).hasSection("FileMRU"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLargeSettings)->Arg(300'000)->Unit(benchmark::kMillisecond);

// The section read on its own, as the loader's menu does it.
void BM_ReadLargeRecentFiles(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Quillbox.ini"));
    if (!writeFile(path, settingsText(static_cast<int>(state.range(0)))))
        return state.SkipWithError("cannot write the settings file");
    for (auto _ : state) {
        const IniFile ini(path);
        benchmark::DoNotOptimize(SettingsSchema::readFileMru(ini).size());
    }
}
BENCHMARK(BM_ReadLargeRecentFiles)->Arg(10'000)->Arg(300'000)->Unit(benchmark::kMillisecond);

} // namespace
