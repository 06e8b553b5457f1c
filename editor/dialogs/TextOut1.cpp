/*
 * Builds the modal dialog that asks what a text export covers and how it is laid out: three scope
 * buttons, four layout boxes, OK and Cancel, and a one-item help popup on every control. The
 * caller hands in the selected node with setSelectedNode and the starting ticks with presetLayout.
 * A click on a scope button then enables what that scope allows, and scope() and layout() read the
 * choice back. Help looks up the "helpContext" property that named() puts on each control.
 */
#include "TextOut1.h"

#include "Help.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

// A QPointer, so it reads null once the dialog is destroyed.
QPointer<TTextOutOptions> TextOutOptions;

namespace {

// Gives the widget its object name and help context and hands the same pointer back, so a control
// can be made, named and stored in one expression.
template <typename Widget> Widget* named(Widget* widget, const char* name, int helpContext) {
    widget->setObjectName(QLatin1String(name));
    widget->setProperty("helpContext", helpContext);
    return widget;
}

} // namespace

TTextOutOptions::TTextOutOptions(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TextOutOptions"));

    GroupBox1 = new QGroupBox(QStringLiteral(" 対象 "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    rbAllFile =
        named(new QRadioButton(QStringLiteral("ファイル全体(&W)"), GroupBox1), "rbAllFile", 217);
    rbSelTree = named(new QRadioButton(QStringLiteral("選択したツリーのみ(&S)"), GroupBox1),
                      "rbSelTree", 218);
    rbSelMemo = named(new QRadioButton(QStringLiteral("選択したメモのみ(&M)"), GroupBox1),
                      "rbSelMemo", 219);
    // setChecked emits toggled, not clicked, so no scope handler runs here; every box and OK start
    // enabled until a scope button is clicked.
    rbAllFile->setChecked(true);
    auto* scopes = new QVBoxLayout(GroupBox1);
    for (QRadioButton* button : {rbAllFile, rbSelTree, rbSelMemo})
        scopes->addWidget(button);

    cbMakeContents = named(
        new QCheckBox(QStringLiteral("ファイルの先頭にタイトル一覧(目次)を作成する(&N)"), this),
        "cbMakeContents", 153);
    cbEmptyLine =
        named(new QCheckBox(QStringLiteral("タイトルの後に空行を入れて１行あける(&E)"), this),
              "cbEmptyLine", 150);
    cbIgnorePaperFolder =
        named(new QCheckBox(QStringLiteral("Paper Folderのメモを無視する(&P)"), this),
              "cbIgnorePaperFolder", 151);
    cbNewPage =
        named(new QCheckBox(QStringLiteral("データツリーごとに改ページコードを挿入する(&L)"), this),
              "cbNewPage", 103);
    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(2);
    for (QCheckBox* box : {cbMakeContents, cbEmptyLine, cbIgnorePaperFolder, cbNewPage})
        boxes->addWidget(box);
    boxes->addStretch();

    OKButton = named(new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                                     QStringLiteral("OK"), this),
                     "OKButton", 220);
    OKButton->setDefault(true);
    BitBtn2 = named(new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                    QStringLiteral("Cancel"), this),
                    "BitBtn2", 221);
    for (QPushButton* button : {OKButton, BitBtn2})
        button->setMinimumWidth(80);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(BitBtn2);
    boxes->addLayout(buttons);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->addWidget(GroupBox1);
    columns->addLayout(boxes, 1);

    // clicked fires on user clicks and click(), not on setChecked, so only those re-run the enable
    // rules.
    connect(rbAllFile, &QRadioButton::clicked, this, &TTextOutOptions::rbAllFileClick);
    connect(rbSelTree, &QRadioButton::clicked, this, &TTextOutOptions::rbSelTreeClick);
    connect(rbSelMemo, &QRadioButton::clicked, this, &TTextOutOptions::rbSelMemoClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* help = PopupMenu1->addAction(QStringLiteral("ヘルプ(&W)"));
    help->setObjectName(QStringLiteral("Help1"));
    connect(help, &QAction::triggered, this, &TTextOutOptions::Help1Click);
    for (QWidget* control : std::initializer_list<QWidget*>{
             this, GroupBox1, rbAllFile, rbSelTree, rbSelMemo, cbMakeContents, cbEmptyLine,
             cbIgnorePaperFolder, cbNewPage, OKButton, BitBtn2}) {
        // Each control asks for its own menu, so the lambda can record which control was
        // right-clicked before the shared popup opens at that point.
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this, [this, control](QPoint at) {
            m_popupControl = control;
            PopupMenu1->popup(control->mapToGlobal(at));
        });
    }

    Help::addHelpKey(this);

    // At least the size the dialog was drawn at; more where fonts need it.
    const QSize hint = sizeHint();
    // Example: a size hint of 430 by 150 gives a fixed size of 470 by 150.
    setFixedSize(std::max(470, hint.width()), std::max(135, hint.height()));
}

void TTextOutOptions::setSelectedNode(int level, bool hasChildren) {
    FNodeLevel = level;
    FHasChildren = hasChildren;
}

void TTextOutOptions::presetLayout(const TextExport::Layout& layout) {
    cbMakeContents->setChecked(layout.contents);
    cbEmptyLine->setChecked(layout.emptyLine);
    cbIgnorePaperFolder->setChecked(layout.ignorePaperFolder);
    cbNewPage->setChecked(layout.newPage);
}

TTextOutOptions::Scope TTextOutOptions::scope() const {
    if (rbSelTree->isChecked())
        return Scope::SelTree;
    if (rbSelMemo->isChecked())
        return Scope::SelMemo;
    return Scope::AllFile;
}

TextExport::Layout TTextOutOptions::layout() const {
    // A ticked box that is disabled counts as false, so a scope that greys out a box drops its
    // option without losing the tick.
    const auto counts = [](const QCheckBox* box) { return box->isChecked() && box->isEnabled(); };
    return {counts(cbMakeContents), counts(cbEmptyLine), counts(cbIgnorePaperFolder),
            counts(cbNewPage)};
}

void TTextOutOptions::enableFor(bool contents, bool paperFolderAndNewPage, bool ok) {
    cbMakeContents->setEnabled(contents);
    // The empty-line option stays available in every scope.
    cbEmptyLine->setEnabled(true);
    cbIgnorePaperFolder->setEnabled(paperFolderAndNewPage);
    cbNewPage->setEnabled(paperFolderAndNewPage);
    OKButton->setEnabled(ok);
}

void TTextOutOptions::rbAllFileClick() {
    enableFor(true, true, true);
}

void TTextOutOptions::rbSelTreeClick() {
    // A selected tree can be exported only when the node has children; the Paper Folder and page
    // break boxes are off for it.
    enableFor(true, false, FHasChildren);
}

void TTextOutOptions::rbSelMemoClick() {
    // A single memo allows no contents list either, and OK needs a node level above 0, which a
    // top-level node does not have.
    enableFor(false, false, FNodeLevel > 0);
}

void TTextOutOptions::Help1Click() {
    // With no recorded control, or one already destroyed, the search starts at the dialog.
    const QWidget* control = m_popupControl ? m_popupControl.data() : this;
    // A control without a context of its own takes the nearest parent's.
    for (; control; control = control->parentWidget()) {
        // GroupBox1 gets no helpContext here, so a popup on it takes the first one found further
        // up; when none is found, nothing happens.
        const QVariant context = control->property("helpContext");
        if (context.isValid()) {
            // The signal goes out before the help popup, both with the same context number.
            Q_EMIT helpRequested(context.toInt());
            Help::popup(context.toInt(), QCursor::pos());
            return;
        }
    }
}
