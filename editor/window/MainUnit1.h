#pragma once

#include "CommandLine.h"
#include "CommandStates.h"
#include "CommandTable.h"
#include "ExtMemo.h"
#include "FormatDateTime.h"
#include "FileDialog.h"
#include "MainFormState.h"
#include "MessageBox.h"
#include "OutlineTree.h"
#include "RetEdit.h"
#include "RetListView.h"
#include "HTSearch.h"
#include "TempEdit.h"

#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QMainWindow>
#include <QMetaObject>
#include <QPalette>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QAction;
class QEventLoop;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QKeyEvent;
class QLabel;
class QMenu;
class QLineEdit;
class QModelIndex;
class QTimer;
class QToolBar;
class QWheelEvent;
class TClipboardMonitor;
class TCollectionContainer;
class TSeekDialog;
namespace Process {
class Watched;
}
struct TSeekResultRec;
struct PaneLooks;


class QSplitter;
class QWidget;
class OutlineTreeView;
class PhraseListModel;

// The editor's main window: the outline on the left, the selected node's title and
// text on the right. Split by area over MainUnit1*.cpp.
class TMainForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm1(CommandLine commandLine, QWidget* parent = nullptr);
    ~TMainForm1() override;
    TMainForm1(const TMainForm1&) = delete;
    TMainForm1& operator=(const TMainForm1&) = delete;

    // The document model
    OutlineNode* TargetNode() const;
    OutlineNode* InsertNodeAfter(int kind, const std::string& title);
    OutlineNode* AddChildNode(int kind, const std::string& title);
    OutlineNode* AppendSiblingNode(int kind, const std::string& title);
    void ClearTree();
    void InitNewTree();
    void TreePaneDeletion(OutlineNode* node);

    // Selection road
    void TreePaneChanging(OutlineNode* node);
    void TreePaneChange(OutlineNode* node);
    void loadMemoOf(OutlineNode* node);
    void UpdateMenus(OutlineNode* node);
    void SetDocumentCaption(const QString& name);
    void AppIdle();
    bool TreePaneEditing(OutlineNode* node);
    void TreePaneEdited(OutlineNode* node, const QString& title);
    void TitleEditChange(const QString& typed);
    void TitleEditKeyUp();
    void TreePaneKeyUp(QKeyEvent* event);
    bool MemoPaneKeyDown(QKeyEvent* event);
    void MemoPaneSelectionChange();
    void MemoPaneEnter();
    void MemoPaneExit();
    void ChangeFocus1Click();

    // Node commands
    void tbNewCategoryClick();
    void pmTrayCategoryClick();
    void tbNewMemoClick();
    void NewChildMemoClick();
    void tbNewResultClick();
    void SetNewTitle(const QString& title);
    void tbExchange1Click();
    void tbExchange2Click();
    void tbDeleteClick();
    void tbNodeDownClick();
    void tbNodeUpClick();
    void tbLevelUpClick();
    void tbLevelDownClick();
    void LevelUpChildrenClick();
    void LevelDnSiblingsClick();
    void tbPageDnClick();
    void tbPageUpClick();
    void LowerPageClick();
    void UpperPageClick();
    void CollapseTreeClick();
    void ExpandAllTreeClick();
    void CollapseAllTreeClick();
    bool TreePaneDragOver(QPoint viewportPos);
    void TreePaneDragDrop(QPoint viewportPos);
    void TreePaneEndDrag();
    void Timer1Timer();

    // The node clipboard
    void CopyNodesToClipboard(OutlineNode* node);
    void CollectNodes(OutlineNode* root, TCollectionContainer& container);
    // False when the clipboard's block could not be read.
    bool PasteNodesFromClipboard();
    void InsertCollectedNodes(const TCollectionContainer& container);
    void TreeCopyClick();
    void TreeCutClick();
    void TreePasteClick();

    // Bookmarks
    void BookmarkItemClick();
    // Jumps to a set slot, or sets an empty one on `target`.
    void BookmarkSlotClick(int slot, OutlineNode* target);
    OutlineNode* bookmarkOf(int slot) const;
    void FormKeyUp(int virtualKey, Qt::KeyboardModifiers modifiers);
    void FormKeyUp(const QKeyEvent* event);
    void RemoveBookmarksOf(OutlineNode* node);
    void BookListClick();

    // Templates
    void AddTemplateMenuItem(const QString& name, const QString& path, int kind);
    // Every item of the Template menu after its first.
    void ClearTemplateMenuItems();
    struct TemplateMenuEntry {
        QString name;
        QString path;
        int kind = 0;
    };
    // The registered templates in menu order, in place of the menu's items: these are made
    // when the menu next opens, so a long list slows neither the start nor the list dialog.
    void setTemplateMenuEntries(std::vector<TemplateMenuEntry> entries);
    // The separator and one item per entry, unless they are made already.
    void buildTemplateMenu();
    void TemplateMenuItemClick();
    void InsertTemplate(int kind, const QString& path);
    // Says that a file is too large to go into the memo pane (beyond its roomForSelText).
    void refuseTextTooLarge();
    // Reads a tree template under `anchor`, the first page read selected, failures shown;
    // false when the read failed before a page was read.
    bool LoadTemplateFile(OutlineTree& tree, OutlineNode* anchor, const QString& path);
    void TemplateRegClick();
    // What the template editor copies from this window.
    TTempEditSetup templateEditorSetup() const;

    // Find and replace
    enum FindOption : uint16_t {
        foForward = 0x0001,
        foIgnoreCRLF = 0x0004,
        foTitle = 0x0008,
        foBody = 0x0010,
        foMatchCase = 0x0020,
        foIgnoreWidth = 0x0040,
        foWholePage = 0x0100,
        foWholeWord = 0x0800,
    };
    // The last find request, kept while the program runs (the never-shown find dialogs).
    struct FindRequest {
        QString FindText;
        uint16_t Options = 0x0105;
    };
    enum class FindSender { None, FindButton, FindNext, FindPrev };
    FindRequest& findDialog1() { return m_findDialog1; }
    FindRequest& findDialog2() { return m_findDialog2; }
    static unsigned searchOptionsOf(uint16_t word);
    void tbFindClick();
    void FindDialog1Find(FindSender sender);
    void FindNext1Click();
    void FindPrev1Click();
    bool ConfirmWrapSearch(bool forward);
    void ShowTitleMatch();
    // True when the text has no further hit and the walk goes on with the next node.
    bool FindInMemo(const SearchPattern& pattern, unsigned options);
    void Replace1Click();
    void ReplaceSeekHit(const TSeekResultRec& hit, const std::string& replacement);
    bool isSearchBusy() const { return m_searchBusy; }
    // Beeps and answers true while a search lets events in or the memo is out in an external
    // editor: every road that changes the document (commands, drops, drags, title edits,
    // selection changes) asks it first.
    bool refuseWhileSearching();
    // How often a long search lets events in, in milliseconds.
    void setSearchEventInterval(int milliseconds) { m_searchEventInterval = milliseconds; }

    // Memo clipboard commands and clipboard collection
    void tbUndoClick();
    void tbCutClick();
    void tbCopyClick();
    void tbPasteClick();
    void SelectAll1Click();
    void InstantMemoClick();
    void CollectionModeClick();
    void ClipboardMonitor1Change();
    bool isCollecting() const { return m_collecting; }
    // Switches collection mode off when it is on.
    void endCollectionMode();
    TClipboardMonitor* clipboardMonitor() const { return ClipboardMonitor1; }

    // The external editor
    void EditByEditorClick();
    // The shown memo is in another program's hands: nothing may change the document.
    bool isMemoOut() const { return m_memoOut; }

    // Commands, menus and popups
    void pmTreePopup(OutlineNode* node);
    void TreePaneMouseDown(Qt::MouseButton button);
    void pmMemoPopup();
    void pmToolbarPopup();
    void tbpmOpenPopup();
    bool MemoPaneKeyUp(QKeyEvent* event);

    // Memo editing aids
    void AppActivate();
    void tbDateInsertClick();
    void tbTimeInsertClick();
    void EraseCRLF1Click();
    void HelperList1Click();
    bool HelperListKeyDown(QKeyEvent* event);
    void HelperListDblClick(const QModelIndex& index);
    void HelperListExit();
    // True when the key is swallowed before menus and controls see it.
    bool FormShortCut(QKeyEvent* event);
    // True when the key was used up (auto indent, Backspace unindent).
    bool MemoPaneKeyPress(QKeyEvent* event);
    void FormMouseWheel(QWheelEvent* event);
    void AdjustMemoCharHeight();
    void TitleEditMouseUp();
    // The moment the date and time insertion formats (tests fix it).
    void setClock(std::function<DateTimeParts()> clock) { m_clock = std::move(clock); }
    RetListView* helperList() const { return HelperList; }
    // One reset of the phrase list, as the options dialog's OK gives it.
    void setHelperPhrases(QStringList texts);
    // Gives the main-menu item with that name the shortcut (0 for none).
    void SetMenuShortCut(const std::string& name, uint16_t shortCut);
    void KeyCustomizeClick();
    void CountCharClick();
    void MemoWizardClick();
    // Runs the enabled main-menu item with the key; true when one ran.
    bool runMenuShortCut(QKeyEvent* event);
    QWidget* memoSide() const { return Panel2; }
    void About1Click();
    // A new caption for a menu item, its shortcut kept.
    void SetMenuCaption(const std::string& name, const QString& caption);
    // Runs a handler as its menu items do: only when built, and for a node command
    // only when its rule holds for the target node (else a beep).
    void runHandler(const std::string& handler, QAction* sender = nullptr);
    // Makes a handler live (the window registers its own; tests add probes).
    void installHandler(const std::string& handler, std::function<void()> function);
    // Takes a handler back: its items are then those of a command not built.
    void removeHandler(const std::string& handler);
    bool hasHandler(const std::string& handler) const { return m_handlerFunctions.count(handler) > 0; }
    QAction* action(const std::string& name) const;
    QMenu* menu(const std::string& name) const;
    QToolBar* toolbar(const std::string& name) const;

    // Views, help and exit
    void tbTreePaneMaximizeClick();
    void tbMemoPaneMaximizeClick();
    bool isTreeOnlyView() const;
    bool isMemoOnlyView() const;
    // Back to the normal view from either special one.
    void endSpecialViews();
    void mnToolbar1Click();
    void mnToolbar2Click();
    void mnToolbar3Click();
    void mnToolbar4Click();
    void FileToolbarVisibleChanged();
    void MemoToolbarVisibleChanged();
    void PageToolbarVisibleChanged();
    void QuickMemoToolbarVisibleChanged();
    void Splitter1Moved();
    void GoTitleClick();
    void Option1Click();
    void Contents1Click();
    void SearchforHelpOn1Click();
    void Exit1Click();
    void SaveDialog1Show();
    void OpenDialog1Close();
    // The help topic of the focused control: tree 10, title 11, memo 12, phrase list 169, else 9.
    int focusedHelpContext() const;

    // Lifecycle
    void FormCreate();
    void FormShow();
    void startFormShow();
    void FormActivate();
    bool FormCloseQuery();
    // A signal or the session asks the program to end: the window is closed as by its
    // close box, once the modal dialog, search or outside editor it waits on is done.
    void endRequested();
    // The session manager's save request: the close, its question allowed; false when
    // the window stays open.
    bool commitDataRequest(bool mayAsk);
    void FormClose();
    void FormDestroy();
    void FormResize();
    void CoolBar1Resize();
    bool MainWindowHook() const;
    void StartLoader();
    // Reads the looks from the settings file as it is now and gives them to the window, as
    // at start; the options dialog's OK and Apply call it after writing.
    void applyPaneLooks();
    void applyPaneLooks(const PaneLooks& looks);
    // The memo pane's IME colours, from the options dialog's working copy.
    void setImeColors(const TImeColors& colors);

    // The data file
    bool SaveDataFile(const QString& fileName);
    bool LoadDataFile(const QString& fileName);
    bool readDataFile(const QString& fileName, bool makeBackup);
    // Where an in-place save keeps the old bytes until the new ones are on disk.
    QString savingCopyFolder() const;
    bool LockDataFile(const QString& fileName);
    void UnlockDataFile();
    void ClearBookmarks();

    // Documents
    enum class ReadOnlyAnswer { NoQuestion, Yes, No };
    bool CheckFileExists(const QString& fileName);
    MessageBox::Button ConfirmSaveChanges(const QString& fileName);
    ReadOnlyAnswer ConfirmReadOnlyOpen(const QString& fileName);
    bool IsReadOnlyFile(const QString& fileName);
    // The save question before a document is left: false when the command must stop.
    bool SaveQuestion();
    // FModified, with typing the idle handler has not seen yet counted in: keys come in
    // bursts while a large memo loads, and the next road may leave before it runs.
    bool documentModified();
    bool tbSaveClick();
    bool SaveAs1Click();
    void tbNewClick();
    void tbCloseClick();
    void tbOpenClick();
    void Open2Click();
    void ReopenItemClick();
    void OpenWithDialog();
    void OpenDocument(const QString& fileName, bool readOnly);
    void NewDocument();
    void ResetToUntitled();
    void WMDropFiles(const QStringList& files);
    void AddToMRU(const QString& fileName);
    void RemoveFromMRU(const QString& fileName);
    void SaveExpandState();
    void RestoreExpandState();
    void RestoreTreeStateClick();

    // Text export, printing through a tool, text import
    void SaveAsTextClick();
    void TextInClick();

    OutlineTree& tree() { return m_tree; }
    CommandStates& commands() { return m_commands; }
    QMenu* treePopup() const { return pmTree; }
    MainFormState& state() { return m_state; }
    TExtMemo* memoPane() const { return MemoPane; }
    OutlineTreeView* treePane() const { return TreePane; }
    QLineEdit* titleEdit() const;
    QLabel* statusPanel(int index) const { return m_statusPanels.at(static_cast<size_t>(index)); }
    QSplitter* splitter() const { return Splitter1; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void attachTreeHandlers();
    void detachTreeHandlers();
    void applyWindowBounds();
    void readOptions();
    void runCommandLine();
    void writeSettingsAtClose();
    void storeMemoInto(OutlineNode* node);
    void connectBindings();
    void cacheClipboardFormats();
    void setPanelText(int index, const QString& text);
    void setClipboardCommands(bool hasSelection);
    void setEditCommands(bool hasSelection, bool canUndo);
    void buildCommands();
    void buildMenu(QMenu* menu, const CommandTable::MenuSpec& entry, bool inMainMenu);
    QAction* makeItem(QMenu* menu, const CommandTable::CommandSpec& row);
    void buildToolbars();
    void registerHandlers();
    void refreshAction(QAction* action);
    void refreshActions(const std::string& handler);
    bool targetAllows(CommandTable::TargetRule rule) const;
    bool dispatchShortCut(QKeyEvent* event);
    void applyMenuIcons(bool shown);
    void updateDockSpacers();
    void readShortCuts(const IniFile& ini);
    void setBookmarkSlotKeys();
    void readToolbarPositions(const IniFile& ini);
    void writeToolbarPositions(IniDocument& doc) const;
    void showTreePopup(OutlineNode* node, QPoint globalPos, bool byMouse);
    bool saveUnderNewName(const QString& proposed);
    FileDialog::Request openRequest() const;
    void showOpenedTree();
    void applyReadOnlyLook();
    void rebuildReopenMenu(int firstEntry);
    bool acceptsDrop(const QMimeData* data) const;
    bool filterDrop(QEvent* event);
    class ProgressDisplay;
    void repeatFind(bool forward);
    void closeFindForm();
    std::string memoSelectionBytes() const;
    void keepDialogOffHit(QWidget* dialog, int above, int below, int endByte);
    friend class TSeekDialog;
    friend class TOptionDialog; // applies what it saved as the start does
    // Search and replace: the dialog's search, its hits checked before they are used.
    bool collectHits(TSeekDialog& dialog, bool again = false);
    OutlineNode* hitNode(const TSeekDialog& dialog, int row) const;
    static bool hitHolds(const SearchPattern& pattern, std::string_view text, const TSeekResultRec& hit);
    void replaceHits(TSeekDialog& dialog, const std::vector<int>& rows, const std::string& replacement);
    void viewHit(TSeekDialog& dialog, int row);
    bool waitForEditor(const Process::Watched& editor, const std::string& written);
    void takeBackWorkFile(const std::string& written);
    void restoreAfterHandOver();
    void endHandOverWait();
    void updateTemplateItems(bool userNode);
    void buildTemplateCopy();
    class MemoAidsFilter;
    void setUpMemoAids();
    void tearDownMemoAids();
    DateTimeParts currentDateTime() const;
    void insertAtFocus(const std::string& bytes);
    void insertPhrase(int row);
    bool unindentAtCaret();
    int memoLineHeight() const;
    void buildMemoClipboard();
    void showCollectionState();
    void clipboardMonitorNotice();
    void attachClipboardMonitor(bool enabled);
    void putOnClipboardShielded(const QString& text);
    void noteOwnClipboardText();
    void titleMemoFrom(std::string_view text);
    void createNode(int kind, int titleIndex, bool asChild);
    void exchangeKinds(int first, int second);
    void moveAfter(OutlineNode* node, OutlineNode* after);
    void stepTo(OutlineNode* neighbour);
    void collapseSubtree(OutlineNode* root);
    void saveTreeStateForAll();
    void connectViewCommands();
    void placeTreeWidth(int treeWidth);
    void syncViewChecks();
    void syncToolbarChecks();
    void toggleToolbar(int index);
    void toolbarVisibleChanged(int index);
    // True (after a beep) for GoTitle's key while the command is disabled.
    bool refuseDisabledGoTitle(uint16_t shortCut);

    CommandLine m_commandLine;
    MainFormState m_state;
    OutlineTree m_tree;
    OutlineNode* m_deletingNode = nullptr; // its record is never written
    CommandStates m_commands;
    // Display line counts of texts left unedited, by the layout they were counted under:
    // counting a long text means laying all of it out.
    struct LineCount {
        size_t textHash = 0; // of the text the counts belong to
        TExtMemo::LayoutKey layout;
        int lines = -1;
        int topLine = -1; // the exact first visible line, and where it was in the text
        TExtMemo::TopOfView top;
    };
    std::unordered_map<const OutlineNode*, LineCount> m_lineCounts;
    bool m_memoEditedSinceLoad = false;
    bool m_inIdle = false;
    bool m_clipboardHasText = false;  // cached on each clipboard change, never asked in idle
    bool m_clipboardHasNodes = false;
    FindRequest m_findDialog1;
    FindRequest m_findDialog2{QString(), 0x0005};
    SearchHit m_titleHit;            // where the last title hit lies
    bool m_searchBusy = false;       // a search or replace is running and lets events in
    bool m_memoOut = false;          // the shown memo is out in an external editor
    bool m_endPending = false;       // an end request waits for a modal dialog to close
    QEventLoop* m_handOverWait = nullptr;
    int m_searchEventInterval = 100;
    OutlineNode* m_seekRoot = nullptr; // the node the replace dialog's search started from
    bool m_collecting = false;         // collection mode is on
    bool m_cutting = false;            // a cut is writing the clipboard; it collects afterwards
    std::optional<std::string> m_ownClipboardText; // what we put there last, for one echo
    QElapsedTimer m_ownClipboardClock;
    QMetaObject::Connection m_monitorConnection;
    QTimer* m_collectLater = nullptr; // a change that came during a search waits for its end
    bool m_shown = false;
    bool m_formShowStarted = false;
    bool m_closing = false;
    int m_memoOnlyTreeWidth = 182; // the tree's width when the memo-only view began

    OutlineTreeView* TreePane = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* CoolBar1 = nullptr;
    QLabel* TitleLabel = nullptr;
    TRetEdit* TitleEdit = nullptr;
    TExtMemo* MemoPane = nullptr;
    RetListView* HelperList = nullptr;
    PhraseListModel* m_phrases = nullptr;
    QWidget* Panel1 = nullptr; // the 2-pixel spacers beside the docks
    QWidget* Panel4 = nullptr;
    QWidget* Panel5 = nullptr;
    QWidget* Panel6 = nullptr;
    QTimer* Timer1 = nullptr; // scrolls the tree while a dragged node is near its edge
    TClipboardMonitor* ClipboardMonitor1 = nullptr;
    QMenu* pmTree = nullptr;
    QMenu* pmMemo = nullptr;
    QMenu* pmToolbar = nullptr;
    std::unordered_map<std::string, QAction*> m_actions;  // every named item and button
    std::unordered_map<std::string, QMenu*> m_menus;      // every menu and submenu by name
    std::vector<QAction*> m_mainMenuItems;                 // second and third level, in menu order
    std::vector<QToolBar*> m_toolbars;
    std::unordered_map<std::string, std::function<void()>> m_handlerFunctions;
    QObject* m_shortcutFilter = nullptr;
    QPointer<QAction> m_commandSender; // the item a running command was chosen from
    QString m_openFolder;              // where the open and save dialogs start
    QString m_saveFolder;
    QString m_openDialogTitle = QStringLiteral("Quillbox文書を開く");
    std::vector<QLabel*> m_statusPanels;
    QObject* m_memoAidsFilter = nullptr;
    QPalette m_memoPalette; // the memo's own, while the phrase list shows its selection
    QFont m_memoBaseFont;   // the memo font as set, and as its character height made it
    QFont m_memoAdjustedFont;
    std::optional<bool> m_menuIconsShown; // drawing every menu's pictures again costs
    std::vector<TemplateMenuEntry> m_templateEntries;
    QIcon m_templateIcons[2]; // shared by every item: each picture read anew costs a parse
    bool m_templateMenuBuilt = true;
    bool m_templateCopyStale = true;
    // What the last selection allows text templates; none since a rebuild of the menu,
    // whose items start enabled.
    std::optional<bool> m_templateUserNode;
    int m_templateItemsState = -1; // the handler and node state the made items show
    int m_wheelDelta = 0; // of a notch not yet complete
    std::function<DateTimeParts()> m_clock;
};
