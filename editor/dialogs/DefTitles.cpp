/*
 * A dialog for editing three default titles, for category, memo and result nodes. All three edits
 * report textChanged to CatEditChange, which enables OK only while none of them is empty. OK
 * copies the texts into FTitles and then accepts. The size is fixed, and it is recomputed whenever
 * the window title changes so that the caption still fits.
 */
#include "DefTitles.h"

#include "DialogParts.h"
#include "NodeIcons.h"
#include "OutlineTree.h"
#include "RetEdit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

// The pointer clears itself when the dialog it points to is deleted.
QPointer<TDefTitles> DefTitles;

TDefTitles::TDefTitles(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DefTitles"));
    setWindowTitle(QStringLiteral("デフォルトのタイトル"));
    QFont face(QStringLiteral("ＭＳ Ｐゴシック"));
    face.setPointSize(9);
    setFont(face);
    auto* grid = new QGridLayout;
    const struct {
        const char* label;
        const char* caption;
        const char* edit;
        int kind;
        // The reference to a member pointer lets the loop assign CatEdit, MemEdit and ResEdit.
        TRetEdit*& target;
    } rows[] = {{"Label1", "カテゴリ(&C)", "CatEdit", nkCategory, CatEdit},
                {"Label2", "メモ(&M)", "MemEdit", nkMemo, MemEdit},
                {"Label3", "結論(&R)", "ResEdit", nkResult, ResEdit}};
    int row = 0;
    for (const auto& r : rows) {
        auto* picture = new QLabel(this);
        picture->setPixmap(nodeKindIcon(r.kind).pixmap(16, 16));
        // A disabled label draws its picture in the style's disabled look.
        picture->setEnabled(false);
        r.target = new TRetEdit(this);
        r.target->setObjectName(QLatin1String(r.edit));
        DialogParts::keepTypedLine(r.target);
        auto* l = new QLabel(QString::fromUtf8(r.caption), this);
        l->setObjectName(QLatin1String(r.label));
        // The buddy makes the caption's access key move focus to its edit.
        l->setBuddy(r.target);
        grid->addWidget(picture, row, 0);
        grid->addWidget(l, row, 1);
        grid->addWidget(r.target, row, 2);
        connect(r.target, &QLineEdit::textChanged, this, &TDefTitles::CatEditChange);
        ++row;
    }
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // OK starts disabled because all three edits start empty.
    OKButton->setEnabled(false);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Cancel is not auto-default, so Enter goes to OK.
    CancelButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &TDefTitles::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(buttons);
    fitFixedSize();
}

void TDefTitles::changeEvent(QEvent* event) {
    // The base class runs first, and windowTitle already holds the new caption here.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        fitFixedSize();
}

void TDefTitles::fitFixedSize() {
    // A dialog border: one size, never resized by the user. The frame draws the caption in
    // its own bold title font, beside an icon and up to four buttons; the work area is the
    // limit.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    // Five title-bar heights, each at least 18 pixels, are reserved for the icon and buttons. A
    // height of 20 reserves 100 pixels.
    const int buttons = 5 * std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), 18);
    int wanted = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + buttons;
    // Without a screen, the width is not clamped.
    if (const QScreen* shown = screen())
        wanted = std::min(wanted, shown->availableGeometry().width());
    const QSize laidOut = layout() ? layout()->totalSizeHint() : QSize();
    // Three limits apply: a caption 120 pixels wide plus 100 gives 220, below 230, so the width
    // stays 230 unless the layout wants more.
    setFixedSize(QSize(230, 122).expandedTo(laidOut).expandedTo(QSize(wanted, 0)));
}

void TDefTitles::CatEditChange() {
    // A title of one blank is a title.
    OKButton->setEnabled(!CatEdit->text().isEmpty() && !MemEdit->text().isEmpty() &&
                         !ResEdit->text().isEmpty());
}

void TDefTitles::OKButtonClick() {
    const QStringList texts = {CatEdit->text(), MemEdit->text(), ResEdit->text()};
    // An empty list simply takes the three texts. Otherwise the list is padded to three entries,
    // the first three are overwritten, and any entries beyond the third are kept.
    if (FTitles.isEmpty()) {
        FTitles = texts;
    } else {
        while (FTitles.size() < 3)
            FTitles << QString();
        for (int i = 0; i < 3; ++i)
            FTitles[i] = texts[i];
    }
    accept();
}
