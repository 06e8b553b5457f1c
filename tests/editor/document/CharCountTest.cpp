/*
 * Checks CharCount on CP932 text. countOf counts a valid lead and trail byte pair as one character
 * and any other byte as one, and leaves trailing blanks and control bytes out of the count.
 * countTree sums such counts over an outline three ways: for the selected node, for its
 * descendants, and for the whole tree.
 */
#include "CharCount.h"

#include "Cp932Codec.h"
#include "NodeData.h"
#include "OutlineTree.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

struct CountCase {
    const char* name;
    std::string bytes;
    int64_t expected;
};

class CharCountOf : public testing::TestWithParam<CountCase> {};

TEST_P(CharCountOf, CountsEveryCharacterOnce) {
    const CountCase& c = GetParam();
    EXPECT_EQ(CharCount::countOf(c.bytes), c.expected);
}

// A lead byte followed by a line break, a delete byte or the end counts as one character on its
// own, so \x82\r\nx counts 4. A pair that the code table leaves unassigned still counts once, and
// a line break inside the text counts as two.
INSTANTIATE_TEST_SUITE_P(
    Texts, CharCountOf,
    testing::Values(CountCase{"kanaBreakLettersBreak", Cp932Codec::fromUtf8("あいう\r\nab\r\n"), 7},
                    CountCase{"blanksOnly", " \t\r\n \r\n", 0}, CountCase{"empty", "", 0},
                    CountCase{"trailingFullWidthSpaceStays", Cp932Codec::fromUtf8("a\xe3\x80\x80"),
                              2},
                    CountCase{"controlCharactersAtTheEndGo", std::string("ab\x01\x1f\0", 5), 2},
                    CountCase{"loneLeadByteAtTheEnd", std::string("a\x82"), 2},
                    CountCase{"leadByteBeforeALineBreak", std::string("\x82\r\nx"), 4},
                    CountCase{"leadByteBeforeADeleteByte", std::string("\x82\x7f"), 2},
                    CountCase{"unassignedPairIsOne", std::string("\x85\x40z"), 2},
                    CountCase{"twoUnassignedPairsAndALetter", std::string("\x85\x40\x85\x40x"), 3},
                    CountCase{"unassignedPairAtTheEnd", std::string("a\xeb\xfc\r\n"), 2},
                    CountCase{"halfWidthKana", std::string("\xb1\xb2"), 2},
                    CountCase{"undecodableSingleByte", std::string("\x80\xa0\xfd"), 3}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// Where the code table assigns every pair, the count is the length the codec decodes to.
TEST(CharCount, AssignedTextCountsAsItDecodes) {
    // None of these ends in a blank, so trimming never separates the count from the decoded
    // length.
    for (const char* utf8 : {"あいう\r\nab", "漢字とｶﾅ", "①Ⅻ㈱ and ∮", "表示ソ能"}) {
        SCOPED_TRACE(utf8);
        const std::string bytes = Cp932Codec::fromUtf8(utf8);
        EXPECT_EQ(CharCount::countOf(bytes), Cp932Codec::decode(bytes).size());
    }
}

// Stores the text as CP932 in MemoStr, and adds the node at the top level when parent is null.
OutlineNode* add(OutlineTree& tree, OutlineNode* parent, const char* title, const char* text) {
    auto data = std::make_unique<TNodeData>();
    data->MemoStr = Cp932Codec::fromUtf8(text);
    return parent ? tree.addChild(parent, title, std::move(data))
                  : tree.add(nullptr, title, std::move(data));
}

} // namespace

TEST(CharCount, NodeSubtreeAndDocument) {
    OutlineTree tree;
    OutlineNode* document = add(tree, nullptr, "Doc", "ignored");
    OutlineNode* category = add(tree, document, "C", "abc");
    OutlineNode* memo = add(tree, category, "M", "あい\r\n");
    add(tree, memo, "R", "12345");
    OutlineNode* leaf = add(tree, document, "L", "xy");
    OutlineNode* paper = add(tree, nullptr, "Paper", "");
    add(tree, paper, "P", "0123456789");

    struct Case {
        const char* name;
        const OutlineNode* selected;
        CharCount::Counts expected;
    };
    // C gives 3, M gives 2 (あい, with its trailing break dropped), R gives 5 and L gives 2, so the
    // document subtree is 12; P adds 10 for 22 overall. The own texts of top-level nodes, such as
    // ignored on Doc, are in neither sum. A node's own text counts in its node figure but not in
    // its subtree.
    const Case cases[] = {
        {"document node", document, {0, 12, 22}},
        {"category: its own text not in the subtree", category, {3, 7, 22}},
        {"leaf: the subtree is its own count", leaf, {2, 2, 22}},
        {"nothing selected", nullptr, {0, 0, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CharCount::Counts counts = CharCount::countTree(tree, c.selected);
        EXPECT_EQ(counts.node, c.expected.node);
        EXPECT_EQ(counts.subtree, c.expected.subtree);
        EXPECT_EQ(counts.overall, c.expected.overall);
    }
}
