/*
 * Holds the table of known settings keys: section, name, stored encoding, and a start default with
 * optional overrides for the options, loader and export readers. The table is built once and its
 * default texts are converted to CP932. The read functions look a key up in the table and fall
 * back on the default its reader picks, resolving folder and tab-width defaults from a Context.
 * The write functions leave a stored form alone when it already reads as the new value, and
 * otherwise store the encoding the table expects. Around this sit editor detection, the
 * recent-file list, title sets, custom colours, and changesBetween, which turns the difference
 * between two documents into steps replayable on a third.
 */
#include "SettingsSchema.h"

#include "Cp932Codec.h"
#include "DefaultApplication.h"

#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cassert>
#include <deque>
#include <memory>
#include <optional>

namespace SettingsSchema {
namespace {

using E = Encoding;

// A default whose text is used as it stands, with no value taken from the Context.
constexpr Default fixed(std::string_view value) { return {value, Dynamic::None}; }

Key plain(std::string_view section, std::string_view name, Encoding encoding, std::string_view value) {
    return Key{section, name, encoding, fixed(value)};
}

// Gives the options reader a default of its own; readers without one fall back on mainStart in
// pick.
Key withOptions(Key key, Default options) {
    key.hasOptionsDefault = true;
    key.options = options;
    return key;
}

Key withExport(Key key, Default exportDefault) {
    key.hasExportDefault = true;
    key.exportDefault = exportDefault;
    return key;
}

// "ColorA" to "ColorP", kept for the table's views.
std::string_view customColorKey(char letter) {
    // Built once on first use; the index is the letter's distance from 'A', so 'A' maps to slot 0.
    static const std::array<std::string, CustomColorCount> names = [] {
        std::array<std::string, CustomColorCount> n;
        for (int i = 0; i < CustomColorCount; ++i)
            n[static_cast<size_t>(i)] = std::string("Color") + static_cast<char>('A' + i);
        return n;
    }();
    return names[static_cast<size_t>(letter - 'A')];
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A write of a key the table holds in another encoding is a programming error.
bool put(IniDocument& doc, std::string_view section, std::string_view name, std::string_view value,
         std::initializer_list<Encoding> accepted) {
#ifndef NDEBUG // the lookup walks the whole table: only where the check runs
    // Keys missing from the table pass unchecked; only a known key stored in an encoding outside
    // accepted trips the assertion.
    if (const Key* key = find(section, name)) {
        const bool fits =
            std::find(accepted.begin(), accepted.end(), key->encoding) != accepted.end();
        assert(fits && "settings key written in another encoding");
    }
#else
    (void)accepted;
#endif
    return doc.setValue(section, name, value);
}

// A stored form that reads as the value ("$00FF0000" for "$FF0000", "clTeal" for
// "$00808000") stays as it is, so that a value left alone comes back byte for byte.
template <typename Same>
bool readsAs(const IniDocument& doc, std::string_view section, std::string_view name, Same same) {
    // An absent key counts as not matching, so the caller goes on to write it.
    const std::optional<std::string_view> stored = doc.value(section, name);
    return stored && same(*stored);
}

// The order of the pushes is the order keys() hands out, and find returns the first key that
// matches.
std::vector<Key> buildTable() {
    std::vector<Key> t;
    const std::string_view Q = "Quillbox";
    t.push_back(withOptions(
        [&] {
            // DefaultFolder starts as the user's folder in the main and options readers but as an
            // empty text for the loader.
            Key k{Q, "DefaultFolder", E::Text, {"", Dynamic::UserFolder}};
            k.hasLoaderDefault = true;
            k.loader = fixed("");
            return k;
        }(),
        {"", Dynamic::UserFolder}));
    // The options reader shows BackupFolder as the default folder on screen; the other readers use
    // the user's folder.
    t.push_back(withOptions(Key{Q, "BackupFolder", E::Text, {"", Dynamic::UserFolder}}, {"", Dynamic::ShownDefaultFolder}));
    t.push_back(Key{Q, "TemplateFolder", E::Text, {"", Dynamic::UserFolder}});
    t.push_back(plain(Q, "TextEditor", E::Text, ""));
    t.push_back(plain(Q, "TextOption", E::Text, ""));
    t.push_back(plain(Q, "WaitTime", E::NumberText, "2000"));
    t.push_back(plain(Q, "TextBadEnv", E::Boolean, "0"));
    t.push_back(plain(Q, "PrintTool", E::Text, ""));
    t.push_back(plain(Q, "PrintOption", E::Text, DefaultPrintOption));
    t.push_back(plain(Q, "ShowHint", E::Boolean, "1"));
    t.push_back(plain(Q, "HintPauseTime", E::NumberText, "300"));
    t.push_back(plain(Q, "AutoIndent", E::Boolean, "1"));
    t.push_back(withOptions(plain(Q, "BSUnindent", E::Boolean, "1"), fixed("0")));
    for (std::string_view name : {"ExpandAll", "SaveData", "BackupFile", "NoTreeIcons", "NoMenuIcons", "NoTitle",
                                  "InTaskTray", "NoConfirm", "ControlIME", "HelpListSorted", "EnDateStyle",
                                  "EnTimeStyle", "Loaded", "ImTitleOff", "EnableCtrlAltKey"})
        t.push_back(plain(Q, name, E::Boolean, "0"));
    t.push_back(plain(Q, "HotKey", E::Shortcut, "0"));
    t.push_back(plain(Q, "DateFormat", E::Text, "yyyy/mm/dd"));
    t.push_back(plain(Q, "TimeFormat", E::Text, "hh:mm"));
    t.push_back(plain(Q, "Handle", E::Integer, "0"));

    t.push_back(plain("Window", "WinX", E::Integer, "80"));
    t.push_back(plain("Window", "WinY", E::Integer, "60"));
    t.push_back(plain("Window", "WinW", E::Integer, "800"));
    t.push_back(plain("Window", "WinH", E::Integer, "600"));
    t.push_back(plain("Window", "Maximized", E::Boolean, "0"));
    t.push_back(plain("Window", "Tree", E::Integer, "182"));

    for (std::string_view name : {"SaveTreeState", "SaveCurrentNode", "SaveBookmark", "SkipClosedTree"})
        t.push_back(plain("TreePane", name, E::Boolean, "1"));
    for (std::string_view name : {"NoChipHint", "RowSelect", "NoButtons", "HotTrack"})
        t.push_back(plain("TreePane", name, E::Boolean, "0"));
    // Both sections get the same five font and colour keys with the same defaults.
    for (std::string_view section : {"TreePane", "TitleEdit"}) {
        t.push_back(plain(section, "BackColor", E::HexColor, "$80000005"));
        t.push_back(plain(section, "FontName", E::Text, "ＭＳ Ｐゴシック"));
        t.push_back(plain(section, "FontSize", E::Integer, "9"));
        t.push_back(plain(section, "FontColor", E::HexColor, "$80000008"));
        t.push_back(plain(section, "FontStyle", E::FontStyle, "0"));
    }

    const std::string_view M = "MemoPane";
    t.push_back(plain(M, "BackColor", E::HexColor, "$80000005"));
    t.push_back(plain(M, "FontName", E::Text, "Terminal"));
    t.push_back(plain(M, "FontSize", E::Integer, "14"));
    t.push_back(plain(M, "FontColor", E::HexColor, "$80000008"));
    t.push_back(plain(M, "FontStyle", E::FontStyle, "0"));
    // Under the options reader the tab size comes from the Context's memo tab width instead of
    // "2".
    t.push_back(withOptions(plain(M, "TabSize", E::Integer, "2"), {"", Dynamic::MemoTabWidth}));
    for (std::string_view name : {"TabControl", "ShowReturn", "ReverseMarks", "ShowCaretLine", "SetLevelMark",
                                  "SetIconMark", "MakeContents", "SetEmptyLine", "IgnorePFolder", "ForceNewPage",
                                  "PreviewText"})
        t.push_back(plain(M, name, E::Boolean, "0"));
    t.push_back(plain(M, "CRLFColor", E::NamedColor, "clTeal"));
    t.push_back(plain(M, "LineColor", E::NamedColor, "clBlue"));
    // SetOutlineNumber is on for the main and options readers and off for export.
    t.push_back(withExport(withOptions(plain(M, "SetOutlineNumber", E::Boolean, "1"), fixed("1")), fixed("0")));
    t.push_back(plain(M, "SeparateChar", E::Text, "."));
    for (std::string_view name : {"LevelMark1", "LevelMark2", "LevelMark3", "LevelMark4", "LevelMark5",
                                  "LevelMark6", "LevelMark7", "LevelMark8", "LevelMark9"})
        t.push_back(plain(M, name, E::Text, ""));
    // The export reader gets empty marks; the other readers get the symbol.
    t.push_back(withExport(plain(M, "CategoryMark", E::Text, "■"), fixed("")));
    t.push_back(withExport(plain(M, "MemoMark", E::Text, "●"), fixed("")));
    t.push_back(withExport(plain(M, "ResultMark", E::Text, "★"), fixed("")));
    struct ImeSet {
        std::string_view text, back, line, textColor, backColor, lineValue;
    };
    // Each set adds three keys: a text colour, a background colour and a line flag, twelve in all.
    for (const ImeSet& set : {ImeSet{"icWUText", "icWUBack", "icWULine", "clBlack", "clYellow", "0"},
                              ImeSet{"icUTText", "icUTBack", "icUTLine", "clBlue", "clWhite", "0"},
                              ImeSet{"icWTText", "icWTBack", "icWTLine", "clBlack", "clAqua", "0"},
                              ImeSet{"icTFText", "icTFBack", "icTFLine", "clBlack", "clWhite", "1"}}) {
        t.push_back(plain(M, set.text, E::NamedColor, set.textColor));
        t.push_back(plain(M, set.back, E::NamedColor, set.backColor));
        t.push_back(plain(M, set.line, E::Boolean, set.lineValue));
    }

    t.push_back(plain("DefaultTitles", "TitleCount", E::Integer, "1"));
    t.push_back(plain("DefaultTitles", "CheckIndex", E::Integer, "0"));
    // One key per custom colour, from ColorA onward, each starting as the word "00FFFFFF".
    for (char letter = 'A'; letter < 'A' + CustomColorCount; ++letter)
        t.push_back(plain("CustomColors", customColorKey(letter), E::ColorWord, "00FFFFFF"));
    return t;
}

// The table's texts are UTF-8 here; the file holds CP932.
struct Schema {
    // A deque keeps existing elements in place as more are appended, so the values already
    // pointing into texts stay valid while the loop goes on.
    std::deque<std::string> texts;
    std::vector<Key> table;

    Schema() : table(buildTable()) {
        // Every Default of every key is converted, including the empty ones of readers without an
        // override, so each value ends up in its CP932 form.
        const auto convert = [this](Default& d) {
            texts.push_back(Cp932Codec::fromUtf8(d.value));
            d.value = texts.back();
        };
        for (Key& key : table) {
            convert(key.mainStart);
            convert(key.options);
            convert(key.loader);
            convert(key.exportDefault);
        }
    }
};

const Schema& schema() {
    // A function-local static, so the table is built and converted on first use and then shared.
    static const Schema instance;
    return instance;
}

const Key& require(std::string_view section, std::string_view name) {
    const Key* key = find(section, name);
    assert(key && "settings key missing from the table");
    // With assertions off, a missing key still yields a reference: an empty Text key, whose
    // defaults then decide the fallback.
    static const Key unknown{"", "", Encoding::Text, {}};
    return key ? *key : unknown;
}

// The reader's own default when the key has one, otherwise mainStart. BSUnindent gives "0" for
// Options but "1" for Loader and Export.
const Default& pick(const Key& key, Reader reader) {
    switch (reader) {
    case Reader::Options:
        return key.hasOptionsDefault ? key.options : key.mainStart;
    case Reader::Loader:
        return key.hasLoaderDefault ? key.loader : key.mainStart;
    case Reader::Export:
        return key.hasExportDefault ? key.exportDefault : key.mainStart;
    case Reader::MainStart:
        break;
    }
    return key.mainStart;
}

} // namespace

std::span<const Key> keys() { return schema().table; }

const Key* find(std::string_view section, std::string_view name) {
    for (const Key& key : schema().table)
        if (IniDocument::namesEqual(key.section, section) && IniDocument::namesEqual(key.name, name))
            return &key;
    return nullptr;
}

std::string defaultFor(const Key& key, Reader reader, const Context& context) {
    const Default& d = pick(key, reader);
    switch (d.dynamic) {
    case Dynamic::UserFolder:
        return context.userFolder;
    case Dynamic::ShownDefaultFolder:
        return context.shownDefaultFolder;
    case Dynamic::MemoTabWidth:
        return IniValues::formatInteger(context.memoTabWidth);
    case Dynamic::None:
        break;
    }
    return std::string(d.value);
}

std::string readText(const IniFile& ini, std::string_view section, std::string_view name, Reader reader,
                     const Context& context) {
    const Key& key = require(section, name);
    // A key present with an empty value returns that empty text, not the default.
    if (ini.valueExists(section, name))
        return ini.readString(section, name);
    return defaultFor(key, reader, context);
}

int32_t readInteger(const IniFile& ini, std::string_view section, std::string_view name, Reader reader,
                    const Context& context) {
    const Key& key = require(section, name);
    // The default is parsed too, so a default that is not a number falls back to 0, and a stored
    // text that does not parse falls back to the default.
    const int32_t fallback = IniValues::parseInteger(defaultFor(key, reader, context)).value_or(0);
    if (!ini.valueExists(section, name))
        return fallback;
    return IniValues::parseInteger(ini.readString(section, name)).value_or(fallback);
}

bool readBoolean(const IniFile& ini, std::string_view section, std::string_view name, Reader reader) {
    // The reader's other arguments take their declared defaults, so any nonzero stored integer
    // reads as true.
    return readInteger(ini, section, name, reader) != 0;
}

IniValues::TColor readColor(const IniFile& ini, std::string_view section, std::string_view name, Reader reader) {
    const Key& key = require(section, name);
    // The table's colour keys have no dynamic defaults, so an empty Context is enough here.
    const IniValues::TColor fallback = IniValues::parseColor(defaultFor(key, reader, {})).value_or(0);
    if (!ini.valueExists(section, name))
        return fallback;
    const std::string text = ini.readString(section, name);
    // HexColor keys hold a number such as "$80000005" and are read as an integer cast to a colour;
    // NamedColor and others go through parseColor.
    if (key.encoding == Encoding::HexColor) {
        const std::optional<int32_t> value = IniValues::parseInteger(text);
        return value ? static_cast<IniValues::TColor>(*value) : fallback;
    }
    return IniValues::parseColor(text).value_or(fallback);
}

std::span<const KnownEditor> knownEditors() {
    // Each tried on Debian 12 with a CP932 file holding circled digits (xed and leafpad,
    // not packaged there, by their manuals): read as CP932, written back byte for byte,
    // and running until the window closed. mousepad knows no CP932 and asks about those
    // digits; the last three cannot be told (geany shows the bytes as ISO-8859-1,
    // featherpad saves them as UTF-8), their switches only make them a process of their own.
    static constexpr KnownEditor Editors[] = {
        {"gedit", "--encoding=CP932", "--wait"},
        {"kate", "--encoding=CP932", "--block"},
        {"kwrite", "--encoding=CP932", ""},
        {"pluma", "--encoding=CP932", ""},
        {"xed", "--encoding=CP932", ""},
        {"leafpad", "--codeset=CP932", ""},
        {"mousepad", "--encoding=SHIFT_JIS", "--disable-server"},
        {"gnome-text-editor", "", "--standalone"},
        {"featherpad", "", "--standalone"},
        {"geany", "", "--new-instance"},
    };
    // The array's order is also the preference order desktopTextEditor tries them in.
    return Editors;
}

const KnownEditor* knownEditor(std::string_view editorPath) {
    const size_t slash = editorPath.rfind('/');
    // Only the last path component is compared, and exactly, so "/usr/bin/kate" finds kate but
    // "Kate" finds nothing.
    const std::string_view program = slash == std::string_view::npos ? editorPath : editorPath.substr(slash + 1);
    for (const KnownEditor& editor : knownEditors())
        if (editor.program == program)
            return &editor;
    return nullptr;
}

namespace {

// One argument in the form QProcess::splitCommand reads back: quoted when it holds a
// blank or a quote, a quote tripled inside.
QString quotedForSplit(QString argument) {
    // An empty argument is quoted as "" so it survives as an argument. "say hi" becomes "\"say
    // hi\"", and a"b becomes "a"""b" inside quotes.
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'\t') &&
        !argument.contains(u'"'))
        return argument;
    return u'"' + argument.replace(QStringLiteral("\""), QStringLiteral("\"\"\"")) + u'"';
}

std::string joined(std::string_view first, std::string_view second) {
    std::string out(first);
    // The space goes in only when both parts are non-empty, so joining "" and "x" gives "x".
    if (!out.empty() && !second.empty())
        out += ' ';
    out += second;
    return out;
}

} // namespace

EditorChoice desktopTextEditor() {
    // The first known editor found on the PATH wins, with its own switches.
    for (const KnownEditor& editor : knownEditors()) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(editor.program));
        if (!path.isEmpty())
            return {Cp932Codec::encode(path), textOptionFor(editor.program)};
    }
    // xdg-open would hand a ".qxw" to whatever claims it, seldom a text editor.
    const QStringList command = DefaultApplication::commandOf(DefaultApplication::entryFor(QStringLiteral("text/plain")));
    if (command.isEmpty())
        return {"xdg-open", {}};
    QStringList fixed;
    // The program itself is left out; the remaining arguments are re-quoted so the option text
    // splits back into the same list.
    for (qsizetype i = 1; i < command.size(); ++i)
        fixed << quotedForSplit(command[i]);
    const std::string program = Cp932Codec::encode(command.front());
    // textOptionFor matches on the last component, so a known editor named in the text/plain entry
    // still gets its switches after the entry's own arguments.
    return {program, joined(Cp932Codec::encode(fixed.join(u' ')), textOptionFor(program))};
}

std::string textOptionFor(std::string_view editorPath) {
    const KnownEditor* editor = knownEditor(editorPath);
    // The wait switch comes before the encoding, so gedit gives "--wait --encoding=CP932", kwrite
    // gives "--encoding=CP932", and an unknown editor gives "".
    return editor ? joined(editor->wait, editor->encoding) : std::string();
}

std::string previewOptionFor(std::string_view editorPath) {
    const KnownEditor* editor = knownEditor(editorPath);
    return editor ? std::string(editor->encoding) : std::string();
}

std::array<std::string, 3> titlesFromSet(std::string_view commaText) {
    const std::vector<std::string> builtIn = IniValues::splitCommaText(BuiltInTitleSet);
    const std::vector<std::string> items = IniValues::splitCommaText(commaText);
    // Positions past the items given take the built-in set's entry at that position, so "A,B"
    // yields A, B and the built-in third.
    std::array<std::string, 3> titles;
    for (size_t i = 0; i < titles.size(); ++i)
        titles[i] = i < items.size() ? items[i] : builtIn[i];
    return titles;
}

std::array<std::string, 3> readDefaultTitles(const IniFile& ini) {
    const int32_t index = readInteger(ini, "DefaultTitles", "CheckIndex");
    // The chosen set is stored under its index as a key name, so index 2 reads key "2"; a missing
    // key reads as the built-in set.
    const std::string entry = ini.readString("DefaultTitles", IniValues::formatInteger(index), BuiltInTitleSet);
    return titlesFromSet(entry);
}

void visitFileMru(const IniFile& ini, const std::function<void(std::string_view)>& take,
                  size_t maxCount) {
    // One read of the file for the whole section, however many keys it holds.
    const std::shared_ptr<const IniDocument> doc = ini.document();
    // Keys are read as "0", "1" and on up to the section's key count, so a section holding "0" and
    // "2" hands out "0" and an empty "1", never "2".
    const size_t count = std::min(doc->keyCount("FileMRU"), maxCount);
    for (size_t i = 0; i < count; ++i)
        take(doc->value("FileMRU", IniValues::formatInteger(static_cast<int64_t>(i))).value_or(std::string_view()));
}

std::vector<std::string> readFileMru(const IniFile& ini, size_t maxCount) {
    std::vector<std::string> files;
    visitFileMru(
        ini, [&](std::string_view file) { files.emplace_back(file); }, maxCount);
    return files;
}

Result<void> writeFileMru(IniFile& ini, const std::vector<std::string>& files) {
    // The whole list is checked before anything changes, so a rejected list leaves the file
    // untouched.
    for (const std::string& file : files)
        if (file.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return Error{ErrorCode::InvalidArgument, "a recent file name holds a line break"};
    return ini.update([&](IniDocument& doc) {
        // The old section goes first so that entries beyond the new list do not linger; at most
        // RecentFileCount are written.
        doc.removeSection("FileMRU");
        for (size_t i = 0; i < files.size() && i < RecentFileCount; ++i)
            doc.setValue("FileMRU", IniValues::formatInteger(static_cast<int64_t>(i)), files[i]);
    });
}

std::string encodeText(std::string_view value) {
    // Wrapped in double quotes when the value would otherwise look quoted or have blank edges,
    // which a reader would strip. " a" is stored as "\" a\"", and 'x' as "\"'x'\"".
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    const bool blankEdged = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    if (!quoted && !blankEdged)
        return std::string(value);
    std::string wrapped;
    wrapped.reserve(value.size() + 2);
    wrapped.append(1, '"').append(value).append(1, '"');
    return wrapped;
}

bool writeText(IniDocument& doc, std::string_view section, std::string_view name,
               std::string_view value) {
    return put(doc, section, name, encodeText(value), {Encoding::Text});
}

bool writeBoolean(IniDocument& doc, std::string_view section, std::string_view name, bool value) {
    // A stored "5" reads as true, so writing true keeps "5" as it is.
    if (readsAs(doc, section, name, [&](std::string_view s) {
            const std::optional<int32_t> stored = IniValues::parseInteger(s);
            return stored && (*stored != 0) == value;
        }))
        return true;
    return put(doc, section, name, IniValues::formatBoolean(value), {Encoding::Boolean});
}

bool writeInteger(IniDocument& doc, std::string_view section, std::string_view name,
                  int64_t value) {
    if (readsAs(doc, section, name,
                [&](std::string_view s) { return IniValues::parseInteger(s) == value; }))
        return true;
    return put(doc, section, name, IniValues::formatInteger(value),
               {Encoding::Integer, Encoding::NumberText, Encoding::FontStyle, Encoding::Shortcut});
}

bool writeHexColor(IniDocument& doc, std::string_view section, std::string_view name,
                   IniValues::TColor value) {
    if (readsAs(doc, section, name, [&](std::string_view s) {
            const std::optional<int32_t> stored = IniValues::parseInteger(s);
            return stored && static_cast<IniValues::TColor>(*stored) == value;
        }))
        return true;
    return put(doc, section, name, IniValues::formatHexColor(value), {Encoding::HexColor});
}

bool writeNamedColor(IniDocument& doc, std::string_view section, std::string_view name,
                     IniValues::TColor value) {
    if (readsAs(doc, section, name,
                [&](std::string_view s) { return IniValues::parseColor(s) == value; }))
        return true;
    return put(doc, section, name, IniValues::colorToString(value), {Encoding::NamedColor});
}

bool writeColorWord(IniDocument& doc, std::string_view section, std::string_view name,
                    IniValues::TColor value) {
    if (readsAs(doc, section, name,
                [&](std::string_view s) { return IniValues::parseColorWord(s) == value; }))
        return true;
    return put(doc, section, name, IniValues::formatColorWord(value), {Encoding::ColorWord});
}

bool writeDefaultTitles(IniDocument& doc, const std::vector<std::string>& sets, int checkIndex) {
    for (const std::string& set : sets)
        if (set.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return false;
    // Removing the section first means the readsAs checks find nothing, so every key is written
    // fresh as "0" to "n-1" plus TitleCount.
    doc.removeSection("DefaultTitles");
    writeInteger(doc, "DefaultTitles", "TitleCount", static_cast<int64_t>(sets.size()));
    for (size_t i = 0; i < sets.size(); ++i)
        writeText(doc, "DefaultTitles", IniValues::formatInteger(static_cast<int64_t>(i)), sets[i]);
    // Only this last write's result is returned.
    return writeInteger(doc, "DefaultTitles", "CheckIndex", checkIndex);
}

CustomColors customColorsFrom(const std::vector<std::string>& lines) {
    CustomColors colors;
    // Colours missing from the lines keep the table's default word "00FFFFFF".
    colors.fill(0x00FFFFFF);
    for (int i = 0; i < CustomColorCount; ++i) {
        const std::string_view key = customColorKey(static_cast<char>('A' + i));
        for (const std::string& line : lines) {
            const size_t eq = line.find('=');
            // Names are compared by IniDocument::namesEqual; the first matching line decides, and
            // one that does not parse leaves the default without looking further.
            if (eq == std::string::npos ||
                !IniDocument::namesEqual(std::string_view(line).substr(0, eq), key))
                continue;
            if (const std::optional<IniValues::TColor> color =
                    IniValues::parseColorWord(std::string_view(line).substr(eq + 1)))
                colors[static_cast<size_t>(i)] = *color;
            break;
        }
    }
    return colors;
}

void writeCustomColors(IniDocument& doc, const CustomColors& colors) {
    // After the removal every colour is written in its formatted form, ColorA first.
    doc.removeSection("CustomColors");
    for (int i = 0; i < CustomColorCount; ++i)
        writeColorWord(doc, "CustomColors", customColorKey(static_cast<char>('A' + i)),
                       colors[static_cast<size_t>(i)]);
}

Changes changesBetween(const IniDocument& baseline, const IniDocument& editedCopy,
                       const std::vector<std::string_view>& wholeSections) {
    // A line written keeps its quotes in its value; read again, every value is as a reader sees it.
    const IniDocument edited = IniDocument::parse(editedCopy.serialize());
    struct Step {
        // RemoveSection steps come before the Set steps of a section; a replaced whole section is
        // removed and then rebuilt key by key.
        enum Kind { Set, RemoveKey, RemoveSection } kind;
        std::string section, key, value;
    };
    std::vector<Step> steps;
    const auto isWhole = [&](std::string_view section) {
        return std::any_of(wholeSections.begin(), wholeSections.end(), [&](std::string_view whole) {
            return IniDocument::namesEqual(whole, section);
        });
    };
    // Values are compared and copied as read; encoded again they read the same.
    for (const std::string& section : baseline.sections())
        if (!edited.hasSection(section))
            steps.push_back({Step::RemoveSection, section, {}, {}});
    for (const std::string& section : edited.sections()) {
        const std::vector<std::string> keys = edited.keys(section);
        if (isWhole(section)) {
            // A whole section that reads the same is skipped; if any value differs, the section is
            // replaced entirely, dropping keys the other document added.
            if (baseline.hasSection(section) && baseline.values(section) == edited.values(section))
                continue;
            steps.push_back({Step::RemoveSection, section, {}, {}});
            for (const auto& [key, value] : edited.values(section))
                steps.push_back({Step::Set, section, key, encodeText(value)});
            continue;
        }
        for (const std::string& key : keys) {
            const std::optional<std::string_view> now = edited.value(section, key);
            // A key absent from the baseline reads as no value and so counts as changed.
            if (now != baseline.value(section, key))
                steps.push_back({Step::Set, section, key, encodeText(*now)});
        }
        for (const std::string& key : baseline.keys(section))
            if (!edited.hasKey(section, key))
                steps.push_back({Step::RemoveKey, section, key, {}});
    }
    // empty is true only when no step was found, so applying would change nothing.
    Changes changes;
    changes.empty = steps.empty();
    // The closure owns its steps and can be applied later to a document other than the two
    // compared.
    changes.apply = [steps = std::move(steps)](IniDocument& doc) {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Set:
                doc.setValue(step.section, step.key, step.value);
                break;
            case Step::RemoveKey:
                doc.removeKey(step.section, step.key);
                break;
            case Step::RemoveSection:
                doc.removeSection(step.section);
                break;
            }
        }
    };
    return changes;
}

} // namespace SettingsSchema
