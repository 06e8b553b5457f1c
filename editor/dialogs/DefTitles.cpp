#include "DefTitles.h"

#include "DialogParts.h"
#include "NodeIcons.h"
#include "OutlineTree.h"
#include "RetEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
        TRetEdit*& target;
    } rows[] = {{"Label1", "カテゴリ(&C)", "CatEdit", nkCategory, CatEdit},
                {"Label2", "メモ(&M)", "MemEdit", nkMemo, MemEdit},
                {"Label3", "結論(&R)", "ResEdit", nkResult, ResEdit}};
    int row = 0;
    for (const auto& r : rows) {
        auto* picture = new QLabel(this);
        picture->setPixmap(nodeKindIcon(r.kind).pixmap(16, 16));
        picture->setEnabled(false);
        r.target = new TRetEdit(this);
        r.target->setObjectName(QLatin1String(r.edit));
        DialogParts::keepTypedLine(r.target);
        auto* l = new QLabel(QString::fromUtf8(r.caption), this);
        l->setObjectName(QLatin1String(r.label));
        l->setBuddy(r.target);
        grid->addWidget(picture, row, 0);
        grid->addWidget(l, row, 1);
        grid->addWidget(r.target, row, 2);
        connect(r.target, &QLineEdit::textChanged, this, &TDefTitles::CatEditChange);
        ++row;
    }
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setEnabled(false);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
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
    resize(230, 122);
}

void TDefTitles::CatEditChange() {
    // A title of one blank is a title.
    OKButton->setEnabled(!CatEdit->text().isEmpty() && !MemEdit->text().isEmpty() &&
                         !ResEdit->text().isEmpty());
}

void TDefTitles::OKButtonClick() {
    const QStringList texts = {CatEdit->text(), MemEdit->text(), ResEdit->text()};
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
