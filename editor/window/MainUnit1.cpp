/*
 * Builds the main window and holds its outline-editing core. The constructor makes the widgets
 * first, then hooks the tree's change callbacks and the command and clipboard machinery, and runs
 * FormCreate last. The tree reports selection changes and deletions through callbacks into this
 * window; ClearTree and TreePaneDeletion unhook them while the tree changes under them. The
 * node-making helpers act on TargetNode, which is the node a mouse popup was opened on, or else
 * the selection. Each helper marks the document modified.
 */
#include "MainUnit1.h"

#include "ExtMemo.h"
#include "NodeData.h"
#include "NodeIcons.h"
#include "OutlineModel.h"
#include "OutlineTreeView.h"
#include "PhraseListModel.h"
#include "RetEdit.h"
#include "RetListView.h"
#include "SeekDlg.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

TMainForm1::TMainForm1(CommandLine commandLine, QWidget* parent)
    : QMainWindow(parent), m_commandLine(std::move(commandLine)) {
    setObjectName(QStringLiteral("MainForm1"));
    setWindowTitle(QStringLiteral("Quillbox"));
    // Every later step reaches widgets made here, so the layout comes first.
    buildLayout();
    attachTreeHandlers();
    connectBindings();
    buildCommands();
    buildMemoClipboard();
    Timer1 = new QTimer(this);
    // Each 50 ms tick runs Timer1Timer, which scrolls the tree while a dragged node is near its
    // edge.
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TMainForm1::Timer1Timer);
    TreePane->onDragOver = [this](QPoint at) { return TreePaneDragOver(at); };
    TreePane->onDragDrop = [this](QPoint at) { TreePaneDragDrop(at); };
    TreePane->onEndDrag = [this] { TreePaneEndDrag(); };
    FormCreate();
}

TMainForm1::~TMainForm1() {
    tearDownMemoAids();
    FormDestroy();
}

void TMainForm1::buildLayout() {
    auto* central = new QWidget(this);
    auto* centralLayout = new QGridLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    // A dock's 2-pixel spacer shows only while the dock holds a visible toolbar.
    const auto spacer = [central](const char* name, int width, int height) {
        auto* panel = new QWidget(central);
        panel->setObjectName(QLatin1String(name));
        if (width > 0)
            panel->setFixedWidth(width);
        if (height > 0)
            panel->setFixedHeight(height);
        return panel;
    };
    Panel1 = spacer("Panel1", 0, 2);
    Panel4 = spacer("Panel4", 0, 2);
    Panel5 = spacer("Panel5", 2, 0);
    Panel6 = spacer("Panel6", 2, 0);
    Panel4->hide();
    Panel5->hide();
    Panel6->hide();
    // Row 0 spans the three columns at the top, row 1 holds the left spacer, the splitter and the
    // right spacer, and row 2 spans the bottom. Only the top spacer starts visible.
    centralLayout->addWidget(Panel1, 0, 0, 1, 3);
    centralLayout->addWidget(Panel6, 1, 0);
    centralLayout->addWidget(Panel5, 1, 2);
    centralLayout->addWidget(Panel4, 2, 0, 1, 3);

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    // Together with the 60-pixel minimum widths, this keeps either pane from being dragged away to
    // nothing.
    Splitter1->setChildrenCollapsible(false);
    centralLayout->addWidget(Splitter1, 1, 1);

    TreePane = new OutlineTreeView(Splitter1);
    TreePane->setObjectName(QStringLiteral("TreePane"));
    TreePane->setIndentation(19);
    TreePane->setMinimumWidth(60);
    TreePane->setTree(&m_tree);
    TreePane->outlineModel()->setStateIconProvider(bookmarkIcon);

    Panel2 = new QWidget(Splitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setMinimumWidth(60);
    auto* panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->setSpacing(2); // the 2-pixel spacer under the title band

    CoolBar1 = new QWidget(Panel2);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    auto* bandLayout = new QHBoxLayout(CoolBar1);
    bandLayout->setContentsMargins(4, 0, 0, 0);
    bandLayout->setSpacing(4);
    TitleLabel = new QLabel(QStringLiteral("Title :"), CoolBar1);
    bandLayout->addWidget(TitleLabel);
    TitleEdit = new TRetEdit(CoolBar1);
    TitleEdit->setObjectName(QStringLiteral("TitleEdit"));
    TitleEdit->setMinimumHeight(20);
    TitleEdit->setEnabled(false);
    bandLayout->addWidget(TitleEdit, 1);
    panel2Layout->addWidget(CoolBar1);

    MemoPane = new TExtMemo(Panel2);
    MemoPane->setObjectName(QStringLiteral("MemoPane"));
    MemoPane->setReadOnly(true);
    MemoPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoPane->setWordWrap(true);
    panel2Layout->addWidget(MemoPane, 1);

    // The stock-phrase list floats over the memo and is shown by its command.
    HelperList = new RetListView(Panel2);
    HelperList->setObjectName(QStringLiteral("HelperList"));
    HelperList->resize(257, 97);
    HelperList->setFocusPolicy(Qt::ClickFocus);
    HelperList->setFrameShape(QFrame::Box);
    HelperList->setUniformItemSizes(true);
    m_phrases = new PhraseListModel(HelperList);
    HelperList->setModel(m_phrases);
    HelperList->hide();

    Splitter1->addWidget(TreePane);
    Splitter1->addWidget(Panel2);
    // Resizing the window widens only the memo side, while the tree keeps its width.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    setCentralWidget(central);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    // Panels 1 to 4 are centred, and panel 5 gets no frame. Panel 3 shows the insert state and
    // panel 4 the caret's line and column.
    const int widths[] = {392, 50, 50, 50, 60, 19};
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        if (i >= 1 && i <= 4)
            panel->setAlignment(Qt::AlignCenter);
        if (i < 5)
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(panel);
        m_statusPanels.push_back(panel);
    }
    // Linux fonts are wider than the 60 pixels were made for: six-digit lines and columns fit.
    QLabel* caret = m_statusPanels[4];
    const int caretText = caret->fontMetrics().horizontalAdvance(QStringLiteral("999999：999999"));
    // If the sample text measures 100 px and the frame is 1 px, the width is 100 + 2 + 6 = 108. It
    // is never below 60.
    caret->setFixedWidth(std::max(60, caretText + 2 * caret->frameWidth() + 6));
    m_statusPanels[3]->setText(QStringLiteral("挿入"));
    caret->setText(QStringLiteral("  1：  1"));
}

void TMainForm1::attachTreeHandlers() {
    // Returning false vetoes the change, so the old node stays selected and its memo is not
    // stored.
    m_tree.onChanging = [this](OutlineNode* node) {
        // Leaving the node stores the memo into a text the search may be reading.
        if (refuseWhileSearching())
            return false;
        TreePaneChanging(node);
        return true;
    };
    m_tree.onChange = [this](OutlineNode* node) { TreePaneChange(node); };
    m_tree.onDeletion = [this](OutlineNode* node) { TreePaneDeletion(node); };
}

void TMainForm1::detachTreeHandlers() {
    // onDeletion stays hooked, so TreePaneDeletion still cleans up after every node that goes
    // away.
    m_tree.onChanging = nullptr;
    m_tree.onChange = nullptr;
}

OutlineNode* TMainForm1::TargetNode() const {
    return m_state.FPopupByMouse ? m_state.FPopupNode : m_tree.selected();
}

OutlineNode* TMainForm1::InsertNodeAfter(int kind, const std::string& title) {
    OutlineNode* target = TargetNode();
    // Top-level nodes take no siblings from here, and the call returns null with nothing changed.
    if (!target || target->level() == 0)
        return nullptr;
    OutlineNode* top = m_tree.topItem();
    const bool wasExpanded = target->expanded();
    OutlineNode* node = nullptr;
    {
        // The bracket groups every change inside the braces into a single update of the tree.
        OutlineTree::UpdateBracket bracket(m_tree);
        node = m_tree.insert(target, title, std::make_unique<TNodeData>());
        m_tree.move(target, node, OutlineTree::AttachMode::Insert);
        // The move can leave target collapsed, so its expanded state is restored, but only while
        // it still has children.
        if (wasExpanded && target->hasChildren())
            m_tree.setExpanded(target, true);
        // Putting back the old top item keeps the view from scrolling.
        m_tree.setTopItem(top);
        // The same kind is used for both indexes, so the icon stays the same whether or not the
        // node is selected.
        m_tree.setImageIndex(node, kind);
        m_tree.setSelectedIndex(node, kind);
    }
    m_state.FModified = true;
    return node;
}

OutlineNode* TMainForm1::AddChildNode(int kind, const std::string& title) {
    OutlineNode* target = TargetNode();
    if (!target)
        return nullptr;
    // Unlike the sibling helpers, a top-level target is accepted here.
    OutlineNode* node = m_tree.addChild(target, title, std::make_unique<TNodeData>());
    m_tree.setImageIndex(node, kind);
    m_tree.setSelectedIndex(node, kind);
    m_state.FModified = true;
    return node;
}

OutlineNode* TMainForm1::AppendSiblingNode(int kind, const std::string& title) {
    OutlineNode* target = TargetNode();
    if (!target || target->level() == 0)
        return nullptr;
    const bool wasExpanded = target->expanded();
    OutlineNode* node = nullptr;
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        node = m_tree.add(target, title, std::make_unique<TNodeData>());
        m_tree.move(target, node, OutlineTree::AttachMode::Insert);
        if (wasExpanded && target->hasChildren())
            m_tree.setExpanded(target, true);
        m_tree.setImageIndex(node, kind);
        m_tree.setSelectedIndex(node, kind);
    }
    m_state.FModified = true;
    return node;
}

void TMainForm1::ClearTree() {
    // Hits of the document left mean nothing in the next one.
    if (SeekDialog)
        SeekDialog->ClearResults();
    m_seekRoot = nullptr;
    // Without the callbacks, clearing never stores the memo into nodes that are going away.
    // FClearing makes TreePaneDeletion stop before its reselection step.
    detachTreeHandlers();
    m_state.FClearing = true;
    {
        WaitCursor wait;
        OutlineTree::UpdateBracket bracket(m_tree);
        MemoPane->setText({});
        MemoPane->forgetLoadedTexts();
        m_tree.clear();
        // The counts are keyed by node address, and those nodes are now gone.
        m_lineCounts.clear();
    }
    attachTreeHandlers();
    m_state.FClearing = false;
}

void TMainForm1::InitNewTree() {
    // A fresh document has two top-level nodes, and the first of them is selected.
    OutlineNode* document = m_tree.add(nullptr, "Untitled");
    m_tree.setImageIndex(document, nkDocument);
    m_tree.setSelectedIndex(document, nkDocument);
    OutlineNode* paperFolder = m_tree.add(nullptr, "Paper Folder");
    m_tree.setImageIndex(paperFolder, nkPaperFolder);
    m_tree.setSelectedIndex(paperFolder, nkPaperFolder);
    m_tree.select(document);
    MemoPane->setFocus();
    m_state.FPopupNode = nullptr;
    m_state.FModified = false;
    m_state.FReadOnly = false;
    TitleEdit->setReadOnly(m_state.FReadOnly);
    TreePane->setDragAllowed(true);
    UpdateMenus(m_tree.selected());
}

void TMainForm1::TreePaneDeletion(OutlineNode* node) {
    // The record goes with the node; the bookmark slots must not keep pointing at it.
    RemoveBookmarksOf(node);
    // The flag is read before the popup fields are reset below, so a deletion made through a mouse
    // popup still skips the reselection step.
    const bool byMouse = m_state.FPopupByMouse;
    // Later commands must act on the selection, not on a node that is gone.
    if (m_state.FPopupNode == node) {
        m_state.FPopupNode = nullptr;
        m_state.FPopupByMouse = false;
    }
    if (TreePane->popupHighlight() == node)
        TreePane->setPopupHighlight(nullptr);
    if (m_seekRoot == node)
        m_seekRoot = nullptr;
    if (SeekDialog)
        SeekDialog->nodeDeleted(node);
    // Its key is a node address that is about to dangle.
    m_lineCounts.erase(node);
    if (m_state.FClearing || byMouse)
        return;
    // TreePaneChanging is called directly, with the veto callback off. m_deletingNode tells it
    // that this node's record must not be written. attachTreeHandlers then puts both callbacks
    // back.
    m_tree.onChanging = nullptr;
    m_deletingNode = node;
    TreePaneChanging(node);
    m_deletingNode = nullptr;
    attachTreeHandlers();
}
