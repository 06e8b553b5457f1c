#include "MemoWizd.h"

#include "Beep.h"
#include "Cp932Codec.h"
#include "DialogParts.h"
#include "ExtMemo.h"
#include "Help.h"
#include "MainUnit1.h"
#include "OutlineTree.h"
#include "OutlineTreeView.h"
#include "RetEdit.h"
#include "TitleText.h"
#include "X11Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

QPointer<TNewMemoDlg> NewMemoDlg;

namespace {

using DialogParts::hinted;

void expandFully(OutlineTree& tree, OutlineNode* node) {
    if (!node)
        return;
    const OutlineTree::UpdateBracket bracket(tree);
    forSubtree(node, [&tree](OutlineNode* n) {
        if (n->hasChildren())
            tree.setExpanded(n, true);
    });
}

// The title box's own editing keys stay with it.
bool isEditKey(const QKeyEvent* event) {
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (held != Qt::ControlModifier)
        return false;
    const int key = event->key();
    return key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V || key == Qt::Key_Z ||
           key == Qt::Key_A;
}

} // namespace

TNewMemoDlg::TNewMemoDlg(TMainForm1& mainForm)
    // Owned by the application, not the main window, so it stays on top of it as a window of its
    // own.
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowContextHelpButtonHint),
      m_main(mainForm) {
    setObjectName(QStringLiteral("NewMemoDlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("新規メモ連続作成"));
    resize(297, 114); // the layout widens it where the font needs more

    const auto radio = [this](const char* name, const char* caption, const char* hint, int help) {
        return hinted(new TRetRadioButton(QString::fromUtf8(caption), this), name, hint, help);
    };
    cbCategory = radio("cbCategory", "カテゴリ(&B)", "同じ階層にカテゴリーを作成します", 133);
    cbChildCategory =
        radio("cbChildCategory", "カテゴリ(&V)", "下の階層にカテゴリーを作成します", 139);
    cbMemo = radio("cbMemo", "メモ(&M)", "同じ階層にメモを作成します", 134);
    cbChildMemo = radio("cbChildMemo", "メモ(&N)", "下の階層にメモを作成します", 140);
    cbResult = radio("cbResult", "結論(&R)", "下の階層に結論を作成します", 135);
    cbMemo->setChecked(true);
    cbResult->setEnabled(false);

    auto* titleLabel = new QLabel(QStringLiteral("タイトル(&T)"), this);
    TitleBox = hinted(new TRetEdit(this), "TitleBox", "作成するメモのタイトルを入力します", 136);
    TitleBox->setReturnNext(false);
    titleLabel->setBuddy(TitleBox);
    OKButton =
        hinted(new QPushButton(QStringLiteral("OK"), this), "OKButton",
               "指定された条件でメモを作成します\r※[Shift]+[OK]：作成データに移動しない", 137);
    OKButton->setDefault(true);
    OKButton->setEnabled(false);
    CancelButton = hinted(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton",
                          "メモの連続作成を終了します", 138);
    auto* shiftLabel =
        hinted(new QLabel(QStringLiteral("※[Shift] = 移動しない"), this), "Label2",
               "[OK]ボタンが押された時に[Shift]キーが押されて\r"
               "いれば、作成したメモなどに移動しません|[OK]ボタンが押された時に[Shift]"
               "キーが押されていれば、作成したメモなどに移動しません",
               0);

    auto* kinds = new QGridLayout;
    kinds->addWidget(cbCategory, 0, 0);
    kinds->addWidget(cbMemo, 0, 1);
    kinds->addWidget(cbResult, 0, 2);
    kinds->addWidget(cbChildCategory, 1, 0);
    kinds->addWidget(cbChildMemo, 1, 1);
    auto* title = new QHBoxLayout;
    title->addWidget(titleLabel);
    title->addWidget(TitleBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(shiftLabel);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(kinds);
    layout->addLayout(title);
    layout->addLayout(buttons);

    connect(TitleBox, &QLineEdit::textChanged, this, &TNewMemoDlg::TitleBoxChange);
    connect(OKButton, &QPushButton::clicked, this, &TNewMemoDlg::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TNewMemoDlg::CancelButtonClick);
    Help::attachPopups(this);
    Help::addHelpMenus(this);
    Help::addHelpKey(this);
    resize(size().expandedTo(minimumSizeHint())); // its final width places it
    // A dialog border: not sized by the user, which also keeps a maximise off its frame.
    setFixedSize(size());
    // The key preview: sees Shift+Enter before the radio buttons and the box.
    qApp->installEventFilter(this);
    FormCreate();
    TitleBox->setFocus();
}

TNewMemoDlg::~TNewMemoDlg() {
    qApp->removeEventFilter(this);
}

void TNewMemoDlg::FormCreate() {
    refreshResultButton();
}

void TNewMemoDlg::refreshResultButton() {
    const OutlineNode* selected = m_main.tree().selected();
    cbResult->setEnabled(selected && selected->level() >= 1);
    if (!cbResult->isEnabled() && cbResult->isChecked())
        cbMemo->setChecked(true);
}

void TNewMemoDlg::TitleBoxChange() {
    OKButton->setEnabled(!TitleBox->text().isEmpty());
}

void TNewMemoDlg::OKButtonClick() {
    // No node may be made under a read-only document, a running search, or while the
    // external editor works on a file named by node index.
    if (m_main.state().FReadOnly || m_main.isSearchBusy() || m_main.isMemoOut() ||
        !m_main.isEnabled()) {
        beep();
        return;
    }
    const QString typed = cleanTitle(TitleBox->text());
    if (typed.isEmpty())
        return;
    const std::string title = Cp932Codec::encode(typed);
    const bool stay = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    const bool sameLevel = cbCategory->isChecked() || cbMemo->isChecked();
    const int kind = cbCategory->isChecked() || cbChildCategory->isChecked() ? nkCategory
                     : cbResult->isChecked()                                 ? nkResult
                                                                             : nkMemo;
    OutlineNode* made = nullptr;
    if (sameLevel)
        made = stay ? m_main.AppendSiblingNode(kind, title) : m_main.InsertNodeAfter(kind, title);
    if (!made) // a child kind, or a top-level target
        made = m_main.AddChildNode(kind, title);
    OutlineTree& tree = m_main.tree();
    if (stay) {
        expandFully(tree, tree.selected());
    } else if (made) {
        tree.select(made);
        m_main.titleEdit()->setText(typed);
    }
    TitleBox->clear();
    refreshResultButton();
    activateWindow();
    TitleBox->setFocus();
}

void TNewMemoDlg::CancelButtonClick() {
    close();
}

void TNewMemoDlg::reject() {
    close();
}

void TNewMemoDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // No minimise button either: openbox puts one on every dialog whatever the Motif
    // hints ask, and leaves it off only by the window's type, which it reads when the
    // window is mapped; Qt has made the window by now and maps it after this event.
    if (!event->spontaneous())
        X11Windows::typeAsTornOffToolbar(static_cast<uint32_t>(winId()));
}

void TNewMemoDlg::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TNewMemoDlg::FormClose() {
    if (m_main.memoSide()->isVisible())
        m_main.memoPane()->setFocus();
    else
        m_main.treePane()->setFocus();
    m_main.raise();
    m_main.activateWindow();
}

bool TNewMemoDlg::FormKeyDown(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && held == Qt::ShiftModifier) {
        if (OKButton->isEnabled())
            OKButtonClick();
        return true;
    }
    return false;
}

bool TNewMemoDlg::forwardToMainWindow(QObject* receiver, QKeyEvent* event) {
    // The main menu's keys work from here as from the main window, but not while it is
    // disabled, and not the title box's own editing keys.
    if (!m_main.isEnabled() || (receiver == TitleBox && isEditKey(event)))
        return false;
    return m_main.runMenuShortCut(event);
}

bool TNewMemoDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    const QWidget* focus = QApplication::focusWidget();
    // Once per key: on the control that has it, not again on its parents.
    if (widget->window() != this || (focus && focus != widget && widget->isAncestorOf(focus)))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (FormKeyDown(key) || forwardToMainWindow(watched, key)) {
        key->accept();
        return true;
    }
    return false;
}
