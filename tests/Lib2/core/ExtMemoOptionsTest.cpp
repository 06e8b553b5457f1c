/*
 * Tests how TEditArea, TImeColors and TWordWrapOption store their settings and hand them to the
 * ExtMemoOptionTarget they are bound to. RecordingMemo is that target here: it counts or records
 * each call, so a test can read what reached the memo and how often. A bound setter re-applies
 * only on a real change, while an option built without a memo just stores its values.
 */
#include "ExtMemoOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records what the options hand to their memo; refuses the punctuation kinds it is told to.
class RecordingMemo : public ExtMemoOptionTarget {
public:
    void UpdateEditRect() override { ++editRectUpdates; }
    // Keeps only the Untransfered text colour of the last set applied, which is enough to tell
    // which values arrived.
    void ApplyImeColors(const TImeColors& colors) override {
        ++imeApplies;
        lastUntransferedText = colors.Untransfered().icText();
    }
    // Records every offer, refused ones included. Returning false for a kind in refusedKinds makes
    // the option drop that string.
    bool sendPunctuation(int kind, const std::string& characters) override {
        punctuation.emplace_back(kind, characters);
        return refusedKinds.count(kind) == 0;
    }
    void sendWordWrapMode(int word) override { words.push_back(word); }

    int editRectUpdates = 0;
    int imeApplies = 0;
    IniValues::TColor lastUntransferedText = 0;
    std::vector<std::pair<int, std::string>> punctuation;
    std::vector<int> words;
    std::set<int> refusedKinds;
};

// change runs on a fresh area, and expectedUpdates is the number of UpdateEditRect calls it must
// cause. check, when not null, then reads the stored values.
struct AreaCase {
    const char* name;
    std::function<void(TEditArea&)> change;
    int expectedUpdates;
    std::function<void(const TEditArea&)> check;
};

TEST(TEditArea, SettersStoreAndReapplyOnlyRealChanges) {
    // Enabling twice gives one update, and so does enabling then disabling, so only enabling
    // re-applies. Setting the overflow then the width expects 2 updates, one for each setter.
    const AreaCase cases[] = {
        {"margin left", [](TEditArea& a) { a.Margin().setLeft(5); }, 1,
         [](const TEditArea& a) { EXPECT_EQ(a.Margin().left(), 5); }},
        {"margin top and bottom", [](TEditArea& a) { a.Margin().setTop(2); a.Margin().setBottom(1); }, 2,
         [](const TEditArea& a) { EXPECT_EQ(a.Margin().top(), 2); EXPECT_EQ(a.Margin().bottom(), 1); }},
        {"margin at its current value", [](TEditArea& a) { a.Margin().setLeft(0); }, 0, nullptr},
        {"negative margin is ignored", [](TEditArea& a) { a.Margin().setBottom(-1); }, 0,
         [](const TEditArea& a) { EXPECT_EQ(a.Margin().bottom(), 0); }},
        {"width", [](TEditArea& a) { a.setWidth(414); }, 1, [](const TEditArea& a) { EXPECT_EQ(a.width(), 414); }},
        {"width twice", [](TEditArea& a) { a.setWidth(414); a.setWidth(414); }, 1, nullptr},
        {"negative width is ignored", [](TEditArea& a) { a.setWidth(-3); }, 0,
         [](const TEditArea& a) { EXPECT_EQ(a.width(), 0); }},
        {"width equal to the overflow still applies", [](TEditArea& a) { a.setOverFlow(16); a.setWidth(16); }, 2,
         [](const TEditArea& a) { EXPECT_EQ(a.width(), 16); EXPECT_EQ(a.overFlow(), 16); }},
        {"enabling re-applies", [](TEditArea& a) { a.setEnabled(true); a.setEnabled(true); }, 1,
         [](const TEditArea& a) { EXPECT_TRUE(a.enabled()); }},
        {"disabling leaves the rectangle", [](TEditArea& a) { a.setEnabled(true); a.setEnabled(false); }, 1,
         [](const TEditArea& a) { EXPECT_FALSE(a.enabled()); }},
        {"margin assign stores plainly, re-applies once",
         [](TEditArea& a) {
             TEditMargin source;
             source.setLeft(10);
             source.setTop(-4); // ignored on the free margin too
             source.setBottom(3);
             // Three fields change, but the margin assign causes one update for all of them.
             a.setMargin(source);
         },
         1,
         [](const TEditArea& a) {
             EXPECT_EQ(a.Margin().left(), 10);
             EXPECT_EQ(a.Margin().top(), 0);
             EXPECT_EQ(a.Margin().bottom(), 3);
         }},
        {"area assign copies all but Enabled, re-applies once",
         [](TEditArea& a) {
             TEditArea source;
             source.setEnabled(true);
             source.Margin().setLeft(7);
             source.setWidth(300);
             source.setOverFlow(12);
             // Copies the margin, width and overflow with one update, and the target stays
             // disabled though the source was enabled.
             a.assign(source);
         },
         1,
         [](const TEditArea& a) {
             EXPECT_FALSE(a.enabled());
             EXPECT_EQ(a.Margin().left(), 7);
             EXPECT_EQ(a.width(), 300);
             EXPECT_EQ(a.overFlow(), 12);
         }},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh memo and area for each case keep the counts of one case out of the next.
        RecordingMemo memo;
        TEditArea area(&memo);
        c.change(area);
        EXPECT_EQ(memo.editRectUpdates, c.expectedUpdates);
        if (c.check)
            c.check(area);
    }
}

TEST(TImeColors, FreeStandingCopyAcceptsChangesAndAssignSendsOnce) {
    TImeColors working;
    working.Untransfered().setIcText(0xFF0000);
    working.Transfered().setStyle(IniValues::fsUnderline);
    EXPECT_EQ(working.Untransfered().icText(), 0xFF0000u);

    RecordingMemo memo;
    TImeColors bound(&memo);
    // The whole assign causes a single apply, which carries the text colour set on the memo-less
    // copy.
    bound.assign(working);
    EXPECT_EQ(memo.imeApplies, 1);
    EXPECT_EQ(memo.lastUntransferedText, 0xFF0000u);
    EXPECT_EQ(bound.Transfered().style(), IniValues::fsUnderline);
}

TEST(TImeColors, OnlyARealChangeSendsAllSets) {
    RecordingMemo memo;
    TImeColors colors(&memo);
    // Writes equal to the values already held send nothing, so no apply follows these two.
    colors.WatchingTransfered().setIcBackground(0);
    colors.Untransfered().setStyle(0);
    EXPECT_EQ(memo.imeApplies, 0);

    colors.WatchingUntransfered().setIcText(0xFFFFFF);
    EXPECT_EQ(memo.imeApplies, 1);

    TImeColors same;
    same.WatchingUntransfered().setIcText(0xFFFFFF);
    // Setting a set equal to the current one sends nothing, and afterwards the two objects compare
    // equal as wholes.
    colors.setWatchingUntransfered(same.WatchingUntransfered());
    EXPECT_EQ(memo.imeApplies, 1);
    EXPECT_TRUE(colors == same);

    same.Untransfered().setIcBackground(0x00FFFF);
    colors.setUntransfered(same.Untransfered());
    EXPECT_EQ(memo.imeApplies, 2);
    EXPECT_EQ(colors.Untransfered().icBackground(), 0x00FFFFu);
}

TEST(TWordWrapOption, FreshOptionReadsLevel2AndNoWrapMode) {
    const TWordWrapOption option;
    EXPECT_EQ(option.punctuationMode(), wbfLevel2);
    EXPECT_EQ(option.wordWrapMode(), 0u);
    EXPECT_EQ(option.wrapModeWord(), 0);
}

TEST(TWordWrapOption, ModeWritesChangeOnlyTheirBits) {
    RecordingMemo memo;
    TWordWrapOption option(&memo);
    option.setWordWrapMode(wordWrapModeBit(wbfWordWrap));
    EXPECT_EQ(option.wrapModeWord(), 0x210); // a word of 0 takes custom punctuation first
    EXPECT_EQ(option.punctuationMode(), wbfCustom);
    // The repeated mode write and a punctuation write to the mode already current add no word, so
    // words still holds only 0x210.
    option.setWordWrapMode(wordWrapModeBit(wbfWordWrap));
    option.setPunctuationMode(wbfCustom);
    EXPECT_EQ(memo.words, std::vector<int>{0x210});

    option.setPunctuationMode(wbfLevel1);
    option.setWordWrapMode(wordWrapModeBit(wbfWordBreak) | wordWrapModeBit(wbfOverFlow));
    EXPECT_EQ(option.wrapModeWord(), 0x0E0);
    EXPECT_EQ(option.punctuationMode(), wbfLevel1);
    EXPECT_EQ(option.wordWrapMode(), wordWrapModeBit(wbfWordBreak) | wordWrapModeBit(wbfOverFlow));
    option.setPunctuationMode(wbfLevel2);
    EXPECT_EQ(option.wrapModeWord(), 0x160);
    // One word is sent per real change: 0x090 after wbfLevel1, 0x0E0 after the mode write, 0x160
    // after wbfLevel2.
    EXPECT_EQ(memo.words, (std::vector<int>{0x210, 0x090, 0x0E0, 0x160}));
}

TEST(TWordWrapOption, PunctuationWriteSwitchesToCustomEvenWhenUnchanged) {
    RecordingMemo memo;
    TWordWrapOption option(&memo);
    option.setPunctuationMode(wbfLevel1);
    // setPcFollowing sends kind 1 even with the string unchanged, then switches to wbfCustom,
    // which sends 0x200 after the 0x080 from wbfLevel1.
    option.setPcFollowing(""); // the stored custom string already
    EXPECT_EQ(option.punctuationMode(), wbfCustom);
    EXPECT_EQ(memo.words, (std::vector<int>{0x080, 0x200}));
    EXPECT_EQ(memo.punctuation, (std::vector<std::pair<int, std::string>>{{1, ""}}));
}

TEST(TWordWrapOption, ReadsTheTableOfTheCurrentMode) {
    TWordWrapOption option;
    option.setPcOverFlow("\x81\x41\x81\x42"); // "、。"
    EXPECT_EQ(option.pcOverFlow(), "\x81\x41\x81\x42");
    // The getters read the strings of the current mode, so the custom string shows again once
    // wbfCustom is back; table() gives the custom strings, with the overflow one at index 2.
    option.setPunctuationMode(wbfLevel2);
    EXPECT_EQ(option.pcOverFlow(), ""); // the level-2 entry
    option.setPunctuationMode(wbfCustom);
    EXPECT_EQ(option.pcOverFlow(), "\x81\x41\x81\x42");
    EXPECT_EQ(option.table()[2], "\x81\x41\x81\x42");
}

TEST(TWordWrapOption, RefusedStringIsCleared) {
    RecordingMemo memo;
    memo.refusedKinds = {2};
    TWordWrapOption option(&memo);
    // Kind 2 is refused here, so the leading string is cleared while the delimiter keeps its
    // value.
    option.setPcLeading("\x81\x75"); // "「"
    option.setPcDelimiter(" ");
    EXPECT_EQ(option.pcLeading(), "");
    EXPECT_EQ(option.pcDelimiter(), " ");
}

TEST(TWordWrapOption, AssignHandsTheCustomTableOverThenTheWord) {
    TWordWrapOption source;
    source.setPcFollowing("a");
    source.setPcLeading("b");
    source.setWordWrapMode(wordWrapModeBit(wbfWordWrap));
    source.setPunctuationMode(wbfLevel1);

    RecordingMemo memo;
    memo.refusedKinds = {2};
    TWordWrapOption option(&memo);
    // assign offers all four custom strings in kind order 1 to 4, empty ones too, and sends two
    // words: 0x270, then 0x090, which the option keeps. The refused leading string leaves
    // table()[1] empty.
    option.assign(source);
    EXPECT_EQ(memo.words, (std::vector<int>{0x270, 0x090}));
    EXPECT_EQ(memo.punctuation, (std::vector<std::pair<int, std::string>>{{1, "a"}, {2, "b"}, {3, ""}, {4, ""}}));
    EXPECT_EQ(option.wrapModeWord(), 0x090);
    EXPECT_EQ(option.table()[0], "a");
    EXPECT_EQ(option.table()[1], ""); // refused
}

} // namespace
