#include "MainUnit1.h"

#include "Beep.h"
#include "CaptionPath.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "KeyboardState.h"
#include "MemoLoad.h"
#include "NodeClipboardFormat.h"
#include "NodeData.h"
#include "OutlineModel.h"
#include "OutlineTreeView.h"
#include "TitleText.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

void TMainForm1::connectBindings() {
    TreePane->onEditing = [this](OutlineNode* node) { return TreePaneEditing(node); };
    connect(TreePane->outlineModel(), &OutlineModel::titleEdited, this, &TMainForm1::TreePaneEdited);
    connect(TitleEdit, &QLineEdit::textEdited, this, &TMainForm1::TitleEditChange);
    connect(MemoPane, &QPlainTextEdit::selectionChanged, this, &TMainForm1::MemoPaneSelectionChange);
    connect(MemoPane, &QPlainTextEdit::cursorPositionChanged, this, &TMainForm1::MemoPaneSelectionChange);
    connect(MemoPane, &TExtMemo::linesCounted, this, &TMainForm1::MemoPaneSelectionChange);
    // The memo's document changes with the text shown, its view's signal stays.
    connect(MemoPane, &QPlainTextEdit::textChanged, this, [this] { m_memoEditedSinceLoad = true; });
    connect(MemoPane, &TExtMemo::insertModeChanged, this,
            [this](bool insert) { setPanelText(3, insert ? QStringLiteral("挿入") : QStringLiteral("上書き")); });
    TreePane->setContextMenuPolicy(Qt::PreventContextMenu);
    TreePane->onRightClick = [this](OutlineNode* node, QPoint globalPos) { showTreePopup(node, globalPos, true); };
    TreePane->onMouseDown = [this](Qt::MouseButton button) { TreePaneMouseDown(button); };
    MemoPane->installEventFilter(this);
    MemoPane->viewport()->installEventFilter(this);
    TreePane->installEventFilter(this);
    TitleEdit->installEventFilter(this);

    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TMainForm1::cacheClipboardFormats);
    cacheClipboardFormats();
    AppIdle();
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TMainForm1::AppIdle);
}

void TMainForm1::cacheClipboardFormats() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    m_clipboardHasText = data && data->hasText();
    m_clipboardHasNodes = data && data->hasFormat(QString::fromLatin1(NodeClipboardFormat));
}

void TMainForm1::setPanelText(int index, const QString& text) {
    QLabel* panel = m_statusPanels[static_cast<size_t>(index)];
    if (panel->text() != text)
        panel->setText(text);
}

void TMainForm1::storeMemoInto(OutlineNode* node) {
    if (!node || node->level() == 0 || !node->data())
        return;
    if (m_deletingNode && (node == m_deletingNode || node->hasAsParent(m_deletingNode)))
        return;
    TNodeData& data = *node->data();
    // A text only looked at keeps its own bytes (duplicate forms, lone CR or LF, control bytes).
    if (MemoPane->isModified()) {
        data.MemoStr = MemoPane->text();
        m_state.FModified = true; // the idle handler may not have seen the typing
    }
    data.Modify = MemoPane->isModified();
    // Counting display lines lays out the whole text: the counts of a text shown unedited
    // under the layout it was loaded under are kept, and so is the first line of a view left in place.
    const TExtMemo::LayoutKey layout = MemoPane->layoutKey();
    LineCount& known = m_lineCounts[node];
    if (m_memoEditedSinceLoad || !(known.layout == layout)) {
        known = LineCount{};
        known.textHash = std::hash<std::string_view>{}(data.MemoStr);
        known.layout = layout;
    }
    const TExtMemo::TopOfView top = MemoPane->topOfView();
    if (known.topLine < 0 || !(known.top == top)) {
        known.topLine = MemoPane->GetFirstVisibleLine();
        known.top = top;
    }
    if (known.lines < 0)
        known.lines = MemoPane->GetLineCount();
    data.TopLin = known.topLine;
    data.LinCnt = known.lines;
    data.SelPos = MemoPane->selStart();
    data.SelLen = MemoPane->selLength();
}

void TMainForm1::TreePaneChanging(OutlineNode* node) {
    UpdateMenus(node);
    if (OutlineNode* selected = m_tree.selected()) {
        storeMemoInto(selected);
        if (node && node->level() == 0)
            MemoPane->setText({});
    }
}

void TMainForm1::TreePaneChange(OutlineNode* node) {
    if (!node)
        return;
    TitleEdit->setText(Cp932Codec::decode(node->text()));
    TitleEdit->setModified(false);
    loadMemoOf(node);
    // The load kept the memo quiet: panel 4 and the edit commands follow the text now shown.
    MemoPaneSelectionChange();
}

void TMainForm1::loadMemoOf(OutlineNode* node) {
    std::optional<TExtMemo::TopOfView> restored;
    {
        MemoLoad load(MemoPane);
        if (node->level() == 0 || !node->data()) {
            // Also after the selection moved here because the node shown was deleted.
            if (MemoPane->GetTextLength() > 0)
                MemoPane->setText({});
            return;
        }
        const TNodeData& data = *node->data();
        MemoPane->loadText(data.MemoStr); // the load empties the undo anyway
        m_memoEditedSinceLoad = false;
        MemoPane->setModified(data.Modify);
        // A replace may have shortened the text since: the memo clamps and snaps these.
        LineCount& known = m_lineCounts[node];
        const size_t textHash = std::hash<std::string_view>{}(data.MemoStr);
        const TExtMemo::LayoutKey layout = MemoPane->layoutKey();
        if (known.textHash != textHash || !(known.layout == layout)) {
            known = LineCount{};
            known.textHash = textHash;
            known.layout = layout;
        }
        if (known.topLine >= 0 && known.topLine == data.TopLin) {
            MemoPane->setTopOfView(known.top, known.topLine); // no layout of the text above
            restored = known.top;
        } else if (data.TopLin != MemoPane->GetFirstVisibleLine()) {
            MemoPane->setFirstVisibleLine(data.TopLin);
        }
        MemoPane->setSelection(data.SelPos, data.SelLen);
    }
    // To the pixel as it was left: Qt keeps that only for a view scrolled while it paints.
    if (restored)
        MemoPane->settleTopOfView(*restored);
}

void TMainForm1::UpdateMenus(OutlineNode* node) {
    const int level = node ? node->level() : 0;
    const int count = m_tree.count();
    const bool readOnly = m_state.FReadOnly;
    const bool user = level > 0;
    const bool userWritable = user && !readOnly;
    const bool hasUserNodes = count > 2;
    CommandStates& c = m_commands;
    c.setEnabled("TextIn", userWritable);
    c.setEnabled("PrintByEditor", hasUserNodes);
    c.setEnabled("Save1", hasUserNodes && !readOnly);
    c.setEnabled("SaveAs1", hasUserNodes && !readOnly);
    c.setEnabled("SaveAsText", hasUserNodes);
    c.setEnabled("SelectAll1", user);
    c.setEnabled("Find1", user);
    c.setEnabled("Replace1", hasUserNodes);
    c.setEnabled("NewResult", userWritable);
    c.setEnabled("TreeCut", userWritable);
    c.setEnabled("TreeCopy", user);
    for (const char* name : {"NodeUp", "NodeDown", "LevelUp", "LevelUpChildren", "LevelDown", "LevelDnSiblings",
                             "Exchange3", "Exchange4", "TreeDelete"})
        c.setEnabled(name, userWritable);
    c.setEnabled("GoTitle", user);
    c.setEnabled("ExpandAllTree", hasUserNodes);
    c.setEnabled("CollapseAllTree", hasUserNodes);
    c.setEnabled("CollapseTree", level > 1 || (level == 1 && node->hasChildren()));
    c.setEnabled("EditByEditor", userWritable);
    c.setEnabled("HelperList1", userWritable);
    c.setEnabled("CountChar", hasUserNodes);
    for (const char* slot : {"N01", "N110", "N26", "N31", "N41", "N51", "N61", "N71", "N81", "N91", "N35"})
        c.setEnabled(slot, hasUserNodes);
    c.setEnabled("BookList", hasUserNodes);
    c.setEnabled("BookmarkMenu", hasUserNodes);
    c.setEnabled("tbSave", hasUserNodes && !readOnly);
    c.setEnabled("tbFind", user);
    c.setEnabled("tbFindReplace", c.isEnabled("Replace1"));
    for (const char* name : {"tbNewResult", "tbNodeUp", "tbNodeDown", "tbLevelUp", "tbLevelDown", "tbDelete",
                             "tbExchange1", "tbExchange2", "InsertDate", "InsertTime"})
        c.setEnabled(name, userWritable);
    updateTemplateItems(user);
    TitleEdit->setEnabled(user);
    MemoPane->setReadOnly(level == 0 || readOnly);
    m_state.FPopupByMouse = false;
}

void TMainForm1::AppIdle() {
    // Runs before every wait of the event loop, menus and modal loops included:
    // constant work, and only what changed is touched.
    if (m_inIdle)
        return;
    m_inIdle = true;
    const bool readOnly = m_state.FReadOnly;
    setPanelText(2, KeyboardState::capsLockOn() ? QStringLiteral("CAPS") : QString());
    const bool canPaste = m_clipboardHasText && !readOnly;
    m_commands.setEnabled("tbPaste", canPaste);
    m_commands.setEnabled("Paste1", canPaste);
    m_commands.setEnabled("TreePaste", m_clipboardHasNodes && !readOnly);
    setPanelText(1, documentModified() ? QStringLiteral("変更") : QString());
    m_commands.setEnabled("FindNext1", !m_findDialog1.FindText.isEmpty());
    m_commands.setEnabled("FindPrev1", !m_findDialog1.FindText.isEmpty());
    m_inIdle = false;
}

bool TMainForm1::TreePaneEditing(OutlineNode* node) {
    const bool allowed = node && node->level() > 0 && !m_state.FReadOnly && !m_searchBusy && !m_memoOut;
    if (!allowed)
        beep();
    return allowed;
}

void TMainForm1::TreePaneEdited(OutlineNode*, const QString& title) {
    TitleEdit->setText(title);
    m_state.FModified = true;
}

void TMainForm1::TitleEditChange(const QString& typed) {
    OutlineNode* selected = m_tree.selected();
    if (!selected || selected->level() == 0 || TitleEdit->isReadOnly())
        return;
    const QString title = cleanTitle(typed);
    if (title != typed) {
        const int cursor = std::min(static_cast<int>(title.size()), TitleEdit->cursorPosition());
        TitleEdit->setText(title);
        TitleEdit->setCursorPosition(cursor);
    }
    m_tree.setText(selected, Cp932Codec::encode(title));
    m_state.FModified = true;
}

void TMainForm1::setClipboardCommands(bool hasSelection) {
    const bool readOnly = m_state.FReadOnly;
    m_commands.setEnabled("tbCut", hasSelection && !readOnly);
    m_commands.setEnabled("Cut1", hasSelection && !readOnly);
    m_commands.setEnabled("tbCopy", hasSelection);
    m_commands.setEnabled("Copy1", hasSelection);
}

void TMainForm1::setEditCommands(bool hasSelection, bool canUndo) {
    const bool readOnly = m_state.FReadOnly;
    setClipboardCommands(hasSelection);
    m_commands.setEnabled("tbUndo", canUndo);
    m_commands.setEnabled("Undo1", canUndo);
    m_commands.setEnabled("EraseCRLF1", hasSelection && !readOnly);
}

void TMainForm1::TitleEditKeyUp() { setClipboardCommands(TitleEdit->hasSelectedText()); }

void TMainForm1::MemoPaneSelectionChange() {
    // The edit commands belong to whichever box has the focus; the panel always shows the
    // memo's caret, also after a text put in from a menu, a file, another program or a wizard.
    if (MemoPane->hasFocus())
        setEditCommands(MemoPane->selLength() > 0, MemoPane->CanUndo());
    const int column = MemoPane->GetCaretColumn();
    // Far down a long line the memo counts the lines above the caret between events first.
    if (!MemoPane->caretLineKnownCheaply()) {
        setPanelText(4, QStringLiteral("%1：%2").arg(QStringLiteral("…"), 3).arg(column + 1, 3));
        MemoPane->countLinesLater();
        return;
    }
    const int line = MemoPane->GetCaretLine();
    setPanelText(4, QStringLiteral("%1：%2").arg(line + 1, 3).arg(column + 1, 3));
}

void TMainForm1::MemoPaneEnter() {
    setEditCommands(MemoPane->selLength() > 0, MemoPane->CanUndo());
    OutlineNode* selected = m_tree.selected();
    m_commands.setEnabled("HelperList1", selected && selected->level() > 0 && !m_state.FReadOnly);
}

void TMainForm1::MemoPaneExit() {
    // A running search reads the stored memos; a later selection change or save stores this one.
    if (m_searchBusy)
        return;
    if (m_tree.selected())
        TreePaneChanging(m_tree.selected());
}

bool TMainForm1::MemoPaneKeyDown(QKeyEvent* event) {
    // Ctrl+Tab leaves the memo for the tree while the memo takes Tab itself.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && !MemoPane->tabChangesFocus()) {
        TreePane->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void TMainForm1::TreePaneKeyUp(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F2 && modifiers == Qt::NoModifier) {
        if (!m_state.FReadOnly)
            TreePane->editTitle(m_tree.selected());
        return;
    }
    const bool popupKey = (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) ||
                          (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier);
    if (popupKey && m_tree.selected()) {
        const QRect label = TreePane->labelRect(m_tree.selected());
        const QPoint at(label.left() + TreePane->indentWidth(), label.bottom());
        showTreePopup(m_tree.selected(), TreePane->viewport()->mapToGlobal(at), false);
        event->accept();
    }
}

void TMainForm1::ChangeFocus1Click() {
    if (TreePane->hasFocus())
        MemoPane->setFocus();
    else if (TitleEdit->hasFocus() || MemoPane->hasFocus())
        TreePane->setFocus();
}

void TMainForm1::SetDocumentCaption(const QString& name) {
    const bool untitled = name == QLatin1String("Untitled");
    if (OutlineNode* document = m_tree.getFirstNode())
        m_tree.setText(document,
                       untitled ? std::string("Untitled") : Cp932Codec::encode(QFileInfo(name).completeBaseName()));
    m_state.FFileName = untitled ? name : QDir::cleanPath(QDir::current().absoluteFilePath(name));

    const QFontMetrics metrics(font());
    const auto widthOf = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    QString shown = shortenPath(m_state.FFileName, m_state.FReadOnly ? 280 : 320, widthOf);
    if (m_state.FReadOnly)
        shown += QStringLiteral(" [ReadOnly]");
    // The task bar shows the window title here; an application display name would be
    // appended to every title by the platform, so none is set.
    setWindowTitle(shown + QStringLiteral(" - Quillbox"));
    AddToMRU(m_state.FFileName);
}
