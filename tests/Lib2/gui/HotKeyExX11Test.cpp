/*
 * Types real key combinations under X11 keyboard layouts into a shown hot-key box and checks the
 * shortcut text it stores for each. The layout switches only when a row's layout differs from the
 * previous row's; each row clears the box, types, waits for a key release and then compares. The
 * us layout is set back at the end.
 */
#include "HotKeyEx.h"

#include "X11TestMain.h"
#include "XKeyboard.h"

#include <QApplication>
#include <QtTest>

#include <string>

// The hot-key box takes a real key under a real layout: a shifted digit or symbol is
// the key it is on, as the key customisation shows and stores it.
class HotKeyExX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shiftedKeysAreTakenAsTheirKeyOnEveryLayout() {
        if (!XKeyboard::canSwitchLayouts())
            QSKIP("setxkbmap, xkbcomp or xdotool is not installed");
        THotKeyEx box;
        // An empty invalid set means no combination is refused or rewritten, so the stored value
        // is exactly what the typed key gives.
        box.setInvalidKeys({});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box, 20000));
        box.activateWindow();
        QTRY_VERIFY(box.isActiveWindow());
        box.setFocus();
        auto* released = new XKeyboard::ReleaseCounter(&box);
        struct Row {
            const char* layout;
            const char* keys;
            const char* expected;
        };
        const Row rows[] = {
            {"us", "shift+9", "Shift+9"},
            {"us", "ctrl+shift+7", "Shift+Ctrl+7"},
            {"us", "quotedbl", ""}, // the ' key has no code: the box keeps its value
            {"us", "ctrl+underscore", "Shift+Ctrl+-"},
            {"jp", "shift+0", "Shift+0"},
            {"jp", "ctrl+underscore", "Shift+Ctrl+_"},
        };
        QString layout;
        for (const Row& row : rows) {
            if (layout != QLatin1String(row.layout)) {
                layout = QLatin1String(row.layout);
                QVERIFY2(XKeyboard::setLayout(layout), row.layout);
            }
            // Cleared before each row, so the quotedbl row, which leaves the box's value alone,
            // reads as empty.
            box.setHotKey(0);
            // The layout and keys lead both compared strings, so a failed compare names its row.
            const QString where = layout + QLatin1Char(' ') + QLatin1String(row.keys) + QLatin1String(" -> ");
            // The comparison waits for the counter to pass the value taken here, so the box is
            // read only after the typed keys have reached it.
            const int before = released->count;
            XKeyboard::typeKeys(QLatin1String(row.keys));
            QTRY_VERIFY2(released->count > before, qPrintable(where));
            QCOMPARE(where + QString::fromStdString(KeyCodes::shortCutToText(box.HotKey())),
                     where + QLatin1String(row.expected));
        }
        XKeyboard::setLayout(QStringLiteral("us"));
    }
};

int main(int argc, char** argv) {
    if (!prepareX11Tests())
        return 0;
    QApplication app(argc, argv);
    HotKeyExX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "HotKeyExX11Test.moc"
