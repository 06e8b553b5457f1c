#pragma once

#include "KeyCodes.h"
#include "OutlineTree.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FileNameEdit;
class QAction;
class QCheckBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QShowEvent;
class TExtMemo;
class OutlineTreeView;
struct Error;

// What the template editor takes from the main window when it is made.
struct TTempEditSetup {
    // The current shortcuts of the main items the editor's popup copies, by item name
    // (NewCategory, NewChildCategory, NewMemo, NewChildMemo, NewResult, TreePaste,
    // TreeDelete, PageUp, PageDn, NodeUp, NodeDown, LevelUp, LevelDown); absent: none.
    std::unordered_map<std::string, KeyCodes::ShortCut> shortCuts;
    const TExtMemo* memoPane = nullptr;       // marks, tab width, font and IME colours
    std::array<std::string, 3> defaultTitles; // category, memo, result (CP932)
    bool skipClosedTree = true;
    bool controlIME = false;
    QString templateFolder; // where the file dialog starts
    // Set when a registered template is edited: its kind (0 text, 1 tree), which the
    // editor then keeps.
    std::optional<int> fixedKind;
    // The names of the other registered templates, which OK refuses to repeat.
    QStringList otherNames;
};

// The modal editor of one template: a small outline under the root "Template" with
// the selected node's text beside it, or one plain text; OK writes the file.
class TTempEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TTempEditForm(TTempEditSetup setup, QWidget* parent = nullptr);
    ~TTempEditForm() override;
    TTempEditForm(const TTempEditForm&) = delete;
    TTempEditForm& operator=(const TTempEditForm&) = delete;

    // The editor's own outline: its first node is the root "Template".
    OutlineTree& tree();
    OutlineNode* templateRoot() const;

    // Filled in by Edit before the editor shows.
    void setTemplateName(const QString& name);
    void setFileName(const QString& path);
    // A text template's bytes into the memo, as loaded (no undo step, not modified).
    void setTemplateText(std::string_view bytes);

    // Read back after OK.
    QString templateName() const;
    QString fileName() const;
    bool includesTree() const;

    // For tests and the screenshot: the controls by their role.
    OutlineTreeView* treeView() const { return TempTree; }
    TExtMemo* memo() const { return TempEdit; }
    QMenu* popupMenu() const { return PopupMenu3; }
    // Whether TempMenu01 (1) .. TempMenu15 (15) would run, hidden ones included.
    bool isItemEnabled(int number) const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void TempNameChange();
    void cbIncludeTreeClick();
    bool TempTreeEditing(OutlineNode* node);
    bool TempTreeKeyUp(QKeyEvent* event);
    void TempTreeChanging(OutlineNode* node);
    void TempTreeChange(OutlineNode* node);
    void TempTreeDeletion(OutlineNode* node);
    void TempTreeEnter();
    void TempTreeMouseDown(Qt::MouseButton button);
    void PopupMenu3Popup();
    void TempFileButtonClick();
    void OKButtonClick();
    void HelpButtonClick();
    void TempMenu01Click();
    void TempMenu02Click();
    void TempMenu03Click();
    void TempMenu04Click();
    void TempMenu05Click();
    void TempMenu06Click();
    void TempMenu07Click();
    void TempMenu08Click();
    void TempMenu09Click();
    void TempMenu10Click();
    void TempMenu11Click();
    void TempMenu12Click();
    void TempMenu13Click();
    void TempMenu14Click();
    void TempMenu15Click();

    void buildControls();
    void buildPopupMenu();
    bool isBelowRoot(const OutlineNode* node) const;
    // The node a command acts on: the popup's node after a right click, else the selected one.
    OutlineNode* targetNode() const;
    void storeTextInto(OutlineNode* node);
    void applySelectionRules(OutlineNode* node);
    void createAfter(int kind, int titleIndex);
    void createChild(OutlineNode* parent, int kind, int titleIndex);
    void exchangeKinds(int first, int second);
    void moveAfter(OutlineNode* node, OutlineNode* after);
    void showPopup(QPoint globalPos, bool byMouse);
    bool dispatchShortCut(QKeyEvent* event);
    // Items by their number, 1 for TempMenu01.
    void setItemEnabled(int number, bool enabled);
    int itemForKey(QKeyEvent* event) const;
    bool refusedNames();
    void reportSaveFailure(const Error& error);

    TTempEditSetup m_setup;
    OutlineTree m_tree;
    OutlineNode* m_root = nullptr;
    bool FPopupByMouse = false;
    OutlineNode* FPopupNode = nullptr;
    OutlineNode* m_deletingRoot = nullptr; // the subtree a delete is taking out

    QCheckBox* cbIncludeTree = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    OutlineTreeView* TempTree = nullptr;
    TExtMemo* TempEdit = nullptr;
    QLineEdit* TempName = nullptr;
    FileNameEdit* TempFile = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QMenu* PopupMenu3 = nullptr;
    std::array<QAction*, 15> m_items{}; // TempMenu01 .. TempMenu15
    std::array<void (TTempEditForm::*)(), 15> m_handlers{};
    std::array<bool, 15> m_enabled{};
    std::vector<int> m_menuOrder;
};
