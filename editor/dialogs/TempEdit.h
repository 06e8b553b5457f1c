#pragma once

#include "KeyCodes.h"
#include "OutlineTree.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class QCheckBox;
class QLineEdit;
class QMenu;
class TExtMemo;
class OutlineTreeView;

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
};
