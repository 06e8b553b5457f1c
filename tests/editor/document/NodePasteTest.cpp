/*
 * Tests insertCollectedNodes, which puts a copied block of node records under a target node.
 * containerOf builds blocks from titles and levels, and the target T sits in a small Root(T,U)
 * tree. The cases check that the block lands under T alone, with its depths rebuilt from the
 * levels and its kinds made valid. They also check that memo text and view state come across
 * clamped to the text, and that the whole paste happens in one update bracket without moving the
 * selection.
 */
#include "NodePaste.h"

#include "CollCont.h"
#include "NodeData.h"
#include "OutlineTree.h"
#include "TreeShape.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// "A(B,C)": titles, "+" after an expanded node, kinds other than memo as a digit.
std::string kindShapeOf(const OutlineNode* node) {
    return shapeOf(node, {true, true});
}

struct Item {
    const char* title;
    int level;
    int kind = nkMemo;
    // Any value other than -1 sets sIndex apart from iIndex, as the 'C' record of the odd-kinds
    // case does.
    int selectedKind = -1; // -1: the kind
};

// Only title, level, iIndex and sIndex are set, so text and view fields keep TNodeData's defaults.
TCollectionContainer containerOf(const std::vector<Item>& items) {
    TCollectionContainer container;
    for (const Item& item : items) {
        TNodeData data;
        data.Caption = item.title;
        data.Level = item.level;
        data.iIndex = item.kind;
        data.sIndex = item.selectedKind < 0 ? item.kind : item.selectedKind;
        container.Collection.push_back(data);
    }
    return container;
}

// A tree "Root(T,U)" with the target T, as a document's nodes below a top-level node.
struct Target {
    OutlineTree tree;
    // Members are built in declaration order, so root exists before t and u are added under it.
    // Root gets no record, unlike T and U.
    OutlineNode* root = tree.addChild(nullptr, "Root");
    OutlineNode* t = tree.addChild(root, "T", std::make_unique<TNodeData>());
    OutlineNode* u = tree.addChild(root, "U", std::make_unique<TNodeData>());
    Target() {
        tree.setImageIndex(root, nkMemo);
        tree.setSelectedIndex(root, nkMemo);
        for (OutlineNode* node : {t, u}) {
            tree.setImageIndex(node, nkMemo);
            tree.setSelectedIndex(node, nkMemo);
        }
    }
};

struct ShapeCase {
    const char* name;
    std::vector<Item> items;
    std::string shape; // of T after the paste
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class NodePasteShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(NodePasteShapes, StayUnderTheTarget) {
    const ShapeCase& c = GetParam();
    Target target;
    insertCollectedNodes(target.tree, target.t, containerOf(c.items));
    EXPECT_EQ(kindShapeOf(target.t), c.shape);
    EXPECT_EQ(kindShapeOf(target.u), "U");
    EXPECT_EQ(target.root->childCount(), 2);
}

const ShapeCase shapeCases[] = {
    {"a copied subtree keeps its depths",
     {{"A", 3}, {"B", 4}, {"D", 5}, {"C", 4, nkResult}},
     "T+(A(B(D),C3))"},
    {"levels that jump down by more than one",
     {{"A", 1}, {"deep", 9}, {"deeper", 20}},
     "T+(A(deep(deeper)))"},
    {"a later level above the first", {{"A", 5}, {"B", 6}, {"up", 1}, {"C", 2}}, "T+(A(B),up,C)"},
    {"levels below one", {{"A", -3}, {"B", -2}, {"C", -100}}, "T+(A(B),C)"},
    {"odd kinds become memos", {{"A", 1, 7}, {"B", 2, -1}, {"C", 2, nkCategory, 9}}, "T+(A(B,C1))"},
    {"a top-level kind is no user node",
     {{"F", 1, nkPaperFolder}, {"D", 1, nkDocument}},
     "T+(F,D)"},
};

INSTANTIATE_TEST_SUITE_P(Blocks, NodePasteShapes, testing::ValuesIn(shapeCases),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                             // The case name with all but letters and digits dropped becomes the
                             // test's name, since gtest accepts no spaces there.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(NodePaste, AnEmptyBlockOrNoTargetChangesNothing) {
    Target target;
    // Neither an empty container nor a null target adds a node.
    insertCollectedNodes(target.tree, target.t, TCollectionContainer{});
    insertCollectedNodes(target.tree, nullptr, containerOf({{"A", 1}}));
    EXPECT_EQ(kindShapeOf(target.root), "Root(T,U)");
}

TEST(NodePaste, TextsAndViewStateTravelClampedToTheirText) {
    struct Case {
        const char* name;
        std::string text;
        int selPos, selLen, topLin, linCnt;
        int keptPos, keptLen, keptTop, keptCount;
    };
    // The memo shows every line break as two bytes; a double-byte character is not split.
    const Case cases[] = {
        {"as copied", "ab\r\ncd", 1, 3, 1, 2, 1, 3, 1, 2},
        {"huge", "ab\r\ncd", 1 << 30, 1 << 30, 1 << 30, 1 << 30, 6, 0, 2, 2},
        {"negative", "ab", -5, -1, -7, -2, 0, 0, 0, 0},
        {"inside a double-byte character", "\x82\xa0x", 1, 1000, 0, 1, 0, 3, 0, 1},
        {"past a lone line feed", "a\nb", 3, 1, 0, 0, 3, 1, 0, 0},
        {"inside a lone line feed", "a\nb", 2, 2, 0, 0, 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target target;
        TCollectionContainer container;
        TNodeData data;
        data.Caption = "A";
        data.Level = 1;
        data.iIndex = data.sIndex = nkMemo;
        data.MemoStr = c.text;
        data.Modify = true;
        data.TrOpen = true;
        data.SelPos = c.selPos;
        data.SelLen = c.selLen;
        data.TopLin = c.topLin;
        data.LinCnt = c.linCnt;
        container.Collection = {data};
        insertCollectedNodes(target.tree, target.t, container);
        const TNodeData& pasted = *target.t->getFirstChild()->data();
        EXPECT_EQ(pasted.MemoStr, c.text);
        EXPECT_TRUE(pasted.Modify);
        EXPECT_EQ(pasted.SelPos, c.keptPos);
        EXPECT_EQ(pasted.SelLen, c.keptLen);
        EXPECT_EQ(pasted.TopLin, c.keptTop);
        EXPECT_EQ(pasted.LinCnt, c.keptCount);
    }
}

TEST(NodePaste, OneUpdateAndNoSelection) {
    // Only openings are counted, so two separate brackets would show as 2.
    struct Counter : OutlineTreeObserver {
        int brackets = 0;
        void treeUpdatingChanged(bool updating) override { brackets += updating ? 1 : 0; }
    } counter;
    Target target;
    target.tree.select(target.u);
    target.tree.addObserver(&counter);
    insertCollectedNodes(target.tree, target.t, containerOf({{"A", 1}, {"B", 2}, {"C", 1}}));
    target.tree.removeObserver(&counter);
    EXPECT_EQ(counter.brackets, 1);
    EXPECT_EQ(target.tree.selected(), target.u);
    // The first pasted node has a child, B, yet stays collapsed.
    EXPECT_FALSE(target.t->getFirstChild()->expanded());
}

} // namespace
