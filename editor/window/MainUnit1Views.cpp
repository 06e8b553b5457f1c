#include "MainUnit1.h"

#include "Beep.h"
#include "ExtMemo.h"
#include "Help.h"
#include "OptionDlg.h"
#include "OutlineTreeView.h"
#include "RetEdit.h"

#include <QAction>
#include <QApplication>
#include <QSplitter>
#include <QToolBar>

#include <algorithm>
#include <array>

namespace {

// Holds the memo's painting while the panes around it change: the VCL's lines update.
class MemoUpdateBracket {
public:
    explicit MemoUpdateBracket(QWidget* memo) : m_memo(memo), m_enabled(memo->updatesEnabled()) {
        m_memo->setUpdatesEnabled(false);
    }
    ~MemoUpdateBracket() { m_memo->setUpdatesEnabled(m_enabled); }
    MemoUpdateBracket(const MemoUpdateBracket&) = delete;
    MemoUpdateBracket& operator=(const MemoUpdateBracket&) = delete;

private:
    QWidget* m_memo;
    bool m_enabled;
};

// The View items and the toolbars they show, in the same order.
constexpr std::array<const char*, 4> ToolbarItems = {"mnToolbar1", "mnToolbar2", "mnToolbar3",
                                                     "mnToolbar4"};
constexpr std::array<const char*, 4> ToolbarNames = {"FileToolbar", "MemoToolbar", "PageToolbar",
                                                     "QuickMemoToolbar"};

} // namespace

void TMainForm1::connectViewCommands() {
    installHandler("tbTreePaneMaximizeClick", [this] { tbTreePaneMaximizeClick(); });
    installHandler("tbMemoPaneMaximizeClick", [this] { tbMemoPaneMaximizeClick(); });
    installHandler("mnToolbar1Click", [this] { mnToolbar1Click(); });
    installHandler("mnToolbar2Click", [this] { mnToolbar2Click(); });
    installHandler("mnToolbar3Click", [this] { mnToolbar3Click(); });
    installHandler("mnToolbar4Click", [this] { mnToolbar4Click(); });
    installHandler("GoTitleClick", [this] { GoTitleClick(); });
    installHandler("Option1Click", [this] { Option1Click(); });
    installHandler("Contents1Click", [this] { Contents1Click(); });
    installHandler("SearchforHelpOn1Click", [this] { SearchforHelpOn1Click(); });
    installHandler("Exit1Click", [this] { Exit1Click(); });

    // A checkable item flips before its command runs, and a refused command leaves it
    // flipped: the marks are set from the view itself after every trigger.
    for (const char* name :
         {"TreeMaximize1", "MemoMaximize1", "tbTreePaneMaximize", "tbMemoPaneMaximize",
          "mnToolbar1", "mnToolbar2", "mnToolbar3", "mnToolbar4", "mnToolbar12", "mnToolbar22",
          "mnToolbar32", "mnToolbar42"})
        if (QAction* item = action(name))
            connect(item, &QAction::triggered, this, &TMainForm1::syncViewChecks);

    const std::array<void (TMainForm1::*)(), 4> visibleChanged = {
        &TMainForm1::FileToolbarVisibleChanged, &TMainForm1::MemoToolbarVisibleChanged,
        &TMainForm1::PageToolbarVisibleChanged, &TMainForm1::QuickMemoToolbarVisibleChanged};
    for (size_t i = 0; i < ToolbarNames.size(); ++i)
        if (QToolBar* bar = toolbar(ToolbarNames[i]))
            connect(bar, &QToolBar::visibilityChanged, this, visibleChanged[i]);

    // The VCL splitter moves on release; a live resize would lay a long memo out at every step.
    Splitter1->setOpaqueResize(false);
    connect(Splitter1, &QSplitter::splitterMoved, this, &TMainForm1::Splitter1Moved);
}

bool TMainForm1::isTreeOnlyView() const {
    return Panel2->isHidden();
}
bool TMainForm1::isMemoOnlyView() const {
    return TreePane->isHidden();
}

// ---- the two views ----

void TMainForm1::placeTreeWidth(int treeWidth) {
    // The memo side keeps its least width whatever the window became meanwhile.
    const int room = Splitter1->width() - Splitter1->handleWidth();
    const int tree = std::max(1, std::min(treeWidth, room - 60));
    Splitter1->setSizes({tree, std::max(60, room - tree)});
}

void TMainForm1::tbTreePaneMaximizeClick() {
    if (!Panel2->isHidden()) {
        TreePane->setFocus();
        // Taken while the memo side still shares the splitter.
        m_state.FTreeWidth = TreePane->width();
        Panel2->hide();
        Splitter1->refresh(); // now, not at the next layout pass: the handle goes, the tree fills
                              // the splitter
    } else {
        {
            const MemoUpdateBracket bracket(MemoPane);
            Panel2->show();
            Splitter1->refresh();
            placeTreeWidth(m_state.FTreeWidth);
        }
        MemoPane->setFocus();
    }
    const bool both = !TreePane->isHidden() && !Panel2->isHidden();
    m_commands.setEnabled("ChangeFocus1", both);
    m_commands.setEnabled("MemoMaximize1", both);
    m_commands.setEnabled("tbMemoPaneMaximize", !Panel2->isHidden());
    syncViewChecks();
}

void TMainForm1::tbMemoPaneMaximizeClick() {
    if (TreePane->hasFocus())
        MemoPane->setFocus();
    const MemoUpdateBracket bracket(MemoPane);
    if (!TreePane->isHidden()) {
        m_memoOnlyTreeWidth = TreePane->width();
        TreePane->hide();
        Splitter1->refresh();
    } else {
        TreePane->show();
        Splitter1->refresh();
        placeTreeWidth(m_memoOnlyTreeWidth);
    }
    MemoPane->EditArea().setWidth(std::max(0, MemoPane->width() - 36));
    const bool both = !TreePane->isHidden() && !Panel2->isHidden();
    m_commands.setEnabled("ChangeFocus1", both);
    m_commands.setEnabled("TreeMaximize1", both);
    m_commands.setEnabled("tbTreePaneMaximize", !TreePane->isHidden());
    syncViewChecks();
}

void TMainForm1::endSpecialViews() {
    if (TreePane->isHidden())
        tbMemoPaneMaximizeClick();
    if (Panel2->isHidden())
        tbTreePaneMaximizeClick();
}

void TMainForm1::syncViewChecks() {
    const std::pair<const char*, bool> marks[] = {
        {"TreeMaximize1", Panel2->isHidden()},
        {"tbTreePaneMaximize", Panel2->isHidden()},
        {"MemoMaximize1", TreePane->isHidden()},
        {"tbMemoPaneMaximize", TreePane->isHidden()},
    };
    for (const auto& [name, on] : marks)
        if (QAction* item = action(name); item && item->isChecked() != on)
            item->setChecked(on);
    syncToolbarChecks();
}

// ---- toolbars ----

void TMainForm1::toggleToolbar(int index) {
    if (QToolBar* bar = toolbar(ToolbarNames[static_cast<size_t>(index)]))
        bar->setVisible(!bar->isVisibleTo(this));
    syncToolbarChecks();
}

void TMainForm1::mnToolbar1Click() {
    toggleToolbar(0);
}
void TMainForm1::mnToolbar2Click() {
    toggleToolbar(1);
}
void TMainForm1::mnToolbar3Click() {
    toggleToolbar(2);
}
void TMainForm1::mnToolbar4Click() {
    toggleToolbar(3);
}

void TMainForm1::toolbarVisibleChanged(int index) {
    QToolBar* bar = toolbar(ToolbarNames[static_cast<size_t>(index)]);
    QAction* item = action(ToolbarItems[static_cast<size_t>(index)]);
    if (bar && item)
        item->setChecked(bar->isVisibleTo(this));
}

void TMainForm1::FileToolbarVisibleChanged() {
    toolbarVisibleChanged(0);
}
void TMainForm1::MemoToolbarVisibleChanged() {
    toolbarVisibleChanged(1);
}
void TMainForm1::PageToolbarVisibleChanged() {
    toolbarVisibleChanged(2);
}
void TMainForm1::QuickMemoToolbarVisibleChanged() {
    toolbarVisibleChanged(3);
}

void TMainForm1::syncToolbarChecks() {
    // A toolbar hidden before the window's first show never signals: asked, not told.
    for (int i = 0; i < static_cast<int>(ToolbarNames.size()); ++i)
        toolbarVisibleChanged(i);
    pmToolbarPopup();
}

void TMainForm1::Splitter1Moved() {
    MemoPane->EditArea().setWidth(std::max(0, MemoPane->width() - 36));
    MemoPane->setFocus();
}

// ---- focus, help and exit ----

void TMainForm1::GoTitleClick() {
    if (TitleEdit->isEnabled() && !Panel2->isHidden())
        TitleEdit->setFocus();
    else
        beep();
}

bool TMainForm1::refuseDisabledGoTitle(uint16_t shortCut) {
    // On a top-level node the key would reach the tree, which moves its selection with Alt held.
    const QAction* item = action("GoTitle");
    if (!item || item->isEnabled() || item->property("shortCut").toUInt() != shortCut)
        return false;
    beep();
    return true;
}

int TMainForm1::focusedHelpContext() const {
    const std::pair<const QWidget*, int> contexts[] = {
        {TreePane, 10}, {TitleEdit, 11}, {MemoPane, 12}, {HelperList, 169}};
    for (const QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
        for (const auto& [control, context] : contexts)
            if (w == control)
                return context;
    return 9; // the window's own topic
}

void TMainForm1::Option1Click() {
    OptionDialog = new TOptionDialog(*this);
    OptionDialog->imeColors().assign(MemoPane->ImeColors());
    OptionDialog->exec();
    delete OptionDialog; // a QPointer: null if the window went first
    OpenDialog1Close();
}

void TMainForm1::Contents1Click() {
    Help::topic(focusedHelpContext());
}

void TMainForm1::SearchforHelpOn1Click() {
    Help::finder();
}

void TMainForm1::Exit1Click() {
    close();
}

// The input method cannot be switched open or closed from here on Linux: the file
// dialogs keep the hooks, which do nothing.
void TMainForm1::SaveDialog1Show() {}
void TMainForm1::OpenDialog1Close() {}
