#include "SettingsSchema.h"

#include "Cp932Codec.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace SettingsSchema;

class SettingsSchemaTest : public ::testing::Test {
protected:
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
    for (const Key& key : keys()) {
        std::string section(key.section), name(key.name);
        for (char& c : section)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        SCOPED_TRACE(section + "/" + name);
        EXPECT_TRUE(seen.emplace(section, name).second);
        for (Reader reader : {Reader::MainStart, Reader::Options, Reader::Loader, Reader::Export}) {
            const std::string value = defaultFor(key, reader);
            switch (key.encoding) {
            case Encoding::Boolean:
            case Encoding::Integer:
            case Encoding::NumberText:
            case Encoding::FontStyle:
            case Encoding::Shortcut:
            case Encoding::HexColor:
                if (key.name != "TabSize" || reader != Reader::Options) {
                    EXPECT_TRUE(IniValues::parseInteger(value).has_value()) << value;
                }
                break;
            case Encoding::NamedColor:
                EXPECT_TRUE(IniValues::parseColor(value).has_value()) << value;
                break;
            case Encoding::ColorWord:
                EXPECT_TRUE(IniValues::parseColorWord(value).has_value()) << value;
                break;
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
    EXPECT_EQ(readText(ini, "TreePane", "FontName"), Cp932Codec::fromUtf8("ＭＳ Ｐゴシック"));
    EXPECT_EQ(readInteger(ini, "TreePane", "FontSize"), 9);
    EXPECT_EQ(readText(ini, "MemoPane", "FontName"), "Terminal");
    EXPECT_EQ(readInteger(ini, "MemoPane", "FontSize"), 14);
    EXPECT_EQ(readInteger(ini, "MemoPane", "TabSize"), 2);
    EXPECT_TRUE(readBoolean(ini, "Quillbox", "AutoIndent"));
    EXPECT_TRUE(readBoolean(ini, "Quillbox", "BSUnindent"));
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

    const Context context{"/home/u/Documents", "/shown", 4};
    EXPECT_EQ(readText(ini, "Quillbox", "DefaultFolder", Reader::MainStart, context), "/home/u/Documents");
    EXPECT_EQ(readText(ini, "Quillbox", "DefaultFolder", Reader::Loader, context), "");
    EXPECT_EQ(readText(ini, "Quillbox", "BackupFolder", Reader::Options, context), "/shown");
    EXPECT_EQ(readInteger(ini, "MemoPane", "TabSize", Reader::Options, context), 4);
}

TEST_F(SettingsSchemaTest, StoredValuesReadInTheirEncodings) {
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
    writeText("[FileMRU]\r\n0=/a.qxd\r\n2=/c.qxd\r\n");
    IniFile ini(m_path);
    EXPECT_EQ(readFileMru(ini), (std::vector<std::string>{"/a.qxd", ""}));

    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i)
        files.push_back("/f" + std::to_string(i) + ".qxd");
    ASSERT_TRUE(writeFileMru(ini, files));
    const std::vector<std::string> back = readFileMru(ini);
    ASSERT_EQ(back.size(), 9u);
    EXPECT_EQ(back.front(), "/f0.qxd");
    EXPECT_EQ(back.back(), "/f8.qxd");

    EXPECT_FALSE(writeFileMru(ini, {"/bad\nname"}));
    EXPECT_EQ(readFileMru(ini).size(), 9u);
    EXPECT_TRUE(readFileMru(IniFile(m_dir.filePath(QStringLiteral("none.ini")))).empty());
}

} // namespace

TEST(SettingsSchemaTable, KnownEditorsAreToldToWaitAndToReadCp932) {
    const struct {
        const char* editor;
        const char* option;
    } cases[] = {
        {"/usr/bin/gedit", "--wait --encoding=CP932"},
        {"gedit", "--wait --encoding=CP932"},
        {"/usr/bin/kate", "--block"},
        {"/usr/bin/gnome-text-editor", ""},
        {"xdg-open", ""},
        {"/opt/gedit/bin/mousepad", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsSchema::textOptionFor(c.editor), c.option) << c.editor;
}
