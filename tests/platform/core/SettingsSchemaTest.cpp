/*
 * Tests SettingsSchema, which maps each ini key to an encoding and gives each reader (MainStart,
 * Options, Loader, Export) its own default. The tests check the key table, the defaults read with
 * no file, stored values read back through their encodings, writers whose output reads back as
 * written, and the whole-section writers for titles and custom colours. changesBetween is checked
 * by diffing an edited copy against its baseline and applying the result to a file that another
 * program has changed in the meantime. The editor tables are checked for the command-line options
 * of known editors and for the order in which they are tried.
 */
#include "SettingsSchema.h"

#include "Cp932Codec.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using namespace SettingsSchema;

class SettingsSchemaTest : public ::testing::Test {
protected:
    // The file is not created here; the no-file test depends on writeText not having run.
    void SetUp() override { m_path = m_dir.filePath(QStringLiteral("Quillbox.ini")); }
    void writeText(const std::string& text) {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    QTemporaryDir m_dir;
    QString m_path;
};

TEST(SettingsSchemaTable, NamesAreUniqueAndEveryDefaultReadsInItsEncoding) {
    std::set<std::pair<std::string, std::string>> seen;
    // Section and name are lowercased before insertion, so two keys that differ only in case count
    // as a duplicate and emplace reports false.
    for (const Key& key : keys()) {
        std::string section(key.section), name(key.name);
        for (char& c : section)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        SCOPED_TRACE(section + "/" + name);
        EXPECT_TRUE(seen.emplace(section, name).second);
        // Every reader's default must parse under the key's encoding, because a reader may fall
        // back on it.
        for (Reader reader : {Reader::MainStart, Reader::Options, Reader::Loader, Reader::Export}) {
            const std::string value = defaultFor(key, reader);
            switch (key.encoding) {
            case Encoding::Boolean:
            case Encoding::Integer:
            case Encoding::NumberText:
            case Encoding::FontStyle:
            case Encoding::Shortcut:
            case Encoding::HexColor:
                // TabSize under the Options reader is the table's one exemption from the integer
                // check; with a Context the test at the end of the next fixture test reads it as
                // 4.
                if (key.name != "TabSize" || reader != Reader::Options) {
                    EXPECT_TRUE(IniValues::parseInteger(value).has_value()) << value;
                }
                break;
            // Named colours parse with parseColor, which takes names as well as numbers, unlike
            // the integer-like encodings above.
            case Encoding::NamedColor:
                EXPECT_TRUE(IniValues::parseColor(value).has_value()) << value;
                break;
            case Encoding::ColorWord:
                EXPECT_TRUE(IniValues::parseColorWord(value).has_value()) << value;
                break;
            // Any text is a valid default, so nothing is checked.
            case Encoding::Text:
                break;
            }
        }
    }
}

TEST_F(SettingsSchemaTest, WithoutAFileEveryReaderTakesItsOwnDefault) {
    const IniFile ini(m_path);
    EXPECT_EQ(readInteger(ini, "Window", "WinX"), 80);
    EXPECT_EQ(readInteger(ini, "Window", "WinH"), 600);
    EXPECT_EQ(readInteger(ini, "Window", "Tree"), 182);
    // The font name is compared in its CP932 bytes, as the ini stores it.
    EXPECT_EQ(readText(ini, "TreePane", "FontName"), Cp932Codec::fromUtf8("ＭＳ Ｐゴシック"));
    EXPECT_EQ(readInteger(ini, "TreePane", "FontSize"), 9);
    EXPECT_EQ(readText(ini, "MemoPane", "FontName"), "Terminal");
    EXPECT_EQ(readInteger(ini, "MemoPane", "FontSize"), 14);
    EXPECT_EQ(readInteger(ini, "MemoPane", "TabSize"), 2);
    EXPECT_TRUE(readBoolean(ini, "Quillbox", "AutoIndent"));
    EXPECT_TRUE(readBoolean(ini, "Quillbox", "BSUnindent"));
    // The same key has different defaults per reader: BSUnindent is on for MainStart and off for
    // Options, and SetOutlineNumber and CategoryMark differ between Options and Export.
    EXPECT_FALSE(readBoolean(ini, "Quillbox", "BSUnindent", Reader::Options));
    EXPECT_TRUE(readBoolean(ini, "MemoPane", "SetOutlineNumber", Reader::Options));
    EXPECT_FALSE(readBoolean(ini, "MemoPane", "SetOutlineNumber", Reader::Export));
    EXPECT_EQ(readText(ini, "MemoPane", "CategoryMark", Reader::Options), Cp932Codec::fromUtf8("■"));
    EXPECT_EQ(readText(ini, "MemoPane", "CategoryMark", Reader::Export), "");
    EXPECT_EQ(readInteger(ini, "Quillbox", "HintPauseTime"), 300);
    EXPECT_EQ(readText(ini, "Quillbox", "DateFormat"), "yyyy/mm/dd");
    EXPECT_EQ(readColor(ini, "MemoPane", "CRLFColor"), 0x808000u);
    EXPECT_EQ(readColor(ini, "MemoPane", "icWUBack"), 0x00FFFFu);
    EXPECT_EQ(readColor(ini, "TreePane", "BackColor"), IniValues::clWindow);
    EXPECT_EQ(readColor(ini, "TitleEdit", "FontColor"), IniValues::clWindowText);

    // The three Context fields feed context-dependent defaults: DefaultFolder comes from the first
    // for MainStart but is empty for Loader, BackupFolder comes from the second for Options, and
    // TabSize comes from the third for Options.
    const Context context{"/home/u/Documents", "/shown", 4};
    EXPECT_EQ(readText(ini, "Quillbox", "DefaultFolder", Reader::MainStart, context), "/home/u/Documents");
    EXPECT_EQ(readText(ini, "Quillbox", "DefaultFolder", Reader::Loader, context), "");
    EXPECT_EQ(readText(ini, "Quillbox", "BackupFolder", Reader::Options, context), "/shown");
    EXPECT_EQ(readInteger(ini, "MemoPane", "TabSize", Reader::Options, context), 4);
}

TEST_F(SettingsSchemaTest, StoredValuesReadInTheirEncodings) {
    // The text mixes good and bad values: "abc" is not a number and "bogus" is no colour, so both
    // fall back on defaults; $80000005 reads as the clWindow system colour.
    writeText("[Quillbox]\r\nAutoIndent=0\r\nHintPauseTime=abc\r\nHotKey=$4051\r\n"
              "[MemoPane]\r\nBackColor=$80000005\r\nCRLFColor=$00808000\r\nLineColor=bogus\r\n"
              "FontColor=$FF0000\r\n");
    const IniFile ini(m_path);
    EXPECT_FALSE(readBoolean(ini, "Quillbox", "AutoIndent"));
    EXPECT_EQ(readInteger(ini, "Quillbox", "HintPauseTime"), 300); // not a number: the default
    EXPECT_EQ(readInteger(ini, "Quillbox", "HotKey"), 0x4051);
    EXPECT_EQ(readColor(ini, "MemoPane", "BackColor"), IniValues::clWindow);
    EXPECT_EQ(readColor(ini, "MemoPane", "CRLFColor"), 0x808000u);
    EXPECT_EQ(readColor(ini, "MemoPane", "LineColor"), 0xFF0000u); // no colour: clBlue
    EXPECT_EQ(readColor(ini, "MemoPane", "FontColor"), 0xFF0000u);
}

TEST_F(SettingsSchemaTest, DefaultTitlesAreAlwaysThree) {
    struct Case {
        const char* name;
        std::string file;
        std::array<std::string, 3> titles;
    };
    // The cases cover CheckIndex choosing the second set, a one-title set padded from the built-in
    // titles, an empty set replaced whole, and a CheckIndex that names no set.
    const Case cases[] = {
        {"no section", "", {"Category", "Memo", "Result"}},
        {"the set CheckIndex names", "[DefaultTitles]\r\nTitleCount=2\r\n0=A,B,C\r\n1=X,Y,Z\r\nCheckIndex=1\r\n",
         {"X", "Y", "Z"}},
        {"a short set is filled from the built-in one", "[DefaultTitles]\r\n0=Idea\r\n", {"Idea", "Memo", "Result"}},
        {"an empty set too", "[DefaultTitles]\r\n0=\r\n", {"Category", "Memo", "Result"}},
        {"CheckIndex naming no set", "[DefaultTitles]\r\n0=A,B,C\r\nCheckIndex=5\r\n",
         {"Category", "Memo", "Result"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(c.file);
        EXPECT_EQ(readDefaultTitles(IniFile(m_path)), c.titles);
    }
}

TEST_F(SettingsSchemaTest, RecentFilesReadByCountAndWriteAtMostNine) {
    // The file has keys 0 and 2; the read yields two entries, with the missing 1 read as empty and
    // 2 not reached.
    writeText("[FileMRU]\r\n0=/a.qxd\r\n2=/c.qxd\r\n");
    IniFile ini(m_path);
    EXPECT_EQ(readFileMru(ini), (std::vector<std::string>{"/a.qxd", ""}));

    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i)
        files.push_back("/f" + std::to_string(i) + ".qxd");
    // Twelve names go in and nine come back, the first nine in order.
    ASSERT_TRUE(writeFileMru(ini, files));
    const std::vector<std::string> back = readFileMru(ini);
    ASSERT_EQ(back.size(), 9u);
    EXPECT_EQ(back.front(), "/f0.qxd");
    EXPECT_EQ(back.back(), "/f8.qxd");

    // A name containing a newline is refused, and the nine stored earlier stay as they were.
    EXPECT_FALSE(writeFileMru(ini, {"/bad\nname"}));
    EXPECT_EQ(readFileMru(ini).size(), 9u);
    EXPECT_TRUE(readFileMru(IniFile(m_dir.filePath(QStringLiteral("none.ini")))).empty());
}

// Each writer stores its encoding's form: HotKey 0x6041 as decimal 24641, bold plus underline as
// 5, a hex colour as $ and at least six digits ($000012), a named colour as its name (clTeal,
// clWindow) or else as $ and eight digits, a colour word as eight digits without $. Sections
// appear in the order they are first written, so FontName follows TreePane's earlier keys.
TEST(SettingsSchemaWriters, EachEncodingWritesWhatItsReaderReadsBack) {
    IniDocument doc;
    ASSERT_TRUE(writeBoolean(doc, "Quillbox", "AutoIndent", false));
    ASSERT_TRUE(writeInteger(doc, "Quillbox", "HintPauseTime", 450));
    ASSERT_TRUE(writeInteger(doc, "Quillbox", "HotKey", 0x6041));
    ASSERT_TRUE(writeInteger(doc, "TreePane", "FontSize", -11));
    ASSERT_TRUE(
        writeInteger(doc, "TreePane", "FontStyle", IniValues::fsBold | IniValues::fsUnderline));
    ASSERT_TRUE(writeHexColor(doc, "TreePane", "BackColor", IniValues::clWindow));
    ASSERT_TRUE(writeHexColor(doc, "TreePane", "FontColor", 0xFF0000));
    ASSERT_TRUE(writeHexColor(doc, "TitleEdit", "FontColor", 0x12));
    ASSERT_TRUE(writeNamedColor(doc, "MemoPane", "CRLFColor", 0x808000));
    ASSERT_TRUE(writeNamedColor(doc, "MemoPane", "LineColor", 0x123456));
    ASSERT_TRUE(writeNamedColor(doc, "MemoPane", "icWUBack", IniValues::clWindow));
    ASSERT_TRUE(writeColorWord(doc, "CustomColors", "ColorB", 0xABCDEF));
    ASSERT_TRUE(writeText(doc, "TreePane", "FontName", Cp932Codec::fromUtf8("ＭＳ Ｐゴシック")));
    EXPECT_EQ(doc.serialize(),
              "[Quillbox]\r\nAutoIndent=0\r\nHintPauseTime=450\r\nHotKey=24641\r\n"
              "[TreePane]\r\nFontSize=-11\r\nFontStyle=5\r\nBackColor=$80000005\r\n"
              "FontColor=$FF0000\r\nFontName=" +
                  Cp932Codec::fromUtf8("ＭＳ Ｐゴシック") +
                  "\r\n[TitleEdit]\r\nFontColor=$000012\r\n"
                  "[MemoPane]\r\nCRLFColor=clTeal\r\nLineColor=$00123456\r\n"
                  "icWUBack=clWindow\r\n[CustomColors]\r\nColorB=00ABCDEF\r\n");

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quillbox.ini"));
    IniFile ini(file);
    // update replaces the whole document with doc and stores it, so the reads below go through the
    // file on disk.
    ASSERT_TRUE(ini.update([&](IniDocument& d) { d = doc; }));
    EXPECT_FALSE(readBoolean(ini, "Quillbox", "AutoIndent"));
    EXPECT_EQ(readInteger(ini, "Quillbox", "HintPauseTime"), 450);
    EXPECT_EQ(readInteger(ini, "Quillbox", "HotKey"), 0x6041);
    EXPECT_EQ(readColor(ini, "TreePane", "BackColor"), IniValues::clWindow);
    EXPECT_EQ(readColor(ini, "MemoPane", "CRLFColor"), 0x808000u);
    EXPECT_EQ(readColor(ini, "MemoPane", "LineColor"), 0x123456u);
    EXPECT_EQ(readText(ini, "TreePane", "FontName"), Cp932Codec::fromUtf8("ＭＳ Ｐゴシック"));

    // A stored form that reads as the value written stays.
    IniDocument kept =
        IniDocument::parse("[MemoPane]\r\nBackColor=$00FF0000\r\nCRLFColor=$00808000\r\n"
                           "ShowReturn=2\r\nFontSize=0x0E\r\n[CustomColors]\r\nColorA=ffffff\r\n");
    const std::string before = kept.serialize();
    ASSERT_TRUE(writeHexColor(kept, "MemoPane", "BackColor", 0xFF0000));
    ASSERT_TRUE(writeNamedColor(kept, "MemoPane", "CRLFColor", 0x808000));
    ASSERT_TRUE(writeBoolean(kept, "MemoPane", "ShowReturn", true));
    ASSERT_TRUE(writeInteger(kept, "MemoPane", "FontSize", 14));
    ASSERT_TRUE(writeColorWord(kept, "CustomColors", "ColorA", 0xFFFFFF));
    EXPECT_EQ(kept.serialize(), before);
    // A value that does differ is rewritten in the writer's own form, "0".
    ASSERT_TRUE(writeBoolean(kept, "MemoPane", "ShowReturn", false));
    EXPECT_EQ(kept.value("MemoPane", "ShowReturn"), std::optional<std::string_view>("0"));

    // Text containing a newline is refused and no key is added.
    EXPECT_FALSE(writeText(doc, "Quillbox", "TextOption", "a\nb"));
    EXPECT_FALSE(doc.hasKey("Quillbox", "TextOption"));
}

// A value is wrapped in double quotes when it begins and ends with the same quote mark, or when it
// has a leading or trailing blank, because parsing strips one such pair and trims blanks. A lone
// quote, mixed quotes or quotes inside are stored bare; "" becomes """" and reads back as "".
TEST(SettingsSchemaWriters, ATextReadsBackAsWrittenWhateverItsQuotesAndBlanks) {
    struct Case {
        const char* name;
        std::string value;
        std::string stored;
    };
    const Case cases[] = {
        {"plain", "yyyy/mm/dd", "yyyy/mm/dd"},
        {"a quoted title set", "\"My cat\",\"My memo\",\"My result\"",
         "\"\"My cat\",\"My memo\",\"My result\"\""},
        {"single quotes", "'a'", "\"'a'\""},
        {"one quote alone", "\"", "\""},
        {"different quotes", "\"a'", "\"a'"},
        {"a quote inside", "say \"hi\" now", "say \"hi\" now"},
        {"an empty pair", "\"\"", "\"\"\"\""},
        {"leading blank", " /home/u", "\" /home/u\""},
        {"trailing tab", "x\t", "\"x\t\""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc;
        ASSERT_TRUE(writeText(doc, "Quillbox", "DateFormat", c.value));
        // Each case checks both the stored form and that parsing it gives back the value.
        EXPECT_EQ(doc.serialize(), "[Quillbox]\r\nDateFormat=" + c.stored + "\r\n");
        const IniDocument back = IniDocument::parse(doc.serialize());
        EXPECT_EQ(back.value("Quillbox", "DateFormat"), std::optional<std::string_view>(c.value));
    }

    IniDocument doc;
    // The first title set is itself quoted titles; reading the titles back strips each title's
    // quotes, giving My cat, My memo and My result.
    ASSERT_TRUE(writeDefaultTitles(doc, {"\"My cat\",\"My memo\",\"My result\"", "A,B,C"}, 0));
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("Quillbox.ini")));
    ASSERT_TRUE(ini.update([&](IniDocument& d) { d = doc; }));
    EXPECT_EQ(readDefaultTitles(ini),
              (std::array<std::string, 3>{"My cat", "My memo", "My result"}));
}

// Whole-section writers rewrite their section: writeDefaultTitles drops Stray and sets TitleCount
// to 2, and writeCustomColors writes all sixteen lines and drops ColorZ.
TEST(SettingsSchemaWriters, DefaultTitlesAndCustomColoursAreWholeSections) {
    IniDocument doc =
        IniDocument::parse("[DefaultTitles]\r\nTitleCount=3\r\n0=a\r\n1=b\r\n2=c\r\nStray=1\r\n"
                           "CheckIndex=2\r\n[CustomColors]\r\nColorA=000000FF\r\nColorZ=1\r\n");
    ASSERT_TRUE(writeDefaultTitles(doc, {"X,Y,Z", "Category,Memo,Result"}, 1));
    const struct {
        const char* name;
        std::vector<std::string> lines;
        IniValues::TColor a, c, p;
    } cases[] = {
        {"no lines: white", {}, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
        {"six and eight digits",
         {"ColorA=0000FF", "ColorC=00ABCDEF", "ColorP=80000005"},
         0xFF,
         0xABCDEF,
         0x80000005},
        {"not hexadecimal: white",
         {"ColorA=zz", "ColorC=$FF", "ColorP=123456789"},
         0xFFFFFF,
         0xFFFFFF,
         0xFFFFFF},
        {"names in any case, the first wins", {"colorc=12", "ColorC=34"}, 0xFFFFFF, 0x12, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CustomColors colors = customColorsFrom(c.lines);
        EXPECT_EQ(colors[0], c.a);
        EXPECT_EQ(colors[2], c.c);
        EXPECT_EQ(colors[15], c.p);
    }
    writeCustomColors(doc, customColorsFrom({"ColorB=00123456"}));
    std::string expected =
        "[DefaultTitles]\r\nTitleCount=2\r\n0=X,Y,Z\r\n1=Category,Memo,Result\r\nCheckIndex=1\r\n"
        "[CustomColors]\r\n";
    // Sixteen letters, A to P, all white except B.
    for (char letter = 'A'; letter <= 'P'; ++letter)
        expected +=
            std::string("Color") + letter + (letter == 'B' ? "=00123456\r\n" : "=00FFFFFF\r\n");
    EXPECT_EQ(doc.serialize(), expected);
}

// changesBetween records how the edited copy differs from its baseline; apply replays only those
// differences on the file as it is now, so keys another program added (Loaded=1, Handle, a second
// MRU entry, ShortCutKeys) survive. Key edits merge one key at a time, while a named whole section
// that differs replaces the file's section and is appended at the end, as new sections are.
TEST(SettingsSchemaWriters, OnlyWhatDiffersFromTheBaselineReachesTheFileAsItIsThen) {
    const std::string start =
        "; kept\r\n[Quillbox]\r\nShowHint=1\r\nLoaded=0\r\nGone=1\r\nTextOption= \"x\" \r\n"
        "[DefaultTitles]\r\nTitleCount=1\r\n0=A,B,C\r\nCheckIndex=0\r\n"
        "[FileMRU]\r\n0=/a.qxd\r\n[Unknown]\r\nK=V\r\n";
    const IniDocument baseline = IniDocument::parse(start);
    // Another program writes while the copy is edited.
    const std::string meanwhile =
        "; kept\r\n[Quillbox]\r\nShowHint=1\r\nLoaded=1\r\nHandle=77\r\nGone=1\r\n"
        "TextOption= \"x\" \r\n[DefaultTitles]\r\nTitleCount=1\r\n0=A,B,C\r\nCheckIndex=0\r\n"
        "[FileMRU]\r\n0=/a.qxd\r\n1=/b.qxd\r\n[Unknown]\r\nK=V\r\n[ShortCutKeys]\r\nNew1=0\r\n";

    const struct {
        const char* name;
        std::function<void(IniDocument&)> edit;
        std::string expected;
    } cases[] = {
        {"nothing changed", [](IniDocument&) {}, meanwhile},
        {"a value written unchanged, also one read without its quotes",
         [](IniDocument& d) {
             writeBoolean(d, "Quillbox", "ShowHint", true);
             writeText(d, "Quillbox", "TextOption", "x");
             writeBoolean(d, "Quillbox", "Loaded", false);
         },
         meanwhile},
        {"one key changed, one added, one removed",
         [](IniDocument& d) {
             writeBoolean(d, "Quillbox", "ShowHint", false);
             writeInteger(d, "TreePane", "FontSize", 12);
             d.removeKey("Quillbox", "Gone");
         },
         "; kept\r\n[Quillbox]\r\nShowHint=0\r\nLoaded=1\r\nHandle=77\r\nTextOption= \"x\" \r\n"
         "[DefaultTitles]\r\nTitleCount=1\r\n0=A,B,C\r\nCheckIndex=0\r\n"
         "[FileMRU]\r\n0=/a.qxd\r\n1=/b.qxd\r\n[Unknown]\r\nK=V\r\n[ShortCutKeys]\r\nNew1=0\r\n"
         "[TreePane]\r\nFontSize=12\r\n"},
        {"an erased section goes, also with the keys others added",
         [](IniDocument& d) { d.removeSection("FileMRU"); },
         "; kept\r\n[Quillbox]\r\nShowHint=1\r\nLoaded=1\r\nHandle=77\r\nGone=1\r\nTextOption= "
         "\"x\" \r\n"
         "[DefaultTitles]\r\nTitleCount=1\r\n0=A,B,C\r\nCheckIndex=0\r\n"
         "[Unknown]\r\nK=V\r\n[ShortCutKeys]\r\nNew1=0\r\n"},
        {"a whole section rewritten as the same stays as it is",
         [](IniDocument& d) { writeDefaultTitles(d, {"A,B,C"}, 0); }, meanwhile},
        {"a whole section that differs is replaced",
         [](IniDocument& d) {
             writeDefaultTitles(d, {"\"a\"", "B"}, 1);
         },
         "; kept\r\n[Quillbox]\r\nShowHint=1\r\nLoaded=1\r\nHandle=77\r\nGone=1\r\nTextOption= "
         "\"x\" \r\n"
         "[FileMRU]\r\n0=/a.qxd\r\n1=/b.qxd\r\n[Unknown]\r\nK=V\r\n[ShortCutKeys]\r\nNew1=0\r\n"
         "[DefaultTitles]\r\nTitleCount=2\r\n0=\"\"a\"\"\r\n1=B\r\nCheckIndex=1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument edited = baseline;
        c.edit(edited);
        // DefaultTitles and CustomColors are named as whole sections, so they are compared and
        // replaced as units.
        const Changes changes = changesBetween(baseline, edited, {"DefaultTitles", "CustomColors"});
        IniDocument file = IniDocument::parse(meanwhile);
        changes.apply(file);
        EXPECT_EQ(file.serialize(), c.expected);
        // changes.empty must hold exactly when applying leaves the file as the other program left
        // it.
        EXPECT_EQ(changes.empty, c.expected == meanwhile);
    }
}

} // namespace

// The options are chosen by the program's base name: a bare "gedit" or a mousepad under a gedit
// folder matches, while "gedit-like" matches nothing and gets no options. Preview options drop the
// waiting flags (--wait, --block, --disable-server) and keep only the encoding.
TEST(SettingsSchemaTable, KnownEditorsAreToldToWaitAndToReadCp932) {
    const struct {
        const char* editor;
        const char* option;  // the hand-over's
        const char* preview; // the export preview's: nobody waits for it
    } cases[] = {
        {"/usr/bin/gedit", "--wait --encoding=CP932", "--encoding=CP932"},
        {"gedit", "--wait --encoding=CP932", "--encoding=CP932"},
        {"/usr/bin/kate", "--block --encoding=CP932", "--encoding=CP932"},
        {"/usr/bin/kwrite", "--encoding=CP932", "--encoding=CP932"},
        {"/usr/bin/pluma", "--encoding=CP932", "--encoding=CP932"},
        {"/usr/bin/xed", "--encoding=CP932", "--encoding=CP932"},
        {"/usr/bin/leafpad", "--codeset=CP932", "--codeset=CP932"},
        {"/usr/bin/mousepad", "--disable-server --encoding=SHIFT_JIS", "--encoding=SHIFT_JIS"},
        {"/usr/bin/gnome-text-editor", "--standalone", ""},
        {"/usr/bin/featherpad", "--standalone", ""},
        {"/usr/bin/geany", "--new-instance", ""},
        {"xdg-open", "", ""},
        {"/usr/bin/gedit-like", "", ""},
        {"/opt/gedit/bin/mousepad", "--disable-server --encoding=SHIFT_JIS", "--encoding=SHIFT_JIS"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsSchema::textOptionFor(c.editor), c.option) << c.editor;
        EXPECT_EQ(SettingsSchema::previewOptionFor(c.editor), c.preview) << c.editor;
    }
}

// Start-up takes the first it finds: an editor that cannot be told the encoding never
// comes before one that can.
TEST(SettingsSchemaTable, EditorsThatCanBeToldTheEncodingAreTriedFirst) {
    // The flag turns false at the first editor without an encoding and stays false, so any later
    // editor with one fails. The lookup by a full path must return that same table entry.
    bool toldTheEncoding = true;
    for (const KnownEditor& editor : knownEditors()) {
        if (editor.encoding.empty())
            toldTheEncoding = false;
        EXPECT_TRUE(toldTheEncoding || editor.encoding.empty()) << editor.program << " comes too late";
        EXPECT_EQ(knownEditor("/usr/bin/" + std::string(editor.program)), &editor);
    }
}
