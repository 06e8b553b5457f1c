/*
 * Builds the frameless version box: a white bordered panel drawn over a grey one, the program's
 * icon and name, the compiled-in version and an OK button that accepts the dialog. The background
 * colour passed in fills the window around the two panels.
 */
#include "About.h"

#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#ifndef QUILLBOX_VERSION
// With no version given at build time, the empty string makes versionText show its error text.
#define QUILLBOX_VERSION ""
#endif

TAboutForm::TAboutForm(QWidget* parent, const QColor& background)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFixedSize(350, 183);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    setPalette(palette);
    setAutoFillBackground(true);

    // The grey panel 4 pixels right of and below the white one draws the shadow.
    auto* shadow = new QFrame(this);
    shadow->setGeometry(4, 4, 346, 179);
    shadow->setStyleSheet(QStringLiteral("background: gray;"));
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, 346, 179);
    panel->setFrameShape(QFrame::Box);
    panel->setStyleSheet(
        QStringLiteral("QFrame#Panel1 { background: white; border: 1px solid black; }"));

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("AppIcon"));
    // The application's window icon is used when one has been set; otherwise the bundled SVG
    // supplies the picture.
    const QIcon appIcon = QApplication::windowIcon().isNull()
                              ? QIcon(QStringLiteral(":/icons/quillbox.svg"))
                              : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(32, 32));
    icon->setGeometry(16, 16, 32, 32);
    auto* name = new QLabel(QStringLiteral("Quillbox"), panel);
    name->setObjectName(QStringLiteral("ProgramName"));
    QFont nameFont = name->font();
    // The name's size is twice the label's inherited point size, so a 9-point font becomes 18
    // points.
    nameFont.setPointSize(nameFont.pointSize() * 2);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setGeometry(64, 12, 260, 40);
    VersionInfo = new QLabel(versionText(QStringLiteral(QUILLBOX_VERSION)), panel);
    VersionInfo->setObjectName(QStringLiteral("VersionInfo"));
    VersionInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    VersionInfo->setGeometry(146, 70, 180, 20);
    Button1 = new QPushButton(QStringLiteral("OK"), panel);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button1->setGeometry(246, 136, 80, 26);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

QString TAboutForm::versionText(const QString& version) {
    // Only an empty string gives the error text; "1.2" gives "Version 1.2".
    return version.isEmpty() ? QStringLiteral("Version: Error")
                             : QStringLiteral("Version ") + version;
}
