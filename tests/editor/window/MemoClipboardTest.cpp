/*
 * Exercises the main window's Edit commands, instant memos and clipboard collection mode end to
 * end on a real TMainForm1 built by MainWindowFixture. The helpers in the anonymous namespace move
 * text between the UTF-8 literals written here, the CP932 bytes the window stores and the Unicode
 * text on the Qt clipboard, so every expectation is a byte string. Each test starts from start(),
 * whose tree holds two nodes, or from startOnMemo(), which adds a third. Table-driven tests call
 * init() and cleanup() by hand around each row, so every case gets a fresh window and an empty
 * clipboard. Once collection is on, the tests expect a text put on the clipboard to be collected
 * by the time setClipboard returns.
 */
#include "Beep.h"
#include "ClipbrdMon.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "FileDialog.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "NodeClipboardFormat.h"
#include "NodeData.h"
#include "NodeIcons.h"
#include "SeekDlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <functional>
#include <string>
#include <vector>

namespace {

// Converts a UTF-8 literal to the CP932 bytes the window keeps in captions and memos, so
// expectations with Japanese text compare byte for byte.
std::string sjis(const char* utf8) {
    return Cp932Codec::fromUtf8(utf8);
}

void setClipboard(const std::string& bytes) {
    // The clipboard holds Unicode, so the bytes are decoded first; in collection mode this call is
    // the change the window reacts to.
    QGuiApplication::clipboard()->setText(Cp932Codec::decode(bytes));
}

std::string clipboardBytes() {
    // Reads the clipboard back in the window's byte form, so it compares directly with memo text.
    return Cp932Codec::encode(QGuiApplication::clipboard()->text());
}

std::string titleOf(TMainForm1& w) {
    // The title box in the same byte form as node captions.
    return Cp932Codec::encode(w.titleEdit()->text());
}

// "title:text|title:text" for the children of the node, memo texts as they stand.
std::string memosUnder(TMainForm1& w, OutlineNode* parent) {
    // For the selected node the memo pane is read instead of MemoStr, because pane edits reach the
    // node only when the selection moves. Children "Memo" (selected, pane "x") and "B" (stored
    // "y") give "Memo:x|B:y".
    std::string out;
    for (int row = 0; row < parent->childCount(); ++row) {
        OutlineNode* node = parent->child(row);
        const std::string text =
            node == w.tree().selected() ? w.memoPane()->text() : node->data()->MemoStr.str();
        // The bar goes only before the second and later rows.
        out += (row ? "|" : "") + node->text() + ":" + text;
    }
    return out;
}

} // namespace

// The Edit commands on the title box and the memo, the instant memo and the collection of
// clipboard texts into memos, driven through the window's own items and keys.
class MemoClipboardTest : public MainWindowFixture {
    Q_OBJECT

    // A window with one memo of the text selected and the memo focused.
    TMainForm1& startOnMemo(const std::string& text, OutlineNode** memo = nullptr) {
        TMainForm1& w = start();
        // Added to the two nodes start() makes, so the tree counts 3, the figure the tests compare
        // against to show that no node was added.
        OutlineNode* node = userNode(w, "Memo", text);
        w.tree().select(node);
        w.memoPane()->setFocus();
        // QTRY_VERIFY returns from the function it sits in when it fails. The immediately called
        // lambda takes that bare return, which this reference-returning function could not.
        [&] { QTRY_VERIFY(w.memoPane()->hasFocus()); }();
        if (memo)
            *memo = node;
        return w;
    }

    // The sub-mode button is checked before CollectionMode is triggered, so the mode starts in
    // that sub-mode. Triggering CollectionMode toggles the mode, so a second trigger ends it.
    static void switchCollection(TMainForm1& w, bool stack) {
        w.action(stack ? "tbStackMemoMode" : "tbSingleMemoMode")->setChecked(true);
        w.action("CollectionMode")->trigger();
    }

private Q_SLOTS:
    void init() {
        initFixture();
        // Runs before every test slot and again by hand for each table row. Clearing the clipboard
        // keeps one case's text from being there when the next case switches collection on.
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { cleanupFixture(); }

    // Each row selects "def" in "abc def" (start 4, length 3). A cut removes it and leaves "abc ".
    // When collecting in single mode, the cut text goes back into the shown memo, while the
    // window's own copy is not collected and changes nothing.
    void copyAndCutLeaveTheCaretAtTheSelectionsStart() {
        struct Case {
            const char* name;
            bool collecting;
            const char* command;
            std::string expectedMemo;
        };
        const Case cases[] = {
            {"copy", false, "Copy1", "abc def"},
            {"copy while collecting is not collected", true, "Copy1", "abc def"},
            {"cut", false, "Cut1", "abc "},
            // Collected back where it was cut, followed by an empty line.
            {"cut while collecting is collected", true, "Cut1", "abc def\r\n\r\n"},
        };
        for (const Case& c : cases) {
            init();
            TMainForm1& w = startOnMemo("abc def");
            if (c.collecting)
                switchCollection(w, false);
            w.memoPane()->setSelection(4, 3);
            w.action(c.command)->trigger();
            QVERIFY2(clipboardBytes() == "def", c.name);
            QVERIFY2(w.memoPane()->text() == c.expectedMemo, c.name);
            // The caret is checked in every row but the collected cut, whose collecting rewrites
            // the pane.
            if (!c.collecting || std::string(c.command) == "Copy1") {
                QVERIFY2(w.memoPane()->selStart() == 4, c.name);
                QVERIFY2(w.memoPane()->selLength() == 0, c.name);
            }
            // Three nodes in every row: neither copying nor single-mode collecting adds a node.
            QVERIFY2(w.tree().count() == 3, c.name);
            cleanup();
        }
    }

    // With the title box focused, tbCopyClick, tbCutClick and tbPasteClick act on it, and the
    // node's caption follows each edit at once. Copy leaves the caret at the selection's start
    // (1), cutting "Me" leaves "mo", and pasting at position 2 gives "moMe".
    void theTitleBoxCutsCopiesAndPastes() {
        OutlineNode* memo = nullptr;
        TMainForm1& w = startOnMemo("text", &memo);
        QLineEdit* title = w.titleEdit();
        title->setFocus();
        QTRY_VERIFY(title->hasFocus());
        title->setSelection(1, 2); // "em" of "Memo"
        w.tbCopyClick();
        QCOMPARE(clipboardBytes(), std::string("em"));
        QVERIFY(!title->hasSelectedText());
        QCOMPARE(title->cursorPosition(), 1);
        title->setSelection(0, 2);
        w.tbCutClick();
        QCOMPARE(title->text(), QStringLiteral("mo"));
        QCOMPARE(memo->text(), std::string("mo"));
        QCOMPARE(clipboardBytes(), std::string("Me"));
        title->setCursorPosition(2);
        w.tbPasteClick();
        QCOMPARE(memo->text(), std::string("moMe"));
        QCOMPARE(w.memoPane()->text(), std::string("text")); // the memo is left alone
    }

    // Undo and Select All are the memo's wherever the focus is; Ctrl+Z and Ctrl+A go to the
    // window's items before the title box sees them.
    void undoAndSelectAllActOnTheMemoFromTheTitleBox() {
        TMainForm1& w = startOnMemo("abc");
        w.memoPane()->setSelection(3, 0);
        // Typing one character at the end is the single edit that Ctrl+Z later undoes.
        QTest::keyClicks(w.memoPane(), "d");
        QCOMPARE(w.memoPane()->text(), std::string("abcd"));
        w.titleEdit()->setFocus();
        QTRY_VERIFY(w.titleEdit()->hasFocus());
        QTest::keyClick(w.titleEdit(), Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A in the title box selected all four bytes of the memo's "abcd" and none of the
        // title.
        QCOMPARE(w.memoPane()->selLength(), 4);
        QVERIFY(!w.titleEdit()->hasSelectedText());
        QTest::keyClick(w.titleEdit(), Qt::Key_Z, Qt::ControlModifier);
        // Ctrl+Z undid the typed "d" in the memo and left the title as it was.
        QCOMPARE(w.memoPane()->text(), std::string("abc"));
        QCOMPARE(w.titleEdit()->text(), QStringLiteral("Memo"));
    }

    // Only a 0x1A byte at the very end is dropped, and the clipboard is rewritten without it; one
    // inside the text is pasted as it stands. The paste goes into "xy" at position 1, so "pasted"
    // gives "xpastedy".
    void pasteDropsAFinalEndOfFileMark() {
        struct Case {
            const char* name;
            bool collecting;
            std::string clipboard;
            std::string expectedMemo;
            std::string expectedClipboard;
        };
        const Case cases[] = {
            {"a final mark goes, on the clipboard too", false, "pasted\x1A", "xpastedy", "pasted"},
            {"a mark inside stays", false, "pa\x1Asted", "xpa\x1Astedy", "pa\x1Asted"},
            // The rewrite of the clipboard is ours: it is not collected as a new text.
            {"the rewrite is not collected", true, "pasted\x1A", "xpastedy", "pasted"},
        };
        for (const Case& c : cases) {
            init();
            TMainForm1& w = startOnMemo("xy");
            setClipboard(c.clipboard);
            if (c.collecting) // what is on the clipboard when the mode starts is not collected
                switchCollection(w, false);
            w.memoPane()->setSelection(1, 0);
            runIdle();
            QTest::keyClick(w.memoPane(), Qt::Key_V, Qt::ControlModifier);
            QVERIFY2(w.memoPane()->text() == c.expectedMemo, c.name);
            QVERIFY2(clipboardBytes() == c.expectedClipboard, c.name);
            // In the collecting row the rewritten clipboard adds no node, and the memo holds only
            // the paste.
            QVERIFY2(w.tree().count() == 3, c.name);
            cleanup();
        }
    }

    // Ctrl+Insert makes an instant memo from the clipboard text. The title is the first line with
    // blanks trimmed, but full-width spaces stay. The memo gets a closing CR LF unless it already
    // ends with one, after a final 0x1A is dropped. The title stops before a character that would
    // pass byte 79: 79 'a' followed by a two-byte character at bytes 80 and 81 gives the 79 'a'
    // alone.
    void anInstantMemoIsTitledFromItsFirstLine() {
        const std::string seventyNine(79, 'a');
        struct Case {
            const char* name;
            std::string clipboard;
            std::string expectedTitle;
            std::string expectedMemo;
        };
        const Case cases[] = {
            {"blanks around the first line", "  two words  \r\nmore\r\nlines", "two words",
             "  two words  \r\nmore\r\nlines\r\n"},
            {"a text ending with a break gets none", "line\r\n", "line", "line\r\n"},
            {"a final mark is dropped", "marked\x1A", "marked", "marked\r\n"},
            {"a character on the 80th byte is left out", seventyNine + sjis("漢字"), seventyNine,
             seventyNine + sjis("漢字") + "\r\n"},
            {"full-width spaces stay", sjis("　全角　\r\n"), sjis("　全角　"),
             sjis("　全角　\r\n")},
        };
        for (const Case& c : cases) {
            init();
            OutlineNode* memo = nullptr;
            TMainForm1& w = startOnMemo("before", &memo);
            setClipboard(c.clipboard);
            runIdle();
            QTest::keyClick(w.memoPane(), Qt::Key_Insert, Qt::ControlModifier);
            // The new memo becomes the sibling right after the shown one and the selection, with
            // the caret at its start and the focus in the title box so the title can be retyped.
            OutlineNode* made = w.tree().selected();
            QVERIFY2(made != memo && made->parent() == memo->parent() &&
                         made->index() == memo->index() + 1,
                     c.name);
            QVERIFY2(made->imageIndex() == nkMemo, c.name);
            QVERIFY2(made->text() == c.expectedTitle, c.name);
            QVERIFY2(titleOf(w) == c.expectedTitle, c.name);
            QVERIFY2(w.memoPane()->text() == c.expectedMemo, c.name);
            QVERIFY2(w.memoPane()->selStart() == 0 && w.memoPane()->selLength() == 0, c.name);
            QVERIFY2(w.titleEdit()->hasFocus(), c.name);
            // The shown memo's text was stored into its node, unchanged, on the way out.
            QVERIFY2(memo->data()->MemoStr == "before", c.name);
            cleanup();
        }
    }

    // An image alone is no text, so InstantMemoClick adds nothing and the tree keeps its 3 nodes.
    // The clipboard takes ownership of the mime data passed to it.
    void anInstantMemoNeedsAText() {
        TMainForm1& w = startOnMemo("before");
        auto* data = new QMimeData;
        data->setImageData(QImage(4, 4, QImage::Format_RGB32));
        QGuiApplication::clipboard()->setMimeData(data);
        w.InstantMemoClick();
        QCOMPARE(w.tree().count(), 3);
    }

    // The first text with the document node selected makes a memo; the next go into it.
    void singleModeCollectsIntoTheShownMemo() {
        // start() leaves two top-level nodes and none under the document node, hence the count of
        // 2.
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        w.tree().select(doc);
        switchCollection(w, false);
        QCOMPARE(w.tree().count(), 2); // switching on collects nothing
        // Three texts with no, one and two final breaks.
        for (const char* text : {"one", "two\r\n", "three\r\n\r\n"})
            setClipboard(text);
        QCOMPARE(w.tree().count(), 3);
        // Each text ends up followed by one empty line: "one" gains two breaks, "two\r\n" gains
        // one, and "three\r\n\r\n" gains none.
        QCOMPARE(memosUnder(w, doc), std::string("Memo:one\r\n\r\ntwo\r\n\r\nthree\r\n\r\n"));
        QCOMPARE(w.tree().selected(), doc->child(0));
    }

    // Stack mode adds one memo per text after the shown one, titled by its trimmed first line,
    // with a final CR LF added where missing. The lone 0x1A is dropped, which leaves an empty
    // title and a memo of just CR LF.
    void stackModeMakesAMemoPerText() {
        OutlineNode* first = nullptr;
        TMainForm1& w = startOnMemo("first", &first);
        switchCollection(w, true);
        for (const char* text : {"  alpha  \r\nbody", "beta\r\n", "\x1A"})
            setClipboard(text);
        QCOMPARE(memosUnder(w, first->parent()),
                 std::string("Memo:first|alpha:  alpha  \r\nbody\r\n|beta:beta\r\n|:\r\n"));
        // The caret sits at the start of the newest memo.
        QCOMPARE(w.memoPane()->selStart(), 0);
    }

    // Neither an image nor the window's own node copy in the private format carries text, so stack
    // mode adds no memo and the shown one keeps "kept".
    void changesWithoutTextAreNotCollected() {
        OutlineNode* memo = nullptr;
        TMainForm1& w = startOnMemo("kept", &memo);
        switchCollection(w, true);
        auto* picture = new QMimeData;
        picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
        QGuiApplication::clipboard()->setMimeData(picture);
        w.TreeCopyClick(); // nodes in the private format
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(
            QString::fromLatin1(NodeClipboardFormat)));
        QCOMPARE(w.tree().count(), 3);
        QCOMPARE(w.memoPane()->text(), std::string("kept"));
    }

    // The quick memo toolbar is shown while collecting and restored to its earlier visibility
    // afterwards. The sub-mode buttons are enabled only in the mode, and the caption gains "
    // [Collection]" and then loses it.
    void theModeShowsInTheCommandsToolbarAndCaption() {
        struct Case {
            const char* name;
            bool barShownBefore;
        };
        const Case cases[] = {{"a hidden toolbar shows for the mode", false},
                              {"a shown toolbar stays", true}};
        for (const Case& c : cases) {
            init();
            TMainForm1& w = start();
            QToolBar* bar = w.toolbar("QuickMemoToolbar");
            bar->setVisible(c.barShownBefore);
            QVERIFY2(!w.clipboardMonitor()->isEnabled(), c.name);
            QVERIFY2(!w.action("tbSingleMemoMode")->isEnabled(), c.name);
            // The caption before the mode starts is the base that both later comparisons use.
            const QString caption = w.windowTitle();
            QVERIFY2(caption.endsWith(QStringLiteral(" - Quillbox")), c.name);
            w.action("tbCollectionMode")->trigger();
            QVERIFY2(w.isCollecting(), c.name);
            QVERIFY2(w.clipboardMonitor()->isEnabled(), c.name);
            QVERIFY2(w.action("CollectionMode")->isChecked() &&
                         w.action("tbCollectionMode")->isChecked(),
                     c.name);
            QVERIFY2(w.action("tbSingleMemoMode")->isEnabled() &&
                         w.action("tbStackMemoMode")->isEnabled(),
                     c.name);
            QVERIFY2(w.action("tbSingleMemoMode")->isChecked(), c.name);
            QVERIFY2(bar->isVisible(), c.name);
            QVERIFY2(w.windowTitle() == caption + QStringLiteral(" [Collection]"), c.name);
            w.action("CollectionMode")->trigger();
            QVERIFY2(!w.isCollecting() && !w.clipboardMonitor()->isEnabled(), c.name);
            QVERIFY2(!w.action("CollectionMode")->isChecked() &&
                         !w.action("tbCollectionMode")->isChecked(),
                     c.name);
            QVERIFY2(!w.action("tbStackMemoMode")->isEnabled(), c.name);
            QVERIFY2(bar->isVisible() == c.barShownBefore, c.name);
            QVERIFY2(w.windowTitle() == caption, c.name);
            cleanup();
        }
    }

    // Every command that leaves the document, and the external editor, ends the mode first.
    void leavingTheDocumentEndsTheMode() {
        QTemporaryDir files;
        // A copy of the fixture document serves as the recent-file entry that Reopen opens.
        const QString other = files.filePath(QStringLiteral("other.qxd"));
        QVERIFY(QFile::copy(QStringLiteral(QUILLBOX_FIXTURES "/plan.qxd"), other));
        struct Road {
            const char* name;
            std::function<void(TMainForm1&)> run;
        };
        const Road roads[] = {
            {"New", [](TMainForm1& w) { w.action("New1")->trigger(); }},
            {"Close", [](TMainForm1& w) { w.action("Close1")->trigger(); }},
            {"Open, cancelled",
             [](TMainForm1& w) {
                 FileDialog::ScriptedResponder dialogs;
                 dialogs.queue(FileDialog::Response{});
                 w.action("Open1")->trigger();
             }},
            {"Reopen", [](TMainForm1& w) { w.menu("Reopen1")->actions().value(0)->trigger(); }},
            {"the external editor, unset",
             [](TMainForm1& w) { w.action("EditByEditor")->trigger(); }},
        };
        for (const Road& road : roads) {
            init();
            // The empty TextEditor leaves the external editor unset, and the one MRU entry gives
            // Reopen its first item.
            writeSettings("[Quillbox]\r\nTextEditor=\r\n[FileMRU]\r\n0=" + other.toLocal8Bit() +
                          "\r\n");
            MessageBox::ScriptedResponder messages;
            // A No answer for each question a road may raise, so no road saves or blocks.
            for (int i = 0; i < 3; ++i)
                messages.queue(MessageBox::Button::No);
            TMainForm1& w = startOnMemo("text");
            switchCollection(w, false);
            QVERIFY2(w.isCollecting(), road.name);
            // Each road runs in collection mode; afterwards the mode, its menu check, the
            // clipboard monitor and the caption marker must all be gone.
            road.run(w);
            QVERIFY2(!w.isCollecting(), road.name);
            QVERIFY2(!w.action("CollectionMode")->isChecked(), road.name);
            QVERIFY2(!w.clipboardMonitor()->isEnabled(), road.name);
            QVERIFY2(!w.windowTitle().contains(QStringLiteral("[Collection]")), road.name);
            cleanup();
        }
    }

    // Cancel on the save question stops New, and the mode stays on with it.
    void aCancelledNewKeepsTheMode() {
        MessageBox::ScriptedResponder messages;
        messages.queue(MessageBox::Button::Cancel);
        TMainForm1& w = startOnMemo("text");
        // Marked modified so that New asks whether to save and meets the queued Cancel.
        w.state().FModified = true;
        switchCollection(w, false);
        w.action("New1")->trigger();
        QVERIFY(w.isCollecting());
        QVERIFY(w.windowTitle().endsWith(QStringLiteral(" [Collection]")));
        // Cleared so that the teardown meets an unmodified document.
        w.state().FModified = false;
    }

    void closingTheWindowEndsTheMode() {
        TMainForm1& w = start();
        switchCollection(w, false);
        QToolBar* bar = w.toolbar("QuickMemoToolbar");
        QVERIFY(bar->isVisible());
        // FormCloseQuery returning true lets the window close, and the mode is already off by
        // then.
        QVERIFY(w.FormCloseQuery());
        QVERIFY(!w.isCollecting());
        // The toolbar the mode showed is hidden again before the positions are written.
        QCOMPARE(settings().readString("QuickMemoToolbar", "Visible"), std::string("0"));
    }

    // A dropped document opened for writing leaves the mode on; one opened read-only ends it:
    // no text may go into a read-only document.
    void aDropEndsTheModeOnlyForAReadOnlyDocument() {
        struct Case {
            const char* name;
            bool readOnlyFile;
            bool expectedCollecting;
        };
        const Case cases[] = {{"writable", false, true}, {"read-only", true, false}};
        for (const Case& c : cases) {
            init();
            QTemporaryDir files;
            const QString path = files.filePath(QStringLiteral("dropped.qxd"));
            QVERIFY(QFile::copy(QStringLiteral(QUILLBOX_FIXTURES "/plan.qxd"), path));
            // The read-only row gets only the owner's read bit; the writable row also gets the
            // write bit.
            QVERIFY(QFile::setPermissions(
                path, c.readOnlyFile ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner));
            MessageBox::ScriptedResponder messages;
            // One Ok for a message the open may show.
            messages.queue(MessageBox::Button::Ok);
            TMainForm1& w = start();
            switchCollection(w, true);
            // Dropping the file opens it in place of the current document.
            w.WMDropFiles({path});
            QVERIFY2(w.state().FFileName == path, c.name);
            QVERIFY2(w.state().FReadOnly == c.readOnlyFile, c.name);
            QVERIFY2(w.isCollecting() == c.expectedCollecting, c.name);
            // Collecting and instant memos are both disabled for a read-only document.
            QVERIFY2(w.action("CollectionMode")->isEnabled() == !c.readOnlyFile, c.name);
            QVERIFY2(w.action("InstantMemo")->isEnabled() == !c.readOnlyFile, c.name);
            const int count = w.tree().count();
            setClipboard("dropped in");
            // The clipboard text adds one memo only when the mode survived the drop.
            QVERIFY2(w.tree().count() == count + (c.expectedCollecting ? 1 : 0), c.name);
            cleanup();
        }
    }

    // A text copied while a search reads the memos goes in once the search is over.
    void aChangeDuringASearchIsCollectedAfterIt() {
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        // Twenty memos with two hits each give the search enough steps for the timer to run in the
        // middle of it.
        for (int i = 0; i < 20; ++i)
            userNode(w, "M", "hit hit\r\n");
        w.tree().select(doc);
        switchCollection(w, true);
        // An interval of 0 lets the search handle pending events as it runs, so the zero-delay
        // timer fires inside SeekButtonClick.
        w.setSearchEventInterval(0);
        w.Replace1Click();
        TSeekDialog& dialog = *SeekDialog;
        dialog.FindEdit->setEditText(QStringLiteral("hit"));
        const int count = w.tree().count();
        int countDuring = -1;
        bool checkedDuring = true;
        // Runs while the search is busy: the copy must not be collected yet, and triggering
        // CollectionMode must leave both items checked.
        QTimer::singleShot(0, &w, [&] {
            QVERIFY(w.isSearchBusy());
            setClipboard("copied meanwhile");
            countDuring = w.tree().count();
            // Refused while the search runs: the item's check follows the mode, not the click.
            w.action("CollectionMode")->trigger();
            checkedDuring = w.action("CollectionMode")->isChecked() &&
                            w.action("tbCollectionMode")->isChecked();
        });
        // Returns once the search is done. The held text is then collected as one new memo titled
        // by it, which QTRY_COMPARE waits for.
        dialog.SeekButtonClick();
        QVERIFY(!w.isSearchBusy());
        QCOMPARE(countDuring, count);
        QVERIFY(checkedDuring);
        QVERIFY(w.isCollecting());
        QTRY_COMPARE(w.tree().count(), count + 1);
        QCOMPARE(w.tree().selected()->text(), std::string("copied meanwhile"));
        dialog.close();
    }

    // With no clipboard manager to hand our copy back, the same text copied again right
    // after it is a copy of its own, collected each time (the manager's echo is an X11 test).
    void theSameTextCopiedRightAfterOurCopyIsCollected() {
        TMainForm1& w = startOnMemo("abc def");
        switchCollection(w, true);
        w.memoPane()->setSelection(0, 3);
        w.action("Copy1")->trigger();
        // The window's own copy of "abc" adds nothing, so the tree still has 3 nodes.
        QCOMPARE(w.tree().count(), 3);
        setClipboard("abc");
        // Setting the same text right afterwards counts as a new copy and makes a 4th node; a
        // third time makes a 5th.
        QCOMPARE(w.tree().count(), 4);
        QCOMPARE(w.tree().selected()->text(), std::string("abc"));
        setClipboard("abc");
        QCOMPARE(w.tree().count(), 5);
    }
};

int main(int argc, char** argv) {
    MemoClipboardTest test;
    // Hands the test object and the command line to the fixture's runner, whose result is the exit
    // code.
    return runMainWindowTests(argc, argv, test);
}

#include "MemoClipboardTest.moc"
