/*
 * Builds the options dialog: a page tree on the left, a stack of twelve pages on the right, and a
 * row of OK, Cancel, Apply and Help buttons. The PageNodes table drives both halves. Each entry
 * gives a page's tree caption, its parent node, the object name of its page widget and its help
 * topic. The tree is filled in table order, so a node's position in m_pageNodes is the stack index
 * of its page. The constructor makes the pages, connects their handlers, loads the settings, then
 * connects saving. A filter installed on the whole application lets the page keys step through the
 * pages from any control.
 */
#include "OptionDlg.h"

#include "ExtMemo.h"
#include "FileNameEdit.h"
#include "Help.h"
#include "HotKeyEx.h"
#include "MainUnit1.h"
#include "RetCheckListBox.h"
#include "ScreenFit.h"
#include "VclColors.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

QPointer<TOptionDialog> OptionDialog;

namespace {

// One page-tree node. A non-negative parent is the index of an earlier entry, and a helpContext of
// 0 means the Help button opens nothing for that page.
struct PageNode {
    const char* caption;
    int parent; // -1: a top node
    const char* sheet;
    int helpContext;
};

// Must list the pages in the order of the Page enum and of the constructor's pages array. For
// example, "フォルダ" is index 1 with parent 0, so it sits under 全般, and pre-order index 1 shows the
// Folders page.
constexpr PageNode PageNodes[TOptionDialog::PageCount] = {
    {"全般", -1, "TabSheet1", 30},
    {"フォルダ", 0, "TabSheet11", 0},
    {"フォントと表示色", -1, "TabSheet3", 31},
    {"ツリーペイン", -1, "TabSheet9", 158},
    {"メモペイン", -1, "TabSheet7", 92},
    {"デフォルトのタイトル", -1, "TabSheet12", 0},
    {"日付時刻の書式", -1, "TabSheet2", 32},
    {"入力支援リスト", -1, "TabSheet10", 159},
    {"テキスト出力", -1, "TabSheet6", 34},
    {"外部ツール", -1, "TabSheet8", 160},
    {"変換の色", -1, "TabSheet5", 33},
    {"その他", -1, "TabSheet4", 35},
};

// The sixteen colours a colour combo lists, in its order.
constexpr std::pair<const char*, IniValues::TColor> ComboColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

} // namespace

TOptionDialog::TOptionDialog(TMainForm1& mainForm) : QDialog(&mainForm), m_main(mainForm) {
    setObjectName(QStringLiteral("OptionDialog"));
    setWindowTitle(QStringLiteral("オプション設定"));
    setWindowFlag(Qt::WindowContextHelpButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    QFont face(QStringLiteral("ＭＳ Ｐゴシック"));
    face.setPointSize(9);
    setFont(face);

    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    auto* label27 = new QLabel(QStringLiteral("設定対象(&Z)"), this);
    label27->setObjectName(QStringLiteral("Label27"));
    left->addWidget(label27);
    // Creates TreeView1, so it has to run before the label takes the tree as its buddy.
    makePageTree();
    label27->setBuddy(TreeView1);
    left->addWidget(TreeView1, 1);
    body->addLayout(left);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Index i here must be the page for PageNodes[i], because the loop gives each page that
    // entry's sheet name.
    QWidget* const pages[PageCount] = {
        makeGeneralPage(),  makeFoldersPage(),       makeFontsPage(),     makeTreePanePage(),
        makeMemoPanePage(), makeDefaultTitlesPage(), makeDateTimePage(),  makePhrasePage(),
        makeExportPage(),   makeToolsPage(),         makeImeColorsPage(), makeOthersPage()};
    for (int page = 0; page < PageCount; ++page) {
        pages[page]->setObjectName(QLatin1String(PageNodes[page].sheet));
        PageControl1->addWidget(pages[page]);
    }
    body->addWidget(PageControl1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Turning auto-default off on every button leaves OK, the one set as default, as the only
    // button that Enter presses.
    const auto button = [this, buttons](const char* name, const char* caption, int help) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setProperty("helpContext", help);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    OKButton = button("OKButton", "OK", 107);
    OKButton->setDefault(true);
    CancelButton = button("CancelButton", "Cancel", 108);
    ApplyButton = button("ApplyButton", "&Apply", 109);
    HelpButton = button("HelpButton", "&Help", 71);
    ApplyButton->setEnabled(false);
    outer->addLayout(buttons);

    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, &TOptionDialog::HelpButtonClick);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TOptionDialog::TreeView1Change);

    connectRules();
    connectPageHandlers();
    connectShellButtons();
    loadSettings();
    connectSaving();
    Help::attachPopups(this);
    Help::addHelpMenus(this);
    Help::addHelpKey(this, HelpButton);
    // The page keys are seen before the focused control, which still gets them.
    qApp->installEventFilter(this);
    // Selects the stack page and its tree node together, so both sides agree from the start.
    setActivePage(General);
    resize(562, 325);
}

TOptionDialog::~TOptionDialog() = default;

void TOptionDialog::makePageTree() {
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setProperty("helpContext", 213);
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setFixedWidth(130);
    for (const PageNode& node : PageNodes) {
        // A parent index must point to an earlier entry, because m_pageNodes only holds the items
        // already made.
        auto* item = node.parent < 0 ? new QTreeWidgetItem(TreeView1)
                                     : new QTreeWidgetItem(m_pageNodes[node.parent]);
        item->setText(0, QString::fromUtf8(node.caption));
        m_pageNodes.push_back(item);
    }
    TreeView1->expandAll();
}

void TOptionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once: a window shown again after being minimised keeps the user's page and edits.
    if (!m_formShown) {
        m_formShown = true;
        FormShow();
        // Runs after FormShow, so the dialog is fitted to the work area at the size FormShow
        // leaves.
        ScreenFit::fitIntoWorkArea(this);
    }
    TreeView1->setFocus();
}

int TOptionDialog::activePage() const {
    return PageControl1->currentIndex();
}

void TOptionDialog::setActivePage(int page) {
    // An out-of-range page is ignored, leaving the current page as it is.
    if (page < 0 || page >= PageCount)
        return;
    PageControl1->setCurrentIndex(page);
    // Changing the current item also fires TreeView1Change, which sets the same index a second
    // time with no further effect.
    TreeView1->setCurrentItem(m_pageNodes[static_cast<size_t>(page)]);
}

void TOptionDialog::TreeView1Change() {
    // Finds the page by the item's pre-order position. A null or unknown current item leaves the
    // shown page unchanged.
    const auto found = std::find(m_pageNodes.begin(), m_pageNodes.end(), TreeView1->currentItem());
    if (found != m_pageNodes.end())
        PageControl1->setCurrentIndex(static_cast<int>(found - m_pageNodes.begin()));
}

void TOptionDialog::HelpButtonClick() {
    // The Folders and default-title pages have context 0, so Help does nothing on them.
    const int context = PageNodes[activePage()].helpContext;
    if (context)
        Help::topic(context);
}

// Only the listed modifiers count, so Ctrl+Shift+Tab is -1 while Ctrl+Alt+Tab is 0.
int TOptionDialog::pageStep(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ControlModifier) {
        if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_PageDown)
            return 1;
        if (event.key() == Qt::Key_PageUp)
            return -1;
    }
    // X11 reports Shift+Tab as Backtab.
    if (held == (Qt::ControlModifier | Qt::ShiftModifier) &&
        (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab))
        return -1;
    return 0;
}

bool TOptionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // A key travels up to the parents when ignored: act on its first receiver only.
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (widget != first || widget->window() != this || !isActiveWindow())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Adding PageCount keeps the left operand non-negative before the %, so the pages wrap. For
    // example, page 0 with step -1 gives (0 - 1 + 12) % 12 = 11, the Others page.
    if (const int step = pageStep(*key))
        setActivePage((activePage() + step + PageCount) % PageCount);
    // The page tree would move its selection by a page of rows too; a native tree only
    // scrolls on Ctrl+PgUp and Ctrl+PgDn.
    return widget == TreeView1 && (key->modifiers() & Qt::ControlModifier) &&
           (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown);
}

QComboBox* TOptionDialog::colorCombo(const char* name, int helpContext) {
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->setProperty("helpContext", helpContext);
    // Each item carries its colour as data, which is what setComboColor searches with findData.
    for (const auto& [caption, color] : ComboColors)
        box->addItem(colorSwatch(color), QLatin1String(caption), QVariant::fromValue(color));
    return box;
}

IniValues::TColor TOptionDialog::comboColor(const QComboBox* box) {
    // If no item is current, the invalid variant yields a default-constructed TColor.
    return box->currentData().value<IniValues::TColor>();
}

void TOptionDialog::setComboColor(QComboBox* box, IniValues::TColor color) {
    int row = box->findData(QVariant::fromValue(color));
    // A colour that is not listed gets a new first row. A later call with the same colour finds
    // that row, so the colour is not added twice.
    if (row < 0) {
        const std::optional<std::string_view> name = IniValues::colorName(color);
        // A named colour shows its name without the first two characters; any other colour shows
        // its string form.
        const QString caption =
            name ? QString::fromLatin1(name->data(), static_cast<qsizetype>(name->size())).mid(2)
                 : QString::fromStdString(IniValues::colorToString(color));
        box->insertItem(0, colorSwatch(color), caption, QVariant::fromValue(color));
        row = 0;
    }
    box->setCurrentIndex(row);
}
