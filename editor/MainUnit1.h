#pragma once

#include "CommandLine.h"
#include "CommandStates.h"
#include "ExtMemo.h"
#include "MainFormState.h"
#include "MessageBox.h"
#include "OutlineTree.h"
#include "TemplateList.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QKeyEvent;
class QLabel;
class QMenu;
class QLineEdit;
class QSplitter;
class QWidget;
class OutlineTreeView;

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

    // Lifecycle
    void FormCreate();
    void FormShow();
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void FormResize();
    void CoolBar1Resize();
    bool MainWindowHook() const;
    void StartLoader();

    // Document questions
    bool CheckFileExists(const QString& fileName);
    MessageBox::Button ConfirmSaveChanges(const QString& fileName);
    bool tbSaveClick();
    void AddToMRU(const QString& fileName);

    OutlineTree& tree() { return m_tree; }
    CommandStates& commands() { return m_commands; }
    QMenu* treePopup() const { return pmTree; }
    MainFormState& state() { return m_state; }
    TExtMemo* memoPane() const { return MemoPane; }
    OutlineTreeView* treePane() const { return TreePane; }
    QLineEdit* titleEdit() const { return TitleEdit; }
    QLabel* statusPanel(int index) const { return m_statusPanels.at(static_cast<size_t>(index)); }
    QSplitter* splitter() const { return Splitter1; }
    const std::vector<TemplateEntry>& templateEntries() const { return m_templates; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void attachTreeHandlers();
    void detachTreeHandlers();
    void applyWindowBounds();
    void applyPaneLooks();
    void readOptions();
    void runCommandLine();
    void writeSettingsAtClose();
    void storeMemoInto(OutlineNode* node);
    void connectBindings();
    void cacheClipboardFormats();
    void setPanelText(int index, const QString& text);
    void setClipboardCommands(bool hasSelection);
    void setEditCommands(bool hasSelection, bool canUndo);

    CommandLine m_commandLine;
    MainFormState m_state;
    OutlineTree m_tree;
    OutlineNode* m_deletingNode = nullptr; // its record is never written
    CommandStates m_commands;
    // Display line counts of texts left unedited, by the layout width they were counted at:
    // counting a long text means laying all of it out.
    struct LineCount {
        size_t textHash = 0; // of the text the counts belong to
        int width = -1;
        int lines = -1;
        int topLine = -1; // the exact first visible line, and where it was in the text
        TExtMemo::TopOfView top;
    };
    std::unordered_map<const OutlineNode*, LineCount> m_lineCounts;
    bool m_memoEditedSinceLoad = false;
    bool m_inIdle = false;
    bool m_clipboardHasText = false;  // cached on each clipboard change, never asked in idle
    bool m_clipboardHasNodes = false;
    QString m_findText;               // the find dialog's text, once it exists
    bool m_shown = false;
    bool m_closing = false;

    OutlineTreeView* TreePane = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* CoolBar1 = nullptr;
    QLabel* TitleLabel = nullptr;
    QLineEdit* TitleEdit = nullptr;
    TExtMemo* MemoPane = nullptr;
    QMenu* pmTree = nullptr;
    QMenu* pmMemo = nullptr;
    std::vector<QLabel*> m_statusPanels;
    std::vector<TemplateEntry> m_templates; // for the Template menu
};
