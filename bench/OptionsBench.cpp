/*
 * Times the OK button of the options dialog against a real settings file under a temporary
 * XDG_CONFIG_HOME. The first benchmark toggles one checkbox per iteration on a file of about 300
 * keys. It compares the file's inode before and after each OK, counting how often the file was
 * replaced rather than rewritten in place. The second group builds a fresh dialog per iteration
 * with a large unsorted phrase file beside the settings. It times the OK that writes the file and
 * refills the window's phrase list.
 */
#include "IniFile.h"
#include "MainUnit1.h"
#include "OptionDlg.h"
#include "ProgramPaths.h"
#include "RetEdit.h"
#include "WidgetBench.h"
#include "WindowBench.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>

namespace {

// Returns 0 when stat fails. If the file is missing both before and after an OK, the two zeros
// compare equal and count as no rename.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// One OK of the options dialog that changes one option, on a settings file of about 300
// keys: the folders exist, so no question is asked.
void BM_OptionsOk(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    // The program folder is created first because opening the settings file for writing does not
    // create its folders.
    QDir().mkpath(ProgramPaths::programFolder());
    // encodeName gives the path in the file system's local 8-bit encoding, which is what the
    // folder keys hold.
    const std::string folder = QFile::encodeName(home.path()).toStdString();
    std::string text = "[Quillbox]\r\nDefaultFolder=" + folder + "\r\nBackupFolder=" + folder +
                       "\r\nTemplateFolder=" + folder +
                       "\r\nTextEditor=gedit\r\nPrintTool=lp\r\nPrintOption=\r\n[ShortCutKeys]\r\n";
    // The 230 shortcut entries make up most of the file.
    for (int i = 0; i < 230; ++i)
        text += "Command" + std::to_string(i) + "=" + std::to_string(16384 + i) + "\r\n";
    QFile file(ProgramPaths::editorSettingsPath());
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()))
        return state.SkipWithError("cannot write the settings file");
    file.close();

    TMainForm1 window(CommandLine{});
    showStarted(window);
    TOptionDialog dialog(window);
    dialog.OKButtonClick(); // the first writes every option the file lacks
    int renames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The checkbox flips every iteration, so each timed OK changes exactly one option.
        dialog.cbNoTitle->setChecked(!dialog.cbNoTitle->isChecked());
        // The inode is read untimed, before and after OK. A different inode means the file was
        // replaced by another file under the same name.
        const ino_t before = inodeOf(ProgramPaths::editorSettingsPath());
        state.ResumeTiming();
        dialog.OKButtonClick();
        state.PauseTiming();
        renames += inodeOf(ProgramPaths::editorSettingsPath()) != before ? 1 : 0;
        state.ResumeTiming();
    }
    size_t keys = 0;
    // The file is read back after the loop, and keys are summed over every section.
    const IniDocument written = IniFile(ProgramPaths::editorSettingsPath()).snapshot();
    for (const std::string& section : written.sections())
        keys += written.keyCount(section);
    state.counters["keys"] = static_cast<double>(keys);
    // Gives a ratio from 0 to 1: 1 means every OK replaced the file, 0 means none did.
    state.counters["renames_per_ok"] =
        static_cast<double>(renames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OptionsOk)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// OK with a phrase list ("HelpList.dat") of that many lines, unsorted: the file is written
// and the window's list refilled.
void optionsOkWithPhrases(benchmark::State& state, int lineCount) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QDir().mkpath(ProgramPaths::programFolder());
    const std::string folder = QFile::encodeName(home.path()).toStdString();
    const std::string settings = "[Quillbox]\r\nDefaultFolder=" + folder +
                                 "\r\nBackupFolder=" + folder + "\r\nTemplateFolder=" + folder +
                                 "\r\n";
    std::string phrases;
    for (int i = 0; i < lineCount; ++i)
        phrases += "phrase " + std::to_string((i * 7919LL) % lineCount) + "\r\n";
    // Pairing each path with a pointer to its bytes lets one loop write both files; the pointed-to
    // strings are locals that live until the function returns.
    const std::pair<QString, const std::string*> files[] = {
        {ProgramPaths::editorSettingsPath(), &settings},
        {ProgramPaths::programFolder() + QStringLiteral("/HelpList.dat"), &phrases}};
    for (const auto& [name, bytes] : files) {
        QFile file(name);
        // The first file that fails to open or write fully ends the benchmark with an error. Each
        // QFile closes when its loop iteration ends.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes->data(), static_cast<qint64>(bytes->size())) !=
                static_cast<qint64>(bytes->size()))
            return state.SkipWithError("cannot write the files");
    }
    TMainForm1 window(CommandLine{});
    showStarted(window);
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The dialog is built and destroyed outside the timing, so only OKButtonClick is measured.
        auto dialog = std::make_unique<TOptionDialog>(window);
        state.ResumeTiming();
        dialog->OKButtonClick();
        state.PauseTiming();
        // The list size is read after each OK, so the counter shows the entry count from the last
        // one.
        listed = window.helperList()->count();
        dialog.reset();
        state.ResumeTiming();
    }
    state.counters["phrases"] = listed;
}

void BM_OptionsOkWithMillionPhrases(benchmark::State& state) {
    optionsOkWithPhrases(state, 1000000);
}
BENCHMARK(BM_OptionsOkWithMillionPhrases)->Unit(benchmark::kMillisecond)->Iterations(1);

// A tenth of the lines: the time is linear in the list when it is a tenth too.
void BM_OptionsOkWith100kPhrases(benchmark::State& state) {
    optionsOkWithPhrases(state, 100000);
}
BENCHMARK(BM_OptionsOkWith100kPhrases)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
