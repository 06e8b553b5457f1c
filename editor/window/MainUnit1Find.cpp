/*
 * Finds text in the outline's node titles and memo bodies, steered by the find dialog's option
 * word in m_findDialog1. tbFindClick opens the dialog or brings it back, and repeatFind reruns the
 * last search in a chosen direction. Both paths end in FindDialog1Find, which walks the nodes from
 * the selected one and asks before wrapping around. FindInMemo steps through hits inside the shown
 * memo. The shared flags FTitleMatch and FBodyMatch record where the last hit was, so the next
 * call resumes there: after a title hit it searches that same node's body, and after a body hit it
 * searches the rest of the memo.
 */
#include "MainUnit1.h"

#include "AppUtilities.h"
#include "Beep.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "FindForm.h"
#include "NodeData.h"
#include "OutlineTreeView.h"
#include "HTSearch.h"
#include "WinRoll.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QRadioButton>

// Maps dialog bits to search flags. Ignoring line breaks sets two flags, so spaces are skipped as
// well. The title and body bits have no flag here; FindDialog1Find reads them itself.
unsigned TMainForm1::searchOptionsOf(uint16_t word) {
    unsigned options = 0;
    if (word & foForward)
        options |= hsForward;
    if (word & foIgnoreCRLF)
        options |= hsSkipLineBreaks | hsSkipSpaces;
    if (word & foMatchCase)
        options |= hsMatchCase;
    if (word & foIgnoreWidth)
        options |= hsIgnoreWidth;
    if (word & foWholePage)
        options |= hsWholePage;
    if (word & foWholeWord)
        options |= hsWholeWord;
    return options;
}

void TMainForm1::tbFindClick() {
    // An open dialog is only brought forward and unrolled, and its fields keep what the user left
    // in them.
    if (FindForm1) {
        FindForm1->show();
        FindForm1->raise();
        FindForm1->activateWindow();
        if (FindForm1->WinRoller1)
            FindForm1->WinRoller1->SetRoller(false);
        return;
    }
    // The memo selection, cut by MbCopy, seeds the find text. With no selection, the last find
    // text is used.
    const std::string seed = AppUtilities::MbCopy(memoSelectionBytes(), 1, 64);
    // Expand state, top item and selection are saved so the tree can be put back after the search
    // moves around it.
    SaveExpandState();
    m_state.FSavedTopIndex = m_tree.topItem() ? m_tree.topItem()->absoluteIndex() : 0;
    m_state.FSavedSelIndex = m_tree.selected() ? m_tree.selected()->absoluteIndex() : 0;
    FindForm1 = new TFindForm1(*this);
    TFindForm1& form = *FindForm1;
    form.FindEdit->setEditText(seed.empty() ? m_findDialog1.FindText : Cp932Codec::decode(seed));
    form.FindEditChange();
    const uint16_t word = m_findDialog1.Options;
    form.cbMatchCase->setChecked(word & foMatchCase);
    form.cbMatchByte->setChecked(word & foIgnoreWidth);
    form.cbIgnoreCRLF->setChecked(word & foIgnoreCRLF);
    form.cbWholeWord->setChecked(word & foWholeWord);
    form.rbWholePage->setChecked(word & foWholePage);
    form.rbCurrentPage->setChecked(!(word & foWholePage));
    // Both flags are cleared so the first search starts at the selected node's title, not inside
    // an earlier hit.
    m_state.FBodyMatch = false;
    m_state.FTitleMatch = false;
    form.show();
    // Centred on the main window, and the typing goes to it.
    form.move(frameGeometry().center() - form.rect().center());
    form.raise();
    form.activateWindow();
    form.FindEdit->setFocus();
    form.FindEdit->lineEdit()->selectAll();
}

std::string TMainForm1::memoSelectionBytes() const {
    // selStart and selLength are byte offsets into the memo's text bytes.
    if (MemoPane->selLength() <= 0)
        return {};
    return MemoPane->text().substr(static_cast<size_t>(MemoPane->selStart()), static_cast<size_t>(MemoPane->selLength()));
}

void TMainForm1::FindNext1Click() { repeatFind(true); }
void TMainForm1::FindPrev1Click() { repeatFind(false); }

void TMainForm1::repeatFind(bool forward) {
    // Does nothing without find text or when neither titles nor bodies are chosen. The direction
    // stays in Options, so later searches keep it.
    if (m_findDialog1.FindText.isEmpty() || !(m_findDialog1.Options & (foTitle | foBody)))
        return;
    if (forward)
        m_findDialog1.Options |= foForward;
    else
        m_findDialog1.Options &= ~foForward;
    FindDialog1Find(forward ? FindSender::FindNext : FindSender::FindPrev);
}

bool TMainForm1::ConfirmWrapSearch(bool forward) {
    beep();
    const QString text = QStringLiteral("ファイルの%1まで検索しました。 ファイルの%2から検索を続行しますか？")
                             .arg(forward ? QStringLiteral("終わり") : QStringLiteral("先頭"),
                                  forward ? QStringLiteral("先頭") : QStringLiteral("終わり"));
    MessageBox::Request request{text, QStringLiteral("確認"), MessageBox::Icon::Question, MessageBox::Buttons::YesNo, 0, {}};
    // The question is placed 60 pixels right of and below the window's top-left corner.
    request.topLeft = frameGeometry().topLeft() + QPoint(60, 60);
    return MessageBox::show(this, request) == MessageBox::Button::Yes;
}

void TMainForm1::closeFindForm() {
    if (FindForm1)
        FindForm1->close();
}

void TMainForm1::FindDialog1Find(FindSender sender) {
    if (m_searchBusy)
        return;
    // A title hit puts the title into the title box, which the tree-only view hides.
    if ((m_findDialog1.Options & foTitle) && isTreeOnlyView())
        tbTreePaneMaximizeClick();
    // What is on screen is what is searched: the memo goes into its node first.
    if (OutlineNode* selected = m_tree.selected())
        storeMemoInto(selected);
    // Titles and memos are matched as CP932 bytes.
    const std::string findText = Cp932Codec::encode(m_findDialog1.FindText);
    if (findText.empty())
        return;
    // Each pass either ends the find or goes on with the node after the shown one.
    for (;;) {
        const uint16_t word = m_findDialog1.Options;
        const unsigned options = searchOptionsOf(word);
        const bool forward = word & foForward;
        const SearchPattern pattern(findText, options);
        // The last hit was in the memo, so the search goes on there. A true result means the memo
        // has no more hits and the whole file is searched, so the next pass moves to the next
        // node.
        if (m_state.FBodyMatch) {
            if (FindInMemo(pattern, options)) {
                sender = FindSender::None;
                continue;
            }
            return;
        }
        // Titles ignore the dialog's options and are always matched case-sensitively.
        const SearchPattern titlePattern(findText, hsForward | hsMatchCase); // plain and case-sensitive
        OutlineNode* node = m_tree.selected();
        bool declined = false;
        const auto wrap = [&]() -> OutlineNode* {
            if (!ConfirmWrapSearch(forward)) {
                declined = true;
                return nullptr;
            }
            return forward ? m_tree.getFirstNode() : m_tree.item(m_tree.count() - 1);
        };
        // A pass with sender None starts at the neighbour of the shown node. A user's FindNext or
        // FindPrev starts at the selected node itself, so its body is still searched after its
        // title hit.
        if (sender == FindSender::None) {
            node = node ? (forward ? node->getNext() : node->getPrev()) : nullptr;
            if (!node) {
                node = wrap();
                if (!node) {
                    closeFindForm();
                    return;
                }
            }
        }
        const auto advance = [&] {
            OutlineNode* next = forward ? node->getNext() : node->getPrev();
            // wrap gives nullptr when the user declines, which ends the while loop.
            node = next ? next : wrap();
        };
        const bool titles = word & foTitle;
        const bool bodies = word & foBody;
        bool found = false;
        while (node && !found) {
            // Nodes without data are passed over.
            if (!node->data()) {
                advance();
                continue;
            }
            // A node's title is searched only if the last hit was not already this title.
            if (titles && !m_state.FTitleMatch) {
                const SearchHit hit = titlePattern.find(node->text(), 0, 0);
                if (hit.found) {
                    m_tree.select(node);
                    m_state.FTitleMatch = true;
                    m_titleHit = hit;
                    found = true;
                    break;
                }
                if (!bodies) {
                    advance();
                    continue;
                }
            } else {
                m_state.FTitleMatch = false;
                TitleEdit->setSelection(0, 0);
                if (!bodies) {
                    advance();
                    continue;
                }
            }
            const std::string_view text = node->data()->MemoStr;
            const int length = static_cast<int>(text.size());
            // This call only tests whether the body holds a hit. The caret is then put at the
            // memo's start, or its end when going backward, so FindInMemo finds the first hit in
            // that direction.
            if (pattern.find(text, forward ? 0 : length, 0).found) {
                m_state.FBodyMatch = true;
                m_tree.select(node);
                MemoPane->setSelection(forward ? 0 : MemoPane->GetTextLength(), 0);
                found = true;
                break;
            }
            m_state.FBodyMatch = false;
            // In current-page mode the search stops at the first body without a hit. With bodies
            // off, advance runs regardless of this mode.
            if (!(word & foWholePage)) {
                node = nullptr;
                break;
            }
            advance();
        }
        if (m_state.FTitleMatch && found) {
            ShowTitleMatch();
            m_commands.setEnabled("RestoreTreeState", true);
            return;
        }
        if (m_state.FBodyMatch && found) {
            m_commands.setEnabled("RestoreTreeState", true);
            if (FindInMemo(pattern, options)) {
                sender = FindSender::None;
                continue;
            }
            return;
        }
        // No hit anywhere: the dialog closes, and it beeps unless the user declined to wrap.
        closeFindForm();
        if (!declined)
            beep();
        return;
    }
}

// Searches from the current selection, so a repeat moves past the hit just shown. Returns false
// when a hit is shown or the find is over, and true only when this memo is used up and the whole
// file is searched.
bool TMainForm1::FindInMemo(const SearchPattern& pattern, unsigned options) {
    const std::string text = MemoPane->text();
    const int start = MemoPane->selStart();
    const int length = MemoPane->selLength();
    const SearchHit hit = pattern.find(text, start, length);
    if (hit.found) {
        MemoPane->setSelection(hit.start, hit.length);
        MemoPane->ScrollCaret();
        if (FindForm1)
            keepDialogOffHit(FindForm1, 20, 20, hit.start + hit.length);
        else if (MemoPane->isVisible())
            MemoPane->setFocus();
        m_state.FBodyMatch = true;
        return false;
    }
    // The caret goes to the end of the old selection.
    MemoPane->setSelection(start + length, 0);
    m_state.FBodyMatch = false;
    if (options & hsWholePage)
        return true;
    closeFindForm();
    beep();
    return false;
}

// Moves the dialog away when it would cover the end of the hit.
void TMainForm1::keepDialogOffHit(QWidget* dialog, int above, int below, int endByte) {
    // Where the end of the hit sits in the memo, one text line further down.
    const int lineStep = QFontInfo(MemoPane->font()).pointSize() * MemoPane->logicalDpiY() / 72;
    const int y = MemoPane->PosFromChar(endByte).y() + lineStep;
    QWidget* port = MemoPane->viewport();
    const int top = port->mapFromGlobal(dialog->frameGeometry().topLeft()).y();
    const int height = dialog->frameGeometry().height();
    const int half = MemoPane->height() / 2;
    // The dialog moves only when y lies within its height, widened by above and below.
    if (!(top - above < y && y < top + height + below))
        return;
    QPoint at = dialog->frameGeometry().topLeft();
    // Below the hit when the hit is in the upper half, above it when it is in the lower half. A
    // hit exactly at the half leaves the dialog in place.
    if (y < half)
        at.ry() += (y - top) + 30;
    else if (y > half)
        at.ry() -= height + 20;
    dialog->move(at);
}

void TMainForm1::ShowTitleMatch() {
    OutlineNode* selected = m_tree.selected();
    if (!selected)
        return;
    if (FindForm1) {
        // A dialog reaching above the title box is moved to 20 pixels below the memo's top so the
        // title stays visible.
        if (FindForm1->frameGeometry().top() < TitleEdit->mapToGlobal(QPoint(0, 0)).y())
            FindForm1->move(FindForm1->x(), MemoPane->viewport()->mapToGlobal(QPoint(0, 0)).y() + 20);
    } else {
        TitleEdit->setFocus();
    }
    // Byte positions into the title, as characters of the box.
    const std::string_view title = selected->text();
    const auto at = static_cast<size_t>(m_titleHit.start);
    // Two double-byte CP932 characters before the hit put it at byte 4, which decodes to character
    // 2.
    const int from = static_cast<int>(Cp932Codec::decode(title.substr(0, at)).size());
    const int count =
        static_cast<int>(Cp932Codec::decode(title.substr(at, static_cast<size_t>(m_titleHit.length))).size());
    TitleEdit->setSelection(from, count);
}
