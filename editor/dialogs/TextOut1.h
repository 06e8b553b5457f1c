#pragma once

#include "TextExport.h"

#include <QDialog>
#include <QPointer>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QWidget;

// What an export covers and how it is laid out, asked before every export.
class TTextOutOptions : public QDialog {
    Q_OBJECT
public:
    enum class Scope { AllFile, SelTree, SelMemo };

    explicit TTextOutOptions(QWidget* owner);

    // The main window's selected node, which decides what the scopes allow.
    void setSelectedNode(int level, bool hasChildren);
    // The layout options' start, from the settings.
    void presetLayout(const TextExport::Layout& layout);

    Scope scope() const;
    // A box counts only while it is enabled; a disabled one keeps its tick.
    TextExport::Layout layout() const;

    QRadioButton* rbAllFileButton() const { return rbAllFile; }
    QRadioButton* rbSelTreeButton() const { return rbSelTree; }
    QRadioButton* rbSelMemoButton() const { return rbSelMemo; }
    QPushButton* okButton() const { return OKButton; }
    QMenu* popupMenu() const { return PopupMenu1; }

    void rbAllFileClick();
    void rbSelTreeClick();
    void rbSelMemoClick();
    // Help for the control the popup menu was opened on.
    void Help1Click();

Q_SIGNALS:
    void helpRequested(int helpContext);

private:
    void enableFor(bool contents, bool paperFolderAndNewPage, bool ok);

    int FNodeLevel = 0;
    bool FHasChildren = false;
    QPointer<QWidget> m_popupControl;

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* rbAllFile = nullptr;
    QRadioButton* rbSelTree = nullptr;
    QRadioButton* rbSelMemo = nullptr;
    QCheckBox* cbMakeContents = nullptr;
    QCheckBox* cbEmptyLine = nullptr;
    QCheckBox* cbIgnorePaperFolder = nullptr;
    QCheckBox* cbNewPage = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
};

// The dialog while it is open.
extern QPointer<TTextOutOptions> TextOutOptions;
