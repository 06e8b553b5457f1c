#include "Unit1.h"
#include "WidgetBench.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A settings file whose recent-file section holds keyCount entries, about 40 bytes each.
std::string settingsText(int keyCount) {
    std::string text = "[Quillbox]\r\nDefaultFolder=/home/u\r\nHotKey=0\r\n[FileMRU]\r\n";
    for (int i = 0; i < keyCount; ++i)
        text += std::to_string(i) + "=/home/u/documents/notes-" + std::to_string(i) + ".qxd\r\n";
    return text;
}

// The loader's left menu opened for the first time after the settings file changed: the
// file read and the recent files put into the menu.
void BM_LoaderMenuFromLargeRecentFiles(benchmark::State& state) {
    QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("Quillbox.ini"));
    const std::string text = settingsText(static_cast<int>(state.range(0)));
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()))
        return state.SkipWithError("cannot write the settings file");
    file.close();
    qsizetype items = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the loader's start is not the menu
        auto frame =
            std::make_unique<THiddenFrame>(settings, folder.filePath(QStringLiteral("Quillbox")));
        state.ResumeTiming();
        frame->PopupMenu1Popup();
        state.PauseTiming();
        items = frame->popupMenu1()->actions().size();
        frame.reset();
        state.ResumeTiming();
    }
    state.counters["menu_items"] = static_cast<double>(items);
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_LoaderMenuFromLargeRecentFiles)->Arg(9)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
