#pragma once

#include <QByteArray>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

// The keyboard of the X11 tests: layouts switched with setxkbmap, keys typed with xdotool.
namespace XKeyboard {

inline bool canSwitchLayouts() {
    for (const char* tool : {"setxkbmap", "xkbcomp", "xdotool"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    return true;
}

// The layout on a keyboard without the key left of Z, as a 106-key one: the pc symbols
// give that key bar on its third level, and xdotool types a symbol on the lowest
// keycode that has it. setxkbmap cannot leave a key out, so xkbcomp loads the map.
inline bool setLayoutWithoutLessGreaterKey(const QString& layout) {
    QProcess print;
    print.start(QStringLiteral("setxkbmap"), {QStringLiteral("-print"), layout});
    if (!print.waitForFinished() || print.exitCode() != 0)
        return false;
    QByteArray keymap = print.readAllStandardOutput();
    const qsizetype symbols = keymap.indexOf("xkb_symbols");
    const qsizetype end = symbols < 0 ? -1 : keymap.indexOf('}', symbols);
    if (end < 0)
        return false;
    keymap.insert(end, " replace key <LSGT> { [ less, greater ] }; ");
    const QString display = qEnvironmentVariable("DISPLAY");
    for (const QStringList& device : {QStringList{}, QStringList{QStringLiteral("-i"), QStringLiteral("5")}}) {
        QProcess load;
        load.start(QStringLiteral("xkbcomp"), QStringList{QStringLiteral("-w0")} + device + QStringList{QStringLiteral("-"), display});
        load.write(keymap);
        load.closeWriteChannel();
        if (!load.waitForFinished() || load.exitCode() != 0)
            return false;
    }
    return true;
}

// A layout by setxkbmap ("us", "jp"), or "jp106" for jp on a 106-key keyboard.
// xdotool types on the XTEST keyboard, device 5 on every X server (it is made with
// the core devices), and the core keyboard takes on the map of the device that typed
// last; so both get the layout.
inline bool setLayout(const QString& layout) {
    if (layout == QLatin1String("jp106"))
        return setLayoutWithoutLessGreaterKey(QStringLiteral("jp"));
    return QProcess::execute(QStringLiteral("setxkbmap"), {layout}) == 0 &&
           QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-device"), QStringLiteral("5"), layout}) == 0;
}

// Keys in xdotool's form ("ctrl+shift+7", "underscore"); xdotool adds the Shift a symbol needs.
inline void typeKeys(const QString& keys) {
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

// Holds the modifiers ("ctrl+shift"), types the key and lets it go before them, as a
// hand does; xdotool's key lets go in the order it pressed.
inline void typeKeyHeld(const QString& modifiers, const QString& key) {
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keydown"), modifiers + QLatin1Char('+') + key,
                                                  QStringLiteral("keyup"), key, QStringLiteral("keyup"), modifiers});
}

// Counts the keys let go on a widget, modifier keys aside, so a test knows that a
// typed key has been handled through to its release.
class ReleaseCounter : public QObject {
public:
    explicit ReleaseCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
                ++count;
        }
        return false;
    }
};

} // namespace XKeyboard
