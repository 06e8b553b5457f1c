#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTreeView;
class OutlineNode;
class TMainForm1;
class TWinRoller;

// One hit: where it was found when the search ran. Checked again before it is used.
struct TSeekResultRec {
    int32_t NodeIndex = 0;
    int32_t Offset = 0;
    int32_t Length = 0;
};

// Search and replace over the tree, a subtree or the shown memo, with the hits listed.
// Modeless, one at a time (`SeekDialog`).
class TSeekDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSeekDialog(TMainForm1& mainForm);
    ~TSeekDialog() override;

    enum class Scope { WholePage, CurrentTree, CurrentPage };

    void FindEditChange();
    void SeekButtonClick();
    void ResultListSelectItem();
    void ReplaceButtonClick();
    void ReplAllButtonClick();
    void ViewButtonClick();
    void InitButtonClick();
    void HelpButtonClick();
    void ClearResults();
    // Called by the collectors for each hit, found in `node`.
    void addResult(const TSeekResultRec& hit, OutlineNode* node, const QString& title, int kind,
                   const QString& context);
    // The rows of a node being deleted keep no way back to it.
    void nodeDeleted(const OutlineNode* node) { m_liveNodes.erase(node); }
    // The node the row's hit was found in; none once that node is deleted.
    OutlineNode* nodeOfRow(int row) const;
    void setStatus(const QString& text);
    int resultCount() const { return static_cast<int>(m_results.size()); }
    // The rows found so far go into the list at once.
    void showPendingResults();
    const std::vector<TSeekResultRec>& results() const { return m_results; }

    QComboBox* FindEdit = nullptr;
    QComboBox* ReplEdit = nullptr;
    QCheckBox* cbMatchCase = nullptr;
    QCheckBox* cbMatchByte = nullptr;
    QCheckBox* cbIgnoreCRLF = nullptr;
    QCheckBox* cbWholeWord = nullptr;
    QRadioButton* rbWholePage = nullptr;
    QRadioButton* rbCurrentTree = nullptr;
    QRadioButton* rbCurrentPage = nullptr;
    QLabel* StatusLabel = nullptr;
    QTreeView* ResultList = nullptr;
    QPushButton* SeekButton = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplAllButton = nullptr;
    QPushButton* ViewButton = nullptr;
    QPushButton* InitButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    TWinRoller* WinRoller1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TMainForm1;
    std::vector<int> selectedRows() const;
    void replaceRows(const std::vector<int>& rows);
    void rememberReplacement();
    void setBusy(bool busy);
    void search(bool again);
    void removeRow(int row);
    void installModel(QStandardItemModel* model);
    struct Pending {
        TSeekResultRec hit;
        OutlineNode* node;
        QString title;
        int kind;
        QString context;
    };
    std::vector<Pending> m_pending;

    TMainForm1& m_main;
    QStandardItemModel* m_model = nullptr;
    std::vector<TSeekResultRec> m_results; // one a row, in row order
    // The node of each row: the tree's indexes move with every insert, delete or move.
    std::vector<OutlineNode*> m_hitNodes;
    std::unordered_set<const OutlineNode*> m_liveNodes; // nodes of rows, not deleted since
    // What the rows were found with: they are checked against it before use.
    std::string m_pattern;
    unsigned m_options = 0;
    Scope m_scope = Scope::WholePage;
};

// The dialog while it is open.
extern QPointer<TSeekDialog> SeekDialog;
