/*
 * Shows three character counts: one for the selected node, one for its subtree and one overall.
 * Each count sits on a grid row made of a caption and a right-aligned value that formatCount
 * produces. A memo picture sits to the left, and an OK button accepts the dialog. The size is
 * fixed once the layout is built.
 */
#include "ChrCount.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>

TCountResult::TCountResult(QWidget* parent, int64_t node, int64_t subtree, int64_t overall)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("CountResult"));
    setWindowTitle(QStringLiteral("文字数カウント"));

    auto* picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/icons/kind-memo.svg")).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    auto* rows = new QGridLayout;
    // The lambda names each caption Label1 to Label3 by its row and returns the value label, which
    // the constructor keeps in a member.
    const auto row = [this, rows](int at, const char* caption, const char* name, int64_t count) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(QStringLiteral("Label%1").arg(at + 1));
        auto* value = new QLabel(formatCount(count), this);
        value->setObjectName(QLatin1String(name));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(73);
        rows->addWidget(label, at, 0);
        rows->addWidget(value, at, 1);
        return value;
    };
    SelNodeLabel = row(0, "選択メモのテキスト", "SelNodeLabel", node);
    SelTreeLabel = row(1, "選択ツリーのテキスト", "SelTreeLabel", subtree);
    OverallLabel = row(2, "すべてのテキスト", "OverallLabel", overall);
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(rows, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    // A dialog border: one size, never resized by the user.
    setFixedSize(QSize(259, 118).expandedTo(layout->totalSizeHint()));
}

QString TCountResult::formatCount(int64_t count) {
    // With a comma-separating locale, 1234567 becomes "1,234,567", padded on the left with blanks
    // to ten characters. Longer text is not cut.
    return QLocale::system().toString(static_cast<qlonglong>(count)).rightJustified(10, u' ');
}
