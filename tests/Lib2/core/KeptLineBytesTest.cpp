#include "KeptLineBytes.h"

#include "Cp932Codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "x≒" read from its NEC form 87 90; the same characters in the form the codec writes, 81 E0.
const std::string NecForm = "x\x87\x90";
const std::string WrittenForm = "x\x81\xe0";

struct Line {
    QString text;
    int loadedLine; // -1: edited since the load
};

// The bytes a writer gives for each line: kept ones, or the line encoded anew.
std::vector<std::string> written(const KeptLineBytes& kept, const std::vector<Line>& lines) {
    std::vector<int> origins;
    for (const Line& line : lines)
        origins.push_back(line.loadedLine);
    KeptLineBytes::Writer writer(kept, origins);
    std::vector<std::string> result;
    for (const Line& line : lines) {
        const std::string* bytes = writer.mayKeep(line.text.size()) ? writer.take(line.loadedLine, line.text) : nullptr;
        result.push_back(bytes ? *bytes : Cp932Codec::encode(line.text));
    }
    return result;
}

TEST(KeptLineBytes, OnlyLinesThatDoNotEncodeBackAreKept) {
    EXPECT_TRUE(KeptLineBytes::encodesBack("ascii \xb1\x80\xff"));
    EXPECT_TRUE(KeptLineBytes::encodesBack(WrittenForm));
    EXPECT_TRUE(KeptLineBytes::encodesBack("\x85\x40 \x81")); // an unassigned pair, a lone lead byte
    EXPECT_FALSE(KeptLineBytes::encodesBack(NecForm));
    EXPECT_FALSE(KeptLineBytes::encodesBack("a\xed\x40"));
    EXPECT_FALSE(KeptLineBytes::encodesBack("\xfa\x54"));
    EXPECT_EQ(Cp932Codec::decode(NecForm), Cp932Codec::decode(WrittenForm));
}

struct WriteCase {
    const char* name;
    std::vector<Line> lines;
    std::vector<std::string> expected;
};

TEST(KeptLineBytes, LinesTakeTheirOwnBytesInLoadOrder) {
    // Loaded: line 0 in the NEC form (kept), line 2 the same characters in the written form.
    KeptLineBytes kept;
    const QString same = Cp932Codec::decode(NecForm);
    kept.keep(0, NecForm, same);
    EXPECT_TRUE(kept.mayShare(same));
    kept.noteLine(2, same);
    kept.noteLine(0, same); // kept already: not noted again
    kept.finish();
    const QString other = QStringLiteral("other");
    const WriteCase cases[] = {
        {"both untouched", {{same, 0}, {other, 1}, {same, 2}}, {NecForm, "other", WrittenForm}},
        {"a line typed in between", {{same, 0}, {QStringLiteral("new"), -1}, {other, 1}, {same, 2}},
         {NecForm, "new", "other", WrittenForm}},
        {"the first one changed", {{same + QLatin1Char('!'), -1}, {other, 1}, {same, 2}},
         {WrittenForm + "!", "other", WrittenForm}},
        {"lines added above", {{QStringLiteral("a"), -1}, {same, 0}, {other, 1}, {same, 2}},
         {"a", NecForm, "other", WrittenForm}},
        {"the two swapped by hand", {{same, 2}, {other, 1}, {same, 0}}, {WrittenForm, "other", NecForm}},
        {"edited back to the same characters", {{same, -1}, {other, 1}, {same, 2}}, {NecForm, "other", WrittenForm}},
        {"a third copy is written anew", {{same, 0}, {same, -1}, {same, 2}}, {NecForm, WrittenForm, WrittenForm}},
        {"a copy pasted above both", {{same, -1}, {same, 0}, {other, 1}, {same, 2}},
         {WrittenForm, NecForm, "other", WrittenForm}},
        {"a copy pasted between them", {{same, 0}, {same, -1}, {other, 1}, {same, 2}},
         {NecForm, WrittenForm, "other", WrittenForm}},
        {"a copy pasted where the first was deleted", {{same, -1}, {other, 1}, {same, 2}},
         {NecForm, "other", WrittenForm}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(kept, c.lines), c.expected);
    }
}

TEST(KeptLineBytes, BytesOfAnotherLengthAreNotKept) {
    KeptLineBytes kept;
    kept.keep(0, "\x87\x90\x87", Cp932Codec::decode("\x87\x90")); // longer than the line encodes to
    EXPECT_TRUE(kept.isEmpty());
}

} // namespace
