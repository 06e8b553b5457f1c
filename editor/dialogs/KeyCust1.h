#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class THotKeyEx;
class TMainForm1;

// One main-menu item as the key dialog edits it.
struct TMenuRec {
    std::string Name;
    QString Hint;
    uint16_t ShortCut = 0;
    bool HasSubItems = false;
    bool Changed = false;
};

// The key customisation dialog: the main menu as a tree, a key box, and the shortcut set
// written whole into [ShortCutKeys] and applied to the live menu.
class TCustomizeForm : public QDialog {
    Q_OBJECT
public:
    explicit TCustomizeForm(TMainForm1& mainForm);
    ~TCustomizeForm() override;

    QTreeWidget* menuTree() const { return MenuTree; }
    THotKeyEx* newHotKey() const { return NewHotKey; }
    QLineEdit* currentKey() const { return CurrentKey; }
    QLabel* warningLabel() const { return WarningLabel; }
    QLabel* menuInfo() const { return MenuInfo; }
    // The item of a record's name; nullptr when the tree has none.
    QTreeWidgetItem* itemOf(const std::string& name) const;
    const TMenuRec* recordOf(const QTreeWidgetItem* item) const;

    void MenuTreeChanging();
    void MenuTreeChange();
    void DefineButtonClick();
    void RemoveButtonClick();
    void OKButtonClick();
    void DefaultButtonClick();
    void HelpButtonClick();

    // How the shipped files are found (tests point it at a folder of their own).
    using FileLookup = std::function<QString(const QString&)>;
    static void setShippedFileLookup(FileLookup lookup);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenuTree();
    bool SaveShortCuts();
    QTreeWidgetItem* FindNodeByShortCut(uint16_t shortCut) const;
    TMenuRec* selectedRecord() const;
    void refuse();

    TMainForm1& m_main;
    std::vector<std::unique_ptr<TMenuRec>> m_records;
    QTreeWidget* MenuTree = nullptr;
    QLineEdit* CurrentKey = nullptr;
    QLabel* Label3 = nullptr;
    THotKeyEx* NewHotKey = nullptr;
    QPushButton* DefineButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QLabel* WarningLabel = nullptr;
    QLabel* MenuInfo = nullptr;
};
