#pragma once

#include "IniFile.h"
#include "IniValues.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every fixed key of the settings file, with its encoding and the default each
// reader applies, in one table; typed readers over it.
namespace SettingsSchema {

enum class Encoding { Boolean, Integer, Text, NumberText, HexColor, NamedColor, FontStyle, ColorWord, Shortcut };

// Who reads: where readers disagree on a default, each has its own.
enum class Reader { MainStart, Options, Loader, Export };

// Defaults that depend on where and how the program runs.
enum class Dynamic {
    None,
    UserFolder,         // the user's documents folder; the program folder in a portable copy
    ShownDefaultFolder, // what the options dialog shows for DefaultFolder
    MemoTabWidth,       // the memo pane's current tab width
};

struct Default {
    std::string_view value;
    Dynamic dynamic = Dynamic::None;
};

struct Key {
    std::string_view section;
    std::string_view name;
    Encoding encoding;
    Default mainStart;  // also the default of every reader not listed below
    bool hasOptionsDefault = false;
    Default options{};
    bool hasLoaderDefault = false;
    Default loader{};
    bool hasExportDefault = false;
    Default exportDefault{};
};

struct Context {
    std::string userFolder;
    std::string shownDefaultFolder;
    int memoTabWidth = 2;
};

std::span<const Key> keys();
// nullptr for a key the table does not hold
const Key* find(std::string_view section, std::string_view name);
std::string defaultFor(const Key& key, Reader reader, const Context& context = {});

// The stored text, or the reader's default when the key is absent.
std::string readText(const IniFile& ini, std::string_view section, std::string_view name,
                     Reader reader = Reader::MainStart, const Context& context = {});
// Boolean, integer, number text, font style and shortcut keys; a value that is not a number
// reads as the default.
int32_t readInteger(const IniFile& ini, std::string_view section, std::string_view name,
                    Reader reader = Reader::MainStart, const Context& context = {});
bool readBoolean(const IniFile& ini, std::string_view section, std::string_view name,
                 Reader reader = Reader::MainStart);
// Hex and named colours; a value that is no colour reads as the default.
IniValues::TColor readColor(const IniFile& ini, std::string_view section, std::string_view name,
                            Reader reader = Reader::MainStart);

// A text editor start-up looks for, with its switches: to read the file as CP932 (and so
// write it back so), and to keep running until the file is closed, so that the memo's
// return is seen. Empty where the editor has no such switch.
struct KnownEditor {
    std::string_view program;
    std::string_view encoding;
    std::string_view wait;
};
// In the order start-up tries them: those that keep CP932 whole, then one that knows only
// Shift_JIS (it asks about CP932's own characters, such as circled digits), then those
// that cannot be told the encoding at all.
std::span<const KnownEditor> knownEditors();
// The entry of the program a path names (its file name); nullptr for an editor not known.
const KnownEditor* knownEditor(std::string_view editorPath);

// Programs the main window writes when their keys are absent, as Linux has them.
struct EditorChoice {
    std::string program; // CP932, as the settings keep it
    std::string option;
};
// The first known editor on PATH, else the desktop's default application of text/plain
// (its fixed arguments lead the option), else xdg-open.
EditorChoice desktopTextEditor();
// For the hand-over: the wait and encoding switches of a known editor; "" for another.
std::string textOptionFor(std::string_view editorPath);
// For a preview that nobody waits for: the encoding switch alone.
std::string previewOptionFor(std::string_view editorPath);
inline constexpr std::string_view DefaultPrintTool = "lp";
inline constexpr std::string_view DefaultPrintOption = "";

// Three default titles: category, memo, result. Main start reads the set that
// CheckIndex names; a set of fewer than three is filled from the built-in one.
inline constexpr std::string_view BuiltInTitleSet = "Category,Memo,Result";
std::array<std::string, 3> titlesFromSet(std::string_view commaText);
std::array<std::string, 3> readDefaultTitles(const IniFile& ini);

// How many recent files the file keeps and a menu lists.
inline constexpr size_t RecentFileCount = 9;
// The recent-file list: entry i is key "i", for i below the count of the section's keys,
// and below maxCount: a reader that shows a few takes no more, however many there are.
std::vector<std::string> readFileMru(const IniFile& ini, size_t maxCount = SIZE_MAX);
// The same entries handed over one by one, in order, without a copy of each.
void visitFileMru(const IniFile& ini, const std::function<void(std::string_view)>& take,
                  size_t maxCount = SIZE_MAX);
Result<void> writeFileMru(IniFile& ini, const std::vector<std::string>& files);

// Writers by encoding, into a copy of the file. Each returns false, and writes nothing,
// for a value holding a line break; a key the table holds must be written in its encoding.
// A text whose first and last characters are the same quote, or that begins or ends with a
// blank, is wrapped in one more pair of double quotes: the reader strips one pair and the
// blanks outside it, so it reads back as written.
std::string encodeText(std::string_view value);
bool writeText(IniDocument& doc, std::string_view section, std::string_view name,
               std::string_view value);
bool writeBoolean(IniDocument& doc, std::string_view section, std::string_view name, bool value);
// Integer, number text, font style and shortcut keys: decimal.
bool writeInteger(IniDocument& doc, std::string_view section, std::string_view name, int64_t value);
bool writeHexColor(IniDocument& doc, std::string_view section, std::string_view name,
                   IniValues::TColor value);
bool writeNamedColor(IniDocument& doc, std::string_view section, std::string_view name,
                     IniValues::TColor value);
bool writeColorWord(IniDocument& doc, std::string_view section, std::string_view name,
                    IniValues::TColor value);

// The sets of default titles as a whole section: the count, each set under its index, the
// set in use.
bool writeDefaultTitles(IniDocument& doc, const std::vector<std::string>& sets, int checkIndex);

// The colour dialog's sixteen custom colours, ColorA to ColorP, from its lines
// "ColorA=00FFFFFF"; a colour missing or not hexadecimal is white.
inline constexpr int CustomColorCount = 16;
using CustomColors = std::array<IniValues::TColor, CustomColorCount>;
CustomColors customColorsFrom(const std::vector<std::string>& lines);
// The section erased and all sixteen keys written.
void writeCustomColors(IniDocument& doc, const CustomColors& colors);

// The change that turns `baseline` into `edited`, to be made on the file as it is then, so
// that keys other programs wrote meanwhile survive: a key whose value differs is set, one
// gone is removed, a section gone is erased, and a section of `wholeSections` that differs
// in any way is replaced as a whole. Empty when the two read the same.
struct Changes {
    std::function<void(IniDocument&)> apply;
    bool empty = true;
};
Changes changesBetween(const IniDocument& baseline, const IniDocument& edited,
                       const std::vector<std::string_view>& wholeSections);

} // namespace SettingsSchema
