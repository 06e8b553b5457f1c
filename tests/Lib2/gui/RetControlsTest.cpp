/*
 * Tests the Ret controls, the hot-key box and the clipboard monitor under a QApplication with an
 * isolated home. RetDialog builds a dialog around one control, with line edits before and after it
 * and a default OK button last, so a test can tell whether Enter moved the focus on or reached the
 * dialog. The hint helpers send a tooltip help event to a list's viewport and look for the hint
 * window among the top-level widgets. The hot-key tests click keys into a shown THotKeyEx and
 * compare its stored value, its text and its change signal.
 */
#include "ActiveWindow.h"
#include "ClipbrdMon.h"
#include "HotKeyEx.h"
#include "RetCheckListBox.h"
#include "RetEdit.h"
#include "RetListView.h"

#include "Application.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QClipboard>
#include <QDialog>
#include <QHelpEvent>
#include <QListView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Selects the control that RetDialog builds; it is also a test data column, which needs the
// metatype declaration further down.
enum class RetKind { Edit, ListBox, RadioButton, CheckListBox, ListView };

// A dialog with a line edit before and after the control under test and a default button
// last, so an Enter that is not taken would press the button.
struct RetDialog {
    // Owns the dialog; every widget below is made as its child, so they all go with it.
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    QLineEdit* before = nullptr;
    QWidget* control = nullptr;
    QLineEdit* after = nullptr;
    QPushButton* okButton = nullptr;

    // Widgets are added in the order before, control, after, OK, so focus that moves on from the
    // control lands on after; returnNext goes to each control's setReturnNext.
    explicit RetDialog(RetKind kind, bool returnNext) {
        auto* layout = new QVBoxLayout(dialog.get());
        before = new QLineEdit(dialog.get());
        layout->addWidget(before);
        switch (kind) {
        case RetKind::Edit: {
            auto* edit = new TRetEdit(dialog.get());
            edit->setText(QStringLiteral("abc"));
            edit->setReturnNext(returnNext);
            control = edit;
            break;
        }
        case RetKind::ListBox: {
            auto* list = new TRetListBox(dialog.get());
            list->addItems({QStringLiteral("one"), QStringLiteral("two")});
            list->setCurrentRow(0);
            list->setReturnNext(returnNext);
            control = list;
            break;
        }
        case RetKind::RadioButton: {
            auto* radio = new TRetRadioButton(QStringLiteral("radio"), dialog.get());
            radio->setReturnNext(returnNext);
            control = radio;
            break;
        }
        case RetKind::CheckListBox: {
            auto* list = new TRetCheckListBox(dialog.get());
            list->addCheckItem(QStringLiteral("one"));
            list->addCheckItem(QStringLiteral("two"));
            list->setCurrentRow(0);
            list->setReturnNext(returnNext);
            control = list;
            break;
        }
        case RetKind::ListView: {
            auto* list = new RetListView(dialog.get());
            list->setModel(new QStringListModel({QStringLiteral("one"), QStringLiteral("two")},
                                                list));
            // A current row is set on each list kind so Enter has an item to act on, and the list
            // view can later be checked to still be on row 0.
            list->setCurrentRow(0);
            list->setReturnNext(returnNext);
            control = list;
            break;
        }
        }
        layout->addWidget(control);
        after = new QLineEdit(dialog.get());
        layout->addWidget(after);
        okButton = new QPushButton(QStringLiteral("OK"), dialog.get());
        // As the default button, OK is pressed by any Enter the control leaves to the dialog,
        // which the off rows count through its clicked signal.
        okButton->setDefault(true);
        layout->addWidget(okButton);
    }

    // Returns false instead of failing so the caller's QVERIFY reports it. Each step waits for the
    // one before, since focus is given only once the window is exposed and active.
    bool show() {
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            return false;
        dialog->activateWindow();
        if (!waitUntilActive(dialog.get()))
            return false;
        control->setFocus(Qt::OtherFocusReason);
        // Confirms the control really holds focus, because the focus checks after Enter compare
        // against it.
        return control->hasFocus();
    }
};

// The shown text of the tooltip, or "" when none shows.
QWidget* hintWindow() {
    // Looks for the hint by its object name among the top-level widgets; a hint that exists but is
    // hidden counts as none.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("TListBoxHintWindow") && top->isVisible())
            return top;
    return nullptr;
}

QString tooltipText() {
    // qobject_cast gives null both when no hint shows and when the window is not a QLabel; either
    // way the text is empty.
    auto* hint = qobject_cast<QLabel*>(hintWindow());
    return hint ? hint->text() : QString();
}

// The ToolTip help event goes straight to the viewport, where item views receive it, with the
// global position mapped from the viewport point, so no real mouse move is needed.
void askForHint(QAbstractScrollArea* list, QPoint viewportPos) {
    QWidget* viewport = list->viewport();
    QHelpEvent event(QEvent::ToolTip, viewportPos, viewport->mapToGlobal(viewportPos));
    QApplication::sendEvent(viewport, &event);
}

} // namespace

// Lets RetKind be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(RetKind)

class RetControlsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function so that a tooltip or clipboard text left by one cannot affect
    // the next.
    void cleanup() {
        QToolTip::hideText();
        QApplication::clipboard()->clear();
    }

    // Each control kind with the option on and off, ten rows in all.
    void enterMovesFocusOnlyWithReturnNext_data() {
        QTest::addColumn<RetKind>("kind");
        QTest::addColumn<bool>("returnNext");
        QTest::newRow("edit, on") << RetKind::Edit << true;
        QTest::newRow("edit, off") << RetKind::Edit << false;
        QTest::newRow("list box, on") << RetKind::ListBox << true;
        QTest::newRow("list box, off") << RetKind::ListBox << false;
        QTest::newRow("radio button, on") << RetKind::RadioButton << true;
        QTest::newRow("radio button, off") << RetKind::RadioButton << false;
        QTest::newRow("check list box, on") << RetKind::CheckListBox << true;
        QTest::newRow("check list box, off") << RetKind::CheckListBox << false;
        QTest::newRow("list view, on") << RetKind::ListView << true;
        QTest::newRow("list view, off") << RetKind::ListView << false;
    }

    // On: the focus goes to the next control and the dialog's default button stays up.
    // Off: the control's own Enter, which leaves it to the dialog and presses the button.
    void enterMovesFocusOnlyWithReturnNext() {
        QFETCH(RetKind, kind);
        QFETCH(bool, returnNext);
        RetDialog ret(kind, returnNext);
        QVERIFY(ret.show());
        // The setter must also show through the ReturnNext property.
        QCOMPARE(ret.control->property("ReturnNext").toBool(), returnNext);
        QSignalSpy pressed(ret.okButton, &QPushButton::clicked);
        // Only the edit has a returnPressed signal, so the spy exists only for it and stays null
        // for the other kinds.
        std::unique_ptr<QSignalSpy> returnPressed;
        if (auto* edit = qobject_cast<TRetEdit*>(ret.control))
            returnPressed = std::make_unique<QSignalSpy>(edit, &QLineEdit::returnPressed);

        QTest::keyClick(ret.control, Qt::Key_Return);

        if (returnNext) {
            QCOMPARE(QApplication::focusWidget(), ret.after);
            QCOMPARE(pressed.count(), 0);
        } else {
            // With the option off the focus stays and OK's click count reaches 1, which shows that
            // the Enter reached the dialog.
            QCOMPARE(QApplication::focusWidget(), ret.control);
            QCOMPARE(pressed.count(), 1);
        }
        if (returnPressed)
            QCOMPARE(returnPressed->count(), returnNext ? 0 : 1);
        // Enter must leave the content as built: the edit's text, the radio's unchecked state and
        // the view's row 0.
        if (auto* edit = qobject_cast<TRetEdit*>(ret.control))
            QCOMPARE(edit->text(), QStringLiteral("abc"));
        if (auto* radio = qobject_cast<TRetRadioButton*>(ret.control))
            QVERIFY(!radio->isChecked());
        if (auto* view = qobject_cast<RetListView*>(ret.control))
            QCOMPARE(view->currentRow(), 0);
    }

    // Keypad Enter counts as Return and moves on; Return with Ctrl held does not, so the focus
    // stays on the control.
    void padEnterMovesOnAndCtrlEnterDoesNot() {
        RetDialog ret(RetKind::Edit, true);
        QVERIFY(ret.show());
        QTest::keyClick(ret.control, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), ret.after);

        // Focus goes back to the control because the keypad Enter moved it to after.
        ret.control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(ret.control, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), ret.control);
    }

    // A selection made while another control has the focus survives the window's activation
    // (as after a message box closes over it); a plain line edit drops it.
    void editKeepsItsSelectionWhenTheWindowIsActivated() {
        RetDialog ret(RetKind::Edit, true);
        QVERIFY(ret.show());
        auto* edit = qobject_cast<TRetEdit*>(ret.control);
        // Focus is put on before, so neither edit has it while the selections are made.
        ret.before->setFocus();
        QTRY_VERIFY(ret.before->hasFocus());
        // Both the Ret edit and the plain after edit get the same text and selection;
        // setSelection(5, 3) on "find abc" selects characters 5 to 7, "abc".
        for (QLineEdit* box : {static_cast<QLineEdit*>(edit), ret.after}) {
            box->setText(QStringLiteral("find abc"));
            box->setSelection(5, 3);
        }
        // Only the activation event is sent, with no real focus change, so the edits see just what
        // reaches them when the window is activated again.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(ret.dialog.get(), &activate);
        // A short wait lets any queued handling of the activation run before the selections are
        // read.
        QTest::qWait(20);
        QCOMPARE(edit->selectedText(), QStringLiteral("abc"));
        QCOMPARE(ret.after->selectedText(), QString()); // what the guard is for
    }

    // Space toggles the current row's check both ways; Return afterwards leaves both rows
    // unchecked, so Enter toggles nothing.
    void checkListBoxSpaceTogglesAndEnterDoesNot() {
        RetDialog ret(RetKind::CheckListBox, true);
        QVERIFY(ret.show());
        auto* list = qobject_cast<TRetCheckListBox*>(ret.control);
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(list->isChecked(0));
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(!list->isChecked(0));

        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!list->isChecked(0));
        QVERIFY(!list->isChecked(1));
    }

    // The three list kinds that show a hint for a clipped item.
    void clippedItemShowsWholeTextAsHint_data() {
        QTest::addColumn<RetKind>("kind");
        QTest::newRow("list box") << RetKind::ListBox;
        QTest::newRow("check list box") << RetKind::CheckListBox;
        QTest::newRow("list view") << RetKind::ListView;
    }

    void clippedItemShowsWholeTextAsHint() {
        QFETCH(RetKind, kind);
        QWidget window;
        QListView* list = nullptr;
        // Repeated three times so the text is far wider than the 120-pixel list and is always
        // clipped.
        const QString longText =
            QStringLiteral("a text far wider than the list can show").repeated(3);
        if (kind == RetKind::CheckListBox) {
            auto* checks = new TRetCheckListBox(&window);
            checks->addCheckItem(QStringLiteral("short"));
            // The long row is added with addItem, not addCheckItem, and its hint is still
            // expected.
            checks->addItem(longText);
            list = checks;
        } else if (kind == RetKind::ListBox) {
            auto* items = new TRetListBox(&window);
            items->addItems({QStringLiteral("short"), longText});
            list = items;
        } else {
            auto* view = new RetListView(&window);
            view->setModel(new QStringListModel({QStringLiteral("short"), longText}, view));
            list = view;
        }
        // List and window are both 120 by 200: the short first item fits, the long second one does
        // not.
        list->setGeometry(0, 0, 120, 200);
        window.resize(120, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QRect shortRect = list->visualRect(list->model()->index(0, 0));
        const QRect longRect = list->visualRect(list->model()->index(1, 0));
        askForHint(list, longRect.center());
        QCOMPARE(tooltipText(), longText);
        // Over the item itself, in the list's font, not a tooltip's place below the mouse.
        QWidget* hint = hintWindow();
        // The hint's top-left is the item's top-left moved 1 left and 2 up, in global coordinates,
        // and its bottom lies at most 2 pixels below the item's bottom.
        QCOMPARE(hint->geometry().topLeft(), list->viewport()->mapToGlobal(longRect.topLeft() + QPoint(-1, -2)));
        QCOMPARE(hint->font(), list->font());
        QVERIFY(hint->geometry().bottom() <= list->viewport()->mapToGlobal(longRect.bottomLeft()).y() + 2);

        // Over the short, unclipped item the hint must go; QTRY allows the hide to happen after
        // the event has returned.
        askForHint(list, shortRect.center());
        QTRY_COMPARE(tooltipText(), QString());

        askForHint(list, longRect.center());
        QCOMPARE(tooltipText(), longText);
        // 20 pixels below the long item, past the last row, there is no item, so the hint goes
        // there too.
        askForHint(list, QPoint(longRect.center().x(), longRect.bottom() + 20));
        QTRY_COMPARE(tooltipText(), QString());
    }

    // Columns: the key and modifiers clicked, the invalid combinations, the modifiers put in for a
    // refused one, and the expected value and text. Read against the texts, 0x2000, 0x4000 and
    // 0x8000 go with Shift, Ctrl and Alt and the low byte is the key, so 0x6042 is Shift+Ctrl+B.
    void hotKeyTakesKeyUnderRules_data() {
        using H = THotKeyEx;
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("invalidKeys");
        QTest::addColumn<int>("replacement");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // By default plain keys and Shift alone are refused, and Alt is put in their place.
        const int defaultInvalid = int(H::CombNone | H::CombShift);
        const int shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
        QTest::newRow("Shift+Ctrl+B")
            << int(Qt::Key_B) << shiftCtrl << defaultInvalid << int(KeyCodes::scAlt) << 0x6042
            << QStringLiteral("Shift+Ctrl+B");
        // Shift with Key_Exclam is stored as its key 1, 0x31, so the value is 0x6031.
        QTest::newRow("shifted digit counts as its key")
            << int(Qt::Key_Exclam) << shiftCtrl << defaultInvalid << int(KeyCodes::scAlt) << 0x6031
            << QStringLiteral("Shift+Ctrl+1");
        QTest::newRow("plain key by default gets Alt")
            << int(Qt::Key_A) << 0 << defaultInvalid << int(KeyCodes::scAlt) << 0x8041
            << QStringLiteral("Alt+A");
        // Shift+F5 gives 0x8074, Alt+F5, not 0xA074: the refused Shift is dropped rather than kept
        // beside Alt.
        QTest::newRow("Shift alone by default is replaced, not added to")
            << int(Qt::Key_F5) << int(Qt::ShiftModifier) << defaultInvalid << int(KeyCodes::scAlt)
            << 0x8074 << QStringLiteral("Alt+F5");
        // With Ctrl listed invalid, Ctrl+A gets the given Shift+Ctrl in its place, 0x6041.
        QTest::newRow("Ctrl listed invalid becomes Shift+Ctrl")
            << int(Qt::Key_A) << int(Qt::ControlModifier) << int(H::CombCtrl)
            << int(KeyCodes::scShift | KeyCodes::scCtrl) << 0x6041
            << QStringLiteral("Shift+Ctrl+A");
        QTest::newRow("Ctrl not listed stays")
            << int(Qt::Key_A) << int(Qt::ControlModifier) << defaultInvalid << int(KeyCodes::scAlt)
            << 0x4041 << QStringLiteral("Ctrl+A");
        QTest::newRow("nothing invalid keeps a plain key")
            << int(Qt::Key_F2) << 0 << 0 << int(KeyCodes::scAlt) << 0x71 << QStringLiteral("F2");
        // With all three listed and Ctrl given, Shift+Ctrl+Alt+Z keeps only Ctrl, giving 0x405A.
        QTest::newRow("all three listed")
            << int(Qt::Key_Z) << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)
            << int(H::CombShiftCtrlAlt) << int(KeyCodes::scCtrl) << 0x405A
            << QStringLiteral("Ctrl+Z");
    }

    void hotKeyTakesKeyUnderRules() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, invalidKeys);
        QFETCH(int, replacement);
        QFETCH(int, value);
        QFETCH(QString, text);
        THotKeyEx hotKey;
        // fromInt turns the column's int back into flags; setModifiers gives the replacement that
        // a refused combination receives.
        hotKey.setInvalidKeys(THotKeyEx::Combinations::fromInt(invalidKeys));
        hotKey.setModifiers(static_cast<uint16_t>(replacement));
        hotKey.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hotKey));
        // The spy is made after setup, so only the click's change is counted, and exactly one must
        // come.
        QSignalSpy changed(&hotKey, &THotKeyEx::changed);

        QTest::keyClick(&hotKey, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(int(hotKey.HotKey()), value);
        QCOMPARE(hotKey.text(), text);
        QCOMPARE(changed.count(), 1);
    }

    // setModifiers(0) leaves nothing to put in for a refused combination, so the refused cases
    // store 0.
    void hotKeyRefusedWithNoReplacementClearsTheBox() {
        using H = THotKeyEx;
        THotKeyEx hotKey;
        // A system-wide key: two modifiers at least, nothing put in place of a refused one.
        hotKey.setInvalidKeys(H::CombNone | H::CombShift | H::CombCtrl | H::CombAlt);
        hotKey.setModifiers(0);
        hotKey.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hotKey));
        const struct {
            const char* name;
            Qt::KeyboardModifiers modifiers;
            int value;
        } cases[] = {{"Ctrl+X", Qt::ControlModifier, 0},
                     {"plain X", Qt::NoModifier, 0},
                     {"Alt+X", Qt::AltModifier, 0},
                     {"Ctrl+Alt+X", Qt::ControlModifier | Qt::AltModifier, 0xC058}};
        for (const auto& c : cases) {
            // Set back to Shift+Ctrl+Q before each case so that a 0 shows the box was cleared, not
            // left as it was.
            hotKey.setHotKey(0x6051); // Shift+Ctrl+Q
            QTest::keyClick(&hotKey, Qt::Key_X, c.modifiers);
            QVERIFY2(hotKey.HotKey() == c.value, c.name);
            // The text must match the value's text, including the empty text for 0.
            QCOMPARE(hotKey.text(), QString::fromStdString(KeyCodes::shortCutToText(c.value)));
        }
        // applyRule also works without a widget: Ctrl+X, 0x4058, with Ctrl listed and no
        // replacement gives 0; Ctrl+Alt+X with only Ctrl+Alt listed drops both modifiers and
        // leaves X, 0x58.
        QCOMPARE(int(H::applyRule(0x4058, H::CombCtrl | H::CombNone, 0)), 0);
        QCOMPARE(int(H::applyRule(0xC058, H::CombCtrlAlt, 0)), 0x58); // a plain key allowed
    }

    // While modifiers are held the box shows them with a trailing plus; released with no key in
    // between, it shows the stored Ctrl+A again and the value is unchanged.
    void hotKeyShowsHeldModifiersUntilKey() {
        THotKeyEx hotKey;
        hotKey.setHotKey(0x4041);
        QCOMPARE(hotKey.text(), QStringLiteral("Ctrl+A"));
        hotKey.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hotKey));

        QTest::keyPress(&hotKey, Qt::Key_Shift);
        QTest::keyPress(&hotKey, Qt::Key_Control, Qt::ShiftModifier);
        QCOMPARE(hotKey.text(), QStringLiteral("Shift+Ctrl+"));
        QTest::keyRelease(&hotKey, Qt::Key_Control, Qt::ShiftModifier);
        QTest::keyRelease(&hotKey, Qt::Key_Shift);
        QCOMPARE(hotKey.text(), QStringLiteral("Ctrl+A"));
        QCOMPARE(int(hotKey.HotKey()), 0x4041);

        QTest::keyPress(&hotKey, Qt::Key_Control);
        QTest::keyPress(&hotKey, Qt::Key_Shift, Qt::ControlModifier);
        // A key pressed under held modifiers is stored at once, and the text stays on the new
        // value as each modifier is released.
        QTest::keyClick(&hotKey, Qt::Key_B, Qt::ShiftModifier | Qt::ControlModifier);
        QTest::keyRelease(&hotKey, Qt::Key_Shift, Qt::ControlModifier);
        QCOMPARE(hotKey.text(), QStringLiteral("Shift+Ctrl+B"));
        QTest::keyRelease(&hotKey, Qt::Key_Control);
        QCOMPARE(hotKey.text(), QStringLiteral("Shift+Ctrl+B"));
    }

    // Window shortcuts are captured, Backspace clears, Enter stays with the dialog.
    void hotKeyInDialog() {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* hotKey = new THotKeyEx(&dialog);
        layout->addWidget(hotKey);
        auto* okButton = new QPushButton(QStringLiteral("OK"), &dialog);
        okButton->setDefault(true);
        layout->addWidget(okButton);
        // OK is the default button and accepts, so a Return that reaches the dialog shows as one
        // accepted signal.
        connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
        // A Ctrl+S action on the dialog: the box must store Ctrl+S, 0x4053, without the action
        // firing.
        auto* save = new QAction(&dialog);
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        dialog.addAction(save);
        QSignalSpy triggered(save, &QAction::triggered);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QVERIFY(waitUntilActive(&dialog));
        hotKey->setFocus(Qt::OtherFocusReason);
        QVERIFY(hotKey->hasFocus());

        QTest::keyClick(hotKey, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 0);
        QCOMPARE(int(hotKey->HotKey()), 0x4053);

        // Backspace clears the value and the text instead of being stored.
        QTest::keyClick(hotKey, Qt::Key_Backspace);
        QCOMPARE(int(hotKey->HotKey()), 0);
        QCOMPARE(hotKey->text(), QString());

        // Return goes to the dialog and is not stored: accepted once, value still 0.
        QTest::keyClick(hotKey, Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(int(hotKey->HotKey()), 0);
    }

    // Switched to keep the dialog keys, the box takes Enter and Esc; Tab still moves on.
    void hotKeyKeepingDialogKeysLeavesOnlyTab() {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* hotKey = new THotKeyEx(&dialog);
        // Keeping the dialog keys, Ctrl+Return is stored as 0x400D and Esc as 0x001B, and keypad
        // Enter neither accepts nor rejects the dialog.
        hotKey->setKeepsDialogKeys(true);
        hotKey->setInvalidKeys({});
        layout->addWidget(hotKey);
        auto* okButton = new QPushButton(QStringLiteral("OK"), &dialog);
        okButton->setDefault(true);
        layout->addWidget(okButton);
        connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QVERIFY(waitUntilActive(&dialog));
        hotKey->setFocus(Qt::OtherFocusReason);

        QTest::keyClick(hotKey, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(int(hotKey->HotKey()), 0x400D);
        QTest::keyClick(hotKey, Qt::Key_Escape);
        QCOMPARE(int(hotKey->HotKey()), 0x001B);
        QTest::keyClick(hotKey, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(rejected.count(), 0);
        QTest::keyClick(hotKey, Qt::Key_Tab);
        QVERIFY(okButton->hasFocus());
        // After Tab the text must still be the text of the last stored value.
        QCOMPARE(hotKey->text(),
                 QString::fromStdString(KeyCodes::shortCutToText(hotKey->HotKey())));
    }

    // Each setText while enabled gives one OnChange carrying the monitor. Repeated SetEnabled
    // calls with the same value report nothing extra, and switching on reports once at once.
    void clipboardMonitorReportsEachChangeOnceWhileEnabled() {
        QClipboard* clipboard = QApplication::clipboard();
        TClipboardMonitor monitor;
        QVERIFY(monitor.isEnabled());
        QSignalSpy changes(&monitor, &TClipboardMonitor::OnChange);

        clipboard->setText(QStringLiteral("one"));
        clipboard->setText(QStringLiteral("two"));
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(0).at(0).value<TClipboardMonitor*>(), &monitor);

        monitor.SetEnabled(false);
        monitor.SetEnabled(false);
        // Text set while disabled is never reported, even after enabling; the count of 3 after
        // enabling comes from the switch itself.
        clipboard->setText(QStringLiteral("three"));
        QCOMPARE(changes.count(), 2);

        // Switching on reports the content at once, as a change.
        monitor.SetEnabled(true);
        QCOMPARE(changes.count(), 3);
        monitor.SetEnabled(true);
        QCOMPARE(changes.count(), 3);
        clipboard->setText(QStringLiteral("four"));
        QCOMPARE(changes.count(), 4);
    }

    // Only the clipboard counts: text put in the X11 selection must give no change.
    void clipboardMonitorIgnoresSelection() {
        QClipboard* clipboard = QApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("this platform has no selection");
        TClipboardMonitor monitor;
        QSignalSpy changes(&monitor, &TClipboardMonitor::OnChange);
        clipboard->setText(QStringLiteral("selected"), QClipboard::Selection);
        QCOMPARE(changes.count(), 0);
    }

    // An override of Change takes the signal's place: the override counts one change and the spy
    // sees none.
    void clipboardMonitorDescendantReactsWithoutSignal() {
        class Counting : public TClipboardMonitor {
        public:
            int changes = 0;

        protected:
            void Change() override { ++changes; }
        };
        Counting monitor;
        QSignalSpy signalled(&monitor, &TClipboardMonitor::OnChange);
        QApplication::clipboard()->setText(QStringLiteral("x"));
        QCOMPARE(monitor.changes, 1);
        QCOMPARE(signalled.count(), 0);
    }
};

int main(int argc, char** argv) {
    // Home is isolated before the QApplication exists, and Application::install runs once it does,
    // before the tests start.
    isolateHome();
    QApplication app(argc, argv);
    Application::install();
    RetControlsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RetControlsTest.moc"
