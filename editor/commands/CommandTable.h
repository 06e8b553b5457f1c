#pragma once

#include <span>
#include <string_view>

// The main window's commands as data: every menu, popup and toolbar is built from
// these rows, and enabling, shortcuts and key customisation walk the same rows.
namespace CommandTable {

enum class RowKind { Command, Separator, Submenu };

// What a node command checks against the node it acts on when it runs.
enum class TargetRule {
    None,         // not a node command
    Writable,     // the document is not read-only
    UserNode,     // a node below the top level
    UserWritable, // both
};

enum RowFlag : unsigned {
    DisabledAtStart = 1u << 0,
    CheckedAtStart = 1u << 1,
    Checkable = 1u << 2,
    DefaultItem = 1u << 3, // shown bold, the item a split button runs
    SubItem = 1u << 4,     // belongs to the nearest Submenu row above
};

struct CommandSpec {
    const char* name;     // the component name, the action's objectName
    RowKind kind;
    const char* caption;  // UTF-8, with "&" marking the access key
    const char* shortcut; // default shortcut as text ("Shift+Ctrl+B"), "" for none
    const char* handler;  // "" for separators and submenus
    int icon;             // index into the menu images, -1 for none
    const char* hint;     // status text
    unsigned flags;
};

struct MenuSpec {
    const char* name;
    const char* caption;
    int helpContext;
    std::span<const CommandSpec> rows;
};

struct ToolButtonSpec {
    const char* name;
    const char* handler; // "" for a separator or a button without one
    const char* tooltip;
    const char* statusText;
    const char* dropDown; // the popup behind the button's arrow, "" for none
    int group;            // 0, or buttons of one group toggle within it
    bool allowAllUp;      // a group where every button may be up
    bool disabledAtStart;
    bool downAtStart;
    bool repeats; // repeats while held
    const char* glyph;
};

enum class DockArea { Upper, Lower, Left, Right };

struct ToolbarSpec {
    const char* name;
    const char* caption;
    DockArea dock;
    bool visibleAtStart;
    int helpContext;
    std::span<const ToolButtonSpec> buttons;
};

struct HandlerSpec {
    const char* name;
    bool built; // false until the command behind it exists: its items stay disabled
    TargetRule rule;
};

std::span<const MenuSpec> mainMenus();
// pmTree, pmMemo, tbpmCategory, tbpmMemo, pmToolbar (tbpmOpen is filled when it opens).
std::span<const MenuSpec> popupMenus();
std::span<const ToolbarSpec> toolbars();
std::span<const HandlerSpec> handlers();
// nullptr for a name no row uses.
const HandlerSpec* findHandler(std::string_view name);

// The picture of a menu image index, our file name under icons/ ("glyph-<id>.svg")
// and a desktop theme name for it ("" where the desktop has none).
struct Glyph {
    const char* id;
    const char* theme;
};
Glyph menuImage(int index);
const char* themeNameOf(std::string_view glyphId);

} // namespace CommandTable
