#include "DataFileAccess.h"
#include "IniFile.h"
#include "ReplacementFile.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

std::string documentOf(size_t byteCount) {
    std::string bytes(byteCount, '\0');
    std::uint32_t seed = 12345;
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// A document saved over itself, from a small memo up to a large outline; the folder
// also holds state.range(1) other files, as a busy documents folder does.
void BM_SaveDocument(benchmark::State& state) {
    QTemporaryDir folder;
    for (int n = 0; n < state.range(1); ++n) {
        QFile other(folder.filePath(QStringLiteral("other%1.qxd").arg(n)));
        if (!other.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot fill the folder");
    }
    const QString path = folder.filePath(QStringLiteral("plan.qxd"));
    const std::string bytes = documentOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        const Result<void> saved = DataFileAccess::writeFileSafely(path, bytes);
        if (!saved)
            return state.SkipWithError(saved.error().detail.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveDocument)
    ->Args({4 << 10, 0})
    ->Args({4 << 10, 2000})
    ->Args({50 << 20, 0})
    ->Unit(benchmark::kMillisecond);

// What a successful save adds to find the temporary files killed saves left: one look
// through the folder, here holding state.range(0) other files.
void BM_RemoveStaleTemporaries(benchmark::State& state) {
    QTemporaryDir folder;
    for (int n = 0; n < state.range(0); ++n) {
        QFile other(folder.filePath(QStringLiteral("other%1.qxd").arg(n)));
        if (!other.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot fill the folder");
    }
    const std::string native = QFile::encodeName(folder.path()).toStdString();
    for (auto _ : state)
        ReplacementFile::removeStale(native, "plan.qxd");
}
BENCHMARK(BM_RemoveStaleTemporaries)->Arg(10)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One settings key written, as the options dialog and the close of the program do.
void BM_WriteSettingsKey(benchmark::State& state) {
    QTemporaryDir folder;
    IniFile ini(folder.filePath(QStringLiteral("Quillbox.ini")));
    for (int n = 0; n < 200; ++n)
        (void)ini.writeString("Options", "Key" + std::to_string(n), "value");
    int round = 0;
    for (auto _ : state) {
        if (!ini.writeString("Options", "Changing", std::to_string(++round)))
            return state.SkipWithError("cannot write the settings");
    }
}
BENCHMARK(BM_WriteSettingsKey)->Unit(benchmark::kMicrosecond);

} // namespace
