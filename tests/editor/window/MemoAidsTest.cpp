/*
 * Drives a real main window, built through MainWindowFixture, with synthetic key, mouse and wheel
 * events, then checks the memo's bytes, caret, focus, enabled commands, beeps and status text.
 * init and cleanup give each slot a fresh fixture. Most tests open a window with start() and
 * select a user node so the memo shows a given text; tests that loop over variants reset m_window
 * at the end of each round. Memo and node texts are CP932 byte strings, so Japanese literals pass
 * through sj before they are compared. The phrase-list tests write HelpList.dat into the program
 * folder before they open the list.
 */
#include "Beep.h"
#include "Cp932Codec.h"
#include "DateNames.h"
#include "ExtMemo.h"
#include "LetterLine.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "NodeData.h"
#include "OutlineTreeView.h"
#include "ProgramPaths.h"
#include "RetEdit.h"
#include "RetListView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

#include <string>

namespace {

// Turns a UTF-8 literal into the CP932 bytes the memo and the nodes hold, so expected texts
// compare byte for byte with memoPane()->text().
std::string sj(const char* utf8) {
    return Cp932Codec::fromUtf8(utf8);
}

// Builds a vertical-only wheel event at the widget's centre with no pixel delta and delivers it
// with sendEvent, so the handler has run when the call returns; 120 is one notch, and negative
// values move the view down.
void sendWheel(QWidget* target, int deltaY, Qt::KeyboardModifiers modifiers = {}) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, deltaY), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

std::string manyLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

} // namespace

// The memo's typing aids in the real window: indentation keys, line-break removal, date and
// time insertion, the phrase list, the wheel, the title box's mouse-up and the disabled window.
class MemoAidsTest : public MainWindowFixture {
    Q_OBJECT

    // A window showing one memo with the text, the memo focused.
    TMainForm1& startOnMemo(const std::string& text) {
        // Unlike showMemo, this starts the window itself and does not wait for the focus to
        // arrive.
        TMainForm1& w = start();
        OutlineNode* node = userNode(w, "A", text);
        w.tree().select(node);
        w.memoPane()->setFocus();
        return w;
    }

    // Reuses a window that is already running, so the table cases can share one; it waits for
    // focus because the focus change may not be finished when setFocus returns.
    void showMemo(TMainForm1& w, const std::string& text) {
        OutlineNode* node = userNode(w, "M", text);
        w.tree().select(node);
        w.memoPane()->setFocus();
        QTRY_VERIFY(w.memoPane()->hasFocus());
    }

    // The file sits in the program folder, so each phrase test calls mkpath on that folder before
    // it writes the file.
    QString phraseFile() const {
        return ProgramPaths::programFolder() + QStringLiteral("/HelpList.dat");
    }

private Q_SLOTS:
    // Runs before every slot so each test gets a fresh fixture state; cleanup below releases it
    // afterwards.
    void init() { initFixture(); }
    void cleanup() { cleanupFixture(); }

    // Offsets are CP932 byte positions: a full-width space counts 2 and CRLF counts 2. In the
    // full-width row the caret at 2 follows the first space, and Enter copies only that one space,
    // so the caret lands at 2 + 2 + 2 = 6. Enter at column 1 of "  abc" copies one space, giving "
    // \r\n  abc" with the caret at 1 + 2 + 1 = 4.
    void memoKeysIndentAndUnindent() {
        struct Case {
            const char* name;
            std::string text;
            int selStart, selLength;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            bool autoIndent, bsUnindent;
            std::string expected;
            int caret;
        };
        // An empty modifier set, for rows that press the key bare.
        const Qt::KeyboardModifiers none;
        // Each row gives the start text, the selection, the key with its modifiers, the
        // auto-indent and backspace-unindent flags, the expected bytes and the expected caret.
        const Case cases[] = {
            {"Enter after an indented line", "  abc", 5, 0, Qt::Key_Return, none, true, true,
             "  abc\r\n  ", 9},
            {"Enter at column 1 takes the indent before the caret", "  abc", 1, 0, Qt::Key_Return,
             none, true, true, " \r\n  abc", 4},
            {"Enter at column 0 is a bare break", "  abc", 0, 0, Qt::Key_Return, none, true, true,
             "\r\n  abc", 2},
            {"full-width spaces, caret after the first of three", sj("　　　あ"), 2, 0,
             Qt::Key_Return, none, true, true, sj("　\r\n　　　あ"), 6},
            {"the pad's Enter", "\tx", 2, 0, Qt::Key_Enter, Qt::KeypadModifier, true, true,
             "\tx\r\n\t", 5},
            {"Enter replaces the selection", "  abcd", 4, 1, Qt::Key_Return, none, true, true,
             "  ab\r\n  d", 8},
            {"Enter without auto indent", "  abc", 5, 0, Qt::Key_Return, none, false, true,
             "  abc\r\n", 7},
            {"Shift+Enter breaks as Enter, indent included", "  abc", 5, 0, Qt::Key_Return,
             Qt::ShiftModifier, true, true, "  abc\r\n  ", 9},
            {"Shift+Enter without auto indent is a plain break", "  abc", 5, 0, Qt::Key_Return,
             Qt::ShiftModifier, false, true, "  abc\r\n", 7},
            {"Backspace after two tabs takes both", "\t\tabc", 2, 0, Qt::Key_Backspace, none, true,
             true, "abc", 0},
            {"Backspace after c takes only the c", "\t\tabc", 5, 0, Qt::Key_Backspace, none, true,
             true, "\t\tab", 4},
            {"Backspace on the a of tab tab a keeps the indent", "\t\ta", 3, 0, Qt::Key_Backspace,
             none, true, true, "\t\t", 2},
            {"Backspace on a selection after an indent keeps it", "\t\tab", 2, 1, Qt::Key_Backspace,
             none, true, true, "\t\tb", 2},
            {"Backspace inside the indent takes one", "\t\t\tx", 2, 0, Qt::Key_Backspace, none,
             true, true, "\t\tx", 1},
            {"Backspace after full-width spaces", sj("　　あ"), 4, 0, Qt::Key_Backspace, none, true,
             true, sj("あ"), 0},
            {"Backspace on a second line", "a\r\n  b", 5, 0, Qt::Key_Backspace, none, true, true,
             "a\r\nb", 3},
            {"Shift+Backspace takes one", "\t\tabc", 2, 0, Qt::Key_Backspace, Qt::ShiftModifier,
             true, true, "\tabc", 1},
            {"Backspace without unindent takes one", "\t\tabc", 2, 0, Qt::Key_Backspace, none, true,
             false, "\tabc", 1},
        };
        TMainForm1& w = start();
        for (const Case& c : cases) {
            showMemo(w, c.text);
            // The flags are set after showMemo and before the key, so each row runs under its own
            // settings and no earlier row's settings carry over.
            w.state().FAutoIndent = c.autoIndent;
            w.state().FBSUnindent = c.bsUnindent;
            w.memoPane()->setSelection(c.selStart, c.selLength);
            QTest::keyClick(w.memoPane(), c.key, c.modifiers);
            // The row name is the failure message, so a failing row identifies itself.
            QVERIFY2(w.memoPane()->text() == c.expected, c.name);
            QVERIFY2(w.memoPane()->selStart() == c.caret, c.name);
        }
        // One undo step takes an indented break back.
        showMemo(w, "  abc");
        // Caret at the end of "  abc", so the break would carry the two-space indent.
        w.memoPane()->setSelection(5, 0);
        QTest::keyClick(w.memoPane(), Qt::Key_Return);
        // A single Undo must remove both the break and the copied indent.
        w.memoPane()->Undo();
        QCOMPARE(w.memoPane()->text(), std::string("  abc"));

        // A read-only memo behaves as the plain control: nothing typed.
        w.tree().select(w.tree().topLevel(0));
        w.memoPane()->setFocus();
        QVERIFY(w.memoPane()->isReadOnly());
        QTest::keyClick(w.memoPane(), Qt::Key_Return);
        QTest::keyClick(w.memoPane(), Qt::Key_Backspace);
        QCOMPARE(w.memoPane()->text(), std::string());
    }

    // Backspace at the end of a long line reads the bounds of the caret's display line from
    // its block alone: the text above is not laid out for it.
    void backspaceAtTheEndOfALongLineAnswersAtOnce() {
        // The line is about a mebibyte of letters followed by two tabs, so the tabs at its end are
        // not indentation.
        TMainForm1& w = start();
        const std::string line = letters(1 << 20) + "\t\t";
        showMemo(w, "\t\t" + line);
        w.state().FBSUnindent = true;
        TExtMemo* memo = w.memoPane();
        // Ctrl+End puts the caret after the trailing tabs, at the very end of the text.
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Backspace);
        const QTextDocument* doc = memo->document();
        QCOMPARE(doc->findBlockByNumber(doc->blockCount() / 2).layout()->lineCount(), 0);
        // With unindent on, only one tab goes, because the tabs follow letters on the same line
        // rather than lead it.
        QCOMPARE(memo->text(), "\t\t" + line.substr(0, line.size() - 1));
    }

    // Bytes of "a\r\nb\r\nc": a at 0, CRLF at 1-2, b at 3, CRLF at 4-5, c at 6.
    void eraseLineBreaksInTheSelection() {
        TMainForm1& w = startOnMemo("a\r\nb\r\nc");
        // This selection spans both breaks, yet only the first is removed: a break that ends the
        // selection is kept.
        w.memoPane()->setSelection(0, 6);
        QVERIFY(w.commands().isEnabled("EraseCRLF1"));
        w.runHandler("EraseCRLF1Click");
        QCOMPARE(w.memoPane()->text(), std::string("ab\r\nc"));
        // Now 0..5 covers "ab", the break and "c", so the break is inside the selection and is
        // removed.
        w.memoPane()->setSelection(0, 5);
        w.runHandler("EraseCRLF1Click");
        QCOMPARE(w.memoPane()->text(), std::string("abc"));
        // One undo step restores the whole erase, not one character.
        w.memoPane()->Undo();
        QCOMPARE(w.memoPane()->text(), std::string("ab\r\nc"));
        w.memoPane()->setSelection(0, 0);
        // With nothing selected the command is disabled.
        QVERIFY(!w.commands().isEnabled("EraseCRLF1"));
    }

    void dateAndTimeGoWhereTheFocusIs() {
        TMainForm1& w = startOnMemo("");
        // A fixed clock makes the inserted date and time predictable.
        w.setClock([] { return DateTimeParts{2024, 3, 5, 21, 45, 30}; });
        // The locale's names as a Japanese desktop has them.
        DateNames& names = dateNames();
        // The shared month names are overwritten below; this copy restores them at the end of the
        // test.
        const DateNames saved = names;
        for (int m = 0; m < 12; ++m)
            names.longMonthNames[m] = std::to_string(m + 1) + sj("月");
        w.state().FDateFormat = sj("yyyy'年'mmmmd'日'");
        w.state().FEnDateStyle = false;
        // AppActivate is called after each change of format or style, before the insert that
        // depends on it.
        w.AppActivate();
        // Cleared so the check below shows that the insert set it.
        w.state().FModified = false;
        w.runHandler("tbDateInsertClick");
        QCOMPARE(w.memoPane()->text(), sj("2024年3月5日"));
        QVERIFY(w.state().FModified);

        w.state().FEnDateStyle = true;
        w.AppActivate();
        w.state().FDateFormat = "mmmm d";
        // A length past the end selects the whole memo, so the new text replaces the old one.
        w.memoPane()->setSelection(0, 100);
        w.runHandler("tbDateInsertClick");
        QCOMPARE(w.memoPane()->text(), std::string("March 5"));
        w.state().FEnDateStyle = false;
        w.AppActivate();
        // After returning to the local style and reactivating, the shared names are the local ones
        // set above again.
        QCOMPARE(names.longMonthNames[2], sj("3月"));

        w.state().FTimeFormat = "ampm h:mm";
        w.AppActivate();
        w.memoPane()->setSelection(0, 100);
        w.runHandler("tbTimeInsertClick");
        // With the local style the ampm token yields the local afternoon marker and h stays 21;
        // with the English style below the same clock gives "9:45 PM".
        QCOMPARE(w.memoPane()->text(), sj("午後 21:45"));
        w.state().FEnTimeStyle = true;
        w.state().FTimeFormat = "h:mm ampm";
        w.AppActivate();
        w.memoPane()->setSelection(0, 100);
        w.runHandler("tbTimeInsertClick");
        QCOMPARE(w.memoPane()->text(), std::string("9:45 PM"));

        // In the title box the title replaces its selection, and the node takes it.
        w.titleEdit()->setFocus();
        QTRY_VERIFY(w.titleEdit()->hasFocus());
        w.titleEdit()->selectAll();
        w.state().FDateFormat = "yyyy/mm/dd";
        w.runHandler("tbDateInsertClick");
        QCOMPARE(w.titleEdit()->text(), QStringLiteral("2024/03/05"));
        // The title box's new text also becomes the selected node's text.
        QCOMPARE(w.tree().selected()->text(), std::string("2024/03/05"));

        // With the tree focused nothing is inserted, and the document is still marked modified.
        w.treePane()->setFocus();
        QTRY_VERIFY(w.treePane()->hasFocus());
        w.state().FModified = false;
        // With the tree focused, neither the memo nor the title changes.
        w.runHandler("tbDateInsertClick");
        QCOMPARE(w.memoPane()->text(), std::string("9:45 PM"));
        QCOMPARE(w.titleEdit()->text(), QStringLiteral("2024/03/05"));
        // FModified is set again even though nothing was inserted.
        QVERIFY(w.state().FModified);
        names = saved;
    }

    void phraseListInsertsAPhrase() {
        QDir().mkpath(ProgramPaths::programFolder());
        // CRLF, an empty line and a lone CR all separate entries, giving four rows: the greeting,
        // an empty row, "abc" and "last".
        writeFile(phraseFile(), QByteArray::fromStdString(sj("おはよう\r\n\r\nabc\rlast")));
        TMainForm1& w = startOnMemo("xy");
        w.memoPane()->setSelection(1, 0);
        // Ctrl+Space in the memo opens the list, with the caret between x and y.
        QTest::keyClick(w.memoPane(), Qt::Key_Space, Qt::ControlModifier);
        RetListView* list = w.helperList();
        const auto row = [&](int r) { return list->model()->index(r, 0); };
        QTRY_VERIFY(list->isVisible());
        QVERIFY(list->hasFocus());
        QCOMPARE(list->count(), 4);
        QCOMPARE(row(1).data().toString(), QString());
        QCOMPARE(row(3).data().toString(), QStringLiteral("last"));
        // The list opens with nothing selected; the first Down selects row 0.
        QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(list->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        // The list sets its own font family and a row height of 16 pixels.
        QCOMPARE(list->visualRect(row(0)).height(), 16);

        // Keys other than the list's own are swallowed: nothing typed, nothing run.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 0);
        // None of these may move the current row, close the list, type into the memo or run a
        // window command.
        for (const auto& [key, modifiers] :
             std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
                 {Qt::Key_L, {}},
                 {Qt::Key_Down, Qt::ShiftModifier},
                 {Qt::Key_Down, Qt::ControlModifier},
                 {Qt::Key_F1, {}},
                 {Qt::Key_N, Qt::ControlModifier},
                 {Qt::Key_Delete, {}}}) {
            QTest::keyClick(list, key, modifiers);
            QVERIFY(list->isVisible());
            QVERIFY2(list->currentRow() == 0, qPrintable(QKeySequence(key | modifiers).toString()));
        }
        // The node count is still 3, so no command added a node.
        QCOMPARE(w.tree().count(), 3);
        QCOMPARE(w.memoPane()->text(), std::string("xy"));

        QVERIFY(list->selectionModel()->isSelected(row(0)));
        // Return inserts the selected phrase at the memo's caret, between x and y.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(w.memoPane()->text(), "x" + sj("おはよう") + "y");
        QTRY_VERIFY(!list->isVisible());
        QTRY_VERIFY(w.memoPane()->hasFocus());

        // Enter with nothing chosen only closes; Esc closes; a double-click inserts and closes.
        w.runHandler("HelperList1Click");
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 4); // loaded once
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        w.runHandler("HelperList1Click");
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        QVERIFY(w.memoPane()->hasFocus());
        // The x is selected, so the double-clicked "abc" replaces it and gives "abc" + phrase +
        // "y".
        w.memoPane()->setSelection(0, 1);
        w.runHandler("HelperList1Click");
        const QRect third = list->visualRect(row(2));
        // As a mouse gives it: a click, then a press that is a double-click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, third.center());
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(w.memoPane()->text(), "abc" + sj("おはよう") + "y");

        // Opening a main menu closes the list.
        w.runHandler("HelperList1Click");
        QVERIFY(list->isVisible());
        // Emitting aboutToShow stands for the user opening the Edit menu.
        Q_EMIT w.menu("Edit1")->aboutToShow();
        QVERIFY(!list->isVisible());
    }

    // Characters with two codes in CP932 (NEC's and IBM's rows): the memo holds text, so the
    // phrase comes out in the codes the codec gives, as the file's bytes would put it there.
    void aPhraseOfCharactersWithTwoCodesInsertsAsItsBytesWould() {
        QDir().mkpath(ProgramPaths::programFolder());
        // A phrase whose characters also have other codes; its bytes are written to the file
        // unchanged.
        const std::string phrase = "\x87\x90\xED\x40";
        writeFile(phraseFile(), QByteArray::fromStdString(phrase + "\r\n"));
        TMainForm1& w = startOnMemo("xy");
        w.memoPane()->setSelection(1, 0);
        // Inserting the same bytes directly gives the reference result, and the assertion below
        // pins those bytes.
        w.memoPane()->setSelText(phrase);
        const std::string expected = w.memoPane()->text();
        QCOMPARE(expected, std::string("x\x81\xE0\xFA\x5Cy"));
        w.memoPane()->setText("xy");
        w.memoPane()->setSelection(1, 0);
        QTest::keyClick(w.memoPane(), Qt::Key_Space, Qt::ControlModifier);
        RetListView* list = w.helperList();
        QTRY_VERIFY(list->isVisible());
        // The only phrase is row 0, which one Down selects.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(w.memoPane()->text(), expected);
    }

    void phraseListOpensInsideTheMemo() {
        QDir().mkpath(ProgramPaths::programFolder());
        writeFile(phraseFile(), "one\r\ntwo\r\n");
        // The first line of 400 letters wraps into several display lines, and 200 more lines put
        // the end of the text at the bottom of the view.
        TMainForm1& w = startOnMemo(std::string(400, 'M') + "\r\n" + manyLines(200));
        TExtMemo* memo = w.memoPane();
        RetListView* list = w.helperList();
        const auto inside = [&] {
            const QRect memoRect = memo->geometry();
            return memoRect.contains(list->geometry());
        };
        // At the bottom: above the caret's line.
        memo->setSelection(memo->GetTextLength(), 0);
        memo->ensureCursorVisible();
        w.runHandler("HelperList1Click");
        QVERIFY(list->isVisible());
        QVERIFY(inside());
        const QPoint caret =
            memo->viewport()->mapTo(list->parentWidget(), memo->PosFromChar(memo->selStart()));
        // QRect::bottom is top + height - 1, so bottom + 1 equal to the caret's y means the list
        // ends just above the caret's line.
        QCOMPARE(list->geometry().bottom() + 1, caret.y());
        QTest::keyClick(list, Qt::Key_Escape);

        // Near the right edge of a top line: moved left by the overlap, below the line.
        memo->setSelection(0, 0);
        memo->ensureCursorVisible();
        const int nearRight =
            memo->LineIndex(1) - 1; // the last character of the first display line
        // Confirms that the list, placed at this character, would cross the memo's right edge, so
        // the shift is really exercised.
        QVERIFY(memo->PosFromChar(nearRight).x() + 2 + list->width() > memo->width());
        memo->setSelection(nearRight, 0);
        w.runHandler("HelperList1Click");
        QVERIFY(list->isVisible());
        QVERIFY(inside());
        // The list is moved left just far enough that its right edge meets the memo's.
        QCOMPARE(list->geometry().right(), memo->geometry().right());
        QVERIFY(list->geometry().top() >
                memo->viewport()->mapTo(list->parentWidget(), memo->PosFromChar(nearRight)).y());
    }

    // Wherever the focus is, the list opens at the memo's caret and its phrase goes there.
    void phraseListOpensFromTheTreeAndTheTitleBox() {
        QDir().mkpath(ProgramPaths::programFolder());
        writeFile(phraseFile(), "one\r\ntwo\r\n");
        for (const bool fromTitle : {false, true}) {
            // The label names the round in any failure message.
            const CaseTrace trace{fromTitle ? "title box" : "tree"};
            TMainForm1& w = start();
            OutlineNode* node = userNode(w, "T", "xy\r\nzw");
            clickNode(w, node);
            TExtMemo* memo = w.memoPane();
            RetListView* list = w.helperList();
            // In "xy\r\nzw", x is at 0, y at 1, CRLF at 2-3, z at 4 and w at 5, so the caret sits
            // between z and w.
            memo->setSelection(5, 0);
            QWidget* focused = fromTitle ? static_cast<QWidget*>(w.titleEdit()) : w.treePane();
            focused->setFocus();
            QTRY_VERIFY(focused->hasFocus());
            QVERIFY(w.commands().isEnabled("HelperList1"));
            QTest::keyClick(focused, Qt::Key_Space, Qt::ControlModifier);
            QTRY_VERIFY(list->isVisible());
            QVERIFY(list->hasFocus());
            const QPoint opened = list->pos();
            QTest::keyClick(list, Qt::Key_Down);
            // The first Down selects row 0 and the second selects "two", which goes in as "ztwow".
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
            QTRY_VERIFY(!list->isVisible());
            QCOMPARE(memo->text(), std::string("xy\r\nztwow"));
            // The title box had the focus, yet its text is unchanged; the phrase goes only to the
            // memo.
            QCOMPARE(w.titleEdit()->text(), QStringLiteral("T"));
            QTRY_VERIFY(memo->hasFocus());

            // Where it opens from the memo at the same caret.
            memo->setSelection(5, 0);
            QTest::keyClick(memo, Qt::Key_Space, Qt::ControlModifier);
            QTRY_VERIFY(list->isVisible());
            // Opening from the memo at the same caret puts the list at the same point.
            QCOMPARE(opened, list->pos());
            QTest::keyClick(list, Qt::Key_Escape);

            // Enabled by the selected node and the document alone.
            w.treePane()->setFocus();
            clickNode(w, w.tree().topLevel(0));
            // The first top-level node disables the command even though the list would open at the
            // memo.
            QVERIFY(!w.commands().isEnabled("HelperList1"));
            w.state().FReadOnly = true;
            clickNode(w, node);
            QVERIFY(!w.commands().isEnabled("HelperList1"));
            w.state().FReadOnly = false;
            // Drops the window so the next round starts a new one.
            m_window.reset();
        }
    }

    // The list lives beside the memo: with only the tree shown it cannot open.
    void phraseListStaysShutInTheTreeOnlyView() {
        QDir().mkpath(ProgramPaths::programFolder());
        writeFile(phraseFile(), "one\r\n");
        TMainForm1& w = start();
        clickNode(w, userNode(w, "T", "xy"));
        w.runHandler("tbTreePaneMaximizeClick");
        QTRY_VERIFY(w.treePane()->hasFocus());
        const QPalette before = w.memoPane()->palette();
        const int beeps = beepCount();
        // In the tree-only view Ctrl+Space beeps once and changes nothing: the list stays hidden,
        // the focus stays in the tree and the memo's palette is unchanged.
        QTest::keyClick(w.treePane(), Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(beepCount(), beeps + 1);
        QVERIFY(w.helperList()->isHidden());
        QVERIFY(w.treePane()->hasFocus());
        QCOMPARE(w.memoPane()->palette(), before);
    }

    void missingOrEmptyPhraseListBeeps() {
        const QString expected = QStringLiteral("文字列入力支援リストが定義されていません");
        // The first round writes no file; the second writes an empty one. Both must beep once,
        // show the same status text and keep the list hidden.
        for (const bool present : {false, true}) {
            if (present) {
                QDir().mkpath(ProgramPaths::programFolder());
                writeFile(phraseFile(), "");
            }
            TMainForm1& w = startOnMemo("x");
            const int beeps = beepCount();
            w.runHandler("HelperList1Click");
            QCOMPARE(beepCount(), beeps + 1);
            QCOMPARE(w.statusPanel(0)->text(), expected);
            QVERIFY(!w.helperList()->isVisible());
            // Drops the window so the next round reads the file state anew.
            m_window.reset();
        }
    }

    void wheelScrollsTheMemoFromAnywhere() {
        TMainForm1& w = startOnMemo(manyLines(300));
        TExtMemo* memo = w.memoPane();
        const double points = memo->font().pointSizeF();
        memo->setFirstVisibleLine(0);
        sendWheel(memo->viewport(), -120);
        // One notch scrolls the system's wheel-lines setting.
        QCOMPARE(memo->GetFirstVisibleLine(), QApplication::wheelScrollLines());
        sendWheel(memo->viewport(), 120);
        QCOMPARE(memo->GetFirstVisibleLine(), 0);
        // Half notches add up to one.
        sendWheel(memo->viewport(), -60);
        QCOMPARE(memo->GetFirstVisibleLine(), 0);
        sendWheel(memo->viewport(), -60);
        QCOMPARE(memo->GetFirstVisibleLine(), QApplication::wheelScrollLines());
        // Over the tree: the memo scrolls, the tree does not.
        for (int i = 0; i < 80; ++i)
            w.AddChildNode(nkMemo, "n");
        w.tree().setExpanded(w.tree().topLevel(0), true);
        // With 80 more children expanded, the tree can scroll, so an unchanged scroll value shows
        // that the wheel was taken from it.
        const int treeTop = w.treePane()->verticalScrollBar()->value();
        sendWheel(w.treePane()->viewport(), -120);
        QCOMPARE(w.treePane()->verticalScrollBar()->value(), treeTop);
        // The wheel over the tree scrolls the memo by one more notch.
        QCOMPARE(memo->GetFirstVisibleLine(), 2 * QApplication::wheelScrollLines());
        // Ctrl: a page, and no zoom, also in a read-only memo.
        memo->setReadOnly(true);
        const int before = memo->GetFirstVisibleLine();
        sendWheel(memo->viewport(), -120, Qt::ControlModifier);
        // Ctrl+wheel scrolls further than a notch of lines, by a page, and leaves the font size as
        // it was.
        QVERIFY(memo->GetFirstVisibleLine() > before + QApplication::wheelScrollLines());
        QCOMPARE(memo->font().pointSizeF(), points);
    }

    void wheelOverAMemoThatFitsScrollsNothing() {
        TMainForm1& w = startOnMemo("a\r\nb");
        for (int i = 0; i < 80; ++i)
            w.AddChildNode(nkMemo, "n");
        w.tree().setExpanded(w.tree().topLevel(0), true);
        const int treeTop = w.treePane()->verticalScrollBar()->value();
        // Over the tree and over the memo alike, a memo that fits moves nothing, and the tree
        // stays put.
        sendWheel(w.treePane()->viewport(), -120);
        sendWheel(w.memoPane()->viewport(), -120);
        QCOMPARE(w.treePane()->verticalScrollBar()->value(), treeTop);
        QCOMPARE(w.memoPane()->GetFirstVisibleLine(), 0);
    }

    void titleMouseUpEnablesCutAndCopy() {
        TMainForm1& w = startOnMemo("x");
        QLineEdit* title = w.titleEdit();
        title->setText(QStringLiteral("title"));
        title->setSelection(0, 3);
        // The mouse-up in the title box refreshes the cut and copy commands from its selection.
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(w.commands().isEnabled("Copy1"));
        QVERIFY(w.commands().isEnabled("tbCut"));
        w.state().FReadOnly = true;
        // Read-only keeps copy enabled but disables cut.
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(w.commands().isEnabled("tbCopy"));
        QVERIFY(!w.commands().isEnabled("Cut1"));
        title->deselect();
        // With no selection in the title, copy is disabled too.
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!w.commands().isEnabled("Copy1"));
    }

    void memoCharHeightFollowsTheLatinWidth() {
        TMainForm1& w = startOnMemo("x");
        TExtMemo* memo = w.memoPane();
        QFont set(QStringLiteral("IPAGothic"));
        set.setPointSize(12);
        memo->setFont(set);
        const int width = QFontMetrics(set).horizontalAdvance(QStringLiteral("ABCDEFGH"));
        // The width of eight Latin letters, divided by 4 with integer division, is converted to
        // twips through 1440 per inch and the logical DPI, then to points by /20. A width of 84 at
        // 96 DPI gives 21 * 1440 / 96 = 315 twips, which is 15.75 points.
        const double expected = (width / 4) * 1440 / memo->logicalDpiY() / 20.0;
        w.AdjustMemoCharHeight();
        QCOMPARE(memo->font().pointSizeF(), expected);
        w.AdjustMemoCharHeight(); // from the font as set, not as adjusted
        QCOMPARE(memo->font().pointSizeF(), expected);
        QFont terminal(QStringLiteral("Terminal"));
        terminal.setPointSize(11);
        memo->setFont(terminal);
        // For this font the size stays at the 11 points it was set to.
        w.AdjustMemoCharHeight();
        QCOMPARE(memo->font().pointSize(), 11);
    }

    void keysWhileDisabledRunNothing() {
        TMainForm1& w = startOnMemo("x");
        int runs = 0;
        w.installHandler("tbNewClick", [&runs] { ++runs; });
        w.setEnabled(false);
        // While the window is disabled, neither the shortcut nor typing reaches the memo or the
        // handler.
        QTest::keyClick(w.memoPane(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(w.memoPane(), Qt::Key_A);
        QCOMPARE(runs, 0);
        QCOMPARE(w.memoPane()->text(), std::string("x"));
        w.setEnabled(true);
        // The focus is set again after re-enabling because the shortcut is sent through the memo.
        w.memoPane()->setFocus();
        QTest::keyClick(w.memoPane(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(runs, 1);
    }
};

int main(int argc, char** argv) {
    // The test object is built first and handed, with the command line, to the fixture's runner.
    MemoAidsTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "MemoAidsTest.moc"
