/*
 * Keeps ten bookmark slots that tie a digit to an outline node, stored in m_state.FBookmarks,
 * which is either empty or created with one entry per slot item. A slot menu click either jumps to
 * the node in that slot or puts the target node into the empty slot, marking the node in the tree
 * with a state index and giving the slot's menu item the node's title. Ctrl+Shift+digit on key-up,
 * or deleting a node through RemoveBookmarksOf, empties slots again. Once no slot holds a node,
 * ClearBookmarks drops the list, which brings back the no-list state that BookmarkSlotClick tests
 * first.
 */
#include "MainUnit1.h"

#include "BookForm.h"
#include "Cp932Codec.h"
#include "KeyEvents.h"
#include "MenuText.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <array>

namespace {

// Menu item names of the slots, indexed by slot number; the array's size also sets the length of
// FBookmarks when the list is created.
constexpr std::array<const char*, 10> SlotItems = {"N01", "N110", "N26", "N31", "N41",
                                                   "N51", "N61", "N71", "N81", "N91"};

// Caption of an empty slot: the "&" makes the slot's digit the item's accelerator, so slot 3
// starts with "&3 ".
QString emptyCaption(int slot) { return QStringLiteral("&%1 （未設定）").arg(slot); }

} // namespace

// Gives null for any slot outside the list, and so for every slot while the list is empty; callers
// need not check that the list exists.
OutlineNode* TMainForm1::bookmarkOf(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < m_state.FBookmarks.size()
               ? m_state.FBookmarks[static_cast<size_t>(slot)]
               : nullptr;
}

// The slot is the item's position among all actions of its parent menu, so the slot items must be
// the menu's first ten entries: the fourth action gives slot 3. The item comes from
// m_commandSender, which runHandler sets around the call.
void TMainForm1::BookmarkItemClick() {
    const QAction* item = m_commandSender;
    const QMenu* menu = item ? qobject_cast<const QMenu*>(item->parent()) : nullptr;
    const int slot = menu ? static_cast<int>(menu->actions().indexOf(const_cast<QAction*>(item))) : -1;
    // A null sender, an action not in a menu, or a position past the last slot is ignored.
    if (slot < 0 || slot >= static_cast<int>(SlotItems.size()))
        return;
    BookmarkSlotClick(slot, TargetNode());
}

void TMainForm1::BookmarkSlotClick(int slot, OutlineNode* target) {
    // Without a slot list, the selected node decides, not the popup's target.
    const OutlineNode* selected = m_tree.selected();
    // With no list yet, nothing is done when nothing or only the root (level 0) is selected.
    if (m_state.FBookmarks.empty() && (!selected || selected->level() == 0))
        return;
    // An occupied slot always jumps, whatever the target; the memo pane's selection handler then
    // runs for the new selection.
    if (OutlineNode* marked = bookmarkOf(slot)) {
        m_tree.select(marked); // a jump works from any node
        MemoPaneSelectionChange();
        return;
    }
    // A node can hold at most one slot, so a node already in any slot is not marked again.
    const bool inSomeSlot =
        std::find(m_state.FBookmarks.begin(), m_state.FBookmarks.end(), target) != m_state.FBookmarks.end();
    // The root and a null target are never bookmarked.
    if (!target || target->level() == 0 || inSomeSlot)
        return;
    // The slot list exists only while a bookmark is set.
    if (m_state.FBookmarks.empty())
        m_state.FBookmarks.assign(SlotItems.size(), nullptr);
    m_state.FBookmarks[static_cast<size_t>(slot)] = target;
    // The tree shows slot + 1 as the node's state index (slot 0 shows 1); FormKeyUp clears it with
    // -1.
    m_tree.setStateIndex(target, slot + 1);
    // The caption is the slot's accelerator followed by the node's title, decoded from CP932 and
    // passed through menuTextOf.
    SetMenuCaption(SlotItems[static_cast<size_t>(slot)],
                   QStringLiteral("&%1 ").arg(slot) + menuTextOf(Cp932Codec::decode(target->text())));
    // A read-only document is never marked modified by a bookmark change.
    if (!m_state.FReadOnly)
        m_state.FModified = true;
}

// Only Shift+Ctrl with Alt not held, together with a digit, clears a slot, and only while a list
// exists and no search or memo hand-over is running.
void TMainForm1::FormKeyUp(int virtualKey, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (held == (Qt::ShiftModifier | Qt::ControlModifier) && virtualKey >= '0' &&
        virtualKey <= '9' && !m_state.FBookmarks.empty() && !refuseWhileSearching()) {
        // The digit's code minus '0' gives the slot: '7' is slot 7.
        const int slot = virtualKey - '0';
        if (OutlineNode* marked = bookmarkOf(slot))
            m_tree.setStateIndex(marked, -1);
        m_state.FBookmarks[static_cast<size_t>(slot)] = nullptr;
        SetMenuCaption(SlotItems[static_cast<size_t>(slot)], emptyCaption(slot));
        if (!m_state.FReadOnly)
            m_state.FModified = true;
        // Emptying the last occupied slot drops the whole list through ClearBookmarks.
        if (std::all_of(m_state.FBookmarks.begin(), m_state.FBookmarks.end(), [](OutlineNode* n) { return !n; }))
            ClearBookmarks();
    }
    // The way out while the window waits disabled for the external editor.
    if (!isEnabled() && held == Qt::ShiftModifier && virtualKey == 0x1B) {
        setEnabled(true);
        endHandOverWait();
    }
}

// Called by dispatchShortCut for every key release in the window; converts the event to a virtual
// key and forwards it to the overload above.
void TMainForm1::FormKeyUp(const QKeyEvent* event) {
    // The main keyboard's digits only: the pad's have codes of their own.
    FormKeyUp(KeyCodes::virtualKeyOf(*event), event->modifiers());
}

// Empties every slot that holds the node and gives each of them the empty caption; unlike
// FormKeyUp it leaves the tree's state index and the modified flag alone.
void TMainForm1::RemoveBookmarksOf(OutlineNode* node) {
    if (m_state.FBookmarks.empty())
        return;
    for (size_t slot = 0; slot < m_state.FBookmarks.size(); ++slot)
        if (m_state.FBookmarks[slot] == node) {
            m_state.FBookmarks[slot] = nullptr;
            SetMenuCaption(SlotItems[slot], emptyCaption(static_cast<int>(slot)));
        }
    if (std::all_of(m_state.FBookmarks.begin(), m_state.FBookmarks.end(), [](OutlineNode* n) { return !n; }))
        ClearBookmarks();
}

void TMainForm1::BookListClick() {
    QPointer<TBookmarkForm> form = new TBookmarkForm(*this);
    form->exec();
    delete form; // a QPointer: null if the window went first
}
