/*
 * Builds the Template1 menu from a stored list of template entries, keeps the memo popup's
 * Template2 copy in step with it, and inserts a chosen template. Both menus are built lazily:
 * setTemplateMenuEntries only stores the list and marks both menus stale, buildTemplateMenu adds
 * the items on first need, and buildTemplateCopy mirrors them into the popup. Each item carries
 * its kind and path as properties, which TemplateMenuItemClick reads back to call InsertTemplate.
 * A kind 0 template streams a text file into the memo at the selection; any other kind reads a
 * file of pages into the tree under the selected node.
 */
#include "MainUnit1.h"

#include "Beep.h"
#include "Cp932Codec.h"
#include "DataFileAccess.h"
#include "ExtMemo.h"
#include "IniFile.h"
#include "KeyCodes.h"
#include "MessageBox.h"
#include "NodeIcons.h"
#include "ProgramPaths.h"
#include "SettingsSchema.h"
#include "TempDlg1.h"
#include "TemplateFile.h"

#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include <string_view>

void TMainForm1::AddTemplateMenuItem(const QString& name, const QString& path, int kind) {
    QMenu* templates = menu("Template1");
    // Owned by the menu: a rebuild deletes it, and so does the window's end.
    QIcon icon;
    // Only kinds 0 and 1 get an icon, made once per kind and cached; any other kind gets an empty
    // icon.
    if (kind == 0 || kind == 1) {
        if (m_templateIcons[kind].isNull())
            m_templateIcons[kind] = templateKindIcon(kind);
        icon = m_templateIcons[kind];
    }
    auto* item = new QAction(icon, name, templates);
    item->setProperty("caption", name);
    item->setProperty("handler", QByteArray("TemplateMenuItemClick"));
    item->setProperty("templateKind", kind);
    item->setProperty("templatePath", path);
    item->setStatusTip(path);
    // The action is captured so the shared handler can read this item's properties through
    // m_commandSender.
    connect(item, &QAction::triggered, this,
            [this, item] { runHandler("TemplateMenuItemClick", item); });
    templates->addAction(item);
    refreshAction(item);
}

void TMainForm1::ClearTemplateMenuItems() {
    const QList<QAction*> items = menu("Template1")->actions();
    // Index 0 is skipped: the first action of the menu is kept, and only the separator and
    // template items added by buildTemplateMenu are deleted.
    for (qsizetype i = 1; i < items.size(); ++i)
        delete items[i];
}

void TMainForm1::setTemplateMenuEntries(std::vector<TemplateMenuEntry> entries) {
    ClearTemplateMenuItems();
    m_templateEntries = std::move(entries);
    // An empty list has nothing to build, so it counts as built at once.
    m_templateMenuBuilt = m_templateEntries.empty();
    m_templateCopyStale = true;
    // Forgetting the last selection state keeps buildTemplateMenu from applying a state recorded
    // for the old items.
    m_templateUserNode.reset();
}

void TMainForm1::buildTemplateMenu() {
    if (m_templateMenuBuilt)
        return;
    m_templateMenuBuilt = true;
    menu("Template1")->addSeparator();
    for (const TemplateMenuEntry& entry : m_templateEntries)
        AddTemplateMenuItem(entry.name, entry.path, entry.kind);
    // The items are new, so the cached state is reset to -1, which no computed state equals; the
    // next updateTemplateItems then walks them.
    m_templateItemsState = -1;
    if (m_templateUserNode)
        updateTemplateItems(*m_templateUserNode);
}

// The memo popup's copy follows the menu each time the popup opens; the copy is made when
// its own submenu opens.
void TMainForm1::buildTemplateCopy() {
    if (!m_templateCopyStale)
        return;
    m_templateCopyStale = false;
    buildTemplateMenu();
    const QList<QAction*> templates = menu("Template1")->actions();
    QMenu* copy = menu("Template2");
    const QList<QAction*> old = copy->actions();
    // Mirrors ClearTemplateMenuItems: the popup's first action stays and everything after it is
    // replaced.
    for (qsizetype i = 1; i < old.size(); ++i)
        delete old[i];
    // Starting at 1 skips Template1's first action; the separator added by buildTemplateMenu is
    // copied as a separator.
    for (qsizetype i = 1; i < templates.size(); ++i) {
        const QAction* source = templates[i];
        if (source->isSeparator()) {
            copy->addSeparator();
            continue;
        }
        auto* item = new QAction(source->icon(), source->text(), copy);
        item->setProperty("caption", source->property("caption"));
        item->setProperty("templateKind", source->property("templateKind"));
        item->setProperty("templatePath", source->property("templatePath"));
        item->setStatusTip(source->statusTip());
        // The enabled state is copied as it is now, so updateTemplateItems must have run on
        // Template1 before the copy is made.
        item->setEnabled(source->isEnabled());
        connect(item, &QAction::triggered, this, [this, item] { runHandler("TemplateMenuItemClick", item); });
        copy->addAction(item);
    }
}

void TMainForm1::TemplateMenuItemClick() {
    const QAction* item = m_commandSender;
    // Any sender without a templateKind property, such as the kept first action, is ignored.
    if (!item || !item->property("templateKind").isValid())
        return;
    InsertTemplate(item->property("templateKind").toInt(),
                   item->property("templatePath").toString());
}

void TMainForm1::updateTemplateItems(bool userNode) {
    // Stored even before the menu is built, so buildTemplateMenu can apply it later.
    m_templateUserNode = userNode;
    const bool built = hasHandler("TemplateMenuItemClick");
    // Each selection passes here: a long list is walked only when its state changes.
    const int state = (built ? 2 : 0) | (userNode ? 1 : 0);
    if (!m_templateMenuBuilt || state == m_templateItemsState)
        return;
    m_templateItemsState = state;
    const QList<QAction*> items = menu("Template1")->actions();
    for (qsizetype i = 1; i < items.size(); ++i)
        if (items[i]->property("templateKind").isValid())
            items[i]->setEnabled(built &&
                                 (items[i]->property("templateKind").toInt() != 0 || userNode));
}

bool TMainForm1::LoadTemplateFile(OutlineTree& tree, OutlineNode* anchor, const QString& path) {
    if (!anchor)
        return false;
    // The child count before the read tells whether the read added any pages, even when it failed
    // part way.
    const int before = anchor->childCount();
    const Result<int> read = TemplateFile::loadTree(path, tree, anchor);
    if (!read) {
        const Error& error = read.error();
        const QString detail = QString::fromStdString(error.detail);
        // Unsupported files are reported as information, malformed ones as errors, and any other
        // failure under the program's title.
        if (error.code == ErrorCode::Unsupported)
            MessageBox::show(this, detail, QStringLiteral("ファイルエラー"),
                             MessageBox::Icon::Information);
        else if (error.code == ErrorCode::Malformed)
            MessageBox::show(this, detail, QStringLiteral("ファイルエラー"),
                             MessageBox::Icon::Error);
        else
            MessageBox::show(this, detail, QStringLiteral("Quillbox"), MessageBox::Icon::Error);
        // Refused outright: for the template editor a file it cannot open at all.
        if (anchor->childCount() == before)
            return false;
    }
    // The pages read before any damage stay; the first of them is selected.
    if (anchor->childCount() > before) {
        if (!anchor->expanded())
            tree.setExpanded(anchor, true);
        // Index before is the first page the read added, since new pages follow the existing
        // children.
        tree.select(anchor->child(before));
    }
    return true;
}

void TMainForm1::InsertTemplate(int kind, const QString& path) {
    if (refuseWhileSearching())
        return;
    if (m_state.FReadOnly) {
        beep();
        return;
    }
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        MessageBox::show(this,
                         QStringLiteral("テンプレートファイル ") + path +
                             QStringLiteral(" が見つかりません。"),
                         QStringLiteral("ファイルエラー"), MessageBox::Icon::Error);
        return;
    }
    OutlineNode* selected = m_tree.selected();
    if (!selected)
        return;
    // Page templates may be loaded under the document node too; only text templates are refused
    // there.
    if (kind != 0) {
        {
            // The bracket is scoped so the tree's update ends before the modified flag and focus
            // are set.
            OutlineTree::UpdateBracket bracket(m_tree);
            LoadTemplateFile(m_tree, selected, path);
        }
        // Also after a failed read: the document may have gained the pages before the damage.
        m_state.FModified = true;
        if (m_tree.selected() && m_tree.selected()->level() > 0 && Panel2->isVisible())
            TitleEdit->setFocus();
        return;
    }
    if (selected->level() == 0) {
        beep();
        return;
    }
    // The file goes into the memo piece by piece as it is read, never held whole; its text
    // ends at the first end-of-file mark. A file that cannot be read at all changes nothing.
    const auto report = [this](const Error& error) {
        MessageBox::show(this, QString::fromStdString(error.detail), QStringLiteral("Quillbox"),
                         MessageBox::Icon::Error);
    };
    Result<DataFileAccess::PieceReader> file = DataFileAccess::PieceReader::open(path);
    if (!file)
        return report(file.error());
    // The size is checked against the room left in the memo before reading, so nothing is inserted
    // when it cannot fit.
    if (file->sizeHint() > MemoPane->roomForSelText())
        return refuseTextTooLarge();
    bool ended = false;
    // The memo calls this for each chunk and stops when it returns 0. When textLines keeps fewer
    // bytes than were read, an end mark was met: the rest of that chunk is dropped and every later
    // call returns 0.
    MemoPane->setSelLinesFrom([&](char* into, size_t byteCount) -> size_t {
        if (ended)
            return 0;
        const size_t got = file->read(into, byteCount);
        const size_t kept = TemplateFile::textLines(std::string_view(into, got)).size();
        ended = got == 0 || kept < got;
        return kept;
    });
    // The insertion moved the caret, so panel 4 and the edit commands are brought up to date.
    MemoPaneSelectionChange();
    if (file->failure())
        report(*file->failure()); // what was read before stays in, one edit to undo
}

void TMainForm1::refuseTextTooLarge() {
    // Told before a byte is read: a text the memo cannot hold would take the window down.
    MessageBox::show(this,
                     QStringLiteral("ファイルが大きすぎるため読み込めません。\r\n"
                                    "メモのテキストは合わせて %1 MB までです。")
                         .arg(TExtMemo::MaxTextByteCount >> 20),
                     QStringLiteral("ファイルエラー"), MessageBox::Icon::Error);
}

void TMainForm1::TemplateRegClick() {
    QPointer<TTempDlg> dialog = new TTempDlg(*this);
    dialog->exec();
    delete dialog; // a QPointer: null if the window went first
}

TTempEditSetup TMainForm1::templateEditorSetup() const {
    TTempEditSetup setup;
    for (const char* name :
         {"NewCategory", "NewChildCategory", "NewMemo", "NewChildMemo", "NewResult", "TreePaste",
          "TreeDelete", "PageUp", "PageDn", "NodeUp", "NodeDown", "LevelUp", "LevelDown"})
        if (const QAction* item = action(name))
            setup.shortCuts[name] =
                static_cast<KeyCodes::ShortCut>(item->property("shortCut").toUInt());
    setup.memoPane = MemoPane;
    setup.defaultTitles = m_state.FDefaultTitles;
    setup.skipClosedTree = m_state.FSkipClosedTree;
    setup.controlIME = m_state.FControlIME;
    const IniFile ini(ProgramPaths::editorSettingsPath());
    const SettingsSchema::Context context{Cp932Codec::encode(ProgramPaths::userFolder()), {}, 2};
    // The template folder is read from the editor's settings file as text and handed to the dialog
    // decoded from CP932.
    setup.templateFolder = Cp932Codec::decode(SettingsSchema::readText(
        ini, "Quillbox", "TemplateFolder", SettingsSchema::Reader::MainStart, context));
    return setup;
}
