#include "MainUnit1.h"

#include "ApplicationHints.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "IniValues.h"
#include "InstanceLock.h"
#include "FindForm.h"
#include "Help.h"
#include "LongPath.h"
#include "MemoWizd.h"
#include "SeekDlg.h"
#include "NodeIcons.h"
#include "OutlineModel.h"
#include "OutlineTreeView.h"
#include "PaneLooks.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "ScreenFit.h"
#include "SettingsSchema.h"
#include "Splash1.h"
#include "TemplateList.h"
#include "VclColors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <string_view>
#include <utility>

namespace {

using SettingsSchema::readBoolean;
using SettingsSchema::readColor;
using SettingsSchema::readInteger;
using SettingsSchema::readText;

constexpr int MaxWindowExtent = 32767;

void applyColors(QWidget* widget, const PaneLooks::Pane& pane) {
    QPalette palette = widget->palette();
    const QColor back = toQColor(pane.backColor);
    const QColor text = toQColor(pane.fontColor);
    if (back.isValid())
        palette.setColor(QPalette::Base, back);
    if (text.isValid())
        palette.setColor(QPalette::Text, text);
    widget->setPalette(palette);
}

} // namespace

void TMainForm1::FormCreate() {
    setAcceptDrops(true);
    m_state.FFileName = QStringLiteral("Untitled");
    m_state.FLockHandle.release();
    m_state.FReadOnly = false;
    m_state.FSavedSelIndex = 0;
    m_state.FOldFormat = false;
    m_state.FClearing = false;
    m_state.FPopupByMouse = false;
    m_state.FPopupNode = nullptr;
    m_state.FMRUList.clear();

    m_state.FProgramFolder = ExpandLongPath(ProgramPaths::programFolder());
    m_state.FIniFile = std::make_unique<IniFile>(ProgramPaths::editorSettingsPath());
    const IniFile& ini = *m_state.FIniFile;

    applyWindowBounds();
    m_state.FTreeWidth = storedInRange(ini, "Window", "Tree", 1, MaxWindowExtent, 182);
    Splitter1->setSizes({m_state.FTreeWidth, std::max(60, width() - m_state.FTreeWidth)});

    const SettingsSchema::Context context{Cp932Codec::encode(ProgramPaths::userFolder()), {}, 2};
    m_state.FDefaultFolder =
        Cp932Codec::decode(readText(ini, "Quillbox", "DefaultFolder", SettingsSchema::Reader::MainStart, context));
    m_openFolder = m_state.FDefaultFolder;
    m_saveFolder = m_state.FDefaultFolder;

    // Tested before the defaults are written: a print tool the user never set up stays off.
    m_state.FPrintByEditorEnabled = ini.valueExists("Quillbox", "PrintTool");
    // Checked on the file as read first: the locked rewrite costs a read of the whole file.
    const bool defaultsMissing = !ini.valueExists("Quillbox", "TextEditor") ||
                                 !ini.valueExists("Quillbox", "PrintTool") ||
                                 !ini.valueExists("Quillbox", "PrintOption");
    if (defaultsMissing && m_state.FIniFile->isWritable()) {
        (void)m_state.FIniFile->update([](IniDocument& doc) {
            if (!doc.hasKey("Quillbox", "TextEditor")) {
                const SettingsSchema::EditorChoice editor = SettingsSchema::desktopTextEditor();
                doc.setValue("Quillbox", "TextEditor", editor.program);
                if (!doc.hasKey("Quillbox", "TextOption"))
                    doc.setValue("Quillbox", "TextOption", editor.option);
            }
            if (!doc.hasKey("Quillbox", "PrintTool"))
                doc.setValue("Quillbox", "PrintTool", SettingsSchema::DefaultPrintTool);
            if (!doc.hasKey("Quillbox", "PrintOption"))
                doc.setValue("Quillbox", "PrintOption", SettingsSchema::DefaultPrintOption);
        });
    }

    applyPaneLooks();
    readOptions();
    m_state.FBackupFolder =
        Cp932Codec::decode(readText(ini, "Quillbox", "BackupFolder", SettingsSchema::Reader::MainStart, context));

    SettingsSchema::visitFileMru(ini, [this](std::string_view file) { m_state.FMRUList.append(Cp932Codec::decode(file)); });
    m_state.FDefaultTitles = SettingsSchema::readDefaultTitles(ini);

    setUpMemoAids();
    CoolBar1->installEventFilter(this);
    CoolBar1Resize();
    if (m_state.FInTaskTray)
        StartLoader();
}

void TMainForm1::applyWindowBounds() {
    const IniFile& ini = *m_state.FIniFile;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const bool smallScreen = screen && screen->geometry().height() <= 600;
    const QRect defaults = smallScreen ? available : QRect(80, 60, 800, 600);

    // Garbage or an absurd size never stops the start: each value falls back on its own.
    const int x = storedInRange(ini, "Window", "WinX", -MaxWindowExtent, MaxWindowExtent, defaults.x());
    const int y = storedInRange(ini, "Window", "WinY", -MaxWindowExtent, MaxWindowExtent, defaults.y());
    const int w = storedInRange(ini, "Window", "WinW", 1, MaxWindowExtent, defaults.width());
    const int h = storedInRange(ini, "Window", "WinH", 1, MaxWindowExtent, defaults.height());
    QRect bounds(x, y, w, h);

    // Onto a screen the user can see: the one holding the window's centre, else the primary.
    const QScreen* target = QGuiApplication::screenAt(bounds.center());
    const QRect area = target ? target->availableGeometry() : available;
    bounds.setWidth(std::min(bounds.width(), area.width()));
    bounds.setHeight(std::min(bounds.height(), area.height()));
    bounds.moveLeft(std::clamp(bounds.left(), area.left(), area.right() - bounds.width() + 1));
    bounds.moveTop(std::clamp(bounds.top(), area.top(), area.bottom() - bounds.height() + 1));
    move(bounds.topLeft());
    resize(bounds.size());
    if (readBoolean(ini, "Window", "Maximized"))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm1::applyPaneLooks() {
    // At start the settings object of FormCreate is open; later the file is read as it is now.
    if (m_state.FIniFile) {
        applyPaneLooks(readPaneLooks(*m_state.FIniFile));
        return;
    }
    const IniFile ini(ProgramPaths::editorSettingsPath());
    applyPaneLooks(readPaneLooks(ini));
}

// Every look is set both ways, so that a later call undoes what an earlier one did and
// a start with the same settings gives the same window.
void TMainForm1::applyPaneLooks(const PaneLooks& looks) {
    m_state.FShowHint = looks.showHint;
    m_state.FHintPauseTime = looks.hintPauseTime;
    ApplicationHints::exempt(TreePane->viewport()); // the title chips follow NoChipHint
    ApplicationHints::setShowHint(looks.showHint);
    ApplicationHints::setHintPause(looks.hintPauseTime);

    TreePane->setFont(looks.tree.font);
    applyColors(TreePane, looks.tree);
    TreePane->setRowSelect(looks.rowSelect);
    TreePane->setShowLines(!looks.rowSelect);
    TreePane->setShowButtons(!looks.noButtons);
    TreePane->setHotTrack(looks.hotTrack);
    m_state.FTreeToolTips = !looks.noChipHint;
    TreePane->setToolTips(m_state.FTreeToolTips);
    m_state.FNoTreeIcons = looks.noTreeIcons;
    // A new provider lays out every row again: only when it changes.
    OutlineModel* model = TreePane->outlineModel();
    if (model->hasIconProvider() == looks.noTreeIcons)
        model->setIconProvider(looks.noTreeIcons ? OutlineModel::IconProvider() : nodeKindIcon);
    m_state.FNoMenuIcons = looks.noMenuIcons;
    if (m_menuIconsShown != !looks.noMenuIcons) {
        applyMenuIcons(!looks.noMenuIcons);
        m_menuIconsShown = !looks.noMenuIcons;
    }

    TitleEdit->setFont(looks.title.font);
    applyColors(TitleEdit, looks.title);
    m_state.FNoTitle = looks.noTitle;
    TitleLabel->setVisible(!looks.noTitle);
    CoolBar1Resize();

    // The memo keeps the font its character height made of the same font: laying out a
    // long text again costs.
    if (!(looks.memo.font == m_memoBaseFont && MemoPane->font() == m_memoAdjustedFont)) {
        const bool modified = MemoPane->isModified();
        MemoPane->setFont(looks.memo.font);
        MemoPane->setModified(modified);
    }
    applyColors(MemoPane, looks.memo);
    MemoPane->CaretMarker().Enabled = looks.showCaretLine;
    MemoPane->CaretMarker().Color = looks.lineColor;
    MemoPane->EditArea().setEnabled(MemoPane->CaretMarker().Enabled);
    MemoPane->placeCaretLineAtCaret();
    for (TEditMark* mark : {&MemoPane->EditMarks().CrLf, &MemoPane->EditMarks().Eot}) {
        mark->Enabled = looks.showReturn;
        mark->Color = looks.crlfColor;
        mark->Reversed = looks.reverseMarks;
    }
    m_state.FTabSize = looks.tabSize;
    if (MemoPane->tabWidth() != looks.tabSize)
        MemoPane->setTabWidth(looks.tabSize);
    MemoPane->setTabChangesFocus(looks.tabControl);
    // At start the first show sets the character height; later calls set it here.
    if (m_formShowStarted)
        AdjustMemoCharHeight();
    MemoPane->viewport()->update();
}

void TMainForm1::setImeColors(const TImeColors& colors) {
    MemoPane->setImeColors(colors);
    MemoPane->viewport()->update();
}

void TMainForm1::readOptions() {
    const IniFile& ini = *m_state.FIniFile;
    m_state.FAutoIndent = readBoolean(ini, "Quillbox", "AutoIndent");
    m_state.FBSUnindent = readBoolean(ini, "Quillbox", "BSUnindent");
    m_state.FExpandAll = readBoolean(ini, "Quillbox", "ExpandAll");
    m_state.FSaveData = readBoolean(ini, "Quillbox", "SaveData");
    m_state.FBackupFile = readBoolean(ini, "Quillbox", "BackupFile");
    m_state.FInTaskTray = readBoolean(ini, "Quillbox", "InTaskTray");
    m_state.FLoaded = readBoolean(ini, "Quillbox", "Loaded");
    m_state.FWaitTime = readInteger(ini, "Quillbox", "WaitTime");
    m_state.FNoConfirm = readBoolean(ini, "Quillbox", "NoConfirm");
    m_state.FControlIME = readBoolean(ini, "Quillbox", "ControlIME");
    m_state.FImTitleOff = readBoolean(ini, "Quillbox", "ImTitleOff");
    m_state.FSaveTreeState = readBoolean(ini, "TreePane", "SaveTreeState");
    m_state.FSaveCurrentNode = readBoolean(ini, "TreePane", "SaveCurrentNode");
    m_state.FSaveBookmark = readBoolean(ini, "TreePane", "SaveBookmark");
    m_state.FSkipClosedTree = readBoolean(ini, "TreePane", "SkipClosedTree");
    m_state.FEnDateStyle = readBoolean(ini, "Quillbox", "EnDateStyle");
    m_state.FDateFormat = readText(ini, "Quillbox", "DateFormat");
    m_state.FEnTimeStyle = readBoolean(ini, "Quillbox", "EnTimeStyle");
    m_state.FTimeFormat = readText(ini, "Quillbox", "TimeFormat");
}

void TMainForm1::StartLoader() {
    // The lock, not "Loaded", says whether a loader runs: a killed loader leaves "Loaded" at 1.
    if (InstanceLock::isHeld(InstanceLock::loaderLockPath()))
        return;
    // A loader that is not there fails to start, silently. It runs in the program's folder:
    // it lives long, and the folder it would inherit (a removable drive) stays busy meanwhile.
    const QString folder = ProgramPaths::executableFolder();
    Process::startDetached(folder + QStringLiteral("/qxLoader"), {}, folder);
}

void TMainForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    releaseSplash();
    // The first-show work may pump events and open message boxes: not inside the show
    // event, and after the window's first paint, which follows its first expose. A window
    // that is never exposed (started minimised) waits a moment at most.
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    QTimer::singleShot(500, this, &TMainForm1::startFormShow);
}

void TMainForm1::startFormShow() {
    if (m_formShowStarted)
        return;
    m_formShowStarted = true;
    if (QWindow* window = windowHandle())
        window->removeEventFilter(this);
    // The stored bounds were fitted without the frame, which is known only now.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        ScreenFit::fitIntoWorkArea(this);
    FormShow();
}

void TMainForm1::FormShow() {
    if (!m_state.FIniFile)
        m_state.FIniFile = std::make_unique<IniFile>(ProgramPaths::editorSettingsPath());
    {
        const IniFile& ini = *m_state.FIniFile;
        struct ImeSet {
            TImeColor& set;
            const char *text, *back, *line;
        };
        TImeColors& colors = MemoPane->ImeColors();
        const ImeSet sets[] = {
            {colors.WatchingUntransfered(), "icWUText", "icWUBack", "icWULine"},
            {colors.Untransfered(), "icUTText", "icUTBack", "icUTLine"},
            {colors.WatchingTransfered(), "icWTText", "icWTBack", "icWTLine"},
            {colors.Transfered(), "icTFText", "icTFBack", "icTFLine"},
        };
        for (const ImeSet& s : sets) {
            s.set.setIcText(readColor(ini, "MemoPane", s.text));
            s.set.setIcBackground(readColor(ini, "MemoPane", s.back));
            s.set.setStyle(readBoolean(ini, "MemoPane", s.line) ? IniValues::fsUnderline : 0);
        }
        readShortCuts(ini);
        const IniFile templateList(m_state.FProgramFolder + QStringLiteral("/Template.ini"));
        std::vector<TemplateMenuEntry> entries;
        for (const TemplateEntry& entry : readTemplateEntries(templateList))
            entries.push_back({Cp932Codec::decode(entry.name), Cp932Codec::decode(entry.path), entry.kind});
        setTemplateMenuEntries(std::move(entries));
    }
    AdjustMemoCharHeight();
    MemoPane->setModified(false);
    m_state.FModified = false;
    readToolbarPositions(*m_state.FIniFile);
    syncToolbarChecks();
    m_state.FIniFile.reset();
    runCommandLine();
    if (m_state.FFileName == QLatin1String("Canceled")) {
        ClearTree();
        InitNewTree();
        close();
        return;
    }
    if (m_state.FFileName == QLatin1String("Untitled")) {
        ClearTree();
        InitNewTree();
        SetDocumentCaption(QStringLiteral("Untitled"));
    }
    MemoPane->setFocus();
    if (m_commandLine.obsoleteS) {
        MessageBox::show(this,
                         QStringLiteral("“-S”コマンドラインスイッチは廃止となりました。\r\n詳しくはヘルプを参照してください。"),
                         QStringLiteral("-s is not available."), MessageBox::Icon::Warning);
        Help::topic(116);
    }
}

void TMainForm1::runCommandLine() {
    m_state.FFileName = QStringLiteral("Untitled");
    const QString path = m_commandLine.path;
    if (path.isEmpty())
        return;
    if (!CheckFileExists(path))
        return;
    if (m_commandLine.readOnly || IsReadOnlyFile(path)) {
        OpenDocument(path, true);
        return;
    }
    switch (ConfirmReadOnlyOpen(path)) {
    case ReadOnlyAnswer::NoQuestion:
        OpenDocument(path, false);
        break;
    case ReadOnlyAnswer::Yes:
        OpenDocument(path, true);
        break;
    case ReadOnlyAnswer::No:
        m_state.FFileName = QStringLiteral("Canceled");
        break;
    }
}

void TMainForm1::FormActivate() {
    raise();
    activateWindow();
}

void TMainForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainForm1::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TMainForm1::endRequested() {
    if (QApplication::activeModalWidget() || m_searchBusy || m_memoOut) {
        if (!std::exchange(m_endPending, true))
            QTimer::singleShot(250, this, [this] {
                m_endPending = false;
                endRequested();
            });
        return;
    }
    close();
}

bool TMainForm1::commitDataRequest(bool mayAsk) {
    // Without leave to ask, only a document that needs no question ends here.
    if (!mayAsk && documentModified() && !m_state.FReadOnly && !m_state.FNoConfirm)
        return false;
    return close();
}

bool TMainForm1::FormCloseQuery() {
    if (m_searchBusy || m_memoOut)
        return false; // the search or the editor ends first; closing then works
    if (!SaveQuestion())
        return false;
    endCollectionMode();
    endSpecialViews(); // the tree width written is the normal view's
    setAcceptDrops(false);
    writeSettingsAtClose();
    return true;
}

void TMainForm1::writeSettingsAtClose() {
    IniFile ini(ProgramPaths::editorSettingsPath());
    const Qt::WindowStates states = windowState();
    const QPoint position = pos();
    const QSize extent = size();
    const int treeWidth = TreePane->width();
    const int tabWidth = MemoPane->tabWidth();
    std::vector<std::string> recent;
    for (const QString& file : m_state.FMRUList.mid(0, 9)) {
        // A path that CP932 cannot hold is left out rather than stored wrongly.
        if (Cp932Codec::holds(file))
            recent.push_back(Cp932Codec::encode(file));
    }
    TImeColors& colors = MemoPane->ImeColors();
    const struct {
        const TImeColor& set;
        const char *text, *back, *line;
    } sets[] = {
        {colors.WatchingUntransfered(), "icWUText", "icWUBack", "icWULine"},
        {colors.Untransfered(), "icUTText", "icUTBack", "icUTLine"},
        {colors.WatchingTransfered(), "icWTText", "icWTBack", "icWTLine"},
        {colors.Transfered(), "icTFText", "icTFBack", "icTFLine"},
    };
    const Result<void> written = ini.update([&](IniDocument& doc) {
        // Minimised from the maximised state holds both flags: nothing of the bounds is written.
        if (states & Qt::WindowMinimized) {
        } else if (states & Qt::WindowMaximized) {
            doc.setValue("Window", "Maximized", "1");
        } else {
            doc.setValue("Window", "Maximized", "0");
            doc.setValue("Window", "WinX", IniValues::formatInteger(position.x()));
            doc.setValue("Window", "WinY", IniValues::formatInteger(position.y()));
            doc.setValue("Window", "WinW", IniValues::formatInteger(extent.width()));
            doc.setValue("Window", "WinH", IniValues::formatInteger(extent.height()));
        }
        doc.setValue("Window", "Tree", IniValues::formatInteger(treeWidth));
        for (const auto& s : sets) {
            doc.setValue("MemoPane", s.text, IniValues::colorToString(s.set.icText()));
            doc.setValue("MemoPane", s.back, IniValues::colorToString(s.set.icBackground()));
            doc.setValue("MemoPane", s.line, IniValues::formatBoolean(s.set.style() & IniValues::fsUnderline));
        }
        if (!doc.hasKey("Quillbox", "EnableCtrlAltKey"))
            doc.setValue("Quillbox", "EnableCtrlAltKey", "0");
        doc.setValue("MemoPane", "TabSize", IniValues::formatInteger(tabWidth));
        writeToolbarPositions(doc);
        doc.removeSection("FileMRU");
        for (size_t i = 0; i < recent.size(); ++i)
            doc.setValue("FileMRU", IniValues::formatInteger(static_cast<int64_t>(i)), recent[i]);
    });
    if (!written)
        MessageBox::show(this,
                         QStringLiteral("設定ファイル %1 に書き込めませんでした。\r\n%2")
                             .arg(ini.path(), QString::fromStdString(written.error().detail)),
                         QStringLiteral("エラー"), MessageBox::Icon::Error);
}

void TMainForm1::FormClose() {
    // The modeless dialogs close with the window, in this order.
    if (NewMemoDlg)
        NewMemoDlg->close();
    if (SeekDialog)
        SeekDialog->close();
    if (FindForm1)
        FindForm1->close();
    Help::closeAll();
}

void TMainForm1::FormDestroy() {
    UnlockDataFile();
    m_state.FBookmarks.clear();
    ClearTree();
    m_state.FMRUList.clear();
}

void TMainForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm1::FormResize() {
    MemoPane->EditArea().setWidth(std::max(0, MemoPane->width() - 36));
    // The other panels' widths and the bevels between them (7 pixels) leave panel 0 the rest.
    int others = 7;
    for (size_t i = 1; i < m_statusPanels.size(); ++i)
        others += m_statusPanels[i]->maximumWidth();
    m_statusPanels[0]->setFixedWidth(std::max(0, width() - others));
    m_statusPanels[0]->setText(QStringLiteral("%1x%2").arg(width()).arg(height()));
}

void TMainForm1::CoolBar1Resize() {
    // The band's caption is a label of its own here; a wider caption than the band's
    // 37 pixels would push the box past the window's edge.
    const int caption = TitleLabel->isVisibleTo(CoolBar1) ? TitleLabel->sizeHint().width() + 10 : 0;
    TitleEdit->setFixedWidth(std::max(0, CoolBar1->width() - std::max(37, caption)));
}

namespace {

// A menu, the menu bar or another window holds the focus only for a while; the memo's
// exit is a move to another control of this window, and it ends the popup target.
bool isPassingFocusChange(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason ||
           reason == Qt::ActiveWindowFocusReason;
}

} // namespace

bool TMainForm1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        QTimer::singleShot(0, this, &TMainForm1::startFormShow); // once the exposed window has painted
        return QMainWindow::eventFilter(watched, event);
    }
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
        (watched == MemoPane->viewport() || watched == TitleEdit || watched == TreePane->viewport()) &&
        filterDrop(event))
        return true;
    if (watched == CoolBar1 && type == QEvent::Resize) {
        CoolBar1Resize();
    } else if (watched == MemoPane) {
        if (type == QEvent::Resize) // the layout sizes the memo after the window's own resize
            MemoPane->EditArea().setWidth(std::max(0, MemoPane->width() - 36));
        else if (type == QEvent::FocusIn)
            MemoPaneEnter();
        else if (type == QEvent::FocusOut && !isPassingFocusChange(static_cast<QFocusEvent*>(event)->reason()))
            MemoPaneExit();
        else if (type == QEvent::KeyPress && MemoPaneKeyDown(static_cast<QKeyEvent*>(event)))
            return true;
        else if (type == QEvent::KeyRelease && MemoPaneKeyUp(static_cast<QKeyEvent*>(event)))
            return true;
        else if (type == QEvent::ContextMenu) {
            // The keyboard's menu key is the key-up handler's; Qt's own text menu never shows.
            event->accept();
            return true;
        }
    } else if (watched == MemoPane->viewport() && type == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (menuEvent->reason() == QContextMenuEvent::Mouse)
            pmMemo->popup(menuEvent->globalPos());
        event->accept();
        return true;
    } else if (qobject_cast<QToolBar*>(watched) &&
               (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move)) {
        updateDockSpacers();
    } else if (watched == TreePane && type == QEvent::KeyRelease) {
        TreePaneKeyUp(static_cast<QKeyEvent*>(event));
    } else if (watched == TitleEdit && type == QEvent::KeyRelease) {
        TitleEditKeyUp();
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm1::MainWindowHook() const {
    // Shortcuts stay away from the main window while a dialog is in front.
    const QWidget* active = QApplication::activeWindow();
    return QApplication::activeModalWidget() != nullptr || (active && active != this);
}
