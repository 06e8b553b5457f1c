#pragma once

#include "CompactString.h"
#include "NodeData.h"
#include "NodePool.h"
#include "OutlineNodeList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

class OutlineTree;

// A node's kind; it is also the node's image index.
enum NodeKind { nkPaperFolder = 0, nkCategory = 1, nkMemo = 2, nkResult = 3, nkDocument = 4 };

// One node of the outline. Read here; changed through its OutlineTree, so that
// observers hear of every change.
class OutlineNode {
public:
    // Only the tree makes nodes.
    class Key {
        friend class OutlineTree;
        Key() = default;
    };
    // A node made with its record in its own heap block.
    struct WithRecord {};

    OutlineNode(Key, std::string_view text, std::unique_ptr<TNodeData> data);
    // Only in a block from operator new(size, tree, WithRecord): a new, empty record in it.
    OutlineNode(Key, WithRecord, std::string_view text);
    ~OutlineNode();
    // A block of the tree's pool; behind the node in it, its record or the pointer to a
    // record of its own.
    static void* operator new(std::size_t byteCount, OutlineTree& tree);
    static void* operator new(std::size_t byteCount, OutlineTree& tree, WithRecord);
    static void operator delete(void* block, OutlineTree& tree);
    static void operator delete(void* block, OutlineTree& tree, WithRecord);
    // Back into the pool it came from, whose tree the block knows.
    static void operator delete(OutlineNode* node, std::destroying_delete_t);
    OutlineNode(const OutlineNode&) = delete;
    OutlineNode& operator=(const OutlineNode&) = delete;

    const CompactString<16>& text() const { return m_text; } // CP932 bytes
    int imageIndex() const { return m_imageIndex; }
    int selectedIndex() const { return m_selectedIndex; }
    int stateIndex() const { return m_stateIndex; } // -1: none
    bool cut() const { return m_cut; }
    bool expanded() const { return m_expanded; }
    TNodeData* data() const { return m_dataInBlock ? recordInBlock() : *pointerInBlock(); }

    OutlineNode* parent() const { return m_parent; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    OutlineNode* child(int row) const;
    int index() const { return m_row; }
    int level() const { return m_level; }
    bool hasChildren() const { return !m_children.empty(); }
    // Proper ancestors only: a node is not its own parent.
    bool hasAsParent(const OutlineNode* ancestor) const;
    // All ancestors expanded.
    bool isVisible() const;

    OutlineNode* getFirstChild() const;
    OutlineNode* getLastChild() const;
    OutlineNode* getNextSibling() const;
    OutlineNode* getPrevSibling() const;
    // Full pre-order over the whole tree, hidden nodes included.
    OutlineNode* getNext() const;
    OutlineNode* getPrev() const;
    // Display order; a hidden node has neither.
    OutlineNode* getNextVisible() const;
    OutlineNode* getPrevVisible() const;

    // Position in full pre-order, the first top-level node being 0. The first call
    // after a change of the tree's shape numbers the whole tree once.
    int absoluteIndex() const;

private:
    friend class OutlineTree;
    OutlineTree* tree() const { return static_cast<OutlineTree*>(NodePool::ownerOf(this)); }
    std::size_t blockBytes() const {
        return sizeof(OutlineNode) + (m_recordRoom ? sizeof(TNodeData) : sizeof(TNodeData*));
    }
    const OutlineNodeList& siblings() const;
    void* blockTail() const {
        return const_cast<char*>(reinterpret_cast<const char*>(this)) + sizeof(OutlineNode);
    }
    TNodeData* recordInBlock() const { return static_cast<TNodeData*>(blockTail()); }
    TNodeData** pointerInBlock() const { return static_cast<TNodeData**>(blockTail()); }
    // Frees the record; none is left.
    void releaseData();

    // An outline may hold a million nodes: the fields pack into 56 bytes, so a node with
    // its record behind it takes 112 bytes of a slab. The tree is known from the block.
    OutlineNode* m_parent = nullptr;
    OutlineNodeList m_children;
    CompactString<16> m_text; // most titles fit in place
    int m_row = 0;
    // Kept, not counted up the ancestors: a deep outline asks for it on every node.
    int m_level = 0;
    mutable int m_absoluteIndex = 0; // valid while the tree's numbering is
    int m_imageIndex = 0;
    int m_selectedIndex = 0;
    // A bookmark digit, -1 to 10: narrow, so that a node fits a smaller heap block.
    int16_t m_stateIndex = -1;
    bool m_cut : 1 = false;
    bool m_expanded : 1 = false; // only ever true while the node has children
    bool m_dataInBlock : 1 = false; // else the block holds an owning pointer, maybe null
    bool m_recordRoom : 1 = false;  // the block was made with room for a record
};

// What an adapter hears from the tree. Rows are positions among the parent's
// children, a null parent meaning the top level.
class OutlineTreeObserver {
public:
    virtual ~OutlineTreeObserver() = default;

    virtual void nodesAboutToBeInserted(OutlineNode* /*parent*/, int /*firstRow*/,
                                        int /*lastRow*/) {}
    virtual void nodesInserted(OutlineNode* /*parent*/, int /*firstRow*/, int /*lastRow*/) {}
    // The nodes are still in place and readable.
    virtual void nodesAboutToBeRemoved(OutlineNode* /*parent*/, int /*firstRow*/, int /*lastRow*/) {
    }
    virtual void nodesRemoved(OutlineNode* /*parent*/, int /*firstRow*/, int /*lastRow*/) {}
    // destinationRow is the node's row after the move. Not sent for a move that
    // leaves the node where it is.
    virtual void nodeAboutToBeMoved(OutlineNode* /*sourceParent*/, int /*sourceRow*/,
                                    OutlineNode* /*destinationParent*/, int /*destinationRow*/) {}
    virtual void nodeMoved(OutlineNode* /*sourceParent*/, int /*sourceRow*/,
                           OutlineNode* /*destinationParent*/, int /*destinationRow*/) {}
    // Text, images, state image or cut look.
    virtual void nodeChanged(OutlineNode* /*node*/) {}
    virtual void nodeExpansionChanged(OutlineNode* /*node*/) {}
    virtual void treeSelectionChanged(OutlineNode* /*current*/) {}
    virtual void treeTopItemChanged(OutlineNode* /*node*/) {}
    // Only the outermost begin and end of an update bracket.
    virtual void treeUpdatingChanged(bool /*updating*/) {}
    // Inside a reset bracket the tree says nothing else: afterwards read it anew.
    virtual void treeAboutToBeReset() {}
    virtual void treeReset() {}
    // The tree is going away; drop every pointer into it.
    virtual void treeDestroyed() {}
};

// The outline document: the nodes, the selection and the tree-control state the
// commands rely on (update bracket, top visible node). Plain C++.
class OutlineTree {
public:
    enum class AttachMode { Add, AddFirst, AddChild, AddChildFirst, Insert };

    // Ends the bracket on every way out of a scope.
    class UpdateBracket {
    public:
        explicit UpdateBracket(OutlineTree& tree) : m_tree(tree) { m_tree.beginUpdate(); }
        ~UpdateBracket() { m_tree.endUpdate(); }
        UpdateBracket(const UpdateBracket&) = delete;
        UpdateBracket& operator=(const UpdateBracket&) = delete;

    private:
        OutlineTree& m_tree;
    };

    // Fills or refills the tree with a single notice to observers for all of it, as
    // reading a document does: one reset instead of one insertion per node.
    class ResetBracket {
    public:
        explicit ResetBracket(OutlineTree& tree) : m_tree(tree) { m_tree.beginReset(); }
        ~ResetBracket() { m_tree.endReset(); }
        ResetBracket(const ResetBracket&) = delete;
        ResetBracket& operator=(const ResetBracket&) = delete;

    private:
        OutlineTree& m_tree;
    };

    OutlineTree();
    // Observers hear treeDestroyed; onDeletion does not run.
    ~OutlineTree();
    OutlineTree(const OutlineTree&) = delete;
    OutlineTree& operator=(const OutlineTree&) = delete;

    // A null sibling, parent or `before` means the top level.
    OutlineNode* add(OutlineNode* sibling, std::string_view text,
                     std::unique_ptr<TNodeData> data = nullptr);
    OutlineNode* addFirst(OutlineNode* sibling, std::string_view text,
                          std::unique_ptr<TNodeData> data = nullptr);
    OutlineNode* addChild(OutlineNode* parent, std::string_view text,
                          std::unique_ptr<TNodeData> data = nullptr);
    OutlineNode* addChildFirst(OutlineNode* parent, std::string_view text,
                               std::unique_ptr<TNodeData> data = nullptr);
    OutlineNode* insert(OutlineNode* before, std::string_view text,
                        std::unique_ptr<TNodeData> data = nullptr);
    // As addChild with a new, empty record, made in the node's own heap block.
    OutlineNode* addChildWithRecord(OutlineNode* parent, std::string_view text);

    // Moves the node with its subtree. Nothing happens for a null node or a
    // destination inside the node's own subtree (the node itself included).
    // Afterwards the new parent is expanded, a former parent left childless is
    // collapsed, and the moved subtree is collapsed; the selection does not change
    // and no selection handler runs. A null destination means the top level.
    void move(OutlineNode* node, OutlineNode* destination, AttachMode mode);

    // onDeletion runs for each node of the subtree, children first, before any is
    // taken out. A selection inside the subtree moves to the next sibling, else the
    // previous one, else the parent; onChanging cannot refuse that.
    void deleteNode(OutlineNode* node);
    // onDeletion for every node; no selection handler runs.
    void clear();

    void setText(OutlineNode* node, std::string_view text);
    void setImageIndex(OutlineNode* node, int index);
    void setSelectedIndex(OutlineNode* node, int index);
    void setStateIndex(OutlineNode* node, int index);
    void setCut(OutlineNode* node, bool cut);
    // One level. A node without children cannot be expanded. Collapsing a node
    // whose subtree holds the selection selects the node.
    void setExpanded(OutlineNode* node, bool expanded);
    void expandAll();
    void collapseAll();
    void setData(OutlineNode* node, std::unique_ptr<TNodeData> data);

    OutlineNode* selected() const { return m_selected; }
    // False when onChanging refuses. A hidden node gets its ancestors expanded.
    bool select(OutlineNode* node);

    int count() const { return m_count; }
    // The first call after a change of the tree's shape numbers the whole tree once.
    OutlineNode* item(int absoluteIndex) const;
    OutlineNode* getFirstNode() const { return topLevel(0); }
    int topLevelCount() const { return static_cast<int>(m_topLevel.size()); }
    OutlineNode* topLevel(int row) const;

    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }
    void beginReset();
    void endReset();
    bool isResetting() const { return m_resetDepth > 0; }

    OutlineNode* topItem() const { return m_topItem; }
    void setTopItem(OutlineNode* node);

    void addObserver(OutlineTreeObserver* observer);
    void removeObserver(OutlineTreeObserver* observer);

    // The handlers may be replaced or detached at any time, also while one runs.
    std::function<bool(OutlineNode* newNode)> onChanging;
    std::function<void(OutlineNode* newNode)> onChange;
    std::function<void(OutlineNode* node)> onDeletion;

private:
    friend class OutlineNode;
    using NodeList = OutlineNodeList;

    NodeList& childrenOf(OutlineNode* parent) { return parent ? parent->m_children : m_topLevel; }
    OutlineNode* insertAt(OutlineNode* parent, int row, std::unique_ptr<OutlineNode> node);
    std::unique_ptr<OutlineNode> detach(OutlineNode* node);
    void attach(std::unique_ptr<OutlineNode> node, OutlineNode* parent, int row);
    void fireDeletion(OutlineNode* root);
    void changeExpanded(OutlineNode* node, bool expanded);
    void collapseSubtree(OutlineNode* root);
    void forceSelection(OutlineNode* node);
    void revealSelection();
    // Absolute indexes are numbered on demand: keeping them, or subtree sizes, up to
    // date at every insertion would cost a walk over every ancestor of the new node.
    void ensureNumbered() const;

    // Observers are not added or removed from inside a callback.
    template <typename Call> void notify(Call call) {
        if (m_resetDepth > 0)
            return;
        notifyAlways(call);
    }
    template <typename Call> void notifyAlways(Call call) {
        ++m_notifyDepth;
        for (OutlineTreeObserver* observer : m_observers)
            call(*observer);
        --m_notifyDepth;
    }

    NodePool m_pool{this}; // outlives the nodes
    NodeList m_topLevel;
    std::vector<OutlineTreeObserver*> m_observers;
    OutlineNode* m_selected = nullptr;
    OutlineNode* m_topItem = nullptr;
    int m_count = 0;
    // By absolute index, while m_numbered: the node, and the index after its subtree.
    mutable std::vector<OutlineNode*> m_preOrder;
    mutable std::vector<int> m_subtreeEnds;
    mutable bool m_numbered = false;
    int m_updateDepth = 0;
    int m_resetDepth = 0;
    int m_notifyDepth = 0;
    bool m_deleting = false;
};

// The node's subtree in pre-order, the node first; a walk, not a recursion, and no
// ancestor test per node, so a deep chain costs its length only.
template <typename Visit> void forSubtree(OutlineNode* root, Visit visit) {
    const OutlineNode* end = nullptr; // the first node after the subtree
    for (const OutlineNode* walk = root; walk && !end; walk = walk->parent())
        end = walk->getNextSibling();
    for (OutlineNode* node = root; node && node != end; node = node->getNext())
        visit(node);
}
