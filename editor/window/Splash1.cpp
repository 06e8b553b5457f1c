/*
 * Shows a fixed 360 by 120 splash window, centred on the primary screen and painted by hand with
 * an icon, a title and a loading note. showSplash creates it, shows it and paints it at once. The
 * window closes itself when it loses activation, or releaseSplash closes it. WA_DeleteOnClose then
 * frees it, which clears the guarded global pointer.
 */
#include "Splash1.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QScreen>

#include "ProgramPaths.h"

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashForm"));
    // Because it is deleted on close, the QPointer turns null and a later releaseSplash does
    // nothing.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(360, 120);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplashForm::FormDeactivate() { close(); }

void TSplashForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The window closes only when it is visible and no longer the active window.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        FormDeactivate();
}

void TSplashForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QString iconPath = ProgramPaths::shippedFile(QStringLiteral("icons/quillbox.svg"));
    // When the icon file cannot be found, the space is left blank.
    if (!iconPath.isEmpty())
        QIcon(iconPath).paint(&painter, QRect(24, 28, 64, 64));
    QFont title = font();
    title.setPointSize(22);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0x3a, 0x6e, 0xa5));
    painter.drawText(QRect(104, 22, 240, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillbox"));
    QFont note = font();
    note.setPointSize(9);
    painter.setFont(note);
    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.drawText(QRect(104, 66, 240, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("アウトラインメモエディタ  起動中..."));
}

QPointer<TSplashForm> SplashForm;

void showSplash() {
    SplashForm = new TSplashForm();
    SplashForm->show();
    // repaint paints at once instead of waiting for a pass of the event loop.
    SplashForm->repaint();
}

void releaseSplash() {
    if (SplashForm)
        SplashForm->close();
}
