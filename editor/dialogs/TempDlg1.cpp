/*
 * Manages the registered templates kept in Template.ini in the program folder: the user can list,
 * reorder, add, edit and delete them, and insert one. The constructor reads the list once and
 * reports any entries it could not read. Each row holds the name, the file path and, in KindRole,
 * the kind: 0 for text only and 1 for a template with tree data, as the legend shows. Changes only
 * set FModified, and done routes every way out through FormClose, which writes the rows back and
 * hands them to the main form's template menu. Adding and editing run a TTempEditForm modally;
 * deleting also removes the file unless another row names it.
 */
#include "TempDlg1.h"

#include "Cp932Codec.h"
#include "DataFileAccess.h"
#include "DialogParts.h"
#include "Help.h"
#include "IniFile.h"
#include "MainUnit1.h"
#include "MessageBox.h"
#include "NodeIcons.h"
#include "ScreenFit.h"
#include "TempEdit.h"
#include "TemplateList.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using DialogParts::hinted;

namespace {

// Role that holds the template's kind on column 0; kindOf reads it back.
constexpr int KindRole = Qt::UserRole + 1;

QString templateListPath(TMainForm1& main) {
    return main.state().FProgramFolder + QStringLiteral("/Template.ini");
}

// An item without this role gives 0, since toInt on an empty QVariant returns 0.
int kindOf(const QTreeWidgetItem* item) {
    return item->data(0, KindRole).toInt();
}

// Builds the error text for skipped [Templates] entries: a heading, then one line per entry with
// its position and its name=value decoded from CP932, then a note that changing the list and
// closing drops these entries from Template.ini.
QString skippedReport(const std::vector<SkippedTemplateEntry>& skipped) {
    QString text = QStringLiteral(
        "Template.ini の [Templates] の次の項目は、値がテンプレートの種類を表す数字で"
        "始まっていないため読み込めませんでした。\r\n");
    for (const SkippedTemplateEntry& entry : skipped)
        text += QStringLiteral("\r\n%1 番目の項目: ").arg(entry.position) +
                Cp932Codec::decode(entry.name) + u'=' + Cp932Codec::decode(entry.value);
    text += QStringLiteral(
        "\r\n\r\n一覧を変更して閉じると、これらの項目は Template.ini から削除されます。");
    return text;
}

} // namespace

// The flags give a title bar, a system menu, a close box and the context help button. The list is
// read here once; nothing reads Template.ini again while the dialog is open.
TTempDlg::TTempDlg(TMainForm1& mainForm)
    : QDialog(&mainForm, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint),
      m_main(mainForm) {
    setObjectName(QStringLiteral("TempDlg"));
    setWindowTitle(QStringLiteral("テンプレート"));
    setProperty("helpContext", 188);

    auto* label = new QLabel(QStringLiteral("登録済みテンプレート(&F)"), this);
    label->setObjectName(QStringLiteral("Label24"));
    TemplateList = new QTreeWidget(this);
    TemplateList->setObjectName(QStringLiteral("TemplateList"));
    TemplateList->setProperty("helpContext", 190);
    TemplateList->setRootIsDecorated(false);
    TemplateList->setColumnCount(2);
    TemplateList->setHeaderLabels(
        {QStringLiteral("テンプレート名"), QStringLiteral("テンプレートファイル")});
    TemplateList->header()->setSectionsClickable(false);
    TemplateList->header()->setSectionsMovable(false);
    TemplateList->setColumnWidth(0, 170);
    TemplateList->setColumnWidth(1, 280);
    TemplateList->setSelectionBehavior(QAbstractItemView::SelectRows);
    TemplateList->setSelectionMode(QAbstractItemView::SingleSelection);
    TemplateList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TemplateList->setUniformRowHeights(true);
    label->setBuddy(TemplateList);

    // The arrow buttons are fixed at 22 by 22 and start disabled; TemplateListSelectItem enables
    // them for a selected row that can move.
    const auto arrow = [this](const char* name, Qt::ArrowType type, const char* hint, int help) {
        auto* button = hinted(new QToolButton(this), name, hint, help);
        button->setArrowType(type);
        button->setAutoRaise(false);
        button->setFixedSize(22, 22);
        button->setEnabled(false);
        return button;
    };
    sbDataUp = arrow("sbDataUp", Qt::UpArrow, "選択されたテンプレートを上に移動します", 191);
    sbDataDn = arrow("sbDataDn", Qt::DownArrow, "選択されたテンプレートを下に移動します", 192);

    const auto button = [this](const char* name, const char* caption, const char* hint, int help) {
        return hinted(new QPushButton(QString::fromUtf8(caption), this), name, hint, help);
    };
    AddButton = button("AddButton", "追加(&D)...", "リストにテンプレートを追加します", 193);
    EditButton = button("EditButton", "編集(&E)...", "選択したテンプレートを編集します", 194);
    DeleteButton = button("DeleteButton", "削除(&L)...", "選択したテンプレートを削除します", 195);
    InsertButton = button("InsertButton", "In&sert", "選択したテンプレートを挿入します", 196);
    CloseButton = button("CloseButton", "Close", "テンプレートダイアログを閉じます", 197);
    HelpButton = button("HelpButton", "&Help", "テンプレート登録のヘルプを表示します", 198);
    // No button takes Enter when focused, so Enter goes to Insert, the default, which stays off
    // until a row is selected.
    for (QPushButton* b :
         {AddButton, EditButton, DeleteButton, InsertButton, CloseButton, HelpButton})
        b->setAutoDefault(false);
    InsertButton->setDefault(true);
    for (QPushButton* b : {EditButton, DeleteButton, InsertButton})
        b->setEnabled(false);

    // The legend: which picture is which kind.
    auto* legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("Panel1"));
    // The legend panel is disabled, so its buttons only show each kind's icon and caption and
    // cannot be pressed.
    legend->setEnabled(false);
    auto* legendLayout = new QHBoxLayout(legend);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    const auto legendEntry = [legend, legendLayout](const char* name, int kind,
                                                    const char* caption) {
        auto* entry = new QToolButton(legend);
        entry->setObjectName(QLatin1String(name));
        entry->setAutoRaise(true);
        entry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        entry->setIcon(templateKindIcon(kind));
        entry->setText(QString::fromUtf8(caption));
        legendLayout->addWidget(entry);
    };
    legendEntry("SpeedButton1", 0, "= テキストのみ");
    legendEntry("SpeedButton2", 1, "= ツリー情報あり");
    legendLayout->addStretch();

    // Column 0 holds the list over four rows, column 1 the arrows and column 2 the buttons. Row 3
    // stretches so the arrows stay at the top.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setHorizontalSpacing(4);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(TemplateList, 1, 0, 4, 1);
    grid->addWidget(sbDataUp, 1, 1, Qt::AlignTop);
    grid->addWidget(sbDataDn, 2, 1, Qt::AlignTop);
    grid->setRowStretch(3, 1);
    grid->addWidget(legend, 5, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton* b : {AddButton, EditButton, DeleteButton})
        buttons->addWidget(b);
    buttons->addSpacing(10);
    for (QPushButton* b : {InsertButton, CloseButton, HelpButton})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 2, 5, 1);
    grid->setColumnMinimumWidth(2, 76);
    grid->setColumnStretch(0, 1);

    Help::attachPopups(this);
    Help::addHelpMenus(this);
    Help::addHelpKey(this, HelpButton);

    connect(TemplateList, &QTreeWidget::itemSelectionChanged, this,
            &TTempDlg::TemplateListSelectItem);
    connect(sbDataUp, &QToolButton::clicked, this, &TTempDlg::sbDataUpClick);
    connect(sbDataDn, &QToolButton::clicked, this, &TTempDlg::sbDataDnClick);
    connect(AddButton, &QPushButton::clicked, this, &TTempDlg::AddButtonClick);
    connect(EditButton, &QPushButton::clicked, this, &TTempDlg::EditButtonClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TTempDlg::DeleteButtonClick);
    connect(InsertButton, &QPushButton::clicked, this, &TTempDlg::InsertButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { Help::topic(188); });

    const TemplateListRead read = readTemplateList(IniFile(templateListPath(m_main)));
    // In one insertion, the pictures shared: item by item, a long list takes seconds.
    const QIcon icons[] = {templateKindIcon(0), templateKindIcon(1)};
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(read.entries.size()));
    // Entries of kind 0 or 1 share the two icons prepared above; any other kind gets its own
    // templateKindIcon call.
    for (const TemplateEntry& entry : read.entries)
        items.push_back(newItem(Cp932Codec::decode(entry.name), Cp932Codec::decode(entry.path),
                                entry.kind,
                                entry.kind == 0 || entry.kind == 1 ? icons[entry.kind]
                                                                   : templateKindIcon(entry.kind)));
    TemplateList->addTopLevelItems(items);
    // Skipped entries are reported once, after the list is filled, with the main form as parent.
    if (!read.skipped.empty())
        MessageBox::show(&m_main, skippedReport(read.skipped), QStringLiteral("テンプレート"),
                         MessageBox::Icon::Error);

    resize(572, 251);
    // The size is fixed at the layout's hint but never below 572 by 251; a hint of 600 by 230
    // gives 600 by 251.
    setFixedSize(sizeHint().expandedTo(QSize(572, 251)));
}

// Makes a row with the name and path as its two columns, the kind in KindRole and the icon on
// column 0.
QTreeWidgetItem* TTempDlg::newItem(const QString& name, const QString& path, int kind,
                                   const QIcon& icon) {
    auto* item = new QTreeWidgetItem({name, path});
    item->setData(0, KindRole, kind);
    item->setIcon(0, icon);
    return item;
}

// A negative row appends the item; any other row inserts it before that row.
void TTempDlg::addItem(const QString& name, const QString& path, int kind, int row) {
    QTreeWidgetItem* item = newItem(name, path, kind, templateKindIcon(kind));
    if (row < 0)
        TemplateList->addTopLevelItem(item);
    else
        TemplateList->insertTopLevelItem(row, item);
}

// The list allows one selection at most, so this returns that item, or null when none is selected.
QTreeWidgetItem* TTempDlg::selectedItem() const {
    const QList<QTreeWidgetItem*> selected = TemplateList->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void TTempDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) { // not again when the window comes back from the task bar
        ScreenFit::fitIntoWorkArea(this);
        FormShow();
    }
}

// With an empty list the focus goes to Add. Otherwise the first row is made current and selected,
// and the buttons are updated at once.
void TTempDlg::FormShow() {
    if (TemplateList->topLevelItemCount() == 0) {
        AddButton->setFocus();
        return;
    }
    QTreeWidgetItem* top = TemplateList->topLevelItem(0);
    TemplateList->setCurrentItem(top);
    top->setSelected(true);
    TemplateListSelectItem();
}

// Insert needs a selected row and either a node above level 0 selected in the main tree or a
// kind-1 template. Up needs a row above and Down a row below, so in a list of three, row 2 enables
// only Up.
void TTempDlg::TemplateListSelectItem() {
    QTreeWidgetItem* item = selectedItem();
    const int row = item ? TemplateList->indexOfTopLevelItem(item) : -1;
    const OutlineNode* node = m_main.tree().selected();
    const bool userNode = node && node->level() > 0;
    InsertButton->setEnabled(item && (userNode || kindOf(item) == 1));
    EditButton->setEnabled(item);
    DeleteButton->setEnabled(item);
    sbDataUp->setEnabled(item && row > 0);
    sbDataDn->setEnabled(item && row < TemplateList->topLevelItemCount() - 1);
}

// Moves the selected row by step and ignores a move past either end. Signals are blocked while the
// item is taken out and put back, so the selection handler never sees it missing. Focus stays on
// the pressed arrow unless the move disabled it: moving row 1 up reaches row 0, Up goes off, and
// Down gets the focus.
void TTempDlg::moveSelected(int step, QToolButton* pressed, QToolButton* other) {
    QTreeWidgetItem* item = selectedItem();
    if (!item)
        return;
    const int row = TemplateList->indexOfTopLevelItem(item);
    const int to = row + step;
    if (to < 0 || to >= TemplateList->topLevelItemCount())
        return;
    {
        const QSignalBlocker blocker(TemplateList);
        TemplateList->takeTopLevelItem(row);
        TemplateList->insertTopLevelItem(to, item);
        TemplateList->clearSelection();
        TemplateList->setCurrentItem(item);
        item->setSelected(true);
    }
    TemplateListSelectItem();
    FModified = true;
    (pressed->isEnabled() ? pressed : other)->setFocus();
}

void TTempDlg::sbDataUpClick() {
    moveSelected(-1, sbDataUp, sbDataDn);
}
void TTempDlg::sbDataDnClick() {
    moveSelected(1, sbDataDn, sbDataUp);
}

// Returns the names of all rows except item, in list order; with null, every name is returned. The
// editor gets this list as otherNames.
QStringList TTempDlg::namesBesides(const QTreeWidgetItem* item) const {
    QStringList names;
    for (int row = 0; row < TemplateList->topLevelItemCount(); ++row)
        if (TemplateList->topLevelItem(row) != item)
            names.push_back(TemplateList->topLevelItem(row)->text(0));
    return names;
}

// The editor's QPointer is checked after exec so a deleted editor is never read. A new row goes to
// the end with kind 1 if it includes the tree, else kind 0.
void TTempDlg::AddButtonClick() {
    TTempEditSetup setup = m_main.templateEditorSetup();
    setup.otherNames = namesBesides(nullptr);
    QPointer<TTempEditForm> editor = new TTempEditForm(std::move(setup), this);
    if (editor->exec() == QDialog::Accepted && editor) {
        addItem(editor->templateName(), editor->fileName(), editor->includesTree() ? 1 : 0);
        FModified = true;
        TemplateListSelectItem(); // the one selected may no longer be the last
    }
    // Deleting through a null QPointer does nothing.
    delete editor;
}

// Opens the editor on the selected row with its kind fixed, so an edit never changes the stored
// kind. A tree template is loaded into the editor's tree by the main form. A text template is read
// as raw bytes, and a read failure shows the path and the error detail. The editor is shown only
// when loading worked, and accepting it updates the row's name and path.
void TTempDlg::EditButtonClick() {
    QTreeWidgetItem* item = selectedItem();
    if (!item)
        return;
    const int kind = kindOf(item);
    const QString path = item->text(1);
    TTempEditSetup setup = m_main.templateEditorSetup();
    setup.fixedKind = kind;
    setup.otherNames = namesBesides(item);
    QPointer<TTempEditForm> editor = new TTempEditForm(std::move(setup), this);
    bool loaded = true;
    if (kind != 0) {
        loaded = m_main.LoadTemplateFile(editor->tree(), editor->templateRoot(), path);
    } else {
        const Result<std::string> bytes = DataFileAccess::readRegularFile(path);
        if (bytes)
            editor->setTemplateText(*bytes);
        else
            MessageBox::show(this,
                             QStringLiteral("ファイル ") + path + QStringLiteral(" を開けませんでした。\r\n") +
                                 QString::fromStdString(bytes.error().detail),
                             QStringLiteral("Quillbox"), MessageBox::Icon::Error);
        loaded = static_cast<bool>(bytes);
    }
    if (loaded) {
        editor->setTemplateName(item->text(0));
        editor->setFileName(path);
        if (editor->exec() == QDialog::Accepted && editor) {
            item->setText(0, editor->templateName());
            item->setText(1, editor->fileName());
            FModified = true;
        }
    }
    delete editor;
}

void TTempDlg::DeleteButtonClick() {
    QTreeWidgetItem* item = selectedItem();
    if (!item)
        return;
    // Any answer other than Yes leaves both the list and the disk untouched.
    const MessageBox::Button answer = MessageBox::show(
        this,
        QStringLiteral("選択したテンプレートの登録を削除してもいいですか？\r\n"
                       "※ディスク上のテンプレートファイルも削除されます。"),
        QStringLiteral("テンプレート削除"), MessageBox::Icon::Question, MessageBox::Buttons::YesNo);
    if (answer != MessageBox::Button::Yes)
        return;
    // Another entry may name the same file: it stays as long as one does.
    const QString path = item->text(1);
    bool shared = false;
    // Stops at the first other row that names the same file, compared with
    // DataFileAccess::sameFile instead of by text; an empty path never counts as shared.
    for (int row = 0; row < TemplateList->topLevelItemCount() && !shared; ++row) {
        const QTreeWidgetItem* other = TemplateList->topLevelItem(row);
        shared = other != item && !path.isEmpty() && DataFileAccess::sameFile(other->text(1), path);
    }
    if (!shared && !path.isEmpty())
        QFile::remove(
            path); // a file already gone or locked leaves the registration to go all the same
    // Deleting the item also takes it out of the tree widget.
    delete item;
    FModified = true;
    TemplateListSelectItem();
}

// Inserts the selected template by kind and path, then closes with accept even when no row is
// selected.
void TTempDlg::InsertButtonClick() {
    if (const QTreeWidgetItem* item = selectedItem())
        m_main.InsertTemplate(kindOf(item), item->text(1));
    accept();
}

void TTempDlg::done(int result) {
    // Every way out passes here: the buttons, Esc and the window's close box.
    if (!m_closed) {
        // m_closed makes FormClose run only once, even if done is called again.
        m_closed = true;
        FormClose();
    }
    QDialog::done(result);
}

// Writes only after a change. The rows are written in list order, with name and path encoded to
// CP932, through writeTemplateList inside IniFile::update. A failure is shown, but the main form's
// template menu is still rebuilt from the same rows.
void TTempDlg::FormClose() {
    if (!FModified)
        return;
    std::vector<TemplateEntry> entries;
    for (int row = 0; row < TemplateList->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = TemplateList->topLevelItem(row);
        entries.push_back(TemplateEntry{Cp932Codec::encode(item->text(0)),
                                        Cp932Codec::encode(item->text(1)), kindOf(item)});
    }
    IniFile templateList(templateListPath(m_main));
    const Result<void> written = templateList.update(
        [&entries](IniDocument& document) { writeTemplateList(document, entries); });
    if (!written)
        MessageBox::show(this, QString::fromStdString(written.error().detail),
                         QStringLiteral("Quillbox"), MessageBox::Icon::Error);
    // The menu entries keep the texts as QString, not encoded.
    std::vector<TMainForm1::TemplateMenuEntry> menuEntries;
    menuEntries.reserve(entries.size());
    for (int row = 0; row < TemplateList->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = TemplateList->topLevelItem(row);
        menuEntries.push_back({item->text(0), item->text(1), kindOf(item)});
    }
    m_main.setTemplateMenuEntries(std::move(menuEntries));
}
