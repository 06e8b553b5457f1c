#pragma once

#include "IniValues.h"

#include <QFont>

#include <string_view>

class IniFile;

// The window's looks as the settings file holds them, read at start and again after the
// options dialog's OK and Apply, so that both give the window the same look.
struct PaneLooks {
    struct Pane {
        QFont font;
        IniValues::TColor fontColor = IniValues::clWindowText;
        IniValues::TColor backColor = IniValues::clWindow;
    };
    Pane tree;
    Pane title;
    Pane memo;

    bool rowSelect = false;
    bool noButtons = false;
    bool hotTrack = false;
    bool noChipHint = false;
    bool noTreeIcons = false;
    bool noMenuIcons = false;
    bool noTitle = false;

    bool showCaretLine = false;
    IniValues::TColor lineColor = 0;
    bool showReturn = false;
    IniValues::TColor crlfColor = 0;
    bool reverseMarks = false;
    int tabSize = 2;
    bool tabControl = false;

    bool showHint = true;
    int hintPauseTime = 300;
};

PaneLooks readPaneLooks(const IniFile& ini);

// A stored integer only when the file holds one within range; else the fallback.
int storedInRange(const IniFile& ini, std::string_view section, std::string_view key, int low,
                  int high, int fallback);
