/*
 * Implements the outline's nodes and the tree that owns them. Each node lives in a block of the
 * tree's NodePool, with either an owning pointer to its record or the record itself right behind
 * the node, and the pool's owner pointer is how a node finds its tree. Shape changes go through
 * insertAt, move, deleteNode and clear, which wrap attach and detach in observer notices and mark
 * the pre-order numbering stale. The numbering is rebuilt on the next absolute-index query.
 * Selection, expansion and the top item are kept in the tree and reported to observers and to the
 * onChanging, onChange and onDeletion handlers.
 */
#include "OutlineTree.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <utility>

namespace {

// Follows first children down to a leaf, which is the first node of the subtree in children-first
// order.
OutlineNode* deepestFirstChild(OutlineNode* node) {
    while (node->hasChildren())
        node = node->getFirstChild();
    return node;
}

// Pre-order successor that stays inside root's subtree.
OutlineNode* nextWithin(const OutlineNode* node, const OutlineNode* root) {
    if (node->hasChildren())
        return node->getFirstChild();
    // The climb never goes past root, so once root's subtree is done the walk ends with null
    // instead of going on to root's siblings.
    for (const OutlineNode* walk = node; walk != root; walk = walk->parent()) {
        if (OutlineNode* sibling = walk->getNextSibling())
            return sibling;
    }
    return nullptr;
}

// Returns the pre-order successor with the node's children skipped: the nearest next sibling of
// the node or of one of its ancestors, or null at the end of the tree.
OutlineNode* nextSiblingOfSelfOrAncestor(const OutlineNode* node) {
    for (const OutlineNode* walk = node; walk; walk = walk->parent()) {
        if (OutlineNode* sibling = walk->getNextSibling())
            return sibling;
    }
    return nullptr;
}

} // namespace

// ---- OutlineNode ----

static_assert(sizeof(void*) != 8 || sizeof(OutlineNode) + sizeof(TNodeData) <= 112,
              "a node grew past its block");

// The owning pointer taken from data goes behind the node in its block. A null data leaves a null
// pointer there, and m_dataInBlock stays false.
OutlineNode::OutlineNode(Key, std::string_view text, std::unique_ptr<TNodeData> data) : m_text(text) {
    new (blockTail()) TNodeData*(data.release());
}

// The record is built in place behind the node. m_recordRoom makes blockBytes report the larger
// size, so the destroying delete gives back the byte count that operator new asked for.
OutlineNode::OutlineNode(Key, WithRecord, std::string_view text) : m_text(text) {
    new (blockTail()) TNodeData();
    m_dataInBlock = true;
    m_recordRoom = true;
}

// byteCount is sizeof(OutlineNode); the extra room holds the record pointer that the constructor
// places at blockTail.
void* OutlineNode::operator new(std::size_t byteCount, OutlineTree& tree) {
    return tree.m_pool.allocate(byteCount + sizeof(TNodeData*));
}

void* OutlineNode::operator new(std::size_t byteCount, OutlineTree& tree, WithRecord) {
    return tree.m_pool.allocate(byteCount + sizeof(TNodeData));
}

// These placement deletes run only when a constructor throws after the matching operator new.
// Their byte counts match what the two operator news asked for.
void OutlineNode::operator delete(void* block, OutlineTree& tree) {
    tree.m_pool.release(block, sizeof(OutlineNode) + sizeof(TNodeData*));
}

void OutlineNode::operator delete(void* block, OutlineTree& tree, WithRecord) {
    tree.m_pool.release(block, sizeof(OutlineNode) + sizeof(TNodeData));
}

// The pool and the block size are read before the destructor runs, because both come from the
// node's own fields and address. The memory then goes back with the byte count it was allocated
// with.
void OutlineNode::operator delete(OutlineNode* node, std::destroying_delete_t) {
    NodePool& pool = node->tree()->m_pool;
    const std::size_t byteCount = node->blockBytes();
    node->~OutlineNode();
    pool.release(node, byteCount);
}

OutlineNode::~OutlineNode() {
    // A deep chain would recurse once a level: the subtree is taken apart level by
    // level, each node freed with no children left.
    std::vector<std::unique_ptr<OutlineNode>> pending;
    pending.reserve(m_children.size());
    for (std::unique_ptr<OutlineNode>& child : m_children)
        pending.push_back(std::move(child));
    m_children.clear();
    // Each popped node has its children moved out before its unique_ptr goes away, so its own
    // destructor finds an empty child list and does not recurse.
    while (!pending.empty()) {
        std::unique_ptr<OutlineNode> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<OutlineNode>& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
    releaseData();
}

// Destroys the record in the block or deletes the owned one. It then leaves a null pointer at the
// tail, so afterwards data() is null and the tail is a pointer slot again.
void OutlineNode::releaseData() {
    if (m_dataInBlock)
        recordInBlock()->~TNodeData();
    else
        delete *pointerInBlock();
    new (blockTail()) TNodeData*(nullptr);
    m_dataInBlock = false;
}

// A node without a parent is on the top level, so its siblings are the tree's top-level list.
const OutlineNodeList& OutlineNode::siblings() const {
    return m_parent ? m_parent->m_children : tree()->m_topLevel;
}

OutlineNode* OutlineNode::child(int row) const {
    // Any row out of range, including a negative one, gives null instead of reading past the list.
    if (row < 0 || row >= childCount())
        return nullptr;
    return m_children[static_cast<size_t>(row)].get();
}

bool OutlineNode::hasAsParent(const OutlineNode* ancestor) const {
    // An ancestor sits on a strictly smaller level, so null and equal or deeper levels are ruled
    // out without any walk.
    if (!ancestor || ancestor->m_level >= m_level)
        return false;
    // While the tree is numbered, a subtree is a range of absolute indexes.
    const OutlineTree* own = tree();
    // Example: with indexes 0 A, 1 B (A's child), 2 C (B's child) and 3 D (top level), A's subtree
    // end is 3. C at 2 passes 0 < 2 < 3, and D at 3 does not.
    if (ancestor->tree() == own && own->m_numbered)
        return ancestor->m_absoluteIndex < m_absoluteIndex &&
               m_absoluteIndex < own->m_subtreeEnds[static_cast<size_t>(ancestor->m_absoluteIndex)];
    // Only the ancestor on the other node's level can be it.
    const OutlineNode* walk = m_parent;
    // This node's level is above the ancestor's, so it has a parent and the climb stops on the
    // ancestor's level. For example, from level 3 toward level 1 the climb goes parent, then
    // grandparent.
    while (walk->m_level > ancestor->m_level)
        walk = walk->m_parent;
    return walk == ancestor;
}

// A top-level node is always visible. Any collapsed ancestor hides the node, but the node's own
// expansion does not count.
bool OutlineNode::isVisible() const {
    for (const OutlineNode* walk = m_parent; walk; walk = walk->m_parent) {
        if (!walk->m_expanded)
            return false;
    }
    return true;
}

OutlineNode* OutlineNode::getFirstChild() const {
    return m_children.empty() ? nullptr : m_children.front().get();
}

OutlineNode* OutlineNode::getLastChild() const {
    return m_children.empty() ? nullptr : m_children.back().get();
}

// This relies on m_row being the node's current position, which attach and detach keep up to date
// by renumbering the rows after each change.
OutlineNode* OutlineNode::getNextSibling() const {
    const auto& list = siblings();
    const size_t next = static_cast<size_t>(m_row) + 1;
    return next < list.size() ? list[next].get() : nullptr;
}

OutlineNode* OutlineNode::getPrevSibling() const {
    return m_row > 0 ? siblings()[static_cast<size_t>(m_row) - 1].get() : nullptr;
}

OutlineNode* OutlineNode::getNext() const {
    if (hasChildren())
        return getFirstChild();
    return nextSiblingOfSelfOrAncestor(this);
}

// Pre-order predecessor: the last node of the previous sibling's subtree, reached through last
// children, else the parent. It is null at the first top-level node.
OutlineNode* OutlineNode::getPrev() const {
    if (OutlineNode* sibling = getPrevSibling()) {
        while (sibling->hasChildren())
            sibling = sibling->getLastChild();
        return sibling;
    }
    return m_parent;
}

// Children count only when this node is expanded. A sibling of this node or of an ancestor shares
// the expanded ancestors of this visible node, so it is visible too.
OutlineNode* OutlineNode::getNextVisible() const {
    if (!isVisible())
        return nullptr;
    if (m_expanded)
        return getFirstChild();
    return nextSiblingOfSelfOrAncestor(this);
}

OutlineNode* OutlineNode::getPrevVisible() const {
    if (!isVisible())
        return nullptr;
    // Goes down through last children only while they are expanded, which stops on the last
    // visible node of the previous sibling's subtree.
    if (OutlineNode* sibling = getPrevSibling()) {
        while (sibling->m_expanded)
            sibling = sibling->getLastChild();
        return sibling;
    }
    return m_parent;
}

int OutlineNode::absoluteIndex() const {
    // The whole tree is renumbered first if its shape changed since the last numbering.
    tree()->ensureNumbered();
    return m_absoluteIndex;
}

// ---- OutlineTree: structure ----

OutlineTree::OutlineTree() = default;

// Observers hear of the destruction before the members go. m_pool is declared first, so it is
// destroyed last, after m_topLevel has freed every node back into it.
OutlineTree::~OutlineTree() {
    notify([](OutlineTreeObserver& o) { o.treeDestroyed(); });
}

namespace {

std::unique_ptr<OutlineNode> makeNode(OutlineNode::Key key, OutlineTree* tree, std::string_view text,
                                      std::unique_ptr<TNodeData> data) {
    // The placement form takes the block from the tree's pool. If the constructor throws, the
    // matching placement delete gives the block back.
    return std::unique_ptr<OutlineNode>(new (*tree) OutlineNode(key, text, std::move(data)));
}

} // namespace

OutlineNode* OutlineTree::add(OutlineNode* sibling, std::string_view text,
                              std::unique_ptr<TNodeData> data) {
    // The new node goes after the last of the given node's siblings, not right after the node
    // itself.
    OutlineNode* parent = sibling ? sibling->m_parent : nullptr;
    return insertAt(parent, static_cast<int>(childrenOf(parent).size()),
                    makeNode(OutlineNode::Key{}, this, text, std::move(data)));
}

OutlineNode* OutlineTree::addFirst(OutlineNode* sibling, std::string_view text,
                                   std::unique_ptr<TNodeData> data) {
    return insertAt(sibling ? sibling->m_parent : nullptr, 0,
                    makeNode(OutlineNode::Key{}, this, text, std::move(data)));
}

OutlineNode* OutlineTree::addChild(OutlineNode* parent, std::string_view text,
                                   std::unique_ptr<TNodeData> data) {
    return insertAt(parent, static_cast<int>(childrenOf(parent).size()),
                    makeNode(OutlineNode::Key{}, this, text, std::move(data)));
}

OutlineNode* OutlineTree::addChildWithRecord(OutlineNode* parent, std::string_view text) {
    // The WithRecord operator new reserves room for a TNodeData behind the node, and the
    // WithRecord constructor fills that room.
    std::unique_ptr<OutlineNode> node(new (*this, OutlineNode::WithRecord{})
                                          OutlineNode(OutlineNode::Key{}, OutlineNode::WithRecord{}, text));
    return insertAt(parent, static_cast<int>(childrenOf(parent).size()), std::move(node));
}

OutlineNode* OutlineTree::addChildFirst(OutlineNode* parent, std::string_view text,
                                        std::unique_ptr<TNodeData> data) {
    return insertAt(parent, 0, makeNode(OutlineNode::Key{}, this, text, std::move(data)));
}

OutlineNode* OutlineTree::insert(OutlineNode* before, std::string_view text,
                                 std::unique_ptr<TNodeData> data) {
    auto node = makeNode(OutlineNode::Key{}, this, text, std::move(data));
    // A null before appends at the top level. Otherwise the new node takes before's row, and
    // before and its later siblings move down one row.
    if (!before)
        return insertAt(nullptr, topLevelCount(), std::move(node));
    return insertAt(before->m_parent, before->m_row, std::move(node));
}

OutlineNode* OutlineTree::insertAt(OutlineNode* parent, int row, std::unique_ptr<OutlineNode> node) {
    assert(!parent || parent->tree() == this);
    // Both notices give the same first and last row because one node goes in. m_count grows by one
    // because every caller passes a new node without children.
    notify([&](OutlineTreeObserver& o) { o.nodesAboutToBeInserted(parent, row, row); });
    OutlineNode* created = node.get();
    attach(std::move(node), parent, row);
    ++m_count;
    notify([&](OutlineTreeObserver& o) { o.nodesInserted(parent, row, row); });
    return created;
}

// The counts are the caller's: a move keeps them, an insertion or a deletion does not.
void OutlineTree::attach(std::unique_ptr<OutlineNode> node, OutlineNode* parent, int row) {
    NodeList& list = childrenOf(parent);
    OutlineNode* root = node.get();
    node->m_parent = parent;
    list.insert(static_cast<size_t>(row), std::move(node));
    // Every row from the insertion point onward moved down by one, so each of them is renumbered.
    for (size_t i = static_cast<size_t>(row); i < list.size(); ++i)
        list[i]->m_row = static_cast<int>(i);
    // Example: a subtree whose root was on level 2, attached under a level-0 parent, gets a shift
    // of -1, and every node in it moves up one level.
    const int shift = (parent ? parent->m_level + 1 : 0) - root->m_level;
    if (shift != 0) {
        for (OutlineNode* walk = root; walk; walk = nextWithin(walk, root))
            walk->m_level += shift;
    }
    // Any change of shape makes the absolute numbering stale, and the next query rebuilds it.
    m_numbered = false;
}

// Takes the node and its subtree out of the parent's list and renumbers the rows after it. Levels
// stay as they were until attach shifts them.
std::unique_ptr<OutlineNode> OutlineTree::detach(OutlineNode* node) {
    OutlineNode* parent = node->m_parent;
    NodeList& list = childrenOf(parent);
    const size_t row = static_cast<size_t>(node->m_row);
    std::unique_ptr<OutlineNode> taken = list.take(row);
    for (size_t i = row; i < list.size(); ++i)
        list[i]->m_row = static_cast<int>(i);
    taken->m_parent = nullptr;
    m_numbered = false;
    return taken;
}

// Walks the tree once in pre-order without recursion, giving each node its index as it is reached
// and each subtree the index just past its last node.
void OutlineTree::ensureNumbered() const {
    if (m_numbered)
        return;
    m_preOrder.clear();
    m_preOrder.reserve(static_cast<size_t>(m_count));
    m_subtreeEnds.assign(static_cast<size_t>(m_count), 0);
    OutlineNode* node = getFirstNode();
    while (node) {
        node->m_absoluteIndex = static_cast<int>(m_preOrder.size());
        m_preOrder.push_back(node);
        if (node->hasChildren()) {
            node = node->getFirstChild();
            continue;
        }
        // A leaf ends its own subtree and those of the ancestors it is the last node of.
        const int end = static_cast<int>(m_preOrder.size());
        for (;;) {
            m_subtreeEnds[static_cast<size_t>(node->m_absoluteIndex)] = end;
            if (OutlineNode* sibling = node->getNextSibling()) {
                node = sibling;
                break;
            }
            // With no next sibling, the climb moves to the parent and closes its subtree on the
            // next pass. Passing the top level leaves node null, which ends the outer walk.
            node = node->m_parent;
            if (!node)
                break;
        }
    }
    m_numbered = true;
}

void OutlineTree::move(OutlineNode* node, OutlineNode* destination, AttachMode mode) {
    // A destination inside the moved subtree would make the node its own ancestor, so the call is
    // refused before anything changes.
    if (!node || (destination && (destination == node || destination->hasAsParent(node))))
        return;
    assert(node->tree() == this && (!destination || destination->tree() == this));

    OutlineNode* newParent = nullptr;
    int rowBefore = 0; // counted while the node is still in its place
    switch (mode) {
    case AttachMode::Add:
        newParent = destination ? destination->m_parent : nullptr;
        rowBefore = static_cast<int>(childrenOf(newParent).size());
        break;
    case AttachMode::AddFirst:
        newParent = destination ? destination->m_parent : nullptr;
        break;
    case AttachMode::AddChild:
        newParent = destination;
        rowBefore = static_cast<int>(childrenOf(newParent).size());
        break;
    case AttachMode::AddChildFirst:
        newParent = destination;
        break;
    // Insert puts the node on the destination's row, in front of it. A null destination appends at
    // the top level.
    case AttachMode::Insert:
        newParent = destination ? destination->m_parent : nullptr;
        rowBefore =
            destination ? destination->m_row : static_cast<int>(childrenOf(newParent).size());
        break;
    }

    OutlineNode* oldParent = node->m_parent;
    const int oldRow = node->m_row;
    // When the node already sits earlier in the same list, rowBefore counts the node itself, and
    // after detach the later rows move up one. Example: a node on row 1 moved with Add among its 5
    // siblings gives rowBefore 5 and newRow 4, the last row once it is back.
    const int newRow = (newParent == oldParent && rowBefore > oldRow) ? rowBefore - 1 : rowBefore;
    // A move that leaves the node on its row sends no notices, but the subtree is still collapsed
    // and the parent still expanded below.
    if (newParent != oldParent || newRow != oldRow) {
        notify([&](OutlineTreeObserver& o) {
            o.nodeAboutToBeMoved(oldParent, oldRow, newParent, newRow);
        });
        // m_count does not change, because the subtree stays in the tree.
        attach(detach(node), newParent, newRow);
        notify([&](OutlineTreeObserver& o) { o.nodeMoved(oldParent, oldRow, newParent, newRow); });
        // The former parent may now have no children, and a childless node does not keep an
        // expanded flag.
        if (oldParent && !oldParent->hasChildren())
            changeExpanded(oldParent, false);
    }
    // Collapses the moved node and every node below it.
    collapseSubtree(node);
    if (newParent)
        changeExpanded(newParent, true);
}

void OutlineTree::fireDeletion(OutlineNode* root) {
    if (!onDeletion)
        return;
    // Children first, so a handler never sees a node whose children are gone.
    OutlineNode* node = deepestFirstChild(root);
    for (;;) {
        OutlineNode* next = nullptr;
        // The next node is found before the handler runs. The walk ends once root itself is
        // handled, so root's siblings and parent are never reached. Example: root R with children
        // A (which has child A1) and B is visited as A1, A, B, R.
        if (node != root) {
            OutlineNode* sibling = node->getNextSibling();
            next = sibling ? deepestFirstChild(sibling) : node->m_parent;
        }
        // A copy: the handler may replace the member while it runs.
        if (auto handler = onDeletion)
            handler(node);
        if (node == root)
            return;
        node = next;
    }
}

void OutlineTree::deleteNode(OutlineNode* node) {
    if (!node)
        return;
    // m_deleting marks the onDeletion pass, so a deletion started from inside a handler trips the
    // assert.
    assert(node->tree() == this && !m_deleting);
    m_deleting = true;
    fireDeletion(node);
    m_deleting = false;

    OutlineNode* parent = node->m_parent;
    const int row = node->m_row;
    // The selection and the top item are tested while the subtree is still attached.
    const auto inside = [node](const OutlineNode* n) {
        return n && (n == node || n->hasAsParent(node));
    };
    const bool selectionInside = inside(m_selected);
    const bool topInside = inside(m_topItem);
    // Counts the subtree's nodes, root included, so m_count can drop by all of them.
    int removed = 0;
    for (const OutlineNode* walk = node; walk; walk = nextWithin(walk, node))
        ++removed;
    OutlineNode* replacement = nullptr;
    // The replacement is a sibling or the parent, so it lies outside the subtree. It is null when
    // the deleted node was the only top-level node.
    if (selectionInside) {
        replacement = node->getNextSibling();
        if (!replacement)
            replacement = node->getPrevSibling();
        if (!replacement)
            replacement = parent;
    }

    notify([&](OutlineTreeObserver& o) { o.nodesAboutToBeRemoved(parent, row, row); });
    // Pointers into the subtree are cleared before the nodes are freed.
    if (selectionInside)
        m_selected = nullptr;
    if (topInside)
        m_topItem = nullptr;
    // Destroys the subtree, and the nodes go back to the pool through the destroying delete.
    detach(node).reset();
    m_count -= removed;
    notify([&](OutlineTreeObserver& o) { o.nodesRemoved(parent, row, row); });

    if (parent && !parent->hasChildren())
        changeExpanded(parent, false);
    // The top item is not replaced, only reported as gone.
    if (topInside)
        notify([](OutlineTreeObserver& o) { o.treeTopItemChanged(nullptr); });
    // forceSelection ignores onChanging's answer, so the replacement is selected even when
    // onChanging refuses it.
    if (selectionInside)
        forceSelection(replacement);
}

void OutlineTree::clear() {
    if (m_topLevel.empty())
        return;
    assert(!m_deleting);
    m_deleting = true;
    // Each top-level subtree hears onDeletion, in top-level order, before any node is removed.
    for (size_t row = 0; row < m_topLevel.size(); ++row)
        fireDeletion(m_topLevel[row].get());
    m_deleting = false;

    const int lastRow = topLevelCount() - 1;
    notify([&](OutlineTreeObserver& o) { o.nodesAboutToBeRemoved(nullptr, 0, lastRow); });
    const bool hadSelection = m_selected != nullptr;
    const bool hadTopItem = m_topItem != nullptr;
    m_selected = nullptr;
    m_topItem = nullptr;
    // The top level is swapped into a local list and the tree's state is reset before the nodes
    // are freed, so the tree already reads as empty while they go.
    NodeList doomed;
    doomed.swap(m_topLevel);
    m_count = 0;
    m_numbered = false;
    m_preOrder = {};
    m_subtreeEnds = {};
    doomed.clear();
    notify([&](OutlineTreeObserver& o) { o.nodesRemoved(nullptr, 0, lastRow); });
    // Observers hear that the selection was cleared, but onChanging and onChange do not run.
    if (hadSelection)
        notify([](OutlineTreeObserver& o) { o.treeSelectionChanged(nullptr); });
    if (hadTopItem)
        notify([](OutlineTreeObserver& o) { o.treeTopItemChanged(nullptr); });
}

OutlineNode* OutlineTree::item(int absoluteIndex) const {
    // The index is checked against m_count before numbering, so an out-of-range index costs no
    // renumbering.
    if (absoluteIndex < 0 || absoluteIndex >= m_count)
        return nullptr;
    ensureNumbered();
    return m_preOrder[static_cast<size_t>(absoluteIndex)];
}

OutlineNode* OutlineTree::topLevel(int row) const {
    if (row < 0 || row >= topLevelCount())
        return nullptr;
    return m_topLevel[static_cast<size_t>(row)].get();
}

// ---- OutlineTree: node state ----

void OutlineTree::setText(OutlineNode* node, std::string_view text) {
    // Equal text sends no notice, and a change sends nodeChanged. The other setters below follow
    // the same rule.
    if (!node || node->m_text == text)
        return;
    node->m_text = text;
    notify([node](OutlineTreeObserver& o) { o.nodeChanged(node); });
}

void OutlineTree::setImageIndex(OutlineNode* node, int index) {
    if (!node || node->m_imageIndex == index)
        return;
    node->m_imageIndex = index;
    notify([node](OutlineTreeObserver& o) { o.nodeChanged(node); });
}

void OutlineTree::setSelectedIndex(OutlineNode* node, int index) {
    if (!node || node->m_selectedIndex == index)
        return;
    node->m_selectedIndex = index;
    notify([node](OutlineTreeObserver& o) { o.nodeChanged(node); });
}

void OutlineTree::setStateIndex(OutlineNode* node, int index) {
    if (!node || node->m_stateIndex == index)
        return;
    // The field is 16 bits wide, so the int is narrowed when stored.
    node->m_stateIndex = static_cast<int16_t>(index);
    notify([node](OutlineTreeObserver& o) { o.nodeChanged(node); });
}

void OutlineTree::setCut(OutlineNode* node, bool cut) {
    if (!node || node->m_cut == cut)
        return;
    node->m_cut = cut;
    notify([node](OutlineTreeObserver& o) { o.nodeChanged(node); });
}

void OutlineTree::setData(OutlineNode* node, std::unique_ptr<TNodeData> data) {
    if (!node)
        return;
    // No notice is sent. releaseData leaves a pointer slot at the tail, so even a node built with
    // its record in the block holds an outside record from here on.
    node->releaseData();
    *node->pointerInBlock() = data.release();
}

void OutlineTree::changeExpanded(OutlineNode* node, bool expanded) {
    // This is the only place m_expanded changes. A node without children is never expanded, and a
    // call that changes nothing sends no notice.
    if (node->m_expanded == expanded || (expanded && !node->hasChildren()))
        return;
    node->m_expanded = expanded;
    notify([node](OutlineTreeObserver& o) { o.nodeExpansionChanged(node); });
}

void OutlineTree::collapseSubtree(OutlineNode* root) {
    for (OutlineNode* node = root; node; node = nextWithin(node, root))
        changeExpanded(node, false);
}

void OutlineTree::setExpanded(OutlineNode* node, bool expanded) {
    if (!node || node->m_expanded == expanded)
        return;
    // If onChanging refuses the select below, the selection stays inside the closed branch.
    changeExpanded(node, expanded);
    // A tree control does not leave its selection hidden inside a branch it closes.
    if (!node->m_expanded && m_selected && m_selected->hasAsParent(node))
        select(node);
}

void OutlineTree::expandAll() {
    // The bracket wraps the many expansion notices in one pair of treeUpdatingChanged notices.
    // Nodes without children stay collapsed.
    UpdateBracket bracket(*this);
    for (OutlineNode* node = getFirstNode(); node; node = node->getNext())
        changeExpanded(node, true);
}

void OutlineTree::collapseAll() {
    UpdateBracket bracket(*this);
    for (OutlineNode* node = getFirstNode(); node; node = node->getNext())
        changeExpanded(node, false);
    // Once everything is collapsed, only the top-level ancestor of the selection is visible in its
    // branch, so it becomes the selection.
    if (m_selected && m_selected->m_parent) {
        OutlineNode* top = m_selected;
        while (top->m_parent)
            top = top->m_parent;
        select(top);
    }
}

// ---- OutlineTree: selection, bracket, top item, observers ----

bool OutlineTree::select(OutlineNode* node) {
    // Selecting the current node again succeeds with no handler call and no notice.
    if (node == m_selected)
        return true;
    // The handler is copied before the call, so replacing onChanging inside it does not affect the
    // call that is running.
    if (auto handler = onChanging; handler && !handler(node))
        return false;
    m_selected = node;
    // The selection is revealed before observers hear of it. A null selection reveals nothing.
    revealSelection();
    notify([node](OutlineTreeObserver& o) { o.treeSelectionChanged(node); });
    if (auto handler = onChange)
        handler(node);
    return true;
}

// Like select, but without the equality check, and onChanging's answer is ignored.
void OutlineTree::forceSelection(OutlineNode* node) {
    if (auto handler = onChanging)
        handler(node);
    m_selected = node;
    revealSelection();
    notify([node](OutlineTreeObserver& o) { o.treeSelectionChanged(node); });
    if (auto handler = onChange)
        handler(node);
}

void OutlineTree::revealSelection() {
    if (!m_selected || m_selected->isVisible())
        return;
    std::vector<OutlineNode*> ancestors;
    for (OutlineNode* walk = m_selected->m_parent; walk; walk = walk->m_parent)
        ancestors.push_back(walk);
    // Expands from the top-level ancestor downward, the reverse of the order in which the
    // ancestors were collected.
    std::for_each(ancestors.rbegin(), ancestors.rend(),
                  [this](OutlineNode* a) { changeExpanded(a, true); });
}

void OutlineTree::beginUpdate() {
    // Brackets nest by depth, and only the outermost begin and end send a notice.
    if (m_updateDepth++ == 0)
        notify([](OutlineTreeObserver& o) { o.treeUpdatingChanged(true); });
}

void OutlineTree::endUpdate() {
    assert(m_updateDepth > 0);
    // With asserts off, an unmatched end is ignored instead of driving the depth below zero.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0)
        notify([](OutlineTreeObserver& o) { o.treeUpdatingChanged(false); });
}

void OutlineTree::beginReset() {
    // notifyAlways is needed here because notify stays silent while the reset depth is above zero.
    if (m_resetDepth++ == 0)
        notifyAlways([](OutlineTreeObserver& o) { o.treeAboutToBeReset(); });
}

void OutlineTree::endReset() {
    assert(m_resetDepth > 0);
    if (m_resetDepth == 0)
        return;
    if (--m_resetDepth == 0)
        notifyAlways([](OutlineTreeObserver& o) { o.treeReset(); });
}

void OutlineTree::setTopItem(OutlineNode* node) {
    if (node == m_topItem)
        return;
    m_topItem = node;
    notify([node](OutlineTreeObserver& o) { o.treeTopItemChanged(node); });
}

void OutlineTree::addObserver(OutlineTreeObserver* observer) {
    // Observers are added only outside callbacks, because notifyAlways iterates m_observers and a
    // push_back could reallocate it. Null and duplicate observers are ignored.
    assert(m_notifyDepth == 0);
    if (observer &&
        std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void OutlineTree::removeObserver(OutlineTreeObserver* observer) {
    assert(m_notifyDepth == 0);
    // Removing an observer that was never added does nothing.
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}
