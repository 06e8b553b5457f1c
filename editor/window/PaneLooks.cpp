/*
 * Reads the window's pane fonts, colours and display flags from the settings file into one
 * PaneLooks value. readPaneLooks builds each of the three panes through paneFromSettings, which
 * pairs a font from fontFromSettings with that section's text and back colours. It then reads the
 * tree, memo and general flags one by one. Integer values that need bounds are clamped or passed
 * through storedInRange.
 */
#include "PaneLooks.h"

#include "Cp932Codec.h"
#include "IniFile.h"
#include "SettingsSchema.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

using SettingsSchema::readBoolean;
using SettingsSchema::readColor;
using SettingsSchema::readInteger;
using SettingsSchema::readText;

QFont fontFromSettings(const IniFile& ini, std::string_view section) {
    QFont font(Cp932Codec::decode(readText(ini, section, "FontName")));
    int points = readInteger(ini, section, "FontSize");
    // A size of zero, a negative one or one over 500 points takes the schema's main default for
    // FontSize, or 9 when that default does not parse.
    if (points <= 0 || points > 500)
        points = IniValues::parseInteger(SettingsSchema::find(section, "FontSize")->mainStart.value)
                     .value_or(9);
    font.setPointSize(points);
    // Only the low byte carries style bits; each bit is tested on its own, so a style holding both
    // the bold and italic bits gives a bold italic font.
    const int style = readInteger(ini, section, "FontStyle") & 0xFF;
    font.setBold(style & IniValues::fsBold);
    font.setItalic(style & IniValues::fsItalic);
    font.setUnderline(style & IniValues::fsUnderline);
    font.setStrikeOut(style & IniValues::fsStrikeOut);
    return font;
}

PaneLooks::Pane paneFromSettings(const IniFile& ini, std::string_view section) {
    return {fontFromSettings(ini, section), readColor(ini, section, "FontColor"),
            readColor(ini, section, "BackColor")};
}

} // namespace

PaneLooks readPaneLooks(const IniFile& ini) {
    PaneLooks looks;
    looks.tree = paneFromSettings(ini, "TreePane");
    looks.title = paneFromSettings(ini, "TitleEdit");
    looks.memo = paneFromSettings(ini, "MemoPane");

    looks.rowSelect = readBoolean(ini, "TreePane", "RowSelect");
    looks.noButtons = readBoolean(ini, "TreePane", "NoButtons");
    looks.hotTrack = readBoolean(ini, "TreePane", "HotTrack");
    looks.noChipHint = readBoolean(ini, "TreePane", "NoChipHint");
    looks.noTreeIcons = readBoolean(ini, "Quillbox", "NoTreeIcons");
    looks.noMenuIcons = readBoolean(ini, "Quillbox", "NoMenuIcons");
    looks.noTitle = readBoolean(ini, "Quillbox", "NoTitle");

    looks.showCaretLine = readBoolean(ini, "MemoPane", "ShowCaretLine");
    looks.lineColor = readColor(ini, "MemoPane", "LineColor");
    looks.showReturn = readBoolean(ini, "MemoPane", "ShowReturn");
    looks.crlfColor = readColor(ini, "MemoPane", "CRLFColor");
    looks.reverseMarks = readBoolean(ini, "MemoPane", "ReverseMarks");
    // Options offer 2 to 8; a stored width that makes no sense falls back to the default.
    looks.tabSize = storedInRange(ini, "MemoPane", "TabSize", 1, 64, 2);
    looks.tabControl = readBoolean(ini, "MemoPane", "TabControl");

    looks.showHint = readBoolean(ini, "Quillbox", "ShowHint");
    // A negative stored pause reads as 0, so the hint delay is never below zero.
    looks.hintPauseTime = std::max(0, readInteger(ini, "Quillbox", "HintPauseTime"));
    return looks;
}

// A stored integer only when the file holds one within range; else the fallback.
int storedInRange(const IniFile& ini, std::string_view section, std::string_view key, int low,
                  int high, int fallback) {
    // A missing key returns the fallback without parsing anything.
    if (!ini.valueExists(section, key))
        return fallback;
    const std::optional<int32_t> value = IniValues::parseInteger(ini.readString(section, key));
    // Text that does not parse also gives the fallback: with low 1 and high 64, a stored "0" or
    // "65" gives the fallback, while "64" is kept.
    return value && *value >= low && *value <= high ? *value : fallback;
}
