/*
 * Edits one template: a menu name, a file name, and either plain text or an outline tree whose
 * pages each keep their own memo text. The constructor builds the controls and the popup menu,
 * then hooks the tree so that leaving a node stores the typed text into it (TempTreeChanging) and
 * entering one loads that node's text (TempTreeChange). Setters fill the name, file, text or tree
 * before the dialog is shown, and FormShow applies the include-tree state and any fixed kind. Keys
 * pass through eventFilter, where keys copied from the main shortcuts run popup-menu handlers by
 * item number before the control sees them. OK checks the names, writes either the tree under
 * m_root or the editor text through TemplateFile, and accepts only when the write succeeds.
 */
#include "TempEdit.h"

#include "Beep.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "FileNameEdit.h"
#include "Help.h"
#include "KeyEvents.h"
#include "MemoLoad.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "NodeIcons.h"
#include "OutlineModel.h"
#include "OutlineTreeView.h"
#include "TemplateFile.h"
#include "TemplateNames.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

#include <utility>

namespace {

// The one help topic for every control, menu item and the Help button, which Esc also reaches.
constexpr int HelpContext = 189;

// The tooltip is the short part, the status text the long one.
template <typename Widget>
Widget* hinted(Widget* widget, const char* name, const char* tip, const char* status = nullptr) {
    // Returns the same widget so the call can wrap a new expression; with no status text given,
    // the status line repeats the tooltip.
    widget->setObjectName(QLatin1String(name));
    widget->setToolTip(QString::fromUtf8(tip));
    widget->setStatusTip(QString::fromUtf8(status ? status : tip));
    widget->setProperty("helpContext", HelpContext);
    return widget;
}

// The editor's own picture list: the root, then the node kinds.
QIcon templateImage(int index) {
    // Index 0 is the root's picture; the popup's own glyphs 4 to 6 never get here, since its image
    // lambda takes them first.
    if (index == 0)
        return nodeKindIcon(nkDocument);
    if (index >= nkCategory && index <= nkResult)
        return nodeKindIcon(index);
    return {};
}

} // namespace

// The menu must exist before the tree callbacks and the first select, because applySelectionRules,
// reached through onChange, writes into m_items.
TTempEditForm::TTempEditForm(TTempEditSetup setup, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("TempEditForm"));
    setWindowTitle(QStringLiteral("テンプレートの編集"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    setProperty("helpContext", HelpContext);
    setMinimumSize(580, 352);
    resize(712, 380);

    // The root holds no memo data, so isBelowRoot rejects it and it never stores or loads text;
    // only its children are template pages.
    m_root = m_tree.addChild(nullptr, "Template");
    buildControls();
    buildPopupMenu();
    Help::addHelpKey(this, HelpButton);

    // Always true, so a change of selection is never refused; the callback is only there to save
    // the outgoing text.
    m_tree.onChanging = [this](OutlineNode* node) {
        TempTreeChanging(node);
        return true;
    };
    m_tree.onChange = [this](OutlineNode* node) { TempTreeChange(node); };
    m_tree.onDeletion = [this](OutlineNode* node) { TempTreeDeletion(node); };
    m_tree.select(m_root);
    FormCreate();
}

// Detached first so that the tree's teardown, if it reports deletions or changes, cannot call back
// into a form that is being destroyed.
TTempEditForm::~TTempEditForm() {
    m_tree.onChanging = nullptr;
    m_tree.onChange = nullptr;
    m_tree.onDeletion = nullptr;
}

void TTempEditForm::buildControls() {
    cbIncludeTree = hinted(new QCheckBox(QStringLiteral("ツリー構造を含める(&R)"), this),
                           "cbIncludeTree", "テンプレートにツリー構造を含めます");
    Label3 = new QLabel(QStringLiteral("↓(&T)"), this);
    Label3->setObjectName(QStringLiteral("Label3"));

    // Starts disabled; cbIncludeTreeClick turns it on together with the include-tree box.
    TempTree = new OutlineTreeView(this);
    TempTree->setObjectName(QStringLiteral("TempTree"));
    TempTree->setProperty("helpContext", HelpContext);
    TempTree->setTree(&m_tree);
    TempTree->outlineModel()->setIconProvider(templateImage);
    TempTree->setIndentation(19);
    // Qt's own context menu is kept off; the right click reaches showPopup through onRightClick
    // instead.
    TempTree->setRightClickSelects(true);
    TempTree->setDragAllowed(false);
    TempTree->setContextMenuPolicy(Qt::PreventContextMenu);
    TempTree->setEnabled(false);
    TempTree->setMinimumWidth(120);
    Label3->setBuddy(TempTree);

    Label1 = new QLabel(QStringLiteral("テンプレート(&E)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    TempEdit = new TExtMemo(this);
    TempEdit->setObjectName(QStringLiteral("TempEdit"));
    TempEdit->setProperty("helpContext", HelpContext);
    TempEdit->setWordWrap(false);
    TempEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TempEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TempEdit->EditArea().Margin().setLeft(1);
    TempEdit->EditArea().Margin().setTop(1);
    TempEdit->EditArea().setWidth(487);
    TempEdit->EditArea().setOverFlow(16);
    TempEdit->WordWrapOption().setPunctuationMode(wbfLevel2);
    TempEdit->setContextMenuPolicy(Qt::PreventContextMenu);
    Label1->setBuddy(TempEdit);

    Label2 = new QLabel(QStringLiteral("テンプレート名(&N)"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    TempName =
        hinted(new QLineEdit(this), "TempName", "メニューに表示する\nテンプレート名を入力します",
               "メニューに表示するテンプレート名を入力します");
    Label2->setBuddy(TempName);

    Label4 = new QLabel(QStringLiteral("ファイル名(&F)"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    TempFile =
        hinted(new FileNameEdit(this), "TempFile", "テンプレートを保存するファイル名を指定します");
    // The inner line edit and button take the hover, so they are given the outer widget's tips.
    TempFile->lineEdit()->setToolTip(TempFile->toolTip());
    TempFile->lineEdit()->setStatusTip(TempFile->statusTip());
    TempFile->button()->setToolTip(QStringLiteral("[Alt]+[↓]でダイアログを表示"));
    // The file dialog asks before overwriting; its starting folder is filled in by
    // TempFileButtonClick.
    FileDialog::Request& request = TempFile->dialogRequest();
    request.mode = FileDialog::Mode::Save;
    request.caption = QStringLiteral("テンプレートファイルの保存");
    request.filters = {QStringLiteral("Quillbox Template File (*.qxt)")};
    request.defaultSuffix = QStringLiteral("qxt");
    request.confirmOverwrite = true;
    Label4->setBuddy(TempFile);

    const auto button = [this](const char* name, const char* caption, const char* hint,
                               QStyle::StandardPixmap glyph) {
        auto* b = hinted(new QPushButton(QString::fromUtf8(caption), this), name, hint);
        b->setIcon(style()->standardIcon(glyph));
        // No default button: Enter in the tree or the name box must not write the file.
        b->setAutoDefault(false);
        return b;
    };
    // Disabled until TempNameChange sees both a name and a file name.
    OKButton = button("OKButton", "&OK", "作成・編集したテンプレートを保存します",
                      QStyle::SP_DialogOkButton);
    OKButton->setEnabled(false);
    CancelButton = button("CancelButton", "&Cancel", "テンプレートの作成・編集をキャンセルします",
                          QStyle::SP_DialogCancelButton);
    HelpButton = button("HelpButton", "&Help", "テンプレート編集のヘルプを表示します",
                        QStyle::SP_DialogHelpButton);

    // The tree column keeps at least 190 pixels and no stretch, so extra width goes to the editor;
    // the name, file and button rows span both columns below.
    auto* layout = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(cbIncludeTree);
    top->addWidget(Label3);
    top->addStretch(1);
    layout->addLayout(top, 0, 0);
    layout->addWidget(Label1, 0, 1);
    layout->addWidget(TempTree, 1, 0);
    layout->addWidget(TempEdit, 1, 1);
    layout->setColumnStretch(0, 0);
    layout->setColumnStretch(1, 1);
    layout->setColumnMinimumWidth(0, 190);
    layout->setRowStretch(1, 1);

    auto* bottom = new QGridLayout;
    bottom->addWidget(Label2, 0, 0);
    bottom->addWidget(TempName, 0, 1);
    bottom->addWidget(Label4, 1, 0);
    bottom->addWidget(TempFile, 1, 1);
    bottom->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    bottom->addLayout(buttons, 1, 2);
    bottom->setColumnMinimumWidth(2, 300);
    layout->addLayout(bottom, 2, 0, 1, 2);

    // A change to either field re-evaluates the OK button.
    connect(TempName, &QLineEdit::textChanged, this, &TTempEditForm::TempNameChange);
    connect(TempFile, &FileNameEdit::fileNameChanged, this, &TTempEditForm::TempNameChange);
    connect(TempFile, &FileNameEdit::buttonClicked, this, &TTempEditForm::TempFileButtonClick);
    connect(cbIncludeTree, &QCheckBox::clicked, this, &TTempEditForm::cbIncludeTreeClick);
    connect(OKButton, &QPushButton::clicked, this, &TTempEditForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, &TTempEditForm::HelpButtonClick);

    // onEditing vetoes title edits on the root; the popup opens from a right click only while the
    // tree is in use.
    TempTree->onEditing = [this](OutlineNode* node) { return TempTreeEditing(node); };
    TempTree->onMouseDown = [this](Qt::MouseButton pressed) { TempTreeMouseDown(pressed); };
    TempTree->onRightClick = [this](OutlineNode*, QPoint globalPos) {
        if (cbIncludeTree->isChecked())
            showPopup(globalPos, true);
    };
    // The viewport is watched as well, because a scroll area's mouse context-menu events arrive on
    // its viewport.
    TempTree->installEventFilter(this);
    TempEdit->installEventFilter(this);
    TempEdit->viewport()->installEventFilter(this);
}

// The table drives the whole menu; separators are rows with no caption and take no slot.
void TTempEditForm::buildPopupMenu() {
    struct Item {
        const char* name; // empty: a separator
        const char* caption;
        int image;
        bool visible;
        const char* shortCutFrom;
        const char* hint;
        void (TTempEditForm::*run)();
    };
    static const Item items[] = {
        {"TempMenu01", "カテゴリーを作成(&B)", 1, true, "NewCategory", "カテゴリーを作成します",
         &TTempEditForm::TempMenu01Click},
        {"TempMenu02", "カテゴリー（下の階層）を作成(&V)", 1, true, "NewChildCategory",
         "下の階層にカテゴリーを作成します", &TTempEditForm::TempMenu02Click},
        {"TempMenu03", "メモを作成(&M)", 2, true, "NewMemo", "メモを作成します",
         &TTempEditForm::TempMenu03Click},
        {"TempMenu04", "メモ（下の階層）を作成(&N)", 2, true, "NewChildMemo",
         "下の階層にメモを作成します", &TTempEditForm::TempMenu04Click},
        {"TempMenu05", "結論を作成(&R)", 3, true, "NewResult", "結論を作成します",
         &TTempEditForm::TempMenu05Click},
        {"N1", nullptr, 0, true, nullptr, nullptr, nullptr},
        {"TempMenu15", "メモを貼り付け(&P)", -1, true, "TreePaste", "",
         &TTempEditForm::TempMenu15Click},
        {"N9", nullptr, 0, true, nullptr, nullptr, nullptr},
        {"TempMenu06", "アイコンを変更（カテゴリーとメモ）(&G)", 4, true, nullptr,
         "アイコンを変更します", &TTempEditForm::TempMenu06Click},
        {"TempMenu07", "アイコンを変更（メモと結論）(&H)", 5, true, nullptr, "アイコンを変更します",
         &TTempEditForm::TempMenu07Click},
        {"N12", nullptr, 0, true, nullptr, nullptr, nullptr},
        {"TempMenu08", "選択したメモを削除(&L)", 6, true, "TreeDelete",
         "選択しているカテゴリーやメモを削除します", &TTempEditForm::TempMenu08Click},
        {"N10", nullptr, 0, false, nullptr, nullptr, nullptr},
        {"TempMenu09", "前のページ", -1, false, "PageUp", "", &TTempEditForm::TempMenu09Click},
        {"TempMenu10", "次のページ", -1, false, "PageDn", "", &TTempEditForm::TempMenu10Click},
        {"N4", nullptr, 0, false, nullptr, nullptr, nullptr},
        {"TempMenu11", "メモを上に移動(&U)", -1, false, "NodeUp", "",
         &TTempEditForm::TempMenu11Click},
        {"TempMenu12", "メモを下に移動(&D)", -1, false, "NodeDown", "",
         &TTempEditForm::TempMenu12Click},
        {"TempMenu13", "階層レベルを上げる(&E)", -1, false, "LevelUp", "",
         &TTempEditForm::TempMenu13Click},
        {"TempMenu14", "階層レベルを下げる(&W)", -1, false, "LevelDown", "",
         &TTempEditForm::TempMenu14Click},
    };
    // Images 4 to 6 are the popup's own glyphs; every other index goes through templateImage.
    const auto image = [](int index) -> QIcon {
        switch (index) {
        case 4:
            return QIcon(QStringLiteral(":/icons/glyph-exchange1.svg"));
        case 5:
            return QIcon(QStringLiteral(":/icons/glyph-exchange2.svg"));
        case 6:
            return QIcon(QStringLiteral(":/icons/glyph-delete.svg"));
        default:
            return templateImage(index);
        }
    };
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    for (const Item& item : items) {
        QAction* action = nullptr;
        if (!item.caption) {
            action = PopupMenu3->addSeparator();
        } else {
            action = PopupMenu3->addAction(QString::fromUtf8(item.caption));
            action->setIcon(image(item.image));
            action->setStatusTip(QString::fromUtf8(item.hint));
            action->setProperty("helpContext", HelpContext);
            connect(action, &QAction::triggered, this, item.run);
            // The digits after the 8-letter "TempMenu" give the item number: "TempMenu15" gives
            // 15, stored in slot 14 of m_items and m_handlers. m_menuOrder keeps the table order,
            // so 15 comes between 5 and 6.
            const int number = QByteArray(item.name).mid(8).toInt();
            m_items[static_cast<size_t>(number - 1)] = action;
            m_handlers[static_cast<size_t>(number - 1)] = item.run;
            m_menuOrder.push_back(number);
        }
        // Separators get these too; the visibility flag is what hides rows 09 to 14, which stay
        // reachable only by their keys.
        action->setObjectName(QLatin1String(item.name));
        action->setVisible(item.visible);
        action->setProperty("shortCutFrom", QByteArray(item.shortCutFrom));
    }
}

// ---- creation and showing ----

void TTempEditForm::FormCreate() {
    FPopupByMouse = false;
    FPopupNode = nullptr;
    // Each of the 15 slots is filled by buildPopupMenu. An item with no entry in the shortcut map
    // gets 0, which itemForKey treats as no key.
    for (QAction* item : m_items) {
        const QByteArray from = item->property("shortCutFrom").toByteArray();
        const auto found = m_setup.shortCuts.find(from.toStdString());
        const KeyCodes::ShortCut shortCut = found == m_setup.shortCuts.end() ? 0 : found->second;
        item->setProperty("shortCut", static_cast<unsigned>(shortCut));
        // Our key names in the menu's shortcut column; the keys themselves are dispatched
        // by dispatchShortCut, ahead of the control.
        const std::string keyText = KeyCodes::shortCutToText(shortCut);
        if (!keyText.empty())
            item->setText(item->text() + u'\t' + QString::fromStdString(keyText));
    }
    // The main memo pane's marks and tab width are copied when a pane is given, then the CR/LF,
    // end-of-text and tab marks are forced on either way.
    if (const TExtMemo* pane = m_setup.memoPane) {
        TempEdit->setEditMarks(pane->EditMarks());
        TempEdit->setTabWidth(pane->tabWidth());
    }
    TEditMarks& marks = TempEdit->EditMarks();
    marks.CrLf.Enabled = true;
    marks.Eot.Enabled = true;
    marks.Tab.Enabled = true;
}

void TTempEditForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // the application's own show reruns FormShow.
    if (!event->spontaneous())
        FormShow();
}

void TTempEditForm::FormShow() {
    // Font and IME colours are refreshed on every show, so changes to the main pane made since
    // construction carry over.
    if (const TExtMemo* pane = m_setup.memoPane) {
        TempEdit->setFont(pane->font());
        TempEdit->setImeColors(pane->ImeColors());
    }
    // Brings the OK button in line with a name and file set before showing.
    TempNameChange();
    if (m_setup.fixedKind) {
        // A registered template keeps its kind.
        cbIncludeTree->setChecked(*m_setup.fixedKind != 0);
        cbIncludeTree->setEnabled(false);
    }
    // setChecked does not emit clicked, so the box's state is applied here by hand.
    cbIncludeTreeClick();
    if (cbIncludeTree->isChecked()) {
        m_tree.expandAll();
        // A loaded tree template opens on its first page.
        if (m_tree.selected() == m_root && m_root->hasChildren())
            m_tree.select(m_root->getFirstChild());
        // Loads the selected page's text even when the selection did not change.
        if (OutlineNode* selected = m_tree.selected())
            TempTreeChange(selected);
    }
    // When the box is locked, cbIncludeTreeClick has already put the focus on the tree or the
    // editor.
    if (cbIncludeTree->isEnabled())
        cbIncludeTree->setFocus();
}

// ---- what the list dialog sets and reads ----

OutlineTree& TTempEditForm::tree() {
    return m_tree;
}

OutlineNode* TTempEditForm::templateRoot() const {
    return m_root;
}

void TTempEditForm::setTemplateName(const QString& name) {
    TempName->setText(name);
}

void TTempEditForm::setFileName(const QString& path) {
    TempFile->setFileName(path);
}

void TTempEditForm::setTemplateText(std::string_view bytes) {
    // The modified flag is cleared afterwards so the load itself does not count as an edit.
    MemoLoad load(TempEdit);
    TempEdit->setText(bytes);
    TempEdit->setModified(false);
}

QString TTempEditForm::templateName() const {
    return TempName->text();
}

QString TTempEditForm::fileName() const {
    return TempFile->fileName();
}

bool TTempEditForm::includesTree() const {
    return cbIncludeTree->isChecked();
}

// ---- the fields ----

void TTempEditForm::TempNameChange() {
    // Only emptiness is checked here; the content of the names is judged by refusedNames on OK.
    OKButton->setEnabled(!TempName->text().isEmpty() && !TempFile->fileName().isEmpty());
}

void TTempEditForm::cbIncludeTreeClick() {
    // All 15 items follow the box first, and applySelectionRules then narrows the node commands;
    // the other order would leave them enabled on the root.
    const bool checked = cbIncludeTree->isChecked();
    TempTree->setEnabled(checked);
    for (int number = 1; number <= 15; ++number)
        setItemEnabled(number, checked);
    // The tree's background takes the button colour while off, in every colour group, so it reads
    // as unused even when disabled.
    QPalette colours = TempTree->palette();
    const QColor base =
        checked ? palette().color(QPalette::Base) : palette().color(QPalette::Button);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Base, base);
    TempTree->setPalette(colours);
    // The rules of the selected node, so that the root's read-only memo does not outlast
    // the tree it belongs to.
    applySelectionRules(m_tree.selected());
    if (checked)
        TempTree->setFocus();
    else
        TempEdit->setFocus();
}

void TTempEditForm::TempFileButtonClick() {
    // The template folder becomes the file dialog's starting folder.
    TempFile->dialogRequest().folder = m_setup.templateFolder;
}

void TTempEditForm::HelpButtonClick() {
    // Esc lands here too, as the cancel button: it opens help and never closes the editor.
    Help::topic(HelpContext);
}

// ---- selection ----

bool TTempEditForm::isBelowRoot(const OutlineNode* node) const {
    // Needs a node other than the root that carries memo data; anything else has no text to store
    // or load.
    return node && node != m_root && node->data();
}

OutlineNode* TTempEditForm::targetNode() const {
    // The node the popup was opened on when it was opened by mouse, otherwise the current
    // selection.
    return FPopupByMouse && FPopupNode ? FPopupNode : m_tree.selected();
}

void TTempEditForm::storeTextInto(OutlineNode* node) {
    if (!isBelowRoot(node) || !TempEdit->isModified())
        return; // a text only looked at keeps its own bytes (lone CR or LF, duplicate forms)
    // Text typed into a node that is being deleted, or into one of its descendants, would go into
    // data that is about to vanish.
    if (m_deletingRoot && (node == m_deletingRoot || node->hasAsParent(m_deletingRoot)))
        return;
    node->data()->MemoStr = TempEdit->text();
}

void TTempEditForm::TempTreeDeletion(OutlineNode* /*node*/) {
    // The node's data goes with it. The text being typed is kept in the selected node,
    // unless that one goes too.
    if (FPopupByMouse)
        return;
    // The selected node's text is saved by calling TempTreeChanging directly, with onChanging
    // detached so that a selection change during the call does not run it a second time.
    const auto changing = std::exchange(m_tree.onChanging, nullptr);
    if (OutlineNode* selected = m_tree.selected())
        TempTreeChanging(selected);
    m_tree.onChanging = changing;
}

// node is the one about to be selected. The popup state is cleared, the outgoing selection keeps
// any typed text, and moving onto the root empties the editor because the root has no text to
// show.
void TTempEditForm::TempTreeChanging(OutlineNode* node) {
    FPopupByMouse = false;
    FPopupNode = nullptr;
    TempTree->setPopupHighlight(nullptr);
    if (OutlineNode* selected = m_tree.selected()) {
        storeTextInto(selected);
        if (node == m_root) {
            MemoLoad load(TempEdit);
            TempEdit->setText({});
        }
    }
}

// Icon change, delete, move and level items (6, 7, 8, 11 to 14) need a real page with the tree in
// use.
void TTempEditForm::applySelectionRules(OutlineNode* node) {
    const bool user = isBelowRoot(node) && cbIncludeTree->isChecked();
    for (int number : {6, 7, 8, 11, 12, 13, 14})
        setItemEnabled(number, user);
    // The root is read-only in tree mode because storeTextInto would never save text typed there.
    TempEdit->setReadOnly(cbIncludeTree->isChecked() && node == m_root);
}

// The modified flag is cleared so that a page only looked at is not written back when it is left.
void TTempEditForm::TempTreeChange(OutlineNode* node) {
    applySelectionRules(node);
    if (!isBelowRoot(node))
        return;
    MemoLoad load(TempEdit);
    TempEdit->setText(node->data()->MemoStr);
    TempEdit->setModified(false);
}

void TTempEditForm::TempTreeEnter() {
    // Qt cannot force an input method open; without ControlIME it is kept closed here.
    TempTree->setAttribute(Qt::WA_InputMethodEnabled, m_setup.controlIME);
    if (TempTree->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void TTempEditForm::TempTreeMouseDown(Qt::MouseButton button) {
    // Only a right press marks the popup as opened by mouse; any other button clears the mark.
    FPopupByMouse = button == Qt::RightButton;
}

// ---- the popup and the keys ----

void TTempEditForm::PopupMenu3Popup() {
    // The selection is snapshotted as the popup's node; showPopup sets the by-mouse flag again
    // afterwards when a mouse opened it.
    FPopupNode = m_tree.selected();
    FPopupByMouse = false;
}

void TTempEditForm::showPopup(QPoint globalPos, bool byMouse) {
    PopupMenu3Popup();
    // On Windows the mouse-down event follows the popup's opening; Qt runs the chosen
    // command from inside the menu, so the press is recorded first.
    if (byMouse)
        TempTreeMouseDown(Qt::RightButton);
    // popup() does not block; the chosen command runs later through the action's triggered signal.
    PopupMenu3->popup(globalPos);
}

bool TTempEditForm::TempTreeEditing(OutlineNode* node) {
    // Refusing returns false, so the in-place editor never opens on the root or on no node.
    if (node == m_root || !node) {
        beep();
        return false;
    }
    return true;
}

bool TTempEditForm::TempTreeKeyUp(QKeyEvent* event) {
    // The keypad flag is stripped so keypad keys compare like the main ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // F2 and Esc act on release and still return false, so the release goes on to the tree.
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_F2) {
        TempTree->editTitle(m_tree.selected());
        return false;
    }
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        TempTree->cancelTitleEdit();
        return false;
    }
    const bool popupKey = (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) ||
                          (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier);
    // Shift+F10 or the Menu key opens the popup below the selected node's label, only while the
    // tree is in use.
    if (!popupKey || !m_tree.selected() || !cbIncludeTree->isChecked())
        return false;
    const QRect label = TempTree->labelRect(m_tree.selected());
    showPopup(TempTree->viewport()->mapToGlobal(label.bottomLeft()), false);
    event->accept();
    return true;
}

void TTempEditForm::setItemEnabled(int number, bool enabled) {
    // number must lie between 1 and 15; it is not checked here.
    m_enabled[static_cast<size_t>(number - 1)] = enabled;
    m_items[static_cast<size_t>(number - 1)]->setEnabled(enabled);
}

bool TTempEditForm::isItemEnabled(int number) const {
    // Out-of-range numbers read as disabled.
    return number >= 1 && number <= 15 && m_enabled[static_cast<size_t>(number - 1)];
}

int TTempEditForm::itemForKey(QKeyEvent* event) const {
    const KeyCodes::ShortCut shortCut = KeyCodes::fromKeyEvent(*event);
    // A key with no shortcut code matches nothing.
    if (shortCut == 0)
        return 0;
    // In menu order, the first enabled item with the key. Hidden items count too, and a
    // hidden QAction is a disabled one, so the state is kept here.
    for (const int number : m_menuOrder) {
        const QAction* item = m_items[static_cast<size_t>(number - 1)];
        if (isItemEnabled(number) && item->property("shortCut").toUInt() == shortCut)
            return number;
    }
    return 0;
}

bool TTempEditForm::dispatchShortCut(QKeyEvent* event) {
    const int number = itemForKey(event);
    if (number == 0)
        return false;
    // Accepting the ShortcutOverride tells Qt the control wants the key, so no other shortcut
    // takes it; the handler runs only on the KeyPress that follows.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        (this->*m_handlers[static_cast<size_t>(number - 1)])();
    return true;
}

bool TTempEditForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool control = watched == TempTree || watched == TempEdit;
    // The copied keys go before the control, and only while it has the focus itself: a
    // key passed on from the title's in-place editor is not one of them.
    if (control && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) &&
        QApplication::focusWidget() == watched) {
        if (dispatchShortCut(static_cast<QKeyEvent*>(event)))
            return true;
    }
    // Returns true only for the popup keys, which are then consumed.
    if (watched == TempTree && type == QEvent::KeyRelease)
        return TempTreeKeyUp(static_cast<QKeyEvent*>(event));
    if (watched == TempTree && type == QEvent::FocusIn)
        TempTreeEnter();
    // Any context-menu event on the editor is consumed, whether or not a popup was shown.
    if ((watched == TempEdit || watched == TempEdit->viewport()) && type == QEvent::ContextMenu) {
        // Never Qt's own text menu: the editor's popup while the tree is on, else none.
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (cbIncludeTree->isChecked()) {
            const QPoint at =
                menuEvent->reason() == QContextMenuEvent::Mouse
                    ? menuEvent->globalPos()
                    : TempEdit->viewport()->mapToGlobal(TempEdit->cursorRect().bottomLeft());
            showPopup(at, false);
        }
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TTempEditForm::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Intercepted so that QDialog's default Esc handling, which rejects the dialog, never runs; a
    // title edit in progress is cancelled before help is considered.
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        // Esc is the help button's, as its cancel-button property says; it never closes.
        if (TempTree->isEditingTitle())
            TempTree->cancelTitleEdit();
        else if (HelpButton->isEnabled())
            HelpButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- OK ----

bool TTempEditForm::refusedNames() {
    // Returns true when the names are refused, which keeps the dialog open; any problem other than
    // a duplicate gets the bad-character message.
    const TemplateNameProblem problem =
        checkTemplateName(TempName->text(), TempFile->fileName(), m_setup.otherNames);
    if (problem == TemplateNameProblem::None)
        return false;
    const QString text =
        problem == TemplateNameProblem::Duplicate
            ? QStringLiteral("同じ名前のテンプレートがすでに登録されています。")
            : QStringLiteral("テンプレート名またはファイル名に使えない文字が含まれています。");
    MessageBox::show(this, text, QStringLiteral("テンプレート"), MessageBox::Icon::Information);
    return true;
}

void TTempEditForm::reportSaveFailure(const Error& error) {
    // In tree mode, errors other than WriteFailed get the file-in-use message; every other failure
    // shows the error's own detail.
    if (cbIncludeTree->isChecked() && error.code != ErrorCode::WriteFailed)
        MessageBox::show(
            this,
            QStringLiteral("テンプレートを保存できませんでした。\r\n"
                           "保存しようとしたファイルは、他で使用されている可能性があります。"),
            QStringLiteral("ファイル I/O エラー"), MessageBox::Icon::Error);
    else
        MessageBox::show(this,
                         QStringLiteral("テンプレートを保存できませんでした。\r\n") +
                             QString::fromStdString(error.detail),
                         QStringLiteral("Quillbox"), MessageBox::Icon::Error);
}

void TTempEditForm::OKButtonClick() {
    // A title still being typed is committed first, so it is part of what is saved.
    TempTree->commitTitleEdit();
    if (refusedNames())
        return;
    const QString path = TempFile->fileName();
    Result<void> written;
    if (cbIncludeTree->isChecked()) {
        // The selected page's typed text is only in the editor until the selection changes, so it
        // is stored before the tree is written.
        storeTextInto(m_tree.selected());
        written = TemplateFile::saveTree(path, *m_root);
    } else {
        written = TemplateFile::saveText(path, TempEdit->text());
    }
    if (!written) {
        // The old file is whole; another name can be chosen or the edit cancelled.
        reportSaveFailure(written.error());
        return;
    }
    accept();
}
