/*
 * Checks IniDocument against fixed INI text: lookups take the first match with case-insensitive
 * section and key names, edits rewrite only the lines they concern, and serialize() returns
 * untouched lines byte for byte. Several tests read an edited document both directly and through a
 * fresh parse of its serialized text, and require the same answers from each. Table-driven cases
 * run each entry under SCOPED_TRACE, so a failure names its case. Names carrying CR, LF or NUL
 * must be refused without any change to the text.
 */
#include "IniDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Mixes CRLF and bare LF line ends. It repeats a key in another case ("autoindent=0" after
// "AutoIndent=1") and repeats a whole section, so the cases below can show that the first
// occurrence wins each time. "[window]" is stored in lower case but is looked up as "Window".
const char* const Sample = "; kept as it is\r\n"
                           "[Quillbox]\r\n"
                           "AutoIndent=1\r\n"
                           "  TextEditor  =  /usr/bin/gedit  \r\n"
                           "Quoted=\"  spaced  \"\r\n"
                           "Single='x'\r\n"
                           "Half=\"open\r\n"
                           "autoindent=0\r\n"
                           "\r\n"
                           "[window]\r\n"
                           "WinX=80\n"
                           "[Quillbox]\r\n"
                           "AutoIndent=9\r\n"
                           "Late=yes\r\n";

// Each case reads one value from the single parse of Sample; a nullptr expectation means the
// lookup must return an empty optional.
TEST(IniDocument, ReadsWithProfileSemantics) {
    const IniDocument doc = IniDocument::parse(Sample);
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        // Absent is told apart from an empty string, so a key holding "" would still need a
        // non-null expectation.
        const char* expected; // nullptr: absent
    };
    // "Late" exists only in the second section with the sample's first section name, so its
    // absence shows that the later section is never searched. The "AutoIndent" cases likewise get
    // "1" rather than "0" or "9".
    const Case cases[] = {
        {"plain value", "Quillbox", "AutoIndent", "1"},
        {"names compare without case", "QUILLBOX", "autoINDENT", "1"},
        {"blanks around key and value trimmed", "Quillbox", "TextEditor", "/usr/bin/gedit"},
        {"one pair of double quotes stripped", "Quillbox", "Quoted", "  spaced  "},
        {"single quotes stripped", "Quillbox", "Single", "x"},
        {"an unmatched quote stays", "Quillbox", "Half", "\"open"},
        {"LF line ends read too", "Window", "WinX", "80"},
        {"only the first section of a name counts", "Quillbox", "Late", nullptr},
        {"missing key", "Quillbox", "Nothing", nullptr},
        {"missing section", "Nowhere", "AutoIndent", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string_view> value = doc.value(c.section, c.key);
        if (!c.expected) {
            EXPECT_FALSE(value.has_value());
            continue;
        }
        // ASSERT rather than EXPECT, so a missing value stops this case before the dereference
        // below.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.expected);
    }
}

TEST(IniDocument, ListsSectionKeysAndValuesInFileOrder) {
    // Keys are listed in file order rather than sorted ("2", "0", "1"), the blank line yields no
    // key, and the section is matched as "filemru". sections() keeps each name as stored.
    const IniDocument doc = IniDocument::parse("[FileMRU]\r\n2=c\r\n0=a\r\n\r\n1=b\r\n[Other]\r\nx=1\r\n");
    EXPECT_EQ(doc.keys("filemru"), (std::vector<std::string>{"2", "0", "1"}));
    EXPECT_EQ(doc.values("FileMRU").front(), (std::pair<std::string, std::string>{"2", "c"}));
    EXPECT_EQ(doc.sections(), (std::vector<std::string>{"FileMRU", "Other"}));
    // An unknown section gives an empty list, not an error.
    EXPECT_TRUE(doc.keys("Missing").empty());
}

TEST(IniDocument, WritesChangeOnlyTheirLines) {
    struct Case {
        const char* name;
        void (*change)(IniDocument&);
        const char* expected;
    };
    // The comment line, the blank line before [B] and the spaces in "y = 2 " must all come back
    // unchanged unless a case's own edit removes them.
    const char* before = "; note\r\n[A]\r\nx=1\r\ny = 2 \r\n\r\n[B]\r\nz=3\r\n";
    // Each case starts from a fresh parse of `before`. Replacing x=1 through "a"/"X" shows that
    // the write is case-insensitive and rewrites only that line. A removed section takes its
    // trailing blank line with it, up to the next header. A new key is placed after the section's
    // last key line, not after its trailing blank.
    const Case cases[] = {
        {"replace a value in place", [](IniDocument& d) { d.setValue("a", "X", "10"); },
         "; note\r\n[A]\r\nx=10\r\ny = 2 \r\n\r\n[B]\r\nz=3\r\n"},
        {"new key goes after the section's last line, before the blank",
         [](IniDocument& d) { d.setValue("A", "w", "0"); },
         "; note\r\n[A]\r\nx=1\r\ny = 2 \r\nw=0\r\n\r\n[B]\r\nz=3\r\n"},
        {"new section goes at the end", [](IniDocument& d) { d.setValue("C", "k", "v"); },
         "; note\r\n[A]\r\nx=1\r\ny = 2 \r\n\r\n[B]\r\nz=3\r\n[C]\r\nk=v\r\n"},
        {"remove a key", [](IniDocument& d) { d.removeKey("A", "y"); },
         "; note\r\n[A]\r\nx=1\r\n\r\n[B]\r\nz=3\r\n"},
        {"remove a section with its lines", [](IniDocument& d) { d.removeSection("a"); },
         "; note\r\n[B]\r\nz=3\r\n"},
        {"removing what is absent changes nothing", [](IniDocument& d) { d.removeKey("B", "q"); },
         "; note\r\n[A]\r\nx=1\r\ny = 2 \r\n\r\n[B]\r\nz=3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc = IniDocument::parse(before);
        c.change(doc);
        EXPECT_EQ(doc.serialize(), c.expected);
    }
}

TEST(IniDocument, ErasingASectionRemovesItsDuplicatesToo) {
    // The two sections differ only in case. A single removeSection clears both, and the [X]
    // between them survives.
    IniDocument doc = IniDocument::parse("[FileMRU]\r\n0=a\r\n[X]\r\nk=1\r\n[filemru]\r\n0=old\r\n");
    doc.removeSection("FileMRU");
    EXPECT_FALSE(doc.hasSection("FileMRU"));
    EXPECT_EQ(doc.serialize(), "[X]\r\nk=1\r\n");
}

// Lookups go through an index beside the lines; every edit must leave it naming
// the line a fresh read of the text would find.
TEST(IniDocument, EditsReadBackAsAFreshParseDoes) {
    struct Case {
        const char* name;
        const char* before;
        void (*change)(IniDocument&);
        const char* section;
        const char* key;
        const char* expected; // nullptr: absent
        const char* text;
    };
    // The second case shows that a key set again after its removal goes after the section's last
    // key line, not back where it was. In the third, a later "W" write replaces the earlier "w"
    // line in place, so the order stays w then v ahead of both blank lines. Replacing a value
    // rewrites the whole line under the stored key name, dropping the spaces around it. A key
    // above every header belongs to no section, so setting "k" in [A] appends a new line. A line
    // with an empty name is found under "".
    const Case cases[] = {
        {"a removed key uncovers its later duplicate", "[A]\r\nk=1\r\nk=2\r\n",
         [](IniDocument& d) { d.removeKey("A", "K"); }, "A", "k", "2", "[A]\r\nk=2\r\n"},
        {"a key set after a removal goes after the last line", "[A]\r\nk=1\r\nm=2\r\n\r\n[B]\r\n",
         [](IniDocument& d) {
             d.removeKey("A", "k");
             d.setValue("A", "k", "3");
         },
         "A", "k", "3", "[A]\r\nm=2\r\nk=3\r\n\r\n[B]\r\n"},
        {"keys added in turn keep their order before the blanks", "[A]\r\nx=1\r\n\r\n\r\n[B]\r\n",
         [](IniDocument& d) {
             d.setValue("A", "w", "0");
             d.setValue("A", "v", "0");
             d.setValue("a", "W", "9");
         },
         "A", "w", "9", "[A]\r\nx=1\r\nw=9\r\nv=0\r\n\r\n\r\n[B]\r\n"},
        {"a value replaced keeps the stored name", "[A]\r\n  Key = 1 \r\n",
         [](IniDocument& d) { d.setValue("a", "KEY", "2"); }, "A", "key", "2", "[A]\r\nKey=2\r\n"},
        {"a section made again after its removal is found", "[A]\r\nk=1\r\n[B]\r\nj=1\r\n[a]\r\nk=2\r\n",
         [](IniDocument& d) {
             // The removal clears both [A] and the later [a]. The setValue therefore has to create
             // a new [A] at the end rather than reuse a stale position.
             d.removeSection("A");
             d.setValue("A", "k", "3");
         },
         "A", "k", "3", "[B]\r\nj=1\r\n[A]\r\nk=3\r\n"},
        {"a section after a removed one is still found", "[A]\r\nk=1\r\n[B]\r\nj=1\r\n",
         [](IniDocument& d) { d.removeSection("A"); }, "B", "j", "1", "[B]\r\nj=1\r\n"},
        {"keys above the first section belong to none", "k=1\r\n[A]\r\n",
         [](IniDocument& d) { d.setValue("A", "k", "2"); }, "A", "k", "2", "k=1\r\n[A]\r\nk=2\r\n"},
        {"a key without a name", "[A]\r\n = x \r\n", [](IniDocument&) {}, "A", "", "x", "[A]\r\n = x \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc = IniDocument::parse(c.before);
        c.change(doc);
        EXPECT_EQ(doc.serialize(), c.text);
        // The edited document and a fresh parse of its text must give the same answer, so any
        // drift between the edited state and its lines fails here.
        for (const IniDocument& read : {doc, IniDocument::parse(doc.serialize())}) {
            const std::optional<std::string_view> value = read.value(c.section, c.key);
            if (!c.expected) {
                EXPECT_FALSE(value.has_value());
                continue;
            }
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(*value, c.expected);
        }
    }
}

TEST(IniDocument, KeysAddedOneByOneToALargeSectionAreAllFound) {
    IniDocument doc = IniDocument::parse("[FileMRU]\r\n0=first\r\n0=second\r\n\r\n[Other]\r\n0=other\r\n");
    // The section starts with two "0" lines. After 1999 additions, keyCount counts every line: 2 +
    // 1999 = 2001. Lookups of "0" must still return the first line's value, and the other
    // section's "0" must stay separate.
    for (int i = 1; i < 2000; ++i)
        ASSERT_TRUE(doc.setValue("FileMRU", "Key" + std::to_string(i), std::to_string(i)));
    for (int i = 1; i < 2000; ++i) {
        SCOPED_TRACE(i);
        const std::string expected = std::to_string(i);
        // Both the section and the key are looked up in a different case from the one written,
        // over every added key.
        ASSERT_EQ(doc.value("filemru", "KEY" + expected), std::string_view(expected));
    }
    EXPECT_EQ(doc.value("FileMRU", "0"), std::string_view("first"));
    EXPECT_EQ(doc.value("Other", "0"), std::string_view("other"));
    // The loop stops at 1999, so "Key2000" was never written.
    EXPECT_FALSE(doc.value("FileMRU", "Key2000").has_value());
    EXPECT_EQ(doc.keyCount("FileMRU"), 2001u);
}

TEST(IniDocument, ACopyOutlivesTheDocumentItCameFrom) {
    // Both the parsed and the written value are longer than a short string. A copy still pointing
    // into the original's storage would therefore read freed memory once the original is reset
    // below.
    auto original = std::make_unique<IniDocument>(IniDocument::parse("[A]\r\nlong=a value longer than a short string\r\n"));
    original->setValue("A", "written", "another value longer than a short string");
    const IniDocument copy = *original;
    original.reset();
    EXPECT_EQ(copy.value("A", "long"), std::string_view("a value longer than a short string"));
    EXPECT_EQ(copy.value("a", "WRITTEN"), std::string_view("another value longer than a short string"));
}

// Each case starts from a fresh parse. setValue must return false and leave the serialized text
// exactly as parsed. In the first case, the LF value would otherwise inject a new section header
// into the file.
TEST(IniDocument, RefusesLineBreaksAndNulInEveryName) {
    const char* const before = "[Quillbox]\r\nTextEditor=ed\r\n";
    struct Case {
        const char* name;
        std::string section, key, value;
    };
    const Case cases[] = {
        {"LF in a value", "FileMRU", "0", "/a.qxd\n[ShortCutKeys]\nNew1=16462"},
        {"CR in a value", "Quillbox", "TextEditor", "ed\rx"},
        {"NUL in a value", "Quillbox", "TextEditor", std::string("ed\0x", 4)},
        {"LF in a key", "Quillbox", "Text\nEditor", "x"},
        {"CR in a section", "Quill\rbox", "TextEditor", "x"},
        {"NUL in a section", std::string("Quill\0box", 9), "TextEditor", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc = IniDocument::parse(before);
        EXPECT_FALSE(doc.setValue(c.section, c.key, c.value));
        EXPECT_EQ(doc.serialize(), before);
    }
    // The final write uses the same absent section and key as the first case but clean text, so
    // the refusals above come from the characters alone.
    IniDocument doc = IniDocument::parse(before);
    EXPECT_TRUE(doc.setValue("FileMRU", "0", "/a.qxd"));
}

} // namespace
