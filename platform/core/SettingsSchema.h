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

// Programs the main window writes when their keys are absent, as Linux has them.
std::string desktopTextEditor();
// The switches that keep a known editor running until its file is closed (so the memo's
// return is seen) and make it read the file as CP932; "" for an editor not known.
std::string textOptionFor(std::string_view editorPath);
inline constexpr std::string_view DefaultPrintTool = "lp";
inline constexpr std::string_view DefaultPrintOption = "";

// Three default titles: category, memo, result. Main start reads the set that
// CheckIndex names; a set of fewer than three is filled from the built-in one.
inline constexpr std::string_view BuiltInTitleSet = "Category,Memo,Result";
std::array<std::string, 3> titlesFromSet(std::string_view commaText);
std::array<std::string, 3> readDefaultTitles(const IniFile& ini);

// The recent-file list: entry i is key "i", for i below the count of the section's keys.
std::vector<std::string> readFileMru(const IniFile& ini);
// The same entries handed over one by one, in order, without a copy of each.
void visitFileMru(const IniFile& ini, const std::function<void(std::string_view)>& take);
Result<void> writeFileMru(IniFile& ini, const std::vector<std::string>& files);

} // namespace SettingsSchema
