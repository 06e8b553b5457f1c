/*
 * Builds the main window's menus, popups and toolbars from the command table and routes every
 * action through runHandler by the handler name stored on the action. An action is enabled only
 * when its handler is registered and the CommandStates entry under its own name allows it, and
 * CommandStates reports each change back through onChange. Keys reach dispatchShortCut through an
 * application-wide event filter, which tries the window's own shortcuts first and then the main
 * menu items in menu order; Qt's own shortcut handling is never given the keys. Popups mirror the
 * enabled states of their main-menu counterparts before they show, and toolbar placement is
 * written to and read from an ini document in two forms.
 */
#include "MainUnit1.h"

#include "Beep.h"
#include "ExtMemo.h"
#include "IniValues.h"
#include "KeyCust1.h"
#include "KeyCodes.h"
#include "KeyEvents.h"
#include "MenuText.h"
#include "OutlineTreeView.h"
#include "RetEdit.h"
#include "WaitCursor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <string>

using namespace CommandTable;

namespace {

// Sees every key press of the application first, so that the window's shortcuts
// go before the focused control, as menu shortcuts do on Windows.
class ShortcutFilter : public QObject {
public:
    // Parented to the window, so the filter is destroyed with it.
    ShortcutFilter(QWidget* window, std::function<bool(QKeyEvent*)> dispatch)
        : QObject(window), m_window(window), m_dispatch(std::move(dispatch)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Anything other than key presses and releases on widgets passes on untouched.
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
            return false;
        // A popup, a dialog or another window has keys of its own; and an event passed
        // on to the parents of the control that had it is not seen twice.
        auto* widget = static_cast<QWidget*>(watched);
        const QWidget* focus = QApplication::focusWidget();
        if (widget->window() != m_window || (focus && focus != widget && widget->isAncestorOf(focus)))
            return false;
        // A true result swallows the event before the focused control sees it.
        return m_dispatch(static_cast<QKeyEvent*>(event));
    }

private:
    QWidget* m_window;
    std::function<bool(QKeyEvent*)> m_dispatch;
};

// An editing key of a line edit, which acts on the edit itself.
bool isEditingKey(const QKeyEvent* event) {
    // Matching through QKeySequence::StandardKey follows the platform's bindings rather than fixed
    // keys.
    for (const QKeySequence::StandardKey key :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
          QKeySequence::Redo, QKeySequence::Delete})
        if (event->matches(key))
            return true;
    return false;
}

// A null or empty id gives a null icon; otherwise the bundled SVG is used, or the theme icon named
// by themeNameOf when that name is not empty, with the bundled one as its fallback.
QIcon glyphIcon(const char* id) {
    if (!id || !*id)
        return {};
    const QIcon ours(QStringLiteral(":/icons/glyph-%1.svg").arg(QLatin1String(id)));
    const char* theme = themeNameOf(id);
    return *theme ? QIcon::fromTheme(QLatin1String(theme), ours) : ours;
}

// Caption and shortcut live in dynamic properties so that the item's text can be rebuilt when
// either one changes.
QString captionOf(const QAction* action) { return action->property("caption").toString(); }

// An item that never got the property reads as shortcut 0, since an invalid QVariant converts to
// 0.
KeyCodes::ShortCut shortCutOf(const QAction* action) {
    return static_cast<KeyCodes::ShortCut>(action->property("shortCut").toUInt());
}

// The shortcut column of a menu shows our own key names, not Qt's translated ones.
void showCaption(QAction* action, const QString& caption, KeyCodes::ShortCut shortCut) {
    // No QAction shortcut is set, so Qt never fires these keys itself; runMenuShortCut matches
    // them against this property.
    action->setProperty("caption", caption);
    action->setProperty("shortCut", static_cast<unsigned>(shortCut));
    QString text = caption;
    const std::string keyText = KeyCodes::shortCutToText(shortCut);
    // Without a key text the item shows its caption alone.
    if (!keyText.empty())
        text += u'\t' + QString::fromStdString(keyText);
    action->setText(text);
}

// Every area other than bottom, left and right, including the top, maps to Upper.
DockArea dockOfArea(Qt::ToolBarArea area) {
    switch (area) {
    case Qt::BottomToolBarArea:
        return DockArea::Lower;
    case Qt::LeftToolBarArea:
        return DockArea::Left;
    case Qt::RightToolBarArea:
        return DockArea::Right;
    default:
        return DockArea::Upper;
    }
}

Qt::ToolBarArea areaOfDock(DockArea dock) {
    switch (dock) {
    case DockArea::Lower:
        return Qt::BottomToolBarArea;
    case DockArea::Left:
        return Qt::LeftToolBarArea;
    case DockArea::Right:
        return Qt::RightToolBarArea;
    case DockArea::Upper:
        break;
    }
    return Qt::TopToolBarArea;
}

// Indexed by DockArea's numeric value, both in dockName and in readToolbarPositions, so the order
// here must follow the enum's order.
constexpr std::array<const char*, 4> DockNames = {"UpperDock", "LowerDock", "LeftDock", "RightDock"};

const char* dockName(DockArea dock) { return DockNames[static_cast<size_t>(dock)]; }

} // namespace

// ---- building ----

void TMainForm1::buildCommands() {
    // Any command-state change re-evaluates the action of the same name; the new value itself is
    // read back inside refreshAction.
    m_commands.onChange = [this](const std::string& name, bool) {
        if (QAction* item = action(name))
            refreshAction(item);
    };
    // Handlers come before the menus, so the refreshAction calls made while building already see
    // them.
    registerHandlers();

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Each top menu is registered both as a menu and as an action under the spec's name, and runs
    // HelperListExit whenever it is about to open.
    for (const MenuSpec& entry : mainMenus()) {
        QMenu* top = bar->addMenu(QString::fromUtf8(entry.caption));
        top->setObjectName(QString::fromLatin1(entry.name));
        top->menuAction()->setObjectName(QString::fromLatin1(entry.name));
        top->setProperty("helpContext", entry.helpContext);
        m_menus[entry.name] = top;
        m_actions[entry.name] = top->menuAction();
        connect(top, &QMenu::aboutToShow, this, &TMainForm1::HelperListExit);
        buildMenu(top, entry, true);
    }
    for (const MenuSpec& entry : popupMenus()) {
        auto* popup = new QMenu(this);
        popup->setObjectName(QString::fromLatin1(entry.name));
        m_menus[entry.name] = popup;
        buildMenu(popup, entry, false);
    }
    // The open button's drop-down starts empty; tbpmOpenPopup refills it from Reopen1 each time it
    // opens.
    auto* openDrop = new QMenu(this);
    openDrop->setObjectName(QStringLiteral("tbpmOpen"));
    m_menus["tbpmOpen"] = openDrop;
    connect(openDrop, &QMenu::aboutToShow, this, &TMainForm1::tbpmOpenPopup);

    // These popups must be among the ones just built, since they are looked up by name.
    pmTree = menu("pmTree");
    pmMemo = menu("pmMemo");
    pmToolbar = menu("pmToolbar");
    connect(pmMemo, &QMenu::aboutToShow, this, &TMainForm1::pmMemoPopup);
    connect(menu("Template1"), &QMenu::aboutToShow, this, &TMainForm1::buildTemplateMenu);
    connect(menu("Template2"), &QMenu::aboutToShow, this, &TMainForm1::buildTemplateCopy);
    connect(pmToolbar, &QMenu::aboutToShow, this, &TMainForm1::pmToolbarPopup);
    // Clears the highlight that showTreePopup sets for a mouse popup.
    connect(pmTree, &QMenu::aboutToHide, this, [this] { TreePane->setPopupHighlight(nullptr); });

    // Toolbars come after the menus because a button's drop-down menu is looked up by name in
    // m_menus.
    buildToolbars();
    connectViewCommands();
    // Installed on the application so it sees key events before they reach any control;
    // ShortcutFilter itself limits them to this window.
    m_shortcutFilter = new ShortcutFilter(this, [this](QKeyEvent* event) { return dispatchShortCut(event); });
    qApp->installEventFilter(m_shortcutFilter);
}

// Rows flagged SubItem go into the menu of the most recent Submenu row, or into the menu itself
// when none came before; a submenu stays current until the next Submenu row. In the main menu
// every row, separators and submenu entries included, is appended to m_mainMenuItems, which is the
// order runMenuShortCut searches.
void TMainForm1::buildMenu(QMenu* menu, const MenuSpec& entry, bool inMainMenu) {
    QMenu* submenu = nullptr;
    for (const CommandSpec& row : entry.rows) {
        QMenu* into = (row.flags & SubItem) && submenu ? submenu : menu;
        QAction* item = nullptr;
        switch (row.kind) {
        case RowKind::Separator:
            item = into->addSeparator();
            item->setObjectName(QString::fromLatin1(row.name));
            m_actions[row.name] = item;
            break;
        case RowKind::Submenu:
            submenu = into->addMenu(QString::fromUtf8(row.caption));
            submenu->setObjectName(QString::fromLatin1(row.name));
            item = submenu->menuAction();
            item->setObjectName(QString::fromLatin1(row.name));
            // A submenu entry never carries a shortcut.
            showCaption(item, QString::fromUtf8(row.caption), 0);
            item->setStatusTip(QString::fromUtf8(row.hint));
            item->setProperty("imageIndex", row.icon);
            m_menus[row.name] = submenu;
            m_actions[row.name] = item;
            if (row.flags & DisabledAtStart)
                m_commands.setEnabled(row.name, false);
            // A submenu entry has no handler property, so only its CommandStates entry decides
            // whether it is enabled.
            refreshAction(item);
            break;
        case RowKind::Command:
            item = makeItem(into, row);
            break;
        }
        if (inMainMenu)
            m_mainMenuItems.push_back(item);
    }
}

// The handler name is stored as a property for refreshAction and also captured for the click,
// which passes the item to runHandler as its sender.
QAction* TMainForm1::makeItem(QMenu* menu, const CommandSpec& row) {
    auto* item = new QAction(menu);
    item->setObjectName(QString::fromLatin1(row.name));
    showCaption(item, QString::fromUtf8(row.caption), KeyCodes::textToShortCut(row.shortcut));
    item->setStatusTip(QString::fromUtf8(row.hint));
    item->setProperty("handler", QByteArray(row.handler));
    item->setProperty("imageIndex", row.icon);
    item->setCheckable(row.flags & Checkable);
    item->setChecked(row.flags & CheckedAtStart);
    if (row.flags & DefaultItem)
        menu->setDefaultAction(item);
    // The state is set before refreshAction below, so the item starts out with the right enabled
    // state.
    if (row.flags & DisabledAtStart)
        m_commands.setEnabled(row.name, false);
    const std::string handler = row.handler;
    connect(item, &QAction::triggered, this, [this, handler, item] { runHandler(handler, item); });
    menu->addAction(item);
    m_actions[row.name] = item;
    refreshAction(item);
    return item;
}

// A button with neither handler nor tooltip becomes a separator. A group number above 0 makes the
// button checkable; buttons that may not all be up share an exclusive group per group number, and
// group 1 is grouped even when all may be up, in which case the group lets every button be up. A
// button outside group 1 that allows all up is an independent toggle.
void TMainForm1::buildToolbars() {
    for (const ToolbarSpec& entry : CommandTable::toolbars()) {
        auto* bar = new QToolBar(QString::fromUtf8(entry.caption), this);
        bar->setObjectName(QString::fromLatin1(entry.name));
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setProperty("helpContext", entry.helpContext);
        addToolBar(areaOfDock(entry.dock), bar);
        m_toolbars.push_back(bar);
        std::array<QActionGroup*, 3> groups{};
        for (const ToolButtonSpec& button : entry.buttons) {
            if (!*button.handler && !*button.tooltip) {
                QAction* separator = bar->addSeparator();
                separator->setObjectName(QString::fromLatin1(button.name));
                m_actions[button.name] = separator;
                continue;
            }
            auto* item = new QAction(glyphIcon(button.glyph), QString::fromUtf8(button.tooltip), bar);
            item->setObjectName(QString::fromLatin1(button.name));
            item->setToolTip(QString::fromUtf8(button.tooltip));
            item->setStatusTip(QString::fromUtf8(button.statusText));
            item->setProperty("caption", QString::fromUtf8(button.tooltip));
            item->setProperty("handler", QByteArray(button.handler));
            if (button.group > 0) {
                item->setCheckable(true);
                item->setChecked(button.downAtStart);
                if (!button.allowAllUp || button.group == 1) {
                    // Indexes an array of three, so the group number here must be 1 or 2; the
                    // first button that creates a group decides its exclusion policy.
                    QActionGroup*& group = groups[static_cast<size_t>(button.group)];
                    if (!group) {
                        group = new QActionGroup(bar);
                        group->setExclusionPolicy(button.allowAllUp
                                                      ? QActionGroup::ExclusionPolicy::ExclusiveOptional
                                                      : QActionGroup::ExclusionPolicy::Exclusive);
                    }
                    group->addAction(item);
                }
            }
            if (button.disabledAtStart)
                m_commands.setEnabled(button.name, false);
            const std::string handler = button.handler;
            connect(item, &QAction::triggered, this, [this, handler, item] { runHandler(handler, item); });
            bar->addAction(item);
            m_actions[button.name] = item;
            // The tool button exists only once the action has been added to the bar.
            if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(item))) {
                if (*button.dropDown) {
                    tool->setMenu(menu(button.dropDown));
                    tool->setPopupMode(QToolButton::MenuButtonPopup);
                }
                if (button.repeats) {
                    // A held button repeats after half a second and then every half second.
                    tool->setAutoRepeat(true);
                    tool->setAutoRepeatDelay(500);
                    tool->setAutoRepeatInterval(500);
                }
            }
            refreshAction(item);
        }
        if (!entry.visibleAtStart)
            bar->hide();
        // The window's eventFilter sees each toolbar's events.
        bar->installEventFilter(this);
    }
    // Run once all bars are placed and shown or hidden.
    updateDockSpacers();
}

// Every installHandler call also refreshes the actions bound to that handler, so their enabled
// state follows as each one is registered.
void TMainForm1::registerHandlers() {
    installHandler("ChangeFocus1Click", [this] { ChangeFocus1Click(); });
    installHandler("tbNewClick", [this] { tbNewClick(); });
    installHandler("tbOpenClick", [this] { tbOpenClick(); });
    installHandler("Open2Click", [this] { Open2Click(); });
    installHandler("ReopenItemClick", [this] { ReopenItemClick(); });
    installHandler("tbSaveClick", [this] { tbSaveClick(); });
    installHandler("SaveAs1Click", [this] { SaveAs1Click(); });
    installHandler("tbCloseClick", [this] { tbCloseClick(); });
    installHandler("RestoreTreeStateClick", [this] { RestoreTreeStateClick(); });
    installHandler("EditByEditorClick", [this] { EditByEditorClick(); });
    installHandler("TemplateRegClick", [this] { TemplateRegClick(); });
    installHandler("TemplateMenuItemClick", [this] { TemplateMenuItemClick(); });
    installHandler("SaveAsTextClick", [this] { SaveAsTextClick(); });
    installHandler("TextInClick", [this] { TextInClick(); });
    installHandler("KeyCustomizeClick", [this] { KeyCustomizeClick(); });
    installHandler("CountCharClick", [this] { CountCharClick(); });
    installHandler("About1Click", [this] { About1Click(); });
    installHandler("MemoWizardClick", [this] { MemoWizardClick(); });
    const std::pair<const char*, void (TMainForm1::*)()> nodeCommands[] = {
        {"tbNewCategoryClick", &TMainForm1::tbNewCategoryClick},
        {"pmTrayCategoryClick", &TMainForm1::pmTrayCategoryClick},
        {"tbNewMemoClick", &TMainForm1::tbNewMemoClick},
        {"NewChildMemoClick", &TMainForm1::NewChildMemoClick},
        {"tbNewResultClick", &TMainForm1::tbNewResultClick},
        {"tbExchange1Click", &TMainForm1::tbExchange1Click},
        {"tbExchange2Click", &TMainForm1::tbExchange2Click},
        {"tbDeleteClick", &TMainForm1::tbDeleteClick},
        {"tbNodeUpClick", &TMainForm1::tbNodeUpClick},
        {"tbNodeDownClick", &TMainForm1::tbNodeDownClick},
        {"tbLevelUpClick", &TMainForm1::tbLevelUpClick},
        {"tbLevelDownClick", &TMainForm1::tbLevelDownClick},
        {"LevelUpChildrenClick", &TMainForm1::LevelUpChildrenClick},
        {"LevelDnSiblingsClick", &TMainForm1::LevelDnSiblingsClick},
        {"tbPageUpClick", &TMainForm1::tbPageUpClick},
        {"tbPageDnClick", &TMainForm1::tbPageDnClick},
        {"UpperPageClick", &TMainForm1::UpperPageClick},
        {"LowerPageClick", &TMainForm1::LowerPageClick},
        {"ExpandAllTreeClick", &TMainForm1::ExpandAllTreeClick},
        {"CollapseAllTreeClick", &TMainForm1::CollapseAllTreeClick},
        {"CollapseTreeClick", &TMainForm1::CollapseTreeClick},
        {"TreeCutClick", &TMainForm1::TreeCutClick},
        {"TreeCopyClick", &TMainForm1::TreeCopyClick},
        {"TreePasteClick", &TMainForm1::TreePasteClick},
        {"BookmarkItemClick", &TMainForm1::BookmarkItemClick},
        {"BookListClick", &TMainForm1::BookListClick},
        {"tbFindClick", &TMainForm1::tbFindClick},
        {"FindNext1Click", &TMainForm1::FindNext1Click},
        {"FindPrev1Click", &TMainForm1::FindPrev1Click},
        {"Replace1Click", &TMainForm1::Replace1Click},
    };
    // The init-capture copies the member pointer, since a structured binding cannot be captured
    // directly before C++20.
    for (const auto& [name, command] : nodeCommands)
        installHandler(name, [this, command = command] { (this->*command)(); });
}

// Items whose image index is negative, or any item when shown is false, get an empty icon. Actions
// of pmTree and pmMemo are searched recursively, so items inside their submenus are found too;
// separators carry no image index and are skipped.
void TMainForm1::applyMenuIcons(bool shown) {
    const auto apply = [shown](QAction* item) {
        const int index = item->property("imageIndex").toInt();
        item->setIcon(shown && index >= 0 ? glyphIcon(menuImage(index).id) : QIcon());
    };
    for (QAction* item : m_mainMenuItems)
        if (item)
            apply(item);
    for (const char* name : {"pmTree", "pmMemo"})
        for (QAction* item : menu(name)->findChildren<QAction*>())
            if (item->property("imageIndex").isValid())
                apply(item);
}

// ---- lookup and enabling ----

QAction* TMainForm1::action(const std::string& name) const {
    // Unknown names give null rather than adding an entry.
    const auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second;
}

QMenu* TMainForm1::menu(const std::string& name) const {
    const auto found = m_menus.find(name);
    return found == m_menus.end() ? nullptr : found->second;
}

// Found by the toolbar's object name, one bar at a time.
QToolBar* TMainForm1::toolbar(const std::string& name) const {
    for (QToolBar* bar : m_toolbars)
        if (bar->objectName() == QLatin1String(name.c_str()))
            return bar;
    return nullptr;
}

QLineEdit* TMainForm1::titleEdit() const { return TitleEdit; }

// Enabled needs both conditions: with TreeCutClick not installed, the cut items stay disabled
// whatever CommandStates says. Items with no handler depend on CommandStates alone.
void TMainForm1::refreshAction(QAction* item) {
    const QByteArray handler = item->property("handler").toByteArray();
    // An item whose command does not exist yet never offers it.
    const bool built = handler.isEmpty() || hasHandler(handler.toStdString());
    item->setEnabled(built && m_commands.isEnabled(item->objectName().toStdString()));
}

// Every action bound to the handler is refreshed, menu items and toolbar buttons alike.
void TMainForm1::refreshActions(const std::string& handler) {
    for (const auto& [name, item] : m_actions)
        if (item->property("handler").toByteArray() == QByteArray::fromStdString(handler))
            refreshAction(item);
}

// Registering a name again replaces its function.
void TMainForm1::installHandler(const std::string& handler, std::function<void()> function) {
    m_handlerFunctions[handler] = std::move(function);
    refreshActions(handler);
}

// The bound actions become disabled at once, through the refresh.
void TMainForm1::removeHandler(const std::string& handler) {
    m_handlerFunctions.erase(handler);
    refreshActions(handler);
}

// A user node is a non-null target below the root, the root being level 0.
bool TMainForm1::targetAllows(TargetRule rule) const {
    const OutlineNode* target = TargetNode();
    const bool user = target && target->level() > 0;
    switch (rule) {
    case TargetRule::None:
        return true;
    case TargetRule::Writable:
        return !m_state.FReadOnly;
    case TargetRule::UserNode:
        return user;
    case TargetRule::UserWritable:
        return user && !m_state.FReadOnly;
    }
    return false;
}

bool TMainForm1::refuseWhileSearching() {
    // A search that lets events in is not to see its document change under it.
    if (!m_searchBusy && !m_memoOut)
        return false;
    beep();
    return true;
}

// Checks in order: an unknown handler does nothing, a running search or memo hand-over beeps, and
// a target the command's rule forbids beeps.
void TMainForm1::runHandler(const std::string& handler, QAction* sender) {
    const auto found = m_handlerFunctions.find(handler);
    if (found == m_handlerFunctions.end())
        return;
    if (refuseWhileSearching())
        return;
    // The menus were enabled for the selected node; a popup may have aimed the command elsewhere.
    const HandlerSpec* entry = findHandler(handler);
    if (entry && !targetAllows(entry->rule)) {
        beep();
        return;
    }
    // Copied so that the running function survives if it installs or removes its own handler.
    const std::function<void()> function = found->second;
    // Saved and restored so that a nested command hands the outer command its sender back; a
    // QPointer gives null if that action has gone meanwhile.
    const QPointer<QAction> outer = m_commandSender;
    m_commandSender = sender;
    function();
    m_commandSender = outer;
}

// ---- shortcuts ----

void TMainForm1::SetMenuShortCut(const std::string& name, uint16_t shortCut) {
    // Only the first main-menu item with that name gets the key.
    for (QAction* item : m_mainMenuItems)
        if (item && item->objectName() == QLatin1String(name.c_str())) {
            showCaption(item, captionOf(item), shortCut);
            break;
        }
    // Whatever was given, Ctrl+digit stays with the bookmark slots.
    setBookmarkSlotKeys();
}

// Each of the first ten bookmark items gets Ctrl with its digit: the fourth item gets Ctrl+3.
void TMainForm1::setBookmarkSlotKeys() {
    const QList<QAction*> slots = menu("BookmarkMenu")->actions();
    for (int digit = 0; digit < 10 && digit < slots.size(); ++digit)
        showCaption(slots[digit], captionOf(slots[digit]), static_cast<uint16_t>(KeyCodes::scCtrl | ('0' + digit)));
}

void TMainForm1::KeyCustomizeClick() {
    QPointer<TCustomizeForm> form;
    {
        const WaitCursor wait; // building the tree; not over exec(), where it would stay on the dialog
        form = new TCustomizeForm(*this);
    }
    form->exec();
    delete form; // a QPointer: null if the window went first
}

// The item keeps its current shortcut; only the caption changes.
void TMainForm1::SetMenuCaption(const std::string& name, const QString& caption) {
    if (QAction* item = action(name))
        showCaption(item, caption, shortCutOf(item));
}

// A true result consumes the key. Releases are previewed and never consumed. For presses the order
// is: editing keys of the tree's title editor, the window's own shortcuts, keys left to a visible
// phrase list, main menu items, refuseDisabledGoTitle, and finally Alt+letter in the memo or the
// title box.
bool TMainForm1::dispatchShortCut(QKeyEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        FormKeyUp(event); // the window previews every key-up of its controls
        return false;
    }
    // The tree's title editor keeps its editing keys: a title can be selected, copied,
    // pasted and undone there. The title box has the window's commands for them.
    auto* lineEdit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (lineEdit && lineEdit != TitleEdit && isEditingKey(event))
        return false;
    if (FormShortCut(event)) {
        event->accept();
        return true;
    }
    if (HelperList->isVisible())
        return false; // the keys the phrase list moves with
    if (runMenuShortCut(event))
        return true;
    const KeyCodes::ShortCut shortCut = KeyCodes::fromKeyEvent(*event);
    // 0 means the press forms no shortcut.
    if (shortCut == 0)
        return false;
    if (refuseDisabledGoTitle(shortCut)) {
        event->accept();
        return true;
    }
    // Alt with a letter is a menu key, never typing: as on Windows, an Alt+letter that
    // opens no menu leaves the memo and the title box alone.
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    if (held == Qt::AltModifier && !event->text().isEmpty() && event->text().at(0).isPrint() &&
        (QApplication::focusWidget() == MemoPane || QApplication::focusWidget() == TitleEdit)) {
        event->accept();
        return true;
    }
    return false;
}

// Separators, submenu entries, items with another key and disabled items are passed over.
bool TMainForm1::runMenuShortCut(QKeyEvent* event) {
    const KeyCodes::ShortCut shortCut = KeyCodes::fromKeyEvent(*event);
    if (shortCut == 0)
        return false;
    // In menu order, the first enabled item with the key takes it; Qt would call two
    // actions on one key ambiguous and run neither.
    for (QAction* item : m_mainMenuItems) {
        if (!item || item->isSeparator() || item->menu() || shortCutOf(item) != shortCut || !item->isEnabled())
            continue;
        // trigger emits triggered, so the command still goes through runHandler's checks.
        item->trigger();
        event->accept();
        return true;
    }
    return false;
}

// With the section present, every main-menu item takes the value stored under its name, keeping
// only the low 16 bits (0x10041 gives 0x0041); a missing or unreadable value gives 0, which clears
// that item's key. Without the section the table's keys stay.
void TMainForm1::readShortCuts(const IniFile& ini) {
    if (ini.sectionExists("ShortCutKeys")) {
        for (QAction* item : m_mainMenuItems) {
            if (!item)
                continue;
            const std::string name = item->objectName().toStdString();
            const std::optional<int32_t> value = IniValues::parseInteger(ini.readString("ShortCutKeys", name));
            showCaption(item, captionOf(item), static_cast<KeyCodes::ShortCut>(value.value_or(0) & 0xFFFF));
        }
    }
    setBookmarkSlotKeys();
}

// ---- popups ----

void TMainForm1::showTreePopup(OutlineNode* node, QPoint globalPos, bool byMouse) {
    // pmTreePopup clears FPopupByMouse, so TreePaneMouseDown must come after it for a mouse popup
    // to be recorded.
    pmTreePopup(node);
    // On Windows the chosen command runs after the tree's mouse-down event; Qt runs it
    // from inside the menu, so the press is recorded first.
    if (byMouse)
        TreePaneMouseDown(Qt::RightButton);
    TreePane->setPopupHighlight(byMouse ? node : nullptr);
    pmTree->popup(globalPos);
}

// Popup items copy the enabled state of their main-menu counterparts. Items that change one node
// are enabled only below the root and in a writable document, while copying also works read-only.
void TMainForm1::pmTreePopup(OutlineNode* node) {
    m_state.FPopupNode = node;
    m_state.FPopupByMouse = false;
    const int level = node ? node->level() : 0;
    const bool readOnly = m_state.FReadOnly;
    CommandStates& c = m_commands;
    const std::pair<const char*, const char*> mirrors[] = {
        {"pmNewCategory", "NewCategory"},   {"pmNewChildCategory", "NewChildCategory"},
        {"pmNewMemo", "NewMemo"},           {"pmNewChildMemo", "NewChildMemo"},
        {"pmMemoWizard", "MemoWizard"},     {"pmTreePaste", "TreePaste"},
        {"RestoreTreeState2", "RestoreTreeState"}, {"BookMenu2", "BookmarkMenu"},
    };
    for (const auto& [item, source] : mirrors)
        c.setEnabled(item, c.isEnabled(source));
    for (const char* item : {"pmNewResult", "pmTreeCut", "pmTreeDelete", "pmLevelChange", "pmIconChange"})
        c.setEnabled(item, level > 0 && !readOnly);
    c.setEnabled("pmTreeCopy", level > 0);
    const QList<QAction*> slots = menu("BookmarkMenu")->actions();
    const QList<QAction*> copies = menu("BookMenu2")->actions();
    // The slot captions are copied with shortcut 0, so the popup shows no Ctrl+digit keys.
    for (int slot = 0; slot < 10 && slot < slots.size() && slot < copies.size(); ++slot)
        showCaption(copies[slot], captionOf(slots[slot]), 0);
}

void TMainForm1::TreePaneMouseDown(Qt::MouseButton button) { m_state.FPopupByMouse = button == Qt::RightButton; }

void TMainForm1::pmMemoPopup() {
    const std::pair<const char*, const char*> mirrors[] = {
        {"Undo2", "Undo1"},           {"Cut2", "Cut1"},
        {"Copy2", "Copy1"},           {"Paste2", "Paste1"},
        {"SelectAll2", "SelectAll1"}, {"EraseCRLF2", "EraseCRLF1"},
        {"InsertDate2", "InsertDate"}, {"InsertTime2", "InsertTime"},
        {"HelperList2", "HelperList1"}, {"Template2", "Template1"},
        {"Find2", "Find1"},           {"Replace2", "Replace1"},
    };
    for (const auto& [item, source] : mirrors)
        m_commands.setEnabled(item, m_commands.isEnabled(source));

    // Made again from the menu when its submenu opens, also when only the first item is left.
    m_templateCopyStale = true;
}

// Each toolbar item's check is copied to the popup item whose name adds "2": "mnToolbar1" to
// "mnToolbar12".
void TMainForm1::pmToolbarPopup() {
    for (const char* n : {"1", "2", "3", "4"}) {
        const std::string source = std::string("mnToolbar") + n;
        action(source + "2")->setChecked(action(source)->isChecked());
    }
}

// Rebuilt every time it opens. Each copy carries the recent item's text, data and object name, is
// enabled only while ReopenItemClick is registered, and runs it with the copy as sender.
void TMainForm1::tbpmOpenPopup() {
    QMenu* drop = menu("tbpmOpen");
    // Deleting an action also removes it from the menu.
    for (QAction* old : drop->actions())
        delete old;
    for (const QAction* recent : menu("Reopen1")->actions()) {
        auto* item = new QAction(recent->text(), drop);
        item->setData(recent->data());
        item->setProperty("source", recent->objectName());
        item->setStatusTip(recent->statusTip());
        item->setEnabled(hasHandler("ReopenItemClick"));
        connect(item, &QAction::triggered, this, [this, item] { runHandler("ReopenItemClick", item); });
        drop->addAction(item);
    }
}

// Shift+F10 or the menu key opens the memo popup, ignoring the keypad modifier; any other key is
// left alone.
bool TMainForm1::MemoPaneKeyUp(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool popupKey = (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) ||
                          (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier);
    if (!popupKey)
        return false;
    // One text line below the end of the selection.
    const QPoint end = MemoPane->PosFromChar(MemoPane->selStart() + MemoPane->selLength());
    // Points to pixels: a 10-point font at 96 dpi gives 10 * 96 / 72 = 13 with integer division.
    const int lineStep = QFontInfo(MemoPane->font()).pointSize() * MemoPane->logicalDpiY() / 72;
    pmMemo->popup(MemoPane->viewport()->mapToGlobal(QPoint(end.x(), end.y() + lineStep)));
    event->accept();
    return true;
}

// A point on a toolbar or inside one, or on no child at all, opens the toolbar menu; over any
// other child the event is ignored so that it goes on to the parent.
void TMainForm1::contextMenuEvent(QContextMenuEvent* event) {
    // The docks and their toolbars share one menu; the empty dock area counts too.
    QWidget* under = childAt(event->pos());
    for (QWidget* w = under; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QToolBar*>(w)) {
            under = nullptr;
            break;
        }
    }
    if (under) {
        event->ignore();
        return;
    }
    pmToolbar->popup(event->globalPos());
    event->accept();
}

// Returning true keeps QMainWindow from putting the tip in the status bar itself.
bool TMainForm1::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // The long part of a hint goes to the first panel, not over the whole bar.
        setPanelText(0, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// ---- docks ----

void TMainForm1::updateDockSpacers() {
    // Each dock area's spacer widget is shown only while a docked, visible toolbar sits in that
    // area; floating bars do not count.
    const std::pair<Qt::ToolBarArea, QWidget*> spacers[] = {
        {Qt::TopToolBarArea, Panel1},
        {Qt::BottomToolBarArea, Panel4},
        {Qt::RightToolBarArea, Panel5},
        {Qt::LeftToolBarArea, Panel6},
    };
    for (const auto& [area, spacer] : spacers) {
        bool used = false;
        for (QToolBar* bar : m_toolbars)
            used = used || (toolBarArea(bar) == area && !bar->isFloating() && bar->isVisibleTo(this));
        // Visibility is set only when it changes.
        if (spacer->isVisibleTo(this) != used)
            spacer->setVisible(used);
    }
}

// Qt's saved state is preferred; when it is absent or restoreState fails, each toolbar's own
// section is used. A DockedTo value matching no dock name, such as the empty one written for a
// floating bar, leaves the bar where it is, and an unreadable Visible keeps its current
// visibility.
void TMainForm1::readToolbarPositions(const IniFile& ini) {
    const QByteArray saved = QByteArray::fromHex(QByteArray::fromStdString(ini.readString("Window", "Toolbars")));
    if (!saved.isEmpty() && restoreState(saved)) {
        updateDockSpacers();
        return;
    }
    for (QToolBar* bar : m_toolbars) {
        const std::string section = bar->objectName().toStdString();
        if (!ini.sectionExists(section))
            continue;
        const std::string dock = ini.readString(section, "DockedTo");
        for (size_t i = 0; i < DockNames.size(); ++i)
            if (dock == DockNames[i])
                addToolBar(areaOfDock(static_cast<DockArea>(i)), bar);
        if (ini.valueExists(section, "Visible"))
            bar->setVisible(IniValues::parseBoolean(ini.readString(section, "Visible"), bar->isVisibleTo(this)));
    }
    updateDockSpacers();
}

// Both forms are written: per-bar keys and Qt's state. DockedTo is empty for a floating bar while
// LastDock always names its area; DockPos is x for a horizontal bar and y for a vertical one, and
// the float position is 0 while docked.
void TMainForm1::writeToolbarPositions(IniDocument& doc) const {
    for (QToolBar* bar : m_toolbars) {
        const std::string section = bar->objectName().toStdString();
        const std::string dock = dockName(dockOfArea(toolBarArea(bar)));
        const bool horizontal = bar->orientation() == Qt::Horizontal;
        doc.setValue(section, "Rev", "1");
        doc.setValue(section, "Visible", IniValues::formatBoolean(bar->isVisibleTo(this)));
        doc.setValue(section, "DockedTo", bar->isFloating() ? std::string() : dock);
        doc.setValue(section, "LastDock", dock);
        doc.setValue(section, "DockPos", IniValues::formatInteger(horizontal ? bar->x() : bar->y()));
        doc.setValue(section, "FloatLeft", IniValues::formatInteger(bar->isFloating() ? bar->x() : 0));
        doc.setValue(section, "FloatTop", IniValues::formatInteger(bar->isFloating() ? bar->y() : 0));
    }
    // The exact placement (rows, order, floating geometry) in Qt's own form.
    doc.setValue("Window", "Toolbars", saveState().toHex().toStdString());
}
