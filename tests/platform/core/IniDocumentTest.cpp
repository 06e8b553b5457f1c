#include "IniDocument.h"

#include <gtest/gtest.h>

namespace {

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

TEST(IniDocument, ReadsWithProfileSemantics) {
    const IniDocument doc = IniDocument::parse(Sample);
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* expected; // nullptr: absent
    };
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
        const std::string* value = doc.value(c.section, c.key);
        if (!c.expected) {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, c.expected);
    }
}

TEST(IniDocument, ListsSectionKeysAndValuesInFileOrder) {
    const IniDocument doc = IniDocument::parse("[FileMRU]\r\n2=c\r\n0=a\r\n\r\n1=b\r\n[Other]\r\nx=1\r\n");
    EXPECT_EQ(doc.keys("filemru"), (std::vector<std::string>{"2", "0", "1"}));
    EXPECT_EQ(doc.values("FileMRU").front(), (std::pair<std::string, std::string>{"2", "c"}));
    EXPECT_EQ(doc.sections(), (std::vector<std::string>{"FileMRU", "Other"}));
    EXPECT_TRUE(doc.keys("Missing").empty());
}

TEST(IniDocument, WritesChangeOnlyTheirLines) {
    struct Case {
        const char* name;
        void (*change)(IniDocument&);
        const char* expected;
    };
    const char* before = "; note\r\n[A]\r\nx=1\r\ny = 2 \r\n\r\n[B]\r\nz=3\r\n";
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
    IniDocument doc = IniDocument::parse("[FileMRU]\r\n0=a\r\n[X]\r\nk=1\r\n[filemru]\r\n0=old\r\n");
    doc.removeSection("FileMRU");
    EXPECT_FALSE(doc.hasSection("FileMRU"));
    EXPECT_EQ(doc.serialize(), "[X]\r\nk=1\r\n");
}

} // namespace
