#pragma once

#include "DataFileAccess.h"
#include "IniFile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OutlineNode;

// The document-wide state of the main window, in one place.
struct MainFormState {
    std::unique_ptr<IniFile> FIniFile;
    QString FFileName = QStringLiteral("Untitled");
    QString FWorkFile;
    bool FReadOnly = false;
    uint16_t FDragScrollDir = 0;
    bool FBodyMatch = false;
    bool FTitleMatch = false;
    bool FQuickMemoBarShown = false;
    int32_t FSavedSelIndex = 0;
    int32_t FSavedTopIndex = 0;
    DataFileAccess::FileLock FLockHandle; // held while the open document is this window's
    QString FLockedPath;                  // the file FLockHandle holds
    bool FOldFormat = false;
    bool FClearing = false;
    bool FImTitleOff = false;
    bool FPopupByMouse = false;
    OutlineNode* FPopupNode = nullptr;
    bool FModified = false;
    QStringList FMRUList;
    std::array<std::string, 3> FDefaultTitles; // category, memo, result
    std::vector<OutlineNode*> FBookmarks;      // empty while no bookmark is set, else ten slots
    int32_t FTabSize = 2;
    bool FAutoIndent = true;
    bool FBSUnindent = true;
    bool FExpandAll = false;
    bool FSaveData = false;
    bool FBackupFile = false;
    QString FBackupFolder;
    bool FInTaskTray = false;
    bool FEnDateStyle = false;
    bool FEnTimeStyle = false;
    std::string FDateFormat;
    std::string FTimeFormat;
    bool FNoConfirm = false;
    int32_t FWaitTime = 2000;
    bool FSaveTreeState = true;
    bool FSaveCurrentNode = true;
    bool FSaveBookmark = true;
    bool FSkipClosedTree = true;
    bool FTreeToolTips = true;
    bool FControlIME = false;
    int32_t FTreeWidth = 182;

    // Settings the window applies beyond the fields above.
    bool FShowHint = true;
    int32_t FHintPauseTime = 300;
    bool FNoTreeIcons = false;
    bool FNoMenuIcons = false;
    bool FNoTitle = false;
    bool FLoaded = false;
    bool FPrintByEditorEnabled = false;
    QString FDefaultFolder;
    QString FProgramFolder;
};
