/*
 * Builds the shortcut-key dialog. Its tree mirrors the main window's menu bar: each top menu, its
 * items, and only the TemplateReg and BookList items below them. Nodes for menu items point by
 * index to a TMenuRec in m_records. Selecting a node shows its key and hint. Define refuses
 * reserved keys and keys held elsewhere, then stores the key in the record; Remove clears it. OK
 * writes every record to the ShortCutKeys section in one update, then gives changed keys to the
 * main window. Default replaces the section from the shipped Default.key and reapplies it to the
 * second-level items.
 */
#include "KeyCust1.h"

#include "Beep.h"
#include "CommandTable.h"
#include "DialogParts.h"
#include "Help.h"
#include "HotKeyEx.h"
#include "IniFile.h"
#include "IniValues.h"
#include "KeyCodes.h"
#include "KeyEvents.h"
#include "MainUnit1.h"
#include "MessageBox.h"
#include "ProgramPaths.h"
#include "WaitCursor.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Set through setShippedFileLookup. DefaultButtonClick uses it while it is set, and
// ProgramPaths::shippedFile otherwise.
TCustomizeForm::FileLookup& shippedFileLookup() {
    static TCustomizeForm::FileLookup lookup;
    return lookup;
}

constexpr int RecordRole = Qt::UserRole + 1; // index into the records, -1: none

// "ファイル(&F)" shows as ファイル(F), "&&" as "&".
QString withoutAccessKeys(const QString& caption) {
    // Each "&" is skipped and the character after it kept, so "A&&B" becomes "A&B". A lone "&" at
    // the end is dropped.
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        else if (caption[i] == u'&')
            continue;
        shown += caption[i];
    }
    return shown;
}

QIcon menuIcon(int index) {
    const CommandTable::Glyph glyph = CommandTable::menuImage(index);
    if (!*glyph.id) { // an empty picture keeps the captions in line
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        return QIcon(blank);
    }
    const QIcon ours(QStringLiteral(":/icons/glyph-%1.svg").arg(QLatin1String(glyph.id)));
    // With a theme name the theme's icon is tried first, and the bundled SVG is the fallback.
    return *glyph.theme ? QIcon::fromTheme(QLatin1String(glyph.theme), ours) : ours;
}

QString captionOf(const QAction* item) {
    const QVariant caption = item->property("caption");
    // An action's "caption" property, when set, wins over its text.
    return caption.isValid() ? caption.toString() : item->text();
}

uint16_t shortCutOf(const QAction* item) {
    // Missing property: toUInt gives 0, which the dialog treats as no key.
    return static_cast<uint16_t>(item->property("shortCut").toUInt());
}

bool isReservedKey(uint16_t shortCut) {
    // Ctrl+digit jumps to or sets a bookmark, Ctrl+Shift+digit clears one.
    return (shortCut >= 0x4030 && shortCut <= 0x4039) || (shortCut >= 0x6030 && shortCut <= 0x6039);
}

// The keys the hot-key box takes only when they are let go, with the modifiers held then.
bool isKeyUpKey(int qtKey) {
    return qtKey == Qt::Key_Backspace || qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter ||
           qtKey == Qt::Key_Escape || qtKey == Qt::Key_Space || qtKey == Qt::Key_Delete;
}

} // namespace

TCustomizeForm::TCustomizeForm(TMainForm1& mainForm)
    : QDialog(&mainForm, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                             Qt::WindowContextHelpButtonHint),
      m_main(mainForm) {
    setObjectName(QStringLiteral("CustomizeForm"));
    setWindowTitle(QStringLiteral("キーカスタマイズ"));
    setProperty("helpContext", 37);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    resize(436, 247);

    auto* label1 = new QLabel(QStringLiteral("メニュー(&M)"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    MenuTree = new QTreeWidget(this);
    MenuTree->setObjectName(QStringLiteral("MenuTree"));
    MenuTree->setProperty("helpContext", 63);
    MenuTree->setHeaderHidden(true);
    MenuTree->setRootIsDecorated(false);
    MenuTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MenuTree->setIconSize(QSize(16, 16));
    label1->setBuddy(MenuTree);

    auto* label2 = new QLabel(QStringLiteral("現在の設定"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    CurrentKey = new QLineEdit(this);
    CurrentKey->setObjectName(QStringLiteral("CurrentKey"));
    CurrentKey->setProperty("helpContext", 64);
    CurrentKey->setReadOnly(true);
    // Click focus only: the read-only box is left out of the Tab order.
    CurrentKey->setFocusPolicy(Qt::ClickFocus);
    CurrentKey->setCursor(Qt::ArrowCursor);
    CurrentKey->setAttribute(Qt::WA_InputMethodEnabled, false);

    Label3 = new QLabel(QStringLiteral("割り当てるキー(&K)"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    NewHotKey = new THotKeyEx(this);
    NewHotKey->setObjectName(QStringLiteral("NewHotKey"));
    NewHotKey->setProperty("helpContext", 65);
    NewHotKey->setKeepsDialogKeys(true);
    // Ctrl+Alt combinations are refused unless EnableCtrlAltKey in the settings clears this,
    // below.
    NewHotKey->setInvalidKeys(THotKeyEx::CombCtrlAlt);
    NewHotKey->setModifiers(0);
    // Key releases reach eventFilter, which takes the keys that the hot-key box handles only on
    // release.
    NewHotKey->installEventFilter(this);
    Label3->setBuddy(NewHotKey);

    const auto button = [this](const char* name, const char* caption, int help) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setProperty("helpContext", help);
        b->setAutoDefault(false);
        return b;
    };
    DefineButton = button("DefineButton", "割り当て(&D)", 66);
    RemoveButton = button("RemoveButton", "解除(&R)", 67);
    QPushButton* defaultButton = button("DefaultButton", "標準に戻す(&F)", 72);
    QPushButton* okButton = button("OKButton", "&OK", 69);
    QPushButton* cancelButton = button("CancelButton", "&Cancel", 70);
    QPushButton* helpButton = button("HelpButton", "&Help", 74);

    WarningLabel = new QLabel(QStringLiteral("指定のキーは使われています"), this);
    WarningLabel->setObjectName(QStringLiteral("WarningLabel"));
    WarningLabel->setAlignment(Qt::AlignCenter);
    WarningLabel->setStyleSheet(QStringLiteral("color: red; text-decoration: underline;"));
    WarningLabel->hide();

    auto* group = new QGroupBox(QStringLiteral(" メニューの説明 "), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setProperty("helpContext", 68);
    MenuInfo = new QLabel(group);
    MenuInfo->setObjectName(QStringLiteral("MenuInfo"));
    MenuInfo->setWordWrap(true);
    MenuInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (new QVBoxLayout(group))->addWidget(MenuInfo);

    auto* right = new QGridLayout;
    right->addWidget(label2, 0, 0, 1, 2);
    right->addWidget(CurrentKey, 1, 0, 1, 2);
    right->addWidget(Label3, 2, 0, 1, 2);
    right->addWidget(NewHotKey, 3, 0, 1, 2);
    right->addWidget(DefineButton, 4, 0);
    right->addWidget(RemoveButton, 4, 1);
    right->addWidget(WarningLabel, 5, 0, 1, 2);
    right->addWidget(group, 6, 0, 1, 2);
    right->setRowStretch(6, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(label1);
    left->addWidget(MenuTree, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaultButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    connect(DefineButton, &QPushButton::clicked, this, &TCustomizeForm::DefineButtonClick);
    connect(RemoveButton, &QPushButton::clicked, this, &TCustomizeForm::RemoveButtonClick);
    connect(defaultButton, &QPushButton::clicked, this, &TCustomizeForm::DefaultButtonClick);
    connect(okButton, &QPushButton::clicked, this, &TCustomizeForm::OKButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, &TCustomizeForm::HelpButtonClick);

    const IniFile ini(ProgramPaths::editorSettingsPath());
    if (IniValues::parseBoolean(ini.readString("Quillbox", "EnableCtrlAltKey"), false))
        NewHotKey->setInvalidKeys({});
    BuildMenuTree();
    // Connected after the tree is built, so building it runs no handlers. Changing clears the
    // right-hand fields and Change fills them for the new node.
    connect(MenuTree, &QTreeWidget::currentItemChanged, this, [this] {
        MenuTreeChanging();
        MenuTreeChange();
    });
    MenuTree->setCurrentItem(MenuTree->topLevelItem(0));
    // Also called directly, so the controls match the selection even if setting the current item
    // emits no change.
    MenuTreeChange();
    Help::attachPopups(this);
    Help::addHelpMenus(this);
    Help::addHelpKey(this, helpButton);
}

TCustomizeForm::~TCustomizeForm() {
    // Clearing the tree must not run the change handler for records already gone.
    MenuTree->disconnect(this);
}

void TCustomizeForm::BuildMenuTree() {
    // The root and the top-menu nodes carry -1, so recordOf gives null for them and the key
    // controls stay disabled.
    auto* root = new QTreeWidgetItem(MenuTree, {QStringLiteral("Quillbox")});
    root->setIcon(0, menuIcon(24));
    root->setData(0, RecordRole, -1);
    const auto addRecord = [this](QTreeWidgetItem* parent, QAction* item) {
        auto record = std::make_unique<TMenuRec>();
        record->Name = item->objectName().toStdString();
        record->Hint = item->statusTip();
        record->ShortCut = shortCutOf(item);
        record->HasSubItems = item->menu() && !item->menu()->actions().isEmpty();
        auto* node = new QTreeWidgetItem(parent, {withoutAccessKeys(captionOf(item))});
        node->setIcon(0, menuIcon(item->property("imageIndex").isValid()
                                      ? item->property("imageIndex").toInt()
                                      : -1));
        // The index is the size before the push, which is the new record's own position.
        node->setData(0, RecordRole, static_cast<int>(m_records.size()));
        m_records.push_back(std::move(record));
        return node;
    };
    for (QAction* topAction : m_main.menuBar()->actions()) {
        QMenu* topMenu = topAction->menu();
        if (!topMenu)
            continue;
        auto* level1 = new QTreeWidgetItem(root, {withoutAccessKeys(topAction->text())});
        level1->setIcon(0, menuIcon(25));
        level1->setData(0, RecordRole, -1);
        for (QAction* item : topMenu->actions()) {
            if (item->isSeparator())
                continue;
            QTreeWidgetItem* level2 = addRecord(level1, item);
            // Items with submenus get a record but no key. Only their TemplateReg or BookList
            // children become nodes.
            if (!m_records.back()->HasSubItems)
                continue;
            for (QAction* sub : item->menu()->actions())
                if (sub->objectName() == QLatin1String("TemplateReg") ||
                    sub->objectName() == QLatin1String("BookList"))
                    addRecord(level2, sub);
        }
    }
    MenuTree->expandAll();
    MenuTree->scrollToTop();
}

QTreeWidgetItem* TCustomizeForm::itemOf(const std::string& name) const {
    // Linear walk over all nodes; the first whose record has the name wins, and null means no such
    // item.
    for (QTreeWidgetItemIterator it(MenuTree); *it; ++it)
        if (const TMenuRec* record = recordOf(*it); record && record->Name == name)
            return *it;
    return nullptr;
}

const TMenuRec* TCustomizeForm::recordOf(const QTreeWidgetItem* item) const {
    // A null item, -1, or an index out of range all give null.
    const int index = item ? item->data(0, RecordRole).toInt() : -1;
    return index >= 0 && index < static_cast<int>(m_records.size())
               ? m_records[static_cast<size_t>(index)].get()
               : nullptr;
}

TMenuRec* TCustomizeForm::selectedRecord() const {
    return const_cast<TMenuRec*>(recordOf(MenuTree->currentItem()));
}

void TCustomizeForm::MenuTreeChanging() {
    CurrentKey->clear();
    MenuInfo->clear();
    NewHotKey->setHotKey(0);
}

void TCustomizeForm::MenuTreeChange() {
    const TMenuRec* record = selectedRecord();
    // Keys go only to records without submenus; the root and top menus have no record at all.
    const bool assignable = record && !record->HasSubItems;
    for (QWidget* control :
         {static_cast<QWidget*>(Label3), static_cast<QWidget*>(NewHotKey),
          static_cast<QWidget*>(DefineButton), static_cast<QWidget*>(RemoveButton)})
        control->setEnabled(assignable);
    WarningLabel->hide();
    if (!record)
        return;
    // Each "+" in the key's text becomes " + " for display.
    CurrentKey->setText(QString::fromStdString(KeyCodes::shortCutToText(record->ShortCut))
                            .replace(u'+', QStringLiteral(" + ")));
    MenuInfo->setText(record->Hint);
}

QTreeWidgetItem* TCustomizeForm::FindNodeByShortCut(uint16_t shortCut) const {
    // The selected node is searched too, so giving a record the key it already holds is refused as
    // taken.
    for (QTreeWidgetItemIterator it(MenuTree); *it; ++it)
        if (const TMenuRec* record = recordOf(*it); record && record->ShortCut == shortCut)
            return *it;
    return nullptr;
}

void TCustomizeForm::refuse() {
    WarningLabel->show();
    beep();
}

void TCustomizeForm::DefineButtonClick() {
    TMenuRec* record = selectedRecord();
    const uint16_t shortCut = NewHotKey->HotKey();
    // The buttons are disabled for such nodes, but the check also covers direct calls.
    if (!record || record->HasSubItems || shortCut == 0) {
        beep(); // no key to give
        return;
    }
    if (isReservedKey(shortCut)) {
        NewHotKey->setHotKey(0);
        refuse();
        return;
    }
    if (QTreeWidgetItem* holder = FindNodeByShortCut(shortCut)) {
        // Selecting the holder runs the change handlers, which clear the hot-key box and hide the
        // warning. refuse() therefore comes after it, or the warning would be hidden at once.
        MenuTree->setCurrentItem(holder);
        MenuTree->scrollToItem(holder);
        refuse();
        return;
    }
    record->ShortCut = shortCut;
    // Changed marks the record, so SaveShortCuts passes it on to the main window.
    record->Changed = true;
    MenuTreeChange();
}

void TCustomizeForm::RemoveButtonClick() {
    TMenuRec* record = selectedRecord();
    // The hot-key box is cleared even when no record changes.
    NewHotKey->setHotKey(0);
    if (!record || record->HasSubItems)
        return;
    record->ShortCut = 0;
    record->Changed = true;
    MenuTreeChange();
}

// Every record is written, not only the changed ones. On a failed write an error box shows, false
// is returned, and the main window keeps its keys.
bool TCustomizeForm::SaveShortCuts() {
    IniFile ini(ProgramPaths::editorSettingsPath());
    Result<void> written;
    {
        // The wait cursor lasts only for the write and is gone before any error box.
        const WaitCursor wait;
        // One write: a section cut short would read back as the complete set.
        written = ini.update([this](IniDocument& doc) {
            for (const std::unique_ptr<TMenuRec>& record : m_records)
                doc.setValue("ShortCutKeys", record->Name,
                             IniValues::formatInteger(record->ShortCut));
        });
    }
    if (!written) {
        DialogParts::showWriteError(this, ini.path(), written.error());
        return false;
    }
    for (const std::unique_ptr<TMenuRec>& record : m_records)
        if (record->Changed)
            m_main.SetMenuShortCut(record->Name, record->ShortCut);
    return true;
}

void TCustomizeForm::OKButtonClick() {
    // accept() runs whatever SaveShortCuts returns; a failed write has already shown its error.
    SaveShortCuts();
    accept();
}

void TCustomizeForm::DefaultButtonClick() {
    if (MessageBox::show(this, QStringLiteral("キー定義をデフォルトに戻しますか？"),
                         QStringLiteral("キー定義を標準に戻す"), MessageBox::Icon::Question,
                         MessageBox::Buttons::YesNo) != MessageBox::Button::Yes)
        return;
    const QString keyFile = shippedFileLookup()
                                ? shippedFileLookup()(QStringLiteral("Default.key"))
                                : ProgramPaths::shippedFile(QStringLiteral("Default.key"));
    // A missing file is reported, and nothing is changed.
    if (keyFile.isEmpty() || !QFileInfo(keyFile).isFile()) {
        MessageBox::show(
            this,
            QStringLiteral("デフォルトのキー設定ファイル \"Default.key\" が見つかりません。\r\n"
                           "このファイルは Quillboxの配布アーカイブに含まれています。"),
            QStringLiteral("エラー"), MessageBox::Icon::Error);
        return;
    }
    IniFile ini(ProgramPaths::editorSettingsPath());
    Result<void> written;
    {
        const WaitCursor wait;
        const std::vector<std::pair<std::string, std::string>> shipped =
            IniFile(keyFile).readSectionValues("ShortCutKeys");
        written = ini.update([&shipped](IniDocument& doc) {
            // The section is removed first, so names missing from the shipped file do not keep
            // their old keys.
            doc.removeSection("ShortCutKeys");
            for (const auto& [name, value] : shipped)
                doc.setValue("ShortCutKeys", name, value);
        });
        // The second level takes the set now; the third and the bookmark slots at the next start.
        if (written && ini.sectionExists("ShortCutKeys"))
            for (QAction* topAction : m_main.menuBar()->actions())
                if (QMenu* topMenu = topAction->menu())
                    for (QAction* item : topMenu->actions()) {
                        if (item->isSeparator())
                            continue;
                        const std::string name = item->objectName().toStdString();
                        const std::optional<int32_t> value =
                            IniValues::parseInteger(ini.readString("ShortCutKeys", name));
                        // A missing or unparsable value gives 0, no key. Only the low 16 bits are
                        // passed, the width of a shortcut code.
                        m_main.SetMenuShortCut(name,
                                               static_cast<uint16_t>(value.value_or(0) & 0xFFFF));
                    }
    }
    if (!written) {
        DialogParts::showWriteError(this, ini.path(), written.error());
        return;
    }
    // Closes only after a successful write; the dialog's own records are not refreshed.
    accept();
}

void TCustomizeForm::setShippedFileLookup(FileLookup lookup) {
    shippedFileLookup() = std::move(lookup);
}

void TCustomizeForm::HelpButtonClick() {
    Help::topic(37);
}

bool TCustomizeForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == NewHotKey && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeats are ignored, so holding one of these keys sets the shortcut once, on
        // release.
        if (!key->isAutoRepeat() && isKeyUpKey(key->key())) {
            // The key is judged by the box's own rule, with its refused keys and modifier setting.
            const uint16_t shortCut = THotKeyEx::applyRule(
                KeyCodes::fromKeyEvent(*key), NewHotKey->invalidKeys(), NewHotKey->modifiers());
            NewHotKey->setHotKey(shortCut);
            // The release is consumed, so the box does not act on it again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
