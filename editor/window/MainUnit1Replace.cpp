#include "MainUnit1.h"

#include "AppUtilities.h"
#include "Beep.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "NodeData.h"
#include "OutlineTreeView.h"
#include "SeekDlg.h"
#include "WinRoll.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <map>

void TMainForm1::Replace1Click() {
    if (OutlineNode* selected = m_tree.selected())
        storeMemoInto(selected);
    if (SeekDialog) {
        SeekDialog->show();
        SeekDialog->raise();
        SeekDialog->activateWindow();
        SeekDialog->WinRoller1->SetRoller(false);
        return;
    }
    SaveExpandState();
    m_state.FSavedTopIndex = m_tree.topItem() ? m_tree.topItem()->absoluteIndex() : 0;
    m_state.FSavedSelIndex = m_tree.selected() ? m_tree.selected()->absoluteIndex() : 0;
    SeekDialog = new TSeekDialog(*this);
    TSeekDialog& dialog = *SeekDialog;
    dialog.FindEdit->setEditText(Cp932Codec::decode(AppUtilities::MbCopy(memoSelectionBytes(), 1, 64)));
    dialog.FindEditChange();
    const uint16_t word = m_findDialog2.Options;
    dialog.cbMatchCase->setChecked(word & foMatchCase);
    dialog.cbMatchByte->setChecked(word & foIgnoreWidth);
    dialog.cbIgnoreCRLF->setChecked(word & foIgnoreCRLF);
    dialog.cbWholeWord->setChecked(word & foWholeWord);
    const bool user = m_tree.selected() && m_tree.selected()->level() > 0;
    dialog.rbCurrentTree->setEnabled(user);
    dialog.rbCurrentPage->setEnabled(user);
    dialog.ReplEdit->setEnabled(!m_state.FReadOnly);
    if (m_state.FReadOnly) {
        QPalette face = dialog.ReplEdit->palette();
        face.setColor(QPalette::Base, face.color(QPalette::Button));
        dialog.ReplEdit->setPalette(face);
    }
    dialog.show();
    dialog.move(frameGeometry().center() - dialog.rect().center());
    dialog.raise();
    dialog.activateWindow();
    // Typing replaces the text taken from the memo, as in the find dialog.
    dialog.FindEdit->setFocus();
    dialog.FindEdit->lineEdit()->selectAll();
}

namespace {

// The hit in context: from 11 bytes before it to 49 after, in whole characters, never
// before `from` (the end of the hit before it).
QString contextOf(std::string_view text, size_t from, int offset, int length) {
    const std::string rest(text.substr(from));
    return Cp932Codec::decode(AppUtilities::MbCopy(rest, offset - static_cast<int>(from) - 10, length + 60));
}

} // namespace

bool TMainForm1::collectHits(TSeekDialog& dialog, bool again) {
    const QPointer<TSeekDialog> alive(&dialog);
    const SearchPattern pattern(dialog.m_pattern, dialog.m_options);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    int count = 0;
    bool closed = false;
    // Hits of one text follow each other; whole words are judged in the full text.
    const auto collect = [&](OutlineNode* node, int32_t index, std::string_view text) {
        int from = 0;
        for (;;) {
            const SearchHit hit = pattern.find(text, from, 0);
            if (!hit.found || hit.length <= 0)
                return;
            ++count;
            dialog.addResult({index, hit.start, hit.length}, node, Cp932Codec::decode(node->text()),
                             node->imageIndex(), contextOf(text, static_cast<size_t>(from), hit.start, hit.length));
            from = hit.start + hit.length;
            // The dialog answers now and then, not at every hit.
            if (sinceEvents.elapsed() >= m_searchEventInterval) {
                dialog.setStatus(QStringLiteral("検索中...： ") + QString::number(count));
                QApplication::processEvents();
                sinceEvents.restart();
                if (!alive) {
                    closed = true;
                    return;
                }
            }
        }
    };
    TreePane->commitTitleEdit();
    if (OutlineNode* selected = m_tree.selected())
        storeMemoInto(selected);
    // A search run again after a replace keeps its scope, wherever View moved the selection.
    if (!again || !m_seekRoot)
        m_seekRoot = m_tree.selected();
    m_searchBusy = true;
    // The title box writes into the document at every key.
    const bool titleWasReadOnly = TitleEdit->isReadOnly();
    TitleEdit->setReadOnly(true);
    // Indexes are counted along the walk, not asked of each node.
    switch (dialog.m_scope) {
    case TSeekDialog::Scope::WholePage: {
        int32_t index = 1;
        for (OutlineNode* node = m_tree.getFirstNode() ? m_tree.getFirstNode()->getNext() : nullptr; node && !closed;
             node = node->getNext(), ++index)
            if (node->data())
                collect(node, index, node->data()->MemoStr);
        break;
    }
    case TSeekDialog::Scope::CurrentTree:
        if (m_seekRoot) {
            const int level = m_seekRoot->level();
            int32_t index = m_seekRoot->absoluteIndex();
            for (OutlineNode* node = m_seekRoot; node && !closed && (node == m_seekRoot || node->level() > level);
                 node = node->getNext(), ++index)
                if (node->data())
                    collect(node, index, node->data()->MemoStr);
        }
        break;
    case TSeekDialog::Scope::CurrentPage:
        if (m_seekRoot && m_seekRoot->data())
            collect(m_seekRoot, m_seekRoot->absoluteIndex(), m_seekRoot->data()->MemoStr);
        break;
    }
    m_searchBusy = false;
    TitleEdit->setReadOnly(titleWasReadOnly);
    return !closed && alive;
}

OutlineNode* TMainForm1::hitNode(const TSeekDialog& dialog, int row) const {
    // The hit stays with the node it was found in, wherever that node went since.
    OutlineNode* node = dialog.nodeOfRow(row);
    return node && node->data() ? node : nullptr;
}

bool TMainForm1::hitHolds(const SearchPattern& pattern, std::string_view text, const TSeekResultRec& hit) {
    if (hit.Offset < 0 || hit.Length <= 0 ||
        static_cast<size_t>(hit.Offset) + static_cast<size_t>(hit.Length) > text.size())
        return false;
    const SearchHit again = pattern.find(text, hit.Offset, 0);
    return again.found && again.start == hit.Offset && again.length == hit.Length;
}

void TMainForm1::ReplaceSeekHit(const TSeekResultRec& hit, const std::string& replacement) {
    OutlineNode* node = m_tree.item(hit.NodeIndex);
    if (!node || !node->data())
        return;
    std::string text = node->data()->MemoStr.str();
    text.replace(static_cast<size_t>(hit.Offset), static_cast<size_t>(hit.Length), replacement);
    node->data()->MemoStr = text;
    m_state.FModified = true;
}

void TMainForm1::replaceHits(TSeekDialog& dialog, const std::vector<int>& rows, const std::string& replacement) {
    if (m_state.FReadOnly || m_searchBusy)
        return;
    if (OutlineNode* selected = m_tree.selected())
        storeMemoInto(selected); // nothing typed since the search is lost
    // Each text is rebuilt once from its hits, in offset order; each hit is checked
    // against the text it is to change. The hits of a deleted node change nothing.
    std::map<OutlineNode*, std::vector<TSeekResultRec>> byNode;
    bool stale = false;
    for (int row : rows) {
        if (OutlineNode* node = hitNode(dialog, row))
            byNode[node].push_back(dialog.m_results[static_cast<size_t>(row)]);
        else
            stale = true;
    }
    const SearchPattern pattern(dialog.m_pattern, dialog.m_options);
    for (auto& [node, hits] : byNode) {
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.Offset < b.Offset; });
        const std::string_view text = node->data()->MemoStr;
        std::string rebuilt;
        rebuilt.reserve(text.size() + hits.size() * replacement.size());
        size_t at = 0;
        bool replaced = false;
        for (const TSeekResultRec& hit : hits) {
            if (static_cast<size_t>(hit.Offset) < at || !hitHolds(pattern, text, hit)) {
                stale = true; // overlapping, or the text changed since the search
                continue;
            }
            rebuilt.append(text, at, static_cast<size_t>(hit.Offset) - at);
            rebuilt += replacement;
            at = static_cast<size_t>(hit.Offset + hit.Length);
            replaced = true;
        }
        // A node whose every hit went stale is left as it was, and changes nothing.
        if (!replaced)
            continue;
        rebuilt.append(text, at, std::string::npos);
        node->data()->MemoStr = rebuilt;
        m_state.FModified = true;
    }
    if (stale)
        beep();
    // The shown node shows its new text.
    if (OutlineNode* selected = m_tree.selected()) {
        m_lineCounts.erase(selected);
        TreePaneChange(selected);
    }
}

void TMainForm1::viewHit(TSeekDialog& dialog, int row) {
    const TSeekResultRec hit = dialog.m_results[static_cast<size_t>(row)];
    if (OutlineNode* selected = m_tree.selected())
        storeMemoInto(selected);
    OutlineNode* node = hitNode(dialog, row);
    if (!node || !hitHolds(SearchPattern(dialog.m_pattern, dialog.m_options), node->data()->MemoStr, hit)) {
        beep();
        dialog.removeRow(row);
        return;
    }
    dialog.WinRoller1->SetRoller(true);
    m_commands.setEnabled("RestoreTreeState", true);
    m_tree.select(node);
    // The hit was found in the stored text, whose lone line breaks the memo shows as two bytes.
    const std::string_view stored = node->data()->MemoStr;
    MemoPane->setStoredSelection(stored, hit.Offset, 0);
    MemoPane->ScrollCaret();
    MemoPane->setStoredSelection(stored, hit.Offset, hit.Length);
    // The rolled-up dialog steps aside from the hit.
    const int lineStep = QFontInfo(MemoPane->font()).pointSize() * MemoPane->logicalDpiY() / 72;
    const int y = MemoPane->PosFromChar(MemoPane->selStart() + MemoPane->selLength()).y() + lineStep;
    const int top = MemoPane->viewport()->mapFromGlobal(dialog.frameGeometry().topLeft()).y();
    const int half = MemoPane->height() / 2;
    if (top - 30 < y && y < top + 50 && y != half)
        dialog.move(dialog.x(), dialog.y() + (y < half ? 60 : -60));
}
