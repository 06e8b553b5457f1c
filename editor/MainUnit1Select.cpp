/*
 * Moves the memo pane's state between tree nodes as the selection changes. TreePaneChanging writes
 * the pane back into the node being left. TreePaneChange then loads the new node into the title
 * box and the pane. UpdateMenus decides, from the node's level and the read-only flag, what may be
 * edited. A level-0 node, or a node without data, shows an empty pane with no undo.
 * SetDocumentCaption renames the first node, stores the absolute file name, titles the window and
 * moves the name to the front of the MRU list.
 */
#include "MainUnit1.h"

#include "CaptionPath.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "NodeData.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>

void TMainForm1::storeMemoInto(OutlineNode* node) {
    if (!node || node->level() == 0 || !node->data())
        return;
    // Descendants of the node being deleted are skipped as well, through hasAsParent.
    if (m_deletingNode && (node == m_deletingNode || node->hasAsParent(m_deletingNode)))
        return;
    TNodeData& data = *node->data();
    data.MemoStr = MemoPane->text();
    data.Modify = MemoPane->isModified();
    data.TopLin = MemoPane->GetFirstVisibleLine();
    data.LinCnt = MemoPane->GetLineCount();
    data.SelPos = MemoPane->selStart();
    data.SelLen = MemoPane->selLength();
}

void TMainForm1::TreePaneChanging(OutlineNode* node) {
    UpdateMenus(node);
    if (OutlineNode* selected = m_tree.selected()) {
        storeMemoInto(selected);
        // Moving to a level-0 node empties the pane right after the old text is saved.
        if (node && node->level() == 0)
            MemoPane->setText({});
    }
}

void TMainForm1::TreePaneChange(OutlineNode* node) {
    if (!node)
        return;
    TitleEdit->setText(Cp932Codec::decode(node->text()));
    TitleEdit->setModified(false);
    if (node->level() == 0 || !node->data()) {
        // Also after the selection moved here because the node shown was deleted.
        if (MemoPane->GetTextLength() > 0)
            MemoPane->setText({});
        MemoPane->ClearUndo();
        return;
    }
    const TNodeData& data = *node->data();
    // The previous blocked state is restored afterwards rather than forced off. ClearUndo then
    // keeps the load itself out of the undo history.
    const bool signalsWereBlocked = MemoPane->blockSignals(true);
    MemoPane->setText(data.MemoStr);
    MemoPane->setModified(data.Modify);
    MemoPane->setFirstVisibleLine(data.TopLin);
    MemoPane->setSelection(data.SelPos, data.SelLen);
    MemoPane->blockSignals(signalsWereBlocked);
    MemoPane->ClearUndo();
}

void TMainForm1::UpdateMenus(OutlineNode* node) {
    const int level = node ? node->level() : 0;
    TitleEdit->setEnabled(level > 0);
    // A null node counts as level 0, so it disables the title box and makes the memo read-only.
    MemoPane->setReadOnly(level == 0 || m_state.FReadOnly);
    m_state.FPopupByMouse = false;
}

void TMainForm1::SetDocumentCaption(const QString& name) {
    const bool untitled = name == QLatin1String("Untitled");
    if (OutlineNode* document = m_tree.getFirstNode())
        m_tree.setText(document, untitled ? std::string("Untitled") : Cp932Codec::encode(QFileInfo(name).completeBaseName()));
    // For example, "notes.qbx" opened from /work is stored as /work/notes.qbx, and the first node
    // becomes "notes". "Untitled" is stored as it is.
    m_state.FFileName = untitled ? name : QDir::cleanPath(QDir::current().absoluteFilePath(name));

    const QFontMetrics metrics(font());
    const auto widthOf = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    // The path is cut to 280 px when read-only, because " [ReadOnly]" is appended after the
    // shortening. Otherwise it gets 320 px.
    QString shown = shortenPath(m_state.FFileName, m_state.FReadOnly ? 280 : 320, widthOf);
    if (m_state.FReadOnly)
        shown += QStringLiteral(" [ReadOnly]");
    // The task bar shows the window title here; an application display name would be
    // appended to every title by the platform, so none is set.
    setWindowTitle(shown + QStringLiteral(" - Quillbox"));
    AddToMRU(m_state.FFileName);
}
