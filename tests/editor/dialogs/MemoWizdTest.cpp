/*
 * Drives the main window's memo wizard by keyboard and mouse and checks the outline it builds.
 * Each test starts a fresh main window from the fixture. Most then seed three memos A, M, B under
 * the document node, select a start node and open the wizard through the MemoWizard action, which
 * leaves the dialog in NewMemoDlg. The WizardCases table pairs a node kind, the Shift modifier and
 * a start node with the open shape that openShapeOf should report after three titles are entered.
 * cleanup deletes a wizard left open before the fixture tears down, so each test begins with none.
 */
#include "Beep.h"
#include "ExtMemo.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MemoWizd.h"
#include "NodeData.h"
#include "OutlineTree.h"
#include "OutlineTreeView.h"
#include "RetEdit.h"
#include "TreeShape.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <string>

namespace {

// One value per radio button of the wizard; button() maps each value to its control.
enum class Kind { Category, ChildCategory, Memo, ChildMemo, Result };

// One row of the table: shape is compared with openShapeOf of the document node, and selected with
// the text of the tree's selection after the third title.
struct WizardCase {
    const char* name;
    Kind kind;
    bool shift;
    bool startOnDocument; // else on M among A, M, B
    const char* shape;    // the document node after three OKs
    const char* selected;
};

// The expected shapes show how kind and Shift interact. In "memos in a chain", n1, n2 and n3
// follow M as siblings and n3 ends selected. In "a ladder of memos", n1 goes under M, n2 under n1
// and n3 under n2. With Shift the selection stays where it was, on M or on Doc.
const WizardCase WizardCases[] = {
    {"memos in a chain", Kind::Memo, false, false, "Doc+(A,M,n1,n2,n3,B)", "n3"},
    {"memos beside M with Shift", Kind::Memo, true, false, "Doc+(A,B,n1,n2,M,n3)", "M"},
    {"categories in a chain", Kind::Category, false, false, "Doc+(A,M,n1,n2,n3,B)", "n3"},
    {"a ladder of memos", Kind::ChildMemo, false, false, "Doc+(A,M+(n1+(n2+(n3))),B)", "n3"},
    {"children of M with Shift", Kind::ChildMemo, true, false, "Doc+(A,M+(n1,n2,n3),B)", "M"},
    {"a ladder of categories", Kind::ChildCategory, false, false, "Doc+(A,M+(n1+(n2+(n3))),B)",
     "n3"},
    {"results under M with Shift", Kind::Result, true, false, "Doc+(A,M+(n1,n2,n3),B)", "M"},
    {"a result ladder", Kind::Result, false, false, "Doc+(A,M+(n1+(n2+(n3))),B)", "n3"},
    {"categories under the document node", Kind::Category, false, true, "Doc+(A,M,B,n1,n2,n3)",
     "n3"},
    {"memos under the document node with Shift", Kind::Memo, true, true, "Doc+(A,M,B,n1,n2,n3)",
     "Doc"},
    {"child memos under the document node", Kind::ChildMemo, false, true,
     "Doc+(A,M,B,n1+(n2+(n3)))", "n3"},
};

} // namespace

class MemoWizdTest : public MainWindowFixture {
    Q_OBJECT

    // A, M, B under the document node "Doc".
    static void threeMemos(TMainForm1& w) {
        OutlineTree& tree = w.tree();
        tree.setText(tree.getFirstNode(), "Doc");
        for (const char* title : {"A", "M", "B"})
            userNode(w, title, "");
    }

    // Walks the nodes in getNext order from the first node and returns the first whose text
    // matches, or nullptr. Titles are unique in these tests, so the first match is the node meant.
    static OutlineNode* named(TMainForm1& w, const std::string& title) {
        for (OutlineNode* n = w.tree().getFirstNode(); n; n = n->getNext())
            if (n->text() == title)
                return n;
        return nullptr;
    }

    // The dialog is read back from NewMemoDlg, not from the action. Focus goes to TitleBox so that
    // the key clicks that follow reach the title box.
    static TNewMemoDlg& openWizard(TMainForm1& w) {
        w.action("MemoWizard")->trigger();
        TNewMemoDlg* dialog = NewMemoDlg;
        Q_ASSERT(dialog);
        dialog->activateWindow();
        dialog->TitleBox->setFocus();
        return *dialog;
    }

    static TRetRadioButton* button(TNewMemoDlg& d, Kind kind) {
        switch (kind) {
        case Kind::Category:
            return d.cbCategory;
        case Kind::ChildCategory:
            return d.cbChildCategory;
        case Kind::Memo:
            return d.cbMemo;
        case Kind::ChildMemo:
            return d.cbChildMemo;
        case Kind::Result:
            return d.cbResult;
        }
        // Reached only for a value outside the enum.
        return nullptr;
    }

private Q_SLOTS:
    void init() { initFixture(); }
    // Deletes a wizard still open before the fixture closes the window, so the next test does not
    // find the previous dialog in NewMemoDlg.
    void cleanup() {
        if (NewMemoDlg)
            delete NewMemoDlg.data();
        cleanupFixture();
    }

    // Each row gets a fresh window. FModified is cleared before the wizard opens, so the later
    // check proves that the three OKs set it. Return, with or without Shift, acts as OK. After
    // each one the title box is empty and OK is disabled.
    void threeOksMakeTheShapeOfTheirKindAndPlace() {
        for (const WizardCase& c : WizardCases) {
            TMainForm1& w = start();
            threeMemos(w);
            clickNode(w, c.startOnDocument ? w.tree().getFirstNode() : named(w, "M"));
            w.state().FModified = false;
            TNewMemoDlg& d = openWizard(w);
            // A disabled kind is tolerated only for Result on the document node; for any other row
            // the assertion fails.
            if (!button(d, c.kind)->isEnabled()) {
                QVERIFY2(c.kind == Kind::Result && c.startOnDocument, c.name);
                continue;
            }
            button(d, c.kind)->setChecked(true);
            d.TitleBox->setFocus();
            for (const char* title : {"n1", "n2", "n3"}) {
                QTest::keyClicks(d.TitleBox, QLatin1String(title));
                QTest::keyClick(d.TitleBox, Qt::Key_Return,
                                c.shift ? Qt::ShiftModifier : Qt::NoModifier);
                QVERIFY2(d.TitleBox->text().isEmpty(), c.name);
                QVERIFY2(!d.OKButton->isEnabled(), c.name);
            }
            // On a mismatch the message carries the case name and the actual shape.
            QVERIFY2(openShapeOf(w.tree().getFirstNode()) == std::string(c.shape),
                     qPrintable(QStringLiteral("%1: %2").arg(
                         QLatin1String(c.name),
                         QString::fromStdString(openShapeOf(w.tree().getFirstNode())))));
            QVERIFY2(w.tree().selected()->text() == c.selected, c.name);
            QVERIFY2(w.state().FModified, c.name);
            // Without Shift the last new node is selected, so the main window's title edit shows
            // n3.
            if (!c.shift)
                QCOMPARE(w.titleEdit()->text(), QStringLiteral("n3"));
            // Result is enabled exactly when the selection is below the top level. In "memos under
            // the document node with Shift" the selection stays on Doc, so Result stays disabled.
            QVERIFY2(d.cbResult->isEnabled() == (w.tree().selected()->level() > 0), c.name);
            d.close();
            // QTRY_VERIFY polls, so the dialog may be destroyed some time after close returns.
            QTRY_VERIFY(!NewMemoDlg);
            // Cleared so that closeWindow meets a document that counts as unmodified.
            w.state().FModified = false;
            QVERIFY(closeWindow());
        }
    }

    // On the document node, Result starts disabled and Memo is checked. Once a child memo x is
    // made and selected, Result becomes enabled. The keypad's Enter, sent with KeypadModifier,
    // acts like Return.
    void theResultKindWaitsForAUserNode() {
        TMainForm1& w = start();
        threeMemos(w);
        clickNode(w, w.tree().getFirstNode());
        TNewMemoDlg& d = openWizard(w);
        QVERIFY(!d.cbResult->isEnabled());
        QVERIFY(d.cbMemo->isChecked());
        d.cbChildMemo->setChecked(true);
        QTest::keyClicks(d.TitleBox, QStringLiteral("x"));
        QTest::keyClick(d.TitleBox, Qt::Key_Enter, Qt::KeypadModifier); // the pad's Enter
        QCOMPARE(w.tree().selected()->text(), std::string("x"));
        QVERIFY(d.cbResult->isEnabled());
    }

    // The wizard is parentless and stays on top. Its x is the memo pane viewport's global left
    // plus half the dialog's width, and its y is that viewport's top plus 10. A second trigger
    // fronts the same instance, still one top-level widget, and Escape closes it.
    void openingAgainFrontsTheOneWindow() {
        TMainForm1& w = start();
        TNewMemoDlg& d = openWizard(w);
        QCOMPARE(d.windowTitle(), QStringLiteral("新規メモ連続作成"));
        QVERIFY(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!d.parentWidget());
        const QPoint origin = w.memoPane()->viewport()->mapToGlobal(QPoint(0, 0));
        QCOMPARE(d.pos(), QPoint(origin.x() + d.width() / 2, origin.y() + 10));
        w.action("MemoWizard")->trigger();
        QCOMPARE(NewMemoDlg.data(), &d);
        QCOMPARE(QApplication::topLevelWidgets().count(&d), 1);
        QTest::keyClick(d.TitleBox, Qt::Key_Escape);
        QTRY_VERIFY(!NewMemoDlg);
    }

    // A dialog's frame offers no minimise or maximise; iconic all the same, the command
    // brings it back.
    void openingAgainRestoresAMinimisedWizard() {
        // The wizard is minimised through its window state, since the frame has no button for it.
        // The action must then restore the same instance instead of making another.
        TMainForm1& w = start();
        TNewMemoDlg& d = openWizard(w);
        QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        d.setWindowState(d.windowState() | Qt::WindowMinimized);
        QVERIFY(d.isMinimized());
        w.activateWindow();
        QTRY_VERIFY(w.isActiveWindow());
        w.action("MemoWizard")->trigger();
        QCOMPARE(NewMemoDlg.data(), &d);
        QVERIFY(!d.isMinimized());
        QVERIFY(d.isVisible()); // its activation is the window manager's: the X11 test sees it
        QCOMPARE(QApplication::topLevelWidgets().count(&d), 1);
    }

    // While the document is read-only or the main window is disabled, OK with a title beeps
    // exactly once and leaves the shape as it was. Once both conditions are off, the same OK
    // inserts n after M.
    void okBeepsWhileTheDocumentMayNotChange() {
        TMainForm1& w = start();
        threeMemos(w);
        clickNode(w, named(w, "M"));
        TNewMemoDlg& d = openWizard(w);
        const std::string before = openShapeOf(w.tree().getFirstNode());
        struct Case {
            const char* name;
            std::function<void(bool)> set;
        };
        const Case cases[] = {
            {"read-only", [&w](bool on) { w.state().FReadOnly = on; }},
            {"the main window disabled", [&w](bool on) { w.setEnabled(!on); }},
        };
        for (const Case& c : cases) {
            // Each case turns its condition on here and off at the end of the round, so the next
            // case starts from an editable document.
            c.set(true);
            d.TitleBox->setText(QStringLiteral("n"));
            const int beeps = beepCount();
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            QVERIFY2(beepCount() - beeps == 1, c.name);
            QVERIFY2(openShapeOf(w.tree().getFirstNode()) == before, c.name);
            c.set(false);
        }
        d.TitleBox->setText(QStringLiteral("n"));
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QCOMPARE(openShapeOf(w.tree().getFirstNode()), std::string("Doc+(A,M,n,B)"));
    }

    // Ctrl+V and Ctrl+A act on the title box as edit keys and leave FModified clear. Ctrl+M
    // reaches the main menu and adds a fourth child under Doc, but does nothing while the main
    // window is disabled.
    void mainMenuKeysRunFromTheWizardButNotTheBoxsEditKeys() {
        TMainForm1& w = start();
        threeMemos(w);
        clickNode(w, named(w, "M"));
        TNewMemoDlg& d = openWizard(w);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        w.state().FModified = false;
        QTest::keyClick(d.TitleBox, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(d.TitleBox->text(), QStringLiteral("pasted"));
        QVERIFY(!w.state().FModified);
        QTest::keyClick(d.TitleBox, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(d.TitleBox->selectedText(), QStringLiteral("pasted"));
        // Ctrl+M is the main menu's new memo.
        QTest::keyClick(d.TitleBox, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(w.tree().getFirstNode()->childCount(), 4);
        QVERIFY(w.state().FModified);
        // Not while the main window is disabled.
        w.setEnabled(false);
        QTest::keyClick(d.TitleBox, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(w.tree().getFirstNode()->childCount(), 4);
        w.setEnabled(true);
    }

    // Closing the main window ends the wizard too; NewMemoDlg becoming null shows it.
    void theMainWindowClosesTheWizard() {
        TMainForm1& w = start();
        openWizard(w);
        QVERIFY(NewMemoDlg);
        QVERIFY(closeWindow());
        QTRY_VERIFY(!NewMemoDlg);
    }
};

int main(int argc, char** argv) {
    MemoWizdTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "MemoWizdTest.moc"
