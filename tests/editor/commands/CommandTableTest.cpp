/*
 * Checks the command table for internal consistency and for agreement with the shipped key file.
 * Names must be unique across menus, rows, toolbars and buttons. Each command row needs a
 * registered handler, and each handler must be referenced. Default shortcuts must parse,
 * round-trip, appear only in main menus and never repeat. The tests also cover per-handler target
 * rules, menu images and ampersand escaping in captions. forEachRow walks the main-menu rows
 * first, then the popup rows, and tells the visitor which kind it is in.
 */
#include "CommandTable.h"
#include "IniFile.h"
#include "KeyCodes.h"
#include "MenuText.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace CommandTable;

namespace {

// The third argument is true only for main-menu rows, which lets the shortcut test reject keys on
// popup items.
template <typename Visit> void forEachRow(Visit visit) {
    for (const MenuSpec& menu : mainMenus())
        for (const CommandSpec& row : menu.rows)
            visit(menu, row, true);
    for (const MenuSpec& menu : popupMenus())
        for (const CommandSpec& row : menu.rows)
            visit(menu, row, false);
}

} // namespace

TEST(CommandTable, NamesAreUniqueAcrossMenusPopupsAndToolbars) {
    // Menu, row, toolbar and button names share one counter, so a row named the same as a toolbar
    // also fails; every name must count exactly one.
    std::map<std::string, int> uses;
    for (const MenuSpec& menu : mainMenus())
        ++uses[menu.name];
    forEachRow([&](const MenuSpec&, const CommandSpec& row, bool) { ++uses[row.name]; });
    for (const ToolbarSpec& bar : toolbars()) {
        ++uses[bar.name];
        for (const ToolButtonSpec& button : bar.buttons)
            ++uses[button.name];
    }
    for (const auto& [name, count] : uses)
        EXPECT_EQ(count, 1) << name;
}

TEST(CommandTable, EveryCommandHasAKnownHandlerAndEveryHandlerIsUsed) {
    // These handlers are used only by items made at run time, which no row names, so they are
    // seeded to avoid being reported as unused.
    std::set<std::string> used = {"ReopenItemClick", "TemplateMenuItemClick"}; // items made at run time
    forEachRow([&](const MenuSpec& menu, const CommandSpec& row, bool) {
        SCOPED_TRACE(std::string(menu.name) + "/" + row.name);
        // Only Command rows carry a handler; separators and other kinds must leave the field
        // empty.
        if (row.kind == RowKind::Command) {
            EXPECT_NE(findHandler(row.handler), nullptr);
            used.insert(row.handler);
        } else {
            EXPECT_STREQ(row.handler, "");
        }
    });
    for (const ToolbarSpec& bar : toolbars())
        for (const ToolButtonSpec& button : bar.buttons)
            if (*button.handler) {
                EXPECT_NE(findHandler(button.handler), nullptr) << button.name;
                used.insert(button.handler);
            }
    // A set's count is 0 or 1, so this only checks that some row, button or seed referenced the
    // handler.
    for (const HandlerSpec& handler : handlers())
        EXPECT_EQ(used.count(handler.name), 1u) << handler.name;
}

TEST(CommandTable, DefaultShortcutsNameKeysAndNoTwoMainItemsShareOne) {
    std::map<KeyCodes::ShortCut, std::string> owners;
    forEachRow([&](const MenuSpec&, const CommandSpec& row, bool inMainMenu) {
        if (!*row.shortcut)
            return;
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(inMainMenu); // popup items have no keys
        const KeyCodes::ShortCut value = KeyCodes::textToShortCut(row.shortcut);
        ASSERT_NE(value, 0);
        // Formatting the parsed value must return the exact table text, so each table spelling
        // must already be the canonical one.
        EXPECT_EQ(KeyCodes::shortCutToText(value), row.shortcut);
        // emplace fails when an earlier row owns the same key, and the message names that owner.
        EXPECT_TRUE(owners.emplace(value, row.name).second) << "also " << owners[value];
    });
    EXPECT_EQ(KeyCodes::textToShortCut("Ctrl+-"), KeyCodes::scCtrl | 0xBD); // the minus key itself
}

TEST(CommandTable, NodeCommandsCheckTheirTargetWhenTheyRun) {
    struct Case {
        const char* handler;
        TargetRule rule;
    } cases[] = {
        {"tbDeleteClick", TargetRule::UserWritable},  {"TreeCutClick", TargetRule::UserWritable},
        {"tbNewResultClick", TargetRule::UserWritable}, {"tbLevelDownClick", TargetRule::UserWritable},
        {"tbExchange2Click", TargetRule::UserWritable}, {"TreeCopyClick", TargetRule::UserNode},
        {"tbNewCategoryClick", TargetRule::Writable},  {"TreePasteClick", TargetRule::Writable},
        {"ChangeFocus1Click", TargetRule::None},       {"tbFindClick", TargetRule::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        ASSERT_NE(findHandler(c.handler), nullptr);
        // The rule is read from the registered handler, not from the table rows; copying needs
        // only a user node, while paste and new category need a writable target.
        EXPECT_EQ(findHandler(c.handler)->rule, c.rule);
    }
}

// They act on the focused box of the selected node, which a popup never aims elsewhere.
TEST(CommandTable, MemoBoxCommandsCheckOnlyThatTheDocumentIsWritable) {
    for (const char* handler :
         {"tbDateInsertClick", "tbTimeInsertClick", "HelperList1Click", "EraseCRLF1Click"}) {
        SCOPED_TRACE(handler);
        ASSERT_NE(findHandler(handler), nullptr);
        EXPECT_EQ(findHandler(handler)->rule, TargetRule::Writable);
    }
}

TEST(CommandTable, MenuImagesHaveOurPictureWhereTheyAreUsed) {
    forEachRow([&](const MenuSpec&, const CommandSpec& row, bool) {
        // A negative icon means no image; any index from zero up must resolve to an image with a
        // non-empty id.
        if (row.icon >= 0) {
            EXPECT_STRNE(menuImage(row.icon).id, "") << row.name;
        }
    });
    EXPECT_STREQ(menuImage(40).id, "");
    EXPECT_STREQ(menuImage(-1).id, "");
    EXPECT_STREQ(themeNameOf("save"), "document-save");
    EXPECT_STREQ(themeNameOf("new-memo"), "");
}

TEST(MenuText, AmpersandsFromUserDataShowAsTyped) {
    const struct {
        const char* name;
        QString typed;
        QString caption;
    } cases[] = {
        {"plain", QStringLiteral("memo.qxd"), QStringLiteral("memo.qxd")},
        {"one", QStringLiteral("R&D"), QStringLiteral("R&&D")},
        {"doubled already", QStringLiteral("a&&b"), QStringLiteral("a&&&&b")},
        {"at the end", QStringLiteral("Tom &"), QStringLiteral("Tom &&")},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every ampersand is doubled so that a menu does not treat it as a mnemonic: "R&D" becomes
        // "R&&D" and "a&&b" gets four.
        EXPECT_EQ(menuTextOf(c.typed), c.caption);
    }
}

// The shipped key set is the table's: every item the key dialog lists (the items of
// each main menu, and TemplateReg and BookList below theirs) with its default key.
TEST(CommandTable, DefaultKeyFileHoldsTheTablesKeyOfEveryListedItem) {
    const IniFile shipped(QStringLiteral(QUILLBOX_SOURCE_RESOURCES "/Default.key"));
    ASSERT_TRUE(shipped.sectionExists("ShortCutKeys"));
    std::map<std::string, std::string> expected;
    for (const MenuSpec& menu : mainMenus())
        for (const CommandSpec& row : menu.rows) {
            const std::string name = row.name;
            // Separators are never listed, and sub-items are listed only for TemplateReg and
            // BookList; every other SubItem row is left out.
            const bool listed = row.kind != RowKind::Separator &&
                                (!(row.flags & SubItem) || name == "TemplateReg" || name == "BookList");
            if (listed)
                expected[name] = std::to_string(KeyCodes::textToShortCut(row.shortcut));
        }
    std::map<std::string, std::string> actual;
    for (const auto& [name, value] : shipped.readSectionValues("ShortCutKeys"))
        actual[name] = value;
    EXPECT_EQ(actual, expected);
    // Besides matching keys, the file must hold no section other than ShortCutKeys.
    EXPECT_EQ(shipped.readSections(), std::vector<std::string>{"ShortCutKeys"});
}
