/*
 * Exercises OutlineTree, a tree of OutlineNode objects that may each own a TNodeData record:
 * creation, moves, walks, deletion, selection, expansion, brackets and the top item. ShapeBuilder
 * turns a shape string into a tree and openShapeOf turns the tree back into one, so most cases
 * compare strings. Recorder, an OutlineTreeObserver, logs each notice as text, and recordHandlers
 * logs onChanging and onChange with the selection each one saw. The fixture owns one tree, so
 * table cases clear and rebuild it and reset leftover handlers themselves.
 */
#include "NodeData.h"
#include "OutlineTree.h"
#include "TreeShape.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Mode = OutlineTree::AttachMode;

// Builds a tree from a shape such as "R+(A,B(B1))": a name, "+" when expanded,
// then the children. Every node gets a record whose MemoStr is its name.
class ShapeBuilder {
public:
    ShapeBuilder(OutlineTree& tree, const std::string& shape) : m_tree(tree), m_shape(shape) {}
    // Parsing starts with a top-level list. Stopping before the end of the string means the shape
    // was malformed, which fails the test.
    void build() {
        list(nullptr);
        EXPECT_EQ(m_at, m_shape.size()) << "bad shape " << m_shape;
    }

private:
    // The ++m_at in the loop condition steps over the comma and is never zero, so it only
    // advances.
    void list(OutlineNode* parent) {
        do {
            item(parent);
        } while (m_at < m_shape.size() && m_shape[m_at] == ',' && ++m_at);
    }
    void item(OutlineNode* parent) {
        // Names are runs of letters and digits. The record's MemoStr copies the name so that later
        // checks can see records travel with their nodes.
        std::string name;
        while (m_at < m_shape.size() && std::isalnum(static_cast<unsigned char>(m_shape[m_at])))
            name += m_shape[m_at++];
        auto data = std::make_unique<TNodeData>();
        data->MemoStr = name;
        OutlineNode* node = m_tree.addChild(parent, name, std::move(data));
        // '+' is read before the children but applied after them, because setExpanded only opens a
        // node that has children.
        const bool expanded = m_at < m_shape.size() && m_shape[m_at] == '+' && ++m_at;
        if (m_at < m_shape.size() && m_shape[m_at] == '(') {
            ++m_at;
            list(node);
            ++m_at; // ')'
        }
        m_tree.setExpanded(node, expanded);
    }

    OutlineTree& m_tree;
    std::string m_shape;
    size_t m_at = 0;
};

std::string openShapeOf(const OutlineTree& tree) {
    std::string out;
    for (int row = 0; row < tree.topLevelCount(); ++row)
        out += (row ? "," : "") + openShapeOf(tree.topLevel(row));
    return out;
}

OutlineNode* find(const OutlineTree& tree, const std::string& name) {
    // An empty name means no node and gives nullptr without failing; the tables use it for "no
    // anchor" and "the top level". Any other unknown name fails the test.
    if (name.empty())
        return nullptr;
    for (OutlineNode* node = tree.getFirstNode(); node; node = node->getNext()) {
        if (node->text() == name)
            return node;
    }
    ADD_FAILURE() << "no node " << name;
    return nullptr;
}

std::string nameOf(const OutlineNode* node) {
    // '-' stands for no node: a null parent, which is the top level, or an empty selection.
    return node ? node->text().str() : "-";
}

// Writes down what the adapter would hear.
class Recorder : public OutlineTreeObserver {
public:
    std::vector<std::string> events;

    void nodesInserted(OutlineNode* parent, int first, int last) override {
        events.push_back("insert " + nameOf(parent) + ":" + rows(first, last));
    }
    void nodesAboutToBeRemoved(OutlineNode* parent, int first, int last) override {
        events.push_back("remove " + nameOf(parent) + ":" + rows(first, last));
    }
    void nodeAboutToBeMoved(OutlineNode* sp, int sr, OutlineNode* dp, int dr) override {
        events.push_back("move " + nameOf(sp) + ":" + std::to_string(sr) + "->" + nameOf(dp) + ":" +
                         std::to_string(dr));
    }
    void nodeChanged(OutlineNode* node) override { events.push_back("changed " + nameOf(node)); }
    void nodeExpansionChanged(OutlineNode* node) override {
        events.push_back((node->expanded() ? "expand " : "collapse ") + nameOf(node));
    }
    void treeSelectionChanged(OutlineNode* node) override {
        events.push_back("select " + nameOf(node));
    }
    void treeTopItemChanged(OutlineNode* node) override { events.push_back("top " + nameOf(node)); }
    void treeUpdatingChanged(bool updating) override {
        events.push_back(updating ? "begin" : "end");
    }
    void treeDestroyed() override { events.push_back("destroyed"); }

private:
    static std::string rows(int first, int last) {
        // A single row prints as one number and a range as first-last, such as "remove -:0-1" when
        // two top-level rows go.
        return first == last ? std::to_string(first)
                             : std::to_string(first) + "-" + std::to_string(last);
    }
};

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : ", ") + part;
    return out;
}

class OutlineTreeTest : public ::testing::Test {
protected:
    void build(const std::string& shape) { ShapeBuilder(tree, shape).build(); }
    OutlineNode* node(const std::string& name) { return find(tree, name); }
    // Records the selection handlers, with the selection each one saw.
    void recordHandlers(bool allowChange = true) {
        // Returning allowChange lets a case refuse the change. The log shows the selection before
        // it moves.
        tree.onChanging = [this, allowChange](OutlineNode* next) {
            handlerLog.push_back("changing " + nameOf(next) + " from " + nameOf(tree.selected()));
            return allowChange;
        };
        // The cases show the selection has already moved to the new node by the time onChange
        // runs.
        tree.onChange = [this](OutlineNode* next) {
            handlerLog.push_back("change " + nameOf(next) + " at " + nameOf(tree.selected()));
        };
    }
    void observe() { tree.addObserver(&recorder); }
    // Members are destroyed in reverse order, so the recorder goes before the tree, whose
    // destruction notifies observers. Removing it here keeps the tree from reaching a destroyed
    // recorder.
    void TearDown() override { tree.removeObserver(&recorder); }

    OutlineTree tree;
    Recorder recorder;
    std::vector<std::string> handlerLog;
};

TEST(NodeDataTest, AssignCopiesAllElevenFields) {
    // Every field gets a distinct value other than its default, so a field left out of Assign
    // fails its check.
    TNodeData source;
    source.MemoStr = "body\r\ntext";
    source.Caption = "title";
    source.Level = 3;
    source.Modify = true;
    source.TopLin = 4;
    source.LinCnt = 5;
    source.SelPos = 6;
    source.SelLen = 7;
    source.iIndex = 2;
    source.sIndex = 1;
    source.TrOpen = true;
    TNodeData target;
    target.Assign(source);
    EXPECT_EQ(target.MemoStr, source.MemoStr);
    EXPECT_EQ(target.Caption, source.Caption);
    EXPECT_EQ(target.Level, 3);
    EXPECT_TRUE(target.Modify);
    EXPECT_EQ(target.TopLin, 4);
    EXPECT_EQ(target.LinCnt, 5);
    EXPECT_EQ(target.SelPos, 6);
    EXPECT_EQ(target.SelLen, 7);
    EXPECT_EQ(target.iIndex, 2);
    EXPECT_EQ(target.sIndex, 1);
    EXPECT_TRUE(target.TrOpen);
}

// ---- creation ----

enum class Create { Add, AddFirst, AddChild, AddChildFirst, Insert };

struct CreationCase {
    const char* name;
    Create how;
    const char* anchor; // "" for none
    const char* expected;
};

// All cases start from R+(A,B(B1),C), where B is closed, and show that addChild and addChildFirst
// leave the parent's expansion as it was. Without an anchor, add and insert append at the top
// level and addFirst puts the node first.
const CreationCase creationCases[] = {
    {"add goes last among the anchor's siblings", Create::Add, "A", "R+(A,B(B1),C,N)"},
    {"add without anchor is a last top-level node", Create::Add, "", "R+(A,B(B1),C),N"},
    {"addFirst goes first among the anchor's siblings", Create::AddFirst, "C", "R+(N,A,B(B1),C)"},
    {"addFirst without anchor is a first top-level node", Create::AddFirst, "", "N,R+(A,B(B1),C)"},
    {"addChild is the last child and leaves the parent collapsed", Create::AddChild, "B",
     "R+(A,B(B1,N),C)"},
    {"addChild on a leaf", Create::AddChild, "A", "R+(A(N),B(B1),C)"},
    {"addChildFirst is the first child", Create::AddChildFirst, "B", "R+(A,B(N,B1),C)"},
    {"insert goes right before the anchor", Create::Insert, "B", "R+(A,N,B(B1),C)"},
    {"insert before a first child", Create::Insert, "A", "R+(N,A,B(B1),C)"},
    {"insert before a top-level node", Create::Insert, "R", "N,R+(A,B(B1),C)"},
    {"insert without anchor is a last top-level node", Create::Insert, "", "R+(A,B(B1),C),N"},
};

TEST_F(OutlineTreeTest, CreationPlacesTheNewNode) {
    for (const CreationCase& c : creationCases) {
        SCOPED_TRACE(c.name);
        tree.clear();
        build("R+(A,B(B1),C)");
        OutlineNode* anchor = node(c.anchor);
        auto data = std::make_unique<TNodeData>();
        TNodeData* record = data.get();
        OutlineNode* created = nullptr;
        switch (c.how) {
        case Create::Add:
            created = tree.add(anchor, "N", std::move(data));
            break;
        case Create::AddFirst:
            created = tree.addFirst(anchor, "N", std::move(data));
            break;
        case Create::AddChild:
            created = tree.addChild(anchor, "N", std::move(data));
            break;
        case Create::AddChildFirst:
            created = tree.addChildFirst(anchor, "N", std::move(data));
            break;
        case Create::Insert:
            created = tree.insert(anchor, "N", std::move(data));
            break;
        }
        EXPECT_EQ(openShapeOf(tree), c.expected);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->text(), "N");
        EXPECT_EQ(created->data(), record);
        // A new node starts with image index 0, state index -1 and not cut. The count goes from 5
        // to 6.
        EXPECT_EQ(created->imageIndex(), 0);
        EXPECT_EQ(created->stateIndex(), -1);
        EXPECT_FALSE(created->cut());
        EXPECT_EQ(tree.count(), 6);
        // item(absoluteIndex) returns the same node, so the numbering is current after the insert.
        EXPECT_EQ(tree.item(created->absoluteIndex()), created);
    }
}

// ---- move ----

struct MoveStep {
    const char* node;
    const char* destination; // "" for none: the top level
    Mode mode;
};

struct MoveCase {
    const char* name;
    const char* start;
    std::vector<MoveStep> steps;
    const char* expected;
};

// Insert puts the node just before the destination. So A before its next sibling B changes
// nothing, and putting A after B takes two moves. Add and AddFirst go to the ends of the
// destination's sibling list, and with no destination the node goes to the top level. The new
// parent opens while its ancestors keep their state (B stays closed around B1). Every node of the
// moved subtree is collapsed, and a parent left without children closes.
const MoveCase moveCases[] = {
    {"Insert goes before a later sibling", "R+(A,B,C)", {{"C", "A", Mode::Insert}}, "R+(C,A,B)"},
    {"Insert before the next sibling keeps the order",
     "R+(A,B,C)",
     {{"A", "B", Mode::Insert}},
     "R+(A,B,C)"},
    {"Add goes last among the destination's siblings",
     "R+(A,B,C)",
     {{"A", "B", Mode::Add}},
     "R+(B,C,A)"},
    {"Add of the last node keeps it last", "R+(A,B,C)", {{"C", "A", Mode::Add}}, "R+(A,B,C)"},
    {"AddFirst goes first among the destination's siblings",
     "R+(A,B,C)",
     {{"C", "B", Mode::AddFirst}},
     "R+(C,A,B)"},
    {"AddChild is the last child and opens the new parent",
     "R+(A,B(B1),C)",
     {{"A", "B", Mode::AddChild}},
     "R+(B+(B1,A),C)"},
    {"AddChildFirst is the first child",
     "R+(A,B(B1),C)",
     {{"C", "B", Mode::AddChildFirst}},
     "R+(A,B+(C,B1))"},
    {"AddChild onto a leaf gives it children",
     "R+(A,B)",
     {{"A", "B", Mode::AddChild}},
     "R+(B+(A))"},
    {"the subtree goes along, collapsed",
     "R+(A+(A1+(A2)),B)",
     {{"A", "B", Mode::AddChild}},
     "R+(B+(A(A1(A2))))"},
    {"a parent left without children is collapsed",
     "R+(A+(X),B)",
     {{"X", "B", Mode::Insert}},
     "R+(A,X,B)"},
    {"to a shallower level under another top-level node",
     "R+(A+(A1+(A2)),B),P+(Q)",
     {{"A2", "Q", Mode::Insert}},
     "R+(A+(A1),B),P+(A2,Q)"},
    {"before its own parent: one level up",
     "R+(A+(A1,A2))",
     {{"A1", "A", Mode::Insert}},
     "R+(A1,A+(A2))"},
    {"into a collapsed branch opens it",
     "R+(A,B(B1(B2)))",
     {{"A", "B2", Mode::Insert}},
     "R+(B(B1+(A,B2)))"},
    {"right after the next sibling: two moves",
     "R+(A,B,C)",
     {{"A", "B", Mode::Insert}, {"B", "A", Mode::Insert}},
     "R+(B,A,C)"},
    {"right after the last sibling: two moves",
     "R+(A,B,C)",
     {{"A", "C", Mode::Insert}, {"C", "A", Mode::Insert}},
     "R+(B,C,A)"},
    {"right after a sibling with children leaves that sibling closed",
     "R+(A,B+(B1))",
     {{"A", "B", Mode::Insert}, {"B", "A", Mode::Insert}},
     "R+(B(B1),A)"},
    {"top-level nodes change places", "D,P", {{"P", "D", Mode::Insert}}, "P,D"},
    {"no destination with AddChild appends at the top level",
     "R+(A,B)",
     {{"A", "", Mode::AddChild}},
     "R+(B),A"},
    {"no destination with AddFirst heads the top level",
     "R+(A,B)",
     {{"B", "", Mode::AddFirst}},
     "B,R+(A)"},
};

TEST_F(OutlineTreeTest, MovePlacesTheNodeWithItsSubtree) {
    for (const MoveCase& c : moveCases) {
        SCOPED_TRACE(c.name);
        tree.clear();
        build(c.start);
        for (const MoveStep& step : c.steps)
            tree.move(node(step.node), node(step.destination), step.mode);
        EXPECT_EQ(openShapeOf(tree), c.expected);
        // Records travel with their nodes.
        for (OutlineNode* n = tree.getFirstNode(); n; n = n->getNext())
            EXPECT_EQ(n->data()->MemoStr, n->text());
    }
}

TEST_F(OutlineTreeTest, MoveIntoItsOwnSubtreeChangesNothing) {
    // Each step aims A at itself or at a node of its own subtree. These steps, and a move of a
    // null node, must leave the shape alone and send observers nothing, which the recorder checks
    // at the end.
    const MoveStep steps[] = {
        {"A", "A", Mode::Insert},         {"A", "A", Mode::AddChild}, {"A", "A", Mode::Add},
        {"A", "A1", Mode::AddChild},      {"A", "A2", Mode::Insert},  {"A", "A1", Mode::Add},
        {"A", "A2", Mode::AddChildFirst},
    };
    build("R+(A+(A1+(A2)),B)");
    observe();
    for (const MoveStep& step : steps) {
        SCOPED_TRACE(std::string(step.node) + " to " + step.destination);
        tree.move(node(step.node), node(step.destination), step.mode);
        EXPECT_EQ(openShapeOf(tree), "R+(A+(A1+(A2)),B)");
    }
    tree.move(nullptr, node("B"), Mode::Add);
    EXPECT_EQ(openShapeOf(tree), "R+(A+(A1+(A2)),B)");
    EXPECT_EQ(joined(recorder.events), "");
}

TEST_F(OutlineTreeTest, MoveKeepsTheSelectionAndRunsNoSelectionHandler) {
    // The selected node keeps its selection even when it moves itself. The second move puts B
    // before A1 inside the A that has just moved, opening A as its new parent.
    build("R+(A+(A1),B,C)");
    tree.select(node("A"));
    recordHandlers();
    tree.move(node("A"), node("C"), Mode::AddChild);
    tree.move(node("B"), node("A1"), Mode::Insert);
    EXPECT_EQ(openShapeOf(tree), "R+(C+(A+(B,A1)))");
    EXPECT_EQ(tree.selected(), node("A"));
    EXPECT_EQ(joined(handlerLog), "");
}

struct EventCase {
    const char* name;
    const char* start;
    MoveStep step;
    const char* events;
};

// The adapter relies on these rows: a move reports where the node ends up.
const EventCase moveEventCases[] = {
    {"down inside a parent", "R+(A,B,C)", {"A", "C", Mode::Insert}, "move R:0->R:1"},
    {"down to the end", "R+(A,B,C)", {"A", "C", Mode::Add}, "move R:0->R:2"},
    {"up inside a parent", "R+(A,B,C)", {"C", "A", Mode::Insert}, "move R:2->R:0"},
    {"into another parent", "R+(A,B(B1))", {"A", "B", Mode::AddChild}, "move R:0->B:1, expand B"},
    {"out of an open parent", "R+(A+(A1),B)", {"A1", "B", Mode::Add}, "move A:0->R:2, collapse A"},
    {"an open subtree", "R+(A+(A1),B)", {"A", "B", Mode::Add}, "move R:0->R:1, collapse A"},
    {"to the top level", "R+(A,B)", {"B", "R", Mode::Insert}, "move R:1->-:0"},
};

// Rows are final positions: A moving before C in R(A,B,C) ends at row 1, hence "R:0->R:1".
// Expansion changes caused by the move are reported after it, both for the new parent and for the
// left or moved nodes. A null parent prints as '-', the top level.
TEST_F(OutlineTreeTest, MoveTellsObserversTheRows) {
    for (const EventCase& c : moveEventCases) {
        SCOPED_TRACE(c.name);
        tree.clear();
        build(c.start);
        observe();
        recorder.events.clear();
        tree.move(node(c.step.node), node(c.step.destination), c.step.mode);
        EXPECT_EQ(joined(recorder.events), c.events);
        // The recorder is removed at each case's end because observe() adds it again in the next
        // case.
        tree.removeObserver(&recorder);
    }
}

// ---- positions and walks ----

TEST_F(OutlineTreeTest, AbsoluteIndexAndItemAgreeWithPreOrder) {
    // absoluteIndex is the pre-order position, hidden nodes included; X, inside closed A2, is 4.
    // item gives nullptr outside 0 to count() - 1.
    build("R+(A+(A1,A2(X)),B(B1)),P+(Q)");
    int position = 0;
    for (OutlineNode* n = tree.getFirstNode(); n; n = n->getNext(), ++position) {
        SCOPED_TRACE(n->text());
        EXPECT_EQ(n->absoluteIndex(), position);
        EXPECT_EQ(tree.item(position), n);
    }
    EXPECT_EQ(position, tree.count());
    EXPECT_EQ(tree.item(-1), nullptr);
    EXPECT_EQ(tree.item(tree.count()), nullptr);
}

struct WalkCase {
    const char* name;
    const char* start;
    // A pointer to a const member function, so that one loop can walk with any step.
    OutlineNode* (OutlineNode::*step)() const;
    const char* expected;
};

// R, A and P are open while A2 and B are closed, so X and B1 are hidden.
const char* const walkShape = "R+(A+(A1,A2(X)),B(B1)),P+(Q)";

// Each walk starts at a node and steps until it gets null. The visible walks skip X and B1, and
// one that starts on a hidden node stops at once.
const WalkCase walkCases[] = {
    {"next: full pre-order", "R", &OutlineNode::getNext, "R,A,A1,A2,X,B,B1,P,Q"},
    {"prev: full pre-order backwards", "Q", &OutlineNode::getPrev, "Q,P,B1,B,X,A2,A1,A,R"},
    {"next visible skips closed branches", "R", &OutlineNode::getNextVisible, "R,A,A1,A2,B,P,Q"},
    {"prev visible skips closed branches", "Q", &OutlineNode::getPrevVisible, "Q,P,B,A2,A1,A,R"},
    {"a hidden node has no next visible", "X", &OutlineNode::getNextVisible, "X"},
    {"a hidden node has no previous visible", "B1", &OutlineNode::getPrevVisible, "B1"},
    {"next sibling", "A", &OutlineNode::getNextSibling, "A,B"},
    {"previous sibling", "P", &OutlineNode::getPrevSibling, "P,R"},
    {"first child down", "R", &OutlineNode::getFirstChild, "R,A,A1"},
    {"last child down", "R", &OutlineNode::getLastChild, "R,B,B1"},
    {"parent up", "X", &OutlineNode::parent, "X,A2,A,R"},
};

TEST_F(OutlineTreeTest, WalksVisitTheExpectedNodes) {
    build(walkShape);
    for (const WalkCase& c : walkCases) {
        SCOPED_TRACE(c.name);
        std::string visited;
        // ->* calls the chosen step member on n.
        for (const OutlineNode* n = node(c.start); n; n = (n->*c.step)())
            visited += (visited.empty() ? "" : ",") + n->text();
        EXPECT_EQ(visited, c.expected);
    }
}

TEST_F(OutlineTreeTest, LevelsAncestryAndVisibility) {
    build(walkShape);
    // level counts from 0 at the top level. isVisible is false once any ancestor is closed, as for
    // X and B1.
    struct Row {
        const char* node;
        int level;
        bool visible;
        const char* ancestors;
    };
    const Row rows[] = {
        {"R", 0, true, ""},      {"A2", 2, true, "R,A"}, {"X", 3, false, "R,A,A2"},
        {"B1", 2, false, "R,B"}, {"Q", 1, true, "P"},
    };
    // Ancestry is answered by climbing, and by index ranges once the tree is numbered.
    for (const bool numbered : {false, true}) {
        // Calling item numbers the tree; its result is not needed.
        if (numbered)
            tree.item(0);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.node) + (numbered ? " numbered" : ""));
            const OutlineNode* n = node(row.node);
            EXPECT_EQ(n->level(), row.level);
            EXPECT_EQ(n->isVisible(), row.visible);
            std::string ancestors;
            for (OutlineNode* other = tree.getFirstNode(); other; other = other->getNext()) {
                // hasAsParent holds for every ancestor, not only the parent, and not for the node
                // itself, as R's empty row shows.
                if (n->hasAsParent(other))
                    ancestors += (ancestors.empty() ? "" : ",") + other->text();
            }
            EXPECT_EQ(ancestors, row.ancestors);
        }
    }
}

// Random edits must keep rows, parents, counts and absolute indexes consistent.
TEST_F(OutlineTreeTest, RandomEditsKeepIndexesConsistent) {
    // A fixed seed gives the same sequence on every run, so a failing step number can be replayed.
    std::mt19937 random(20240601);
    // pick gives nullptr on an empty tree, and addChild then adds at the top level.
    const auto pick = [&]() -> OutlineNode* {
        if (tree.count() == 0)
            return nullptr;
        return tree.item(std::uniform_int_distribution<int>(0, tree.count() - 1)(random));
    };
    int nextName = 0;
    for (int step = 0; step < 3000; ++step) {
        const int action = std::uniform_int_distribution<int>(0, 9)(random);
        OutlineNode* a = pick();
        OutlineNode* b = pick();
        // Below 3 nodes every step adds, and deletion waits for more than 20. Moves take the
        // numbers 0 to 4 as modes, and some of them aim a node into its own subtree.
        if (action < 4 || tree.count() < 3) {
            tree.addChild(a, "n" + std::to_string(nextName++));
        } else if (action < 5) {
            tree.insert(a, "n" + std::to_string(nextName++));
        } else if (action < 9) {
            tree.move(a, b, static_cast<Mode>(std::uniform_int_distribution<int>(0, 4)(random)));
        } else if (tree.count() > 20) {
            tree.deleteNode(a);
        }
        int position = 0;
        for (OutlineNode* n = tree.getFirstNode(); n; n = n->getNext(), ++position) {
            ASSERT_EQ(n->absoluteIndex(), position) << "step " << step;
            ASSERT_EQ(tree.item(position), n) << "step " << step;
            const OutlineNode* parent = n->parent();
            // Each node must be found again through its parent's child list, or the top level, at
            // its own index.
            ASSERT_EQ(parent ? parent->child(n->index()) : tree.topLevel(n->index()), n)
                << "step " << step;
            ASSERT_EQ(n->level(), parent ? parent->level() + 1 : 0);
            // Numbered now: ancestry from index ranges must agree with the parent links.
            const OutlineNode* grandparent = parent ? parent->parent() : nullptr;
            // This also checks that hasAsParent(nullptr) is false for every node.
            ASSERT_EQ(n->hasAsParent(parent), parent != nullptr) << "step " << step;
            ASSERT_EQ(n->hasAsParent(grandparent), grandparent != nullptr) << "step " << step;
            if (const OutlineNode* later = n->getNextSibling()) {
                ASSERT_FALSE(later->hasAsParent(n)) << "step " << step;
            }
            if (n->hasChildren()) {
                // The subtree's last node is inside it, the node after it outside.
                const OutlineNode* last = n;
                while (last->hasChildren())
                    last = last->getLastChild();
                ASSERT_TRUE(last->hasAsParent(n)) << "step " << step;
                if (const OutlineNode* after = last->getNext()) {
                    ASSERT_FALSE(after->hasAsParent(n)) << "step " << step;
                }
            }
            // An expanded node must have children, the rule that setExpanded and deletion keep.
            ASSERT_TRUE(!n->expanded() || n->hasChildren()) << "step " << step;
        }
        ASSERT_EQ(position, tree.count()) << "step " << step;
    }
}

// ---- deletion ----

TEST_F(OutlineTreeTest, DeletionRunsTheHandlerChildrenFirstOnReadableNodes) {
    // The handler sees children before their parent, one subtree at a time: A2, then A1, then A3,
    // then A. The level read inside it shows each node is still attached.
    build("R+(A+(A1+(A2),A3),B)");
    std::vector<std::string> deleted;
    tree.onDeletion = [&](OutlineNode* n) {
        // Still whole: text, record and place are readable.
        deleted.push_back(n->text() + "/" + n->data()->MemoStr + "@" + std::to_string(n->level()));
    };
    tree.deleteNode(node("A"));
    EXPECT_EQ(joined(deleted), "A2/A2@3, A1/A1@2, A3/A3@2, A/A@1");
    EXPECT_EQ(openShapeOf(tree), "R+(B)");
    EXPECT_EQ(tree.count(), 2);
}

TEST_F(OutlineTreeTest, DeletionHandlerMayReleaseTheRecordAndReplaceItself) {
    build("R+(A(A1),B)");
    std::vector<std::string> deleted;
    const std::string tag = "seen ";
    // The first handler runs for A1 only. It drops A1's record and installs a second handler, and
    // that second one is the one run for A.
    tree.onDeletion = [this, &deleted, tag](OutlineNode* n) {
        tree.setData(n, nullptr);
        tree.onDeletion = [&deleted](OutlineNode* later) {
            deleted.push_back("later " + later->text());
        };
        deleted.push_back(tag + n->text()); // the capture must still be alive here
    };
    tree.deleteNode(node("A"));
    EXPECT_EQ(joined(deleted), "seen A1, later A");
    EXPECT_EQ(openShapeOf(tree), "R+(B)");
}

struct DeleteSelectionCase {
    const char* name;
    const char* start;
    const char* selected;
    const char* deleted;
    const char* expectedSelection;
    const char* expectedShape;
    const char* handlers;
};

// When the selected node or one of its ancestors is deleted, the selection goes to the deleted
// node's next sibling, else its previous one, else its parent, else to no node. onChanging reports
// "from -", so the old node is already unselected by then, and the refusal changes nothing.
const DeleteSelectionCase deleteSelectionCases[] = {
    {"the selected node: its next sibling", "R+(A,B,C)", "B", "B", "C", "R+(A,C)",
     "changing C from -, change C at C"},
    {"the last sibling: the previous one", "R+(A,B,C)", "C", "C", "B", "R+(A,B)",
     "changing B from -, change B at B"},
    {"an only child: the parent, which closes", "R+(A+(A1),B)", "A1", "A1", "A", "R+(A,B)",
     "changing A from -, change A at A"},
    {"an ancestor of the selection: the ancestor's next sibling", "R+(A+(A1+(A2)),B)", "A2", "A",
     "B", "R+(B)", "changing B from -, change B at B"},
    {"an ancestor without siblings: its parent", "R+(A+(A1))", "A1", "A", "R", "R",
     "changing R from -, change R at R"},
    {"the only node: no selection", "R+(A)", "A", "R", "-", "", "changing - from -, change - at -"},
    {"a node beside the selection: no change", "R+(A,B,C)", "B", "C", "B", "R+(A,B)", ""},
};

TEST_F(OutlineTreeTest, DeletingTheSelectionSelectsANeighbour) {
    for (const DeleteSelectionCase& c : deleteSelectionCases) {
        SCOPED_TRACE(c.name);
        // The previous case's handlers are cleared first, so they do not log or refuse during the
        // setup's select.
        tree.onChanging = nullptr;
        tree.onChange = nullptr;
        tree.clear();
        build(c.start);
        tree.select(node(c.selected));
        handlerLog.clear();
        // A refusal cannot keep a deleted node selected.
        recordHandlers(false);
        tree.deleteNode(node(c.deleted));
        EXPECT_EQ(nameOf(tree.selected()), c.expectedSelection);
        EXPECT_EQ(openShapeOf(tree), c.expectedShape);
        EXPECT_EQ(joined(handlerLog), c.handlers);
    }
}

TEST_F(OutlineTreeTest, DeletingTheTopItemForgetsIt) {
    // The top item A1 is inside the deleted subtree. The tree forgets it and reports "top -" after
    // the removal.
    build("R+(A+(A1),B)");
    tree.setTopItem(node("A1"));
    observe();
    tree.deleteNode(node("A"));
    EXPECT_EQ(tree.topItem(), nullptr);
    EXPECT_EQ(joined(recorder.events), "remove R:0, top -");
}

TEST_F(OutlineTreeTest, ClearDeletesEverythingWithoutSelectionHandlers) {
    // clear deletes in the same children-first order and chooses no new selection. It reports all
    // top-level rows as one removal, followed by the selection and top-item notices.
    build("R+(A(A1)),P");
    tree.select(node("A1"));
    tree.setTopItem(node("R"));
    recordHandlers();
    std::vector<std::string> deleted;
    tree.onDeletion = [&](OutlineNode* n) { deleted.push_back(n->text().str()); };
    observe();
    tree.clear();
    EXPECT_EQ(joined(deleted), "A1, A, R, P");
    EXPECT_EQ(joined(handlerLog), "");
    EXPECT_EQ(tree.selected(), nullptr);
    EXPECT_EQ(tree.topItem(), nullptr);
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(tree.getFirstNode(), nullptr);
    EXPECT_EQ(joined(recorder.events), "remove -:0-1, select -, top -");
}

TEST(OutlineTreeLifetimeTest, DestroyingTheTreeTellsObserversAndRunsNoHandler) {
    // The recorder is declared before the tree so it outlives it. When the tree is destroyed at
    // the end of the inner block, observers hear only treeDestroyed and onDeletion does not run.
    Recorder recorder;
    std::vector<std::string> deleted;
    {
        OutlineTree tree;
        tree.addChild(tree.add(nullptr, "R"), "A");
        tree.onDeletion = [&](OutlineNode* n) { deleted.push_back(n->text().str()); };
        tree.addObserver(&recorder);
    }
    EXPECT_EQ(joined(recorder.events), "destroyed");
    EXPECT_EQ(joined(deleted), "");
}

// ---- selection ----

TEST_F(OutlineTreeTest, SelectRunsChangingThenChange) {
    // The handlers see "changing B from A" and then "change B at B", so the selection moves
    // between the two calls. Selecting the current node runs no handler, and select still works
    // with both handlers null.
    build("R+(A,B)");
    tree.select(node("A"));
    recordHandlers();
    EXPECT_TRUE(tree.select(node("B")));
    EXPECT_EQ(joined(handlerLog), "changing B from A, change B at B");

    handlerLog.clear();
    EXPECT_TRUE(tree.select(node("B")));
    EXPECT_EQ(joined(handlerLog), "") << "selecting the selected node does nothing";

    tree.onChanging = nullptr;
    tree.onChange = nullptr;
    EXPECT_TRUE(tree.select(node("R")));
    EXPECT_EQ(tree.selected(), node("R"));
}

TEST_F(OutlineTreeTest, ARefusedChangeKeepsTheSelection) {
    // A refused change keeps A, returns false and sends observers nothing.
    build("R+(A,B)");
    tree.select(node("A"));
    recordHandlers(false);
    observe();
    EXPECT_FALSE(tree.select(node("B")));
    EXPECT_EQ(tree.selected(), node("A"));
    EXPECT_EQ(joined(handlerLog), "changing B from A");
    EXPECT_EQ(joined(recorder.events), "");
}

TEST_F(OutlineTreeTest, HandlersMayDetachThemselvesWhileRunning) {
    // The handler clears itself while running and then still reads its capture. It runs for A
    // only, so B's select goes ahead without it.
    build("R+(A,B)");
    const std::string tag = "ran ";
    tree.onChanging = [this, tag](OutlineNode* next) {
        tree.onChanging = nullptr;
        handlerLog.push_back(tag + next->text()); // the capture must still be alive here
        return true;
    };
    EXPECT_TRUE(tree.select(node("A")));
    EXPECT_TRUE(tree.select(node("B")));
    EXPECT_EQ(joined(handlerLog), "ran A");
}

TEST_F(OutlineTreeTest, SelectingAHiddenNodeOpensItsAncestors) {
    // Closed ancestors open from the top down, and those notices come before the select notice.
    build("R+(A(A1(A2)),B)");
    observe();
    tree.select(node("A2"));
    EXPECT_EQ(openShapeOf(tree), "R+(A+(A1+(A2)),B)");
    EXPECT_EQ(joined(recorder.events), "expand A, expand A1, select A2");
}

// ---- expansion ----

struct CollapseCase {
    const char* name;
    const char* start;
    const char* selected;
    const char* collapsed;
    bool allowChange;
    const char* expectedSelection;
    const char* expectedShape;
};

// Collapsing an ancestor of the selection moves the selection to that ancestor through the usual
// handlers. If they refuse, the branch still closes and the hidden node stays selected. Only the
// collapsed node changes state, so A1 below stays open.
const CollapseCase collapseCases[] = {
    {"closing an ancestor selects it; inner states stay", "R+(A+(A1+(A2)))", "A2", "A", true, "A",
     "R+(A(A1+(A2)))"},
    {"closing another branch leaves the selection", "R+(A+(A1),B+(B1))", "A1", "B", true, "A1",
     "R+(A+(A1),B(B1))"},
    {"closing the selected node keeps it", "R+(A+(A1))", "A", "A", true, "A", "R+(A(A1))"},
    {"a refused change still closes the branch", "R+(A+(A1+(A2)))", "A2", "A", false, "A2",
     "R+(A(A1+(A2)))"},
};

TEST_F(OutlineTreeTest, CollapsingMovesTheSelectionOutOfTheBranch) {
    for (const CollapseCase& c : collapseCases) {
        SCOPED_TRACE(c.name);
        tree.onChanging = nullptr;
        tree.onChange = nullptr;
        tree.clear();
        build(c.start);
        tree.select(node(c.selected));
        recordHandlers(c.allowChange);
        tree.setExpanded(node(c.collapsed), false);
        EXPECT_EQ(nameOf(tree.selected()), c.expectedSelection);
        EXPECT_EQ(openShapeOf(tree), c.expectedShape);
    }
}

TEST_F(OutlineTreeTest, OnlyANodeWithChildrenCanBeExpanded) {
    // Expanding a childless node is ignored, a parent whose last child is deleted closes, and a
    // new child under a closed parent leaves it closed.
    build("R+(A,B+(B1))");
    tree.setExpanded(node("A"), true);
    EXPECT_EQ(openShapeOf(tree), "R+(A,B+(B1))");
    tree.deleteNode(node("B1"));
    EXPECT_EQ(openShapeOf(tree), "R+(A,B)") << "a parent losing its last child closes";
    tree.addChild(node("B"), "B2");
    EXPECT_EQ(openShapeOf(tree), "R+(A,B(B2))");
}

TEST_F(OutlineTreeTest, ExpandAllAndCollapseAllInOneBracket) {
    // expandAll opens only nodes with children, in pre-order, inside one begin/end pair.
    // collapseAll then moves the selection from A1 to its top-level ancestor R through the
    // handlers.
    build("R(A(A1),B),P(Q)");
    observe();
    tree.expandAll();
    EXPECT_EQ(openShapeOf(tree), "R+(A+(A1),B),P+(Q)");
    EXPECT_EQ(joined(recorder.events), "begin, expand R, expand A, expand P, end");

    tree.select(node("A1"));
    recordHandlers();
    tree.collapseAll();
    EXPECT_EQ(openShapeOf(tree), "R(A(A1),B),P(Q)");
    EXPECT_EQ(nameOf(tree.selected()), "R");
    EXPECT_EQ(joined(handlerLog), "changing R from A1, change R at R");
}

// ---- node state, bracket, top item ----

TEST_F(OutlineTreeTest, SettersTellObserversOnlyOfChanges) {
    // Eight calls give five notices, all naming A2 because the first setText already renamed the
    // node.
    build("R+(A)");
    OutlineNode* a = node("A");
    observe();
    tree.setText(a, "A2");
    tree.setText(a, "A2");
    tree.setImageIndex(a, nkMemo);
    tree.setSelectedIndex(a, nkMemo);
    tree.setStateIndex(a, 3);
    tree.setCut(a, true);
    tree.setCut(a, true);
    tree.setData(a, std::make_unique<TNodeData>());
    EXPECT_EQ(joined(recorder.events),
              "changed A2, changed A2, changed A2, changed A2, changed A2");
    EXPECT_EQ(a->imageIndex(), nkMemo);
    EXPECT_EQ(a->selectedIndex(), nkMemo);
    EXPECT_EQ(a->stateIndex(), 3);
    EXPECT_TRUE(a->cut());
    EXPECT_EQ(a->data()->MemoStr, "");
}

int bracketedEarlyReturn(OutlineTree& tree, bool leaveEarly) {
    // The bracket ends the update when it goes out of scope, on the early return as on the normal
    // one.
    OutlineTree::UpdateBracket bracket(tree);
    if (leaveEarly)
        return 1;
    tree.add(nullptr, "late");
    return 2;
}

TEST_F(OutlineTreeTest, UpdateBracketsNest) {
    // Only the outermost begin and end reach observers, and isUpdating stays true until the last
    // endUpdate. The insert inside the second bracket is reported between its begin and end.
    observe();
    tree.beginUpdate();
    tree.beginUpdate();
    EXPECT_TRUE(tree.isUpdating());
    tree.endUpdate();
    EXPECT_TRUE(tree.isUpdating());
    tree.endUpdate();
    EXPECT_FALSE(tree.isUpdating());
    EXPECT_EQ(joined(recorder.events), "begin, end");

    recorder.events.clear();
    EXPECT_EQ(bracketedEarlyReturn(tree, true), 1);
    EXPECT_FALSE(tree.isUpdating());
    EXPECT_EQ(bracketedEarlyReturn(tree, false), 2);
    EXPECT_FALSE(tree.isUpdating());
    EXPECT_EQ(joined(recorder.events), "begin, end, begin, insert -:0, end");
}

TEST_F(OutlineTreeTest, TopItemIsStoredAndReported) {
    build("R+(A,B)");
    observe();
    tree.setTopItem(node("B"));
    tree.setTopItem(node("B"));
    EXPECT_EQ(tree.topItem(), node("B"));
    EXPECT_EQ(joined(recorder.events), "top B");
}

// What a reset bracket lets through: its own two notices, once, whatever is changed
// or nested inside.
TEST_F(OutlineTreeTest, AResetBracketTellsObserversOnceForEverythingInside) {
    struct ResetRecorder : Recorder {
        void treeAboutToBeReset() override { events.push_back("reset begins"); }
        void treeReset() override { events.push_back("reset ends"); }
    } resets;
    // Inside a reset bracket only the reset's own begin and end are reported. The build, kind
    // change, selection, top item, deletion, nested reset and update bracket stay silent, yet
    // their effects are kept and the numbering is right afterwards. After the bracket ordinary
    // notices resume, as the insert of C shows.
    tree.addObserver(&resets);
    {
        const OutlineTree::ResetBracket reset(tree);
        EXPECT_TRUE(tree.isResetting());
        build("R+(A+(A1),B)");
        tree.setImageIndex(node("A"), nkCategory);
        tree.select(node("A1"));
        tree.setTopItem(node("B"));
        const OutlineTree::ResetBracket nested(tree);
        tree.deleteNode(node("B"));
        const OutlineTree::UpdateBracket update(tree);
    }
    EXPECT_FALSE(tree.isResetting());
    EXPECT_EQ(joined(resets.events), "reset begins, reset ends");
    EXPECT_EQ(openShapeOf(tree), "R+(A+(A1))");
    EXPECT_EQ(tree.selected(), node("A1"));
    EXPECT_EQ(tree.count(), 3);
    EXPECT_EQ(tree.item(2), node("A1"));

    resets.events.clear();
    tree.addChild(node("R"), "C");
    EXPECT_EQ(joined(resets.events), "insert R:1");
    tree.removeObserver(&resets);
}

// A node made with its record holds it in its own block; the record is the node's like
// any other: replaced, dropped, moved with the node and freed with it (the sanitizer
// build checks the freeing).
TEST_F(OutlineTreeTest, ANodeMadeWithItsRecordOwnsItLikeAnyOther) {
    build("R+(A,B)");
    // Each node made this way gets a fresh default record of its own.
    OutlineNode* first = tree.addChildWithRecord(node("A"), "W1");
    OutlineNode* second = tree.addChildWithRecord(node("A"), "W2");
    OutlineNode* third = tree.addChildWithRecord(node("B"), "W3");
    EXPECT_EQ(openShapeOf(tree), "R+(A(W1,W2),B(W3))");
    for (OutlineNode* made : {first, second, third}) {
        SCOPED_TRACE(made->text());
        ASSERT_NE(made->data(), nullptr);
        EXPECT_EQ(made->data()->MemoStr, "");
        EXPECT_FALSE(made->data()->Modify);
        EXPECT_EQ(made->data()->SelPos, 0);
    }
    // Different addresses show the two nodes do not share a record.
    EXPECT_NE(first->data(), second->data());
    first->data()->MemoStr.assign(4000, 'x');
    second->data()->MemoStr = "kept";

    auto replacement = std::make_unique<TNodeData>();
    TNodeData* record = replacement.get();
    tree.setData(first, std::move(replacement));
    EXPECT_EQ(first->data(), record);
    EXPECT_EQ(first->data()->MemoStr, "");
    // A record can be dropped to null and a new one set on the same node later.
    tree.setData(third, nullptr);
    EXPECT_EQ(third->data(), nullptr);
    tree.setData(third, std::make_unique<TNodeData>());
    ASSERT_NE(third->data(), nullptr);

    TNodeData* kept = second->data();
    tree.move(second, node("B"), Mode::AddChildFirst);
    EXPECT_EQ(openShapeOf(tree), "R+(A(W1),B+(W2,W3))");
    EXPECT_EQ(second->data(), kept);
    EXPECT_EQ(second->data()->MemoStr, "kept");

    std::vector<std::string> deleted;
    tree.onDeletion = [&deleted](OutlineNode* n) {
        deleted.push_back(n->text() + (n->data() ? "=" + n->data()->MemoStr : ""));
    };
    tree.deleteNode(node("B"));
    // W3 now holds an empty replacement record, so it prints "W3="; B's record came from the
    // builder.
    EXPECT_EQ(joined(deleted), "W2=kept, W3=, B=B");
    tree.clear();
    EXPECT_EQ(tree.count(), 0);
}

// Siblings kept in order through insertions and removals at either end and in the
// middle, past the growth of their list.
TEST_F(OutlineTreeTest, ManySiblingsKeepTheirOrderAndRows) {
    // Forty inserts split three ways (at the end, at the front and before the middle child) are
    // followed by 25 deletions at rows stepping by 7 modulo the size; the second deletion, for
    // example, takes row 7 of 39. The vector makes the same edits so that order and each child's
    // index can be compared.
    build("R");
    OutlineNode* root = node("R");
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "N" + std::to_string(i);
        switch (i % 3) {
        case 0:
            tree.addChild(root, name);
            expected.push_back(name);
            break;
        case 1:
            tree.addChildFirst(root, name);
            expected.insert(expected.begin(), name);
            break;
        default:
            tree.insert(root->child(root->childCount() / 2), name);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(expected.size() / 2), name);
            break;
        }
    }
    for (int i = 0; i < 25; ++i) {
        const size_t row = (static_cast<size_t>(i) * 7) % expected.size();
        tree.deleteNode(root->child(static_cast<int>(row)));
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(row));
    }
    ASSERT_EQ(root->childCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < root->childCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(root->child(row)->text(), expected[static_cast<size_t>(row)]);
        EXPECT_EQ(root->child(row)->index(), row);
    }
    // Deleting from the end until nothing is left leaves only R, and getFirstChild then gives
    // nullptr.
    while (root->hasChildren())
        tree.deleteNode(root->getLastChild());
    EXPECT_EQ(root->getFirstChild(), nullptr);
    EXPECT_EQ(tree.count(), 1);
}

} // namespace
