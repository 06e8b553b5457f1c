/*
 * Drives the find dialog and the search-and-replace dialog through the real main window, checking
 * where hits are selected, the wrap questions, what replacing does to stored memo bytes and saved
 * files, the search histories and the byte limits of the dialogs' text boxes, and how a search
 * that lets events in holds back every command that would change the document. Memos store CP932
 * bytes, so sjis turns UTF-8 literals into those bytes and memo builds memo nodes from them under
 * a given parent. Each slot builds its window with the fixture's start or startOn, and cleanup
 * closes any dialog still open before the fixture's cleanup. Slots that loop over cases close
 * their dialog and reset m_window at the end of each case, so the next start builds a fresh
 * window.
 */
#include "Beep.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "FindForm.h"
#include "IniFile.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "OutlineTreeView.h"
#include "SearchHistory.h"
#include "SeekDlg.h"
#include "TreeShape.h"
#include "WinRoll.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Titles and texts are held as CP932 bytes, so every non-ASCII literal here passes through the
// codec before it is stored in or compared with a node; plain ASCII literals are used as they are
// in the tests.
std::string sjis(const char* utf8) { return Cp932Codec::fromUtf8(utf8); }

// The title is converted here, but text is stored as the bytes given, so callers convert non-ASCII
// texts with sjis themselves. The nkMemo index is set for both the normal and the selected image.
OutlineNode* memo(TMainForm1& w, OutlineNode* parent, const char* title, const std::string& text) {
    OutlineNode* node = w.tree().addChild(parent, sjis(title), std::make_unique<TNodeData>());
    node->data()->MemoStr = text;
    w.tree().setImageIndex(node, nkMemo);
    w.tree().setSelectedIndex(node, nkMemo);
    return node;
}

} // namespace

// Find and search-and-replace through the real window and dialogs.
class FindTest : public MainWindowFixture {
    Q_OBJECT

    TFindForm1& openFind(TMainForm1& w, const QString& text) {
        // The form is reached through the FindForm1 global, which the toolbar handler fills.
        w.tbFindClick();
        TFindForm1* form = FindForm1;
        // QVERIFY expands to a bare return, which cannot compile in a function returning a
        // reference, so it runs inside a lambda returning void that is called at once.
        [&] { QVERIFY(form); }();
        // setEditText sets the search text directly without picking an item from the history list.
        form->FindEdit->setEditText(text);
        return *form;
    }

    // The replace dialog over the window, its search for `find` run with `replacement` set.
    static TSeekDialog& replaceDialogSearched(TMainForm1& w, const QString& find,
                                              const QString& replacement) {
        // The dialog is reached through the SeekDialog global once the menu handler has opened it.
        w.Replace1Click();
        TSeekDialog& dialog = *SeekDialog;
        dialog.FindEdit->setEditText(find);
        dialog.ReplEdit->setEditText(replacement);
        // The search has finished when SeekButtonClick returns, so callers can read resultCount at
        // once.
        dialog.SeekButtonClick();
        return dialog;
    }

private Q_SLOTS:
    void init() { initFixture(); }
    // Both dialogs are globals that become null once deleted, so each is closed only while it
    // still exists, before the fixture tears the window down.
    void cleanup() {
        if (FindForm1)
            FindForm1->close();
        if (SeekDialog)
            SeekDialog->close();
        cleanupFixture();
    }

    // A holds one "abc" at byte 3 and B holds two, at bytes 0 and 4; starting from the selected
    // root, Find visits A:3, then B:0, then B:4, and a fourth step runs past the end.
    void findWalksTheTextsAndAsksToWrap() {
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        OutlineNode* a = memo(w, doc, "A", "xx abc\r\n");
        OutlineNode* b = memo(w, doc, "B", "abc abc\r\n");
        w.tree().setExpanded(doc, true);
        clickNode(w, a);
        w.tree().select(doc);
        TFindForm1& form = openFind(w, QStringLiteral("abc"));
        QVERIFY(form.FindButton->isEnabled());
        // The responder records each message box request and answers it from the queued buttons;
        // none is queued yet, and none may be asked before the last hit is passed.
        MessageBox::ScriptedResponder messages;
        // A real mouse click, rather than FindButtonClick, also covers the button's connection to
        // its handler.
        QTest::mouseClick(form.FindButton, Qt::LeftButton);
        QCOMPARE(w.tree().selected(), a);
        QCOMPARE(w.memoPane()->selStart(), 3);
        QCOMPARE(w.memoPane()->selLength(), 3);
        w.FindNext1Click();
        QCOMPARE(w.tree().selected(), b);
        QCOMPARE(w.memoPane()->selStart(), 0);
        w.FindNext1Click();
        QCOMPARE(w.memoPane()->selStart(), 4);
        QVERIFY(messages.requests().empty());

        // Past the last hit: the wrap question, placed by the window; Yes starts over.
        messages.queue(MessageBox::Button::Yes);
        // The beep count is taken before the wrap so that exactly one beep can be required for the
        // question.
        const int beeps = beepCount();
        w.FindNext1Click();
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].text,
                 QStringLiteral("ファイルの終わりまで検索しました。 ファイルの先頭から検索を続行しますか？"));
        QCOMPARE(messages.requests()[0].buttons, MessageBox::Buttons::YesNo);
        QVERIFY(messages.requests()[0].topLeft.has_value());
        // The question is not centred: it is placed 60 pixels right of and below the window
        // frame's top-left corner.
        QCOMPARE(*messages.requests()[0].topLeft, w.frameGeometry().topLeft() + QPoint(60, 60));
        QCOMPARE(beepCount(), beeps + 1);
        // Yes starts again from the top, so the first hit, A at byte 3, is selected again.
        QCOMPARE(w.tree().selected(), a);
        QCOMPARE(w.memoPane()->selStart(), 3);

        // Backward from the first hit, and No at the start: the find ends without another beep.
        messages.queue(MessageBox::Button::No);
        const int before = beepCount();
        // Backward from A:3 there is no earlier hit, so the opposite question is asked, about
        // reaching the top and continuing from the end.
        w.FindPrev1Click();
        QCOMPARE(messages.requests().back().text,
                 QStringLiteral("ファイルの先頭まで検索しました。 ファイルの終わりから検索を続行しますか？"));
        QCOMPARE(beepCount(), before + 1); // the question's own beep only
    }

    // Only titles are searched: "first" has no match, while "表示abc" does, and the hit is selected
    // in the title box rather than in the memo.
    void titlesAreFoundPlainlyAndSelectedInTheTitleBox() {
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        memo(w, doc, "first", "nothing\r\n");
        OutlineNode* hit = memo(w, doc, "表示abc", "other\r\n");
        w.tree().setExpanded(doc, true);
        w.tree().select(doc);
        TFindForm1& form = openFind(w, QStringLiteral("abc"));
        form.cbTitle->setChecked(true);
        form.cbBody->setChecked(false);
        // setChecked does not emit clicked, so the handler that updates the dialog from the boxes
        // is called directly.
        form.cbTitleClick();
        QVERIFY(form.FindButton->isEnabled());
        form.FindButtonClick();
        QCOMPARE(w.tree().selected(), hit);
        // The title box counts characters, not CP932 bytes: the two double-byte characters take
        // four bytes but only two positions.
        QCOMPARE(w.titleEdit()->selectionStart(), 2); // after the two double-byte characters
        QCOMPARE(w.titleEdit()->selectedText(), QStringLiteral("abc"));

        // Case always counts in titles.
        MessageBox::ScriptedResponder messages;
        // No declines the wrap, so the search ends after that single question.
        messages.queue(MessageBox::Button::No);
        w.tree().select(doc);
        form.FindEdit->setEditText(QStringLiteral("ABC"));
        form.FindButtonClick();
        QCOMPARE(messages.requests().size(), size_t(1)); // only the wrap question: no title matched

        // Neither titles nor texts: nothing to find with.
        if (!FindForm1)
            openFind(w, QStringLiteral("abc"));
        // FindForm1 is used here rather than form, because the form can close after the declined
        // wrap and then be reopened just above.
        FindForm1->cbTitle->setChecked(false);
        FindForm1->cbBody->setChecked(false);
        FindForm1->cbTitleClick();
        QVERIFY(!FindForm1->FindButton->isEnabled());
    }

    // The memo holds full-width "ＡＢＣ" as six bytes, then " and " as five more, so the half-width
    // "ABC" starts at byte 11.
    void theShownPageOnlyClosesTheDialogWithABeepWhenNothingIsLeft() {
        TMainForm1& w = start();
        OutlineNode* node = memo(w, w.tree().getFirstNode(), "A", sjis("ＡＢＣ and ABC\r\n"));
        w.tree().setExpanded(w.tree().getFirstNode(), true);
        clickNode(w, node);
        TFindForm1& form = openFind(w, QStringLiteral("abc"));
        form.rbCurrentPage->setChecked(true);
        // Searching only the shown page disables the title option.
        QVERIFY(!form.cbTitle->isEnabled());
        form.cbMatchByte->setChecked(true); // full-width letters match too
        form.FindButtonClick();
        QCOMPARE(w.memoPane()->selStart(), 0);
        // Memo selections are measured in bytes: the three full-width letters span six.
        QCOMPARE(w.memoPane()->selLength(), 6);
        w.FindNext1Click();
        QCOMPARE(w.memoPane()->selStart(), 11);
        const int beeps = beepCount();
        // On the current page there is no wrap question: running past the last hit beeps once and
        // closes the find form.
        w.FindNext1Click();
        QCOMPARE(beepCount(), beeps + 1);
        // QTRY_VERIFY keeps processing events until the global clears, because the form goes away
        // after the event loop has run.
        QTRY_VERIFY(!FindForm1);
    }

    // The text is 63 ASCII bytes followed by two double-byte characters, 67 bytes in all; the
    // search box takes the selection only up to 64 bytes, and byte 64 would be the first half of
    // "漢", so the seed stops at the 63 "x".
    void theSeedIsAtMostSixtyFourBytesOfWholeCharacters() {
        TMainForm1& w = start();
        std::string text = std::string(63, 'x') + sjis("漢字");
        OutlineNode* node = memo(w, w.tree().getFirstNode(), "A", text);
        w.tree().setExpanded(w.tree().getFirstNode(), true);
        clickNode(w, node);
        // The selection covers every byte of the memo, so the seed is cut only by the limit.
        w.memoPane()->setSelection(0, static_cast<int>(text.size()));
        w.tbFindClick();
        QCOMPARE(FindForm1->FindEdit->currentText(), QString(63, u'x'));
    }

    // The text taken from the memo stands selected, so what is typed replaces it.
    void typingReplacesTheSeedInBothDialogs() {
        // Each case pairs a shortcut with an accessor that reads the dialog's global when called,
        // because the dialog exists only after the shortcut has run.
        const struct {
            const char* name;
            const char* shortcut;
            std::function<QComboBox*()> findEdit;
        } cases[] = {
            {"find", "Ctrl+F", [] { return FindForm1 ? FindForm1->FindEdit : nullptr; }},
            {"search and replace", "Ctrl+R",
             [] { return SeekDialog ? SeekDialog->FindEdit : nullptr; }},
        };
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            TMainForm1& w = start();
            // "ガ" takes two CP932 bytes, so the byte selection from 1 with length 2 covers exactly
            // that character between "x" and "y".
            const std::string text = "x" + sjis("ガ") + "y";
            OutlineNode* node = memo(w, w.tree().getFirstNode(), "A", text);
            w.tree().setExpanded(w.tree().getFirstNode(), true);
            clickNode(w, node);
            // The shortcut is sent to the memo, so the memo must really hold the focus first;
            // QTRY_VERIFY waits for the focus change to be applied.
            w.memoPane()->setFocus();
            QTRY_VERIFY(w.memoPane()->hasFocus());
            w.memoPane()->setSelection(1, 2);
            QTest::keySequence(w.memoPane(), QKeySequence(QString::fromLatin1(c.shortcut)));
            QComboBox* edit = c.findEdit();
            QVERIFY(edit);
            // Showing the dialog moves the focus through the event loop, so the check waits for
            // it.
            QTRY_VERIFY(edit->hasFocus());
            QCOMPARE(edit->lineEdit()->selectedText(), QStringLiteral("ガ"));
            // Two typed characters must replace the selected seed whole, leaving no trace of "ガ".
            QTest::keyClicks(edit->lineEdit(), QStringLiteral("ab"));
            QCOMPARE(edit->currentText(), QStringLiteral("ab"));
            // The dialog and the window are closed at the end of each case so the next case starts
            // from a fresh window.
            edit->window()->close();
            m_window.reset();
        }
    }

    // Seventeen texts are remembered, newest first, and at most sixteen are kept, so after this
    // loop the list runs from "text 16" down to "text 1".
    void historiesKeepSixteenTextsWithoutGapsOrBreaks() {
        QStringList items;
        for (int i = 0; i < 17; ++i)
            SearchHistory::rememberSearch(items, QStringLiteral("text %1").arg(i));
        // A text with a line break is refused: the call returns -1 and the list is left as it was.
        QCOMPARE(SearchHistory::rememberSearch(items, QStringLiteral("two\r\nlines")), -1);
        SearchHistory::rememberSearch(items, QStringLiteral("TEXT 3")); // another spelling: both kept
        // Adding "TEXT 3" puts it at the top and pushes the oldest entry, "text 1", out of the
        // sixteen.
        QCOMPARE(items.value(0), QStringLiteral("TEXT 3"));
        QVERIFY(items.contains(QStringLiteral("text 3")));
        // "text 5" matches an entry exactly, so that entry moves to the top instead of a second
        // copy being added.
        SearchHistory::rememberSearch(items, QStringLiteral("text 5")); // the same: moved up
        QCOMPARE(items.count(QStringLiteral("text 5")), 1);
        // The list now reads "text 5", "TEXT 3", then "text 16" onward; an empty string is slipped
        // in at index 2, making seventeen entries, to check that writing skips it.
        items.insert(2, QString());
        IniFile ini(settingsPath());
        SearchHistory::write(ini, "FindHistory", items);
        // A second IniFile on the same path reads back what the first one wrote.
        const IniFile back(settingsPath());
        QCOMPARE(back.readSectionValues("FindHistory").size(), size_t(16));
        QCOMPARE(back.readString("FindHistory", "Text0"), std::string("text 5"));
        // With the empty string skipped, the keys stay numbered without a gap and Text2 holds the
        // entry that followed it, while the total drops back to sixteen.
        QCOMPARE(back.readString("FindHistory", "Text2"), std::string("text 16")); // the empty entry left no gap
        QCOMPARE(SearchHistory::read(back, "FindHistory").size(), 16);

        QStringList replacements = {QStringLiteral("Old"), QStringLiteral("x")};
        // Unlike the search history, the replacement history takes "Old" and "old" as one entry:
        // the newly typed spelling replaces the older one and goes to the top.
        SearchHistory::rememberReplacement(replacements, QStringLiteral("old"));
        QCOMPARE(replacements, QStringList({"old", "x"})); // as typed, never the other spelling
    }

    // Runs the same typing checks on each editable box of both dialogs: the find form's one, and
    // the search-and-replace dialog's find and replacement boxes.
    void everyTextBoxOfTheDialogsKeepsWhatIsTypedWithinItsBytes() {
        TMainForm1& w = start();
        openFind(w, QString());
        w.Replace1Click();
        QList<QComboBox*> boxes;
        for (QDialog* dialog : {static_cast<QDialog*>(FindForm1.data()), static_cast<QDialog*>(SeekDialog.data())})
            for (QComboBox* box : dialog->findChildren<QComboBox*>())
                if (box->isEditable())
                    boxes << box;
        QCOMPARE(boxes.size(), 3); // find; search and replace
        for (QComboBox* box : boxes) {
            const QByteArray name = box->objectName().toLatin1();
            // Logging the object name shows which box a failure belongs to.
            qInfo("%s", name.constData());
            box->clear();
            box->addItems({QStringLiteral("target"), QStringLiteral("other")});
            box->setEditText(QString());
            box->setFocus();
            // The history items differ from "TARGET" only in case, so a completion that ignored
            // case would turn the text into "target"; the box must keep what was typed through a
            // typed character, a backspace and the loss of focus.
            QTest::keyClicks(box->lineEdit(), QStringLiteral("TARGET"));
            QTest::keyClicks(box->lineEdit(), QStringLiteral("x"));
            QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
            QCOMPARE(box->currentText(), QStringLiteral("TARGET"));
            QTest::keyClick(box->lineEdit(), Qt::Key_Tab); // the focus leaves
            QCOMPARE(box->currentText(), QStringLiteral("TARGET"));
            box->setEditText(QString());
            // "tar" is a prefix of a history item, and the text must still stay exactly as typed,
            // with no completion added.
            QTest::keyClicks(box->lineEdit(), QStringLiteral("tar"));
            QCOMPARE(box->currentText(), QStringLiteral("tar"));

            // 128 bytes: 64 double-byte characters; what would pass the limit is refused,
            // also in the middle and from a paste.
            box->setEditText(QString());
            // Each "あ" takes two CP932 bytes, so 64 of them fill the 128 bytes and the last six of
            // the seventy commits are refused.
            for (int i = 0; i < 70; ++i) { // committed by the input method one at a time
                QInputMethodEvent commit;
                commit.setCommitString(QString(QChar(0x3042)));
                QApplication::sendEvent(box->lineEdit(), &commit);
            }
            QCOMPARE(box->currentText(), QString(64, QChar(0x3042)));
            box->lineEdit()->setCursorPosition(10);
            // With the box full, a single byte typed in the middle is refused too, and the text
            // stays unchanged.
            QTest::keyClicks(box->lineEdit(), QStringLiteral("a"));
            QCOMPARE(box->currentText(), QString(64, QChar(0x3042)));
            box->setEditText(QStringLiteral("ab"));
            box->lineEdit()->setCursorPosition(1);
            // Pasting 200 "z" at position 1 of "ab": two bytes are already used, so only 126 fit,
            // and the cursor ends after them at 1 + 126 = 127.
            QGuiApplication::clipboard()->setText(QString(200, QChar(u'z')));
            box->lineEdit()->paste();
            QCOMPARE(box->currentText(), QStringLiteral("a") + QString(126, QChar(u'z')) + QStringLiteral("b"));
            QCOMPARE(box->lineEdit()->cursorPosition(), 127);

            // What CP932 cannot hold shows as the "?" that is searched for and stored.
            box->setEditText(QStringLiteral("ve"));
            box->lineEdit()->setCursorPosition(1);
            QInputMethodEvent accented;
            accented.setCommitString(QStringLiteral("é😀"));
            QApplication::sendEvent(box->lineEdit(), &accented);
            QCOMPARE(box->currentText(), QStringLiteral("v??e"));
            QCOMPARE(box->lineEdit()->cursorPosition(), 3);
        }
    }

    // "猫" occurs twice in A, once in B and once in C, a child of A that is never expanded, making
    // four hits; no title contains it.
    void replaceAllRewritesEveryTextOnceAndSavesIt() {
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        OutlineNode* a = memo(w, doc, "A", sjis("猫と猫\r\n"));
        OutlineNode* b = memo(w, doc, "B", sjis("犬\r\n猫\r\n"));
        memo(w, a, "C", sjis("猫の話\r\n"));
        w.tree().setExpanded(doc, true);
        // B is the shown memo, so after replacing, the memo pane itself must show the new text.
        clickNode(w, b);
        w.Replace1Click();
        TSeekDialog& dialog = *SeekDialog;
        dialog.FindEdit->setEditText(QStringLiteral("猫"));
        dialog.ReplEdit->setEditText(QStringLiteral("ねこ"));
        QTest::mouseClick(dialog.SeekButton, Qt::LeftButton);
        QCOMPARE(dialog.resultCount(), 4);
        // The status line reports the number of hits found.
        QCOMPARE(dialog.StatusLabel->text(), QStringLiteral("4ヶ所あります"));
        QVERIFY(dialog.ReplAllButton->isEnabled());
        const int beeps = beepCount();
        QTest::mouseClick(dialog.ReplAllButton, Qt::LeftButton);
        QCOMPARE(beepCount(), beeps + 1);
        QCOMPARE(dialog.StatusLabel->text(), QStringLiteral("すべてを置き換えました"));
        QCOMPARE(a->data()->MemoStr, sjis("ねことねこ\r\n"));
        QCOMPARE(w.memoPane()->text(), sjis("犬\r\nねこ\r\n")); // the shown node shows it
        // Once every hit is replaced the result list is emptied, and the document is marked
        // modified.
        QCOMPARE(dialog.resultCount(), 0);
        QVERIFY(w.state().FModified);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("r.qxd"));
        QVERIFY(w.SaveDataFile(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // The saved file holds C's replaced text and no "猫" bytes at all, so the unexpanded child
        // was rewritten and saved too.
        QVERIFY(bytes.contains(QByteArray(sjis("ねこの話\r\n").c_str())));
        QVERIFY(!bytes.contains(QByteArray(sjis("猫").c_str())));
    }

    void replaceAllOnADocumentSavesExactlyTheReplacedBytes() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("animals.qxd"));
        // The fixture is copied into a temporary folder and made writable so that saving can
        // overwrite it.
        QVERIFY(QFile::copy(QStringLiteral(QUILLBOX_FIXTURES "/animals.qxd"), path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        TMainForm1& w = startOn({path});
        w.Replace1Click();
        TSeekDialog& dialog = *SeekDialog;
        dialog.FindEdit->setEditText(QStringLiteral("猫"));
        dialog.ReplEdit->setEditText(QStringLiteral("ねこ"));
        dialog.SeekButtonClick();
        QCOMPARE(dialog.resultCount(), 5); // texts only: the title "猫について" is no hit
        dialog.ReplAllButtonClick();
        QVERIFY(w.tbSaveClick());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray after = saved.readAll();
        // Titles keep their text; every text hit, in every node, is replaced.
        QByteArray expected = before;
        // The expected file is the original with every "猫" in the texts replaced at byte level:
        // the title is first swapped for a one-byte marker so its "猫" survives, then put back
        // after the replacement.
        const QByteArray cat(sjis("猫").c_str());
        const QByteArray title(sjis("猫について").c_str());
        expected.replace(title, "\x01");
        expected.replace(cat, QByteArray(sjis("ねこ").c_str()));
        expected.replace("\x01", title);
        QCOMPARE(after, expected);
    }

    void replaceSelectedHandlesTwoHitsInOneNodeAndSearchesAgain() {
        TMainForm1& w = start();
        // "ab" occurs at bytes 0, 3 and 6; rows 0 and 2 are selected, so the first and last become
        // "xyz" and the middle one is left.
        OutlineNode* a = memo(w, w.tree().getFirstNode(), "A", "ab ab ab\r\n");
        w.tree().setExpanded(w.tree().getFirstNode(), true);
        clickNode(w, a);
        w.Replace1Click();
        TSeekDialog& dialog = *SeekDialog;
        dialog.FindEdit->setEditText(QStringLiteral("ab"));
        dialog.ReplEdit->setEditText(QStringLiteral("xyz"));
        dialog.SeekButtonClick();
        QCOMPARE(dialog.resultCount(), 3);
        QItemSelectionModel* selection = dialog.ResultList->selectionModel();
        selection->select(dialog.ResultList->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(dialog.ResultList->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(dialog.ReplaceButton->isEnabled());
        dialog.ReplaceButtonClick();
        QCOMPARE(a->data()->MemoStr, std::string("xyz ab xyz\r\n"));
        QCOMPARE(dialog.resultCount(), 1); // searched again
        // The replacement used is remembered at the top of the replacement history.
        QCOMPARE(dialog.ReplEdit->itemText(0), QStringLiteral("xyz"));

        // Replacing the last one: nothing left, the dialog starts over.
        selection->select(dialog.ResultList->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // With the last remaining row selected, replacing leaves no hits: the status reports that
        // everything was replaced and the find box is cleared.
        dialog.ReplaceButtonClick();
        QCOMPARE(dialog.StatusLabel->text(), QStringLiteral("すべてを置き換えました"));
        QCOMPARE(dialog.FindEdit->currentText(), QString());
    }

    // With line breaks ignored, "abcd" matches "ab\r\ncd", so the hit spans 4 + 2 = 6 bytes and
    // replacing it removes the line break along with the letters.
    void aSkippedLineBreakGoesWithTheHit() {
        TMainForm1& w = start();
        OutlineNode* a = memo(w, w.tree().getFirstNode(), "A", "one ab\r\ncd two\r\n");
        w.tree().setExpanded(w.tree().getFirstNode(), true);
        clickNode(w, a);
        w.Replace1Click();
        TSeekDialog& dialog = *SeekDialog;
        dialog.cbIgnoreCRLF->setChecked(true);
        dialog.FindEdit->setEditText(QStringLiteral("abcd"));
        dialog.ReplEdit->setEditText(QStringLiteral("X"));
        dialog.SeekButtonClick();
        QCOMPARE(dialog.resultCount(), 1);
        QCOMPARE(dialog.results()[0].Length, 6);
        dialog.ReplAllButtonClick();
        QCOMPARE(a->data()->MemoStr, std::string("one X two\r\n"));
    }

    // The search finds four hits: one in A, two in B and one in C; afterwards A is deleted and a
    // character is typed at the start of B, the shown memo.
    void staleHitsAreDroppedAndNothingTypedIsLost() {
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        OutlineNode* a = memo(w, doc, "A", "cat\r\n");
        OutlineNode* b = memo(w, doc, "B", "cat cat\r\n");
        OutlineNode* c = memo(w, doc, "C", "a cat\r\n");
        w.tree().setExpanded(doc, true);
        clickNode(w, b);
        TSeekDialog& dialog = replaceDialogSearched(w, QStringLiteral("cat"), QStringLiteral("dog"));
        QCOMPARE(dialog.resultCount(), 4);
        // After the search: A goes, and the shown memo is edited before its hits.
        w.state().FNoConfirm = true;
        w.tree().deleteNode(a);
        clickNode(w, b);
        w.memoPane()->setFocus();
        w.memoPane()->setSelection(0, 0);
        // One byte typed at offset 0 shifts both of B's hits, so the stored offsets no longer
        // point at "cat".
        QTest::keyClicks(w.memoPane(), QStringLiteral("x"));
        const int beeps = beepCount();
        dialog.ReplAllButtonClick();
        // At least one beep reports the hits that were dropped rather than applied.
        QVERIFY(beepCount() >= beeps + 1);
        QCOMPARE(b->data()->MemoStr, std::string("xcat cat\r\n")); // moved hits are not applied blindly
        QCOMPARE(c->data()->MemoStr, std::string("a dog\r\n"));    // its hit went with it
        QCOMPARE(w.memoPane()->text(), std::string("xcat cat\r\n"));
    }

    // The only hit's text is rewritten directly in the node after the search, so the stored hit no
    // longer matches anything.
    void aReplaceWhoseHitsAllWentStaleLeavesTheDocumentUnchanged() {
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        OutlineNode* a = memo(w, doc, "A", "cat\r\n");
        OutlineNode* b = memo(w, doc, "B", "other\r\n");
        w.tree().setExpanded(doc, true);
        clickNode(w, b);
        TSeekDialog& dialog = replaceDialogSearched(w, QStringLiteral("cat"), QStringLiteral("dog"));
        QCOMPARE(dialog.resultCount(), 1);
        a->data()->MemoStr = "cow\r\n"; // changed behind the search
        // The modified flag is cleared first, so its staying false shows that the replace changed
        // nothing.
        w.state().FModified = false;
        const int beeps = beepCount();
        dialog.ReplAllButtonClick();
        QVERIFY(beepCount() > beeps);
        QCOMPARE(a->data()->MemoStr, std::string("cow\r\n"));
        QVERIFY(!w.state().FModified);
    }

    // With the document read-only the dialog only searches and shows hits: the replacement box and
    // both replace buttons are disabled, while View stays enabled.
    void aReadOnlyDocumentOnlySearches() {
        TMainForm1& w = start();
        OutlineNode* a = memo(w, w.tree().getFirstNode(), "A", "cat\r\n");
        w.tree().setExpanded(w.tree().getFirstNode(), true);
        clickNode(w, a);
        w.state().FReadOnly = true;
        w.Replace1Click();
        TSeekDialog& dialog = *SeekDialog;
        QVERIFY(!dialog.ReplEdit->isEnabled());
        dialog.FindEdit->setEditText(QStringLiteral("cat"));
        dialog.SeekButtonClick();
        QCOMPARE(dialog.resultCount(), 1);
        dialog.ResultList->selectionModel()->select(dialog.ResultList->model()->index(0, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(!dialog.ReplaceButton->isEnabled());
        QVERIFY(!dialog.ReplAllButton->isEnabled());
        QVERIFY(dialog.ViewButton->isEnabled());
        // Calling the handler directly, past the disabled button, must still leave the text
        // untouched.
        dialog.ReplAllButtonClick();
        QCOMPARE(a->data()->MemoStr, std::string("cat\r\n"));
    }

    // Twenty memos with two hits each make forty hits; with an event interval of 0 the search lets
    // events in at every hit, so the timer's lambda runs in the middle of the search.
    void aSearchThatLetsEventsInKeepsTheDocumentStill() {
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        for (int i = 0; i < 20; ++i)
            memo(w, doc, "M", "hit hit\r\n");
        w.tree().setExpanded(doc, true);
        w.tree().select(doc);
        w.setSearchEventInterval(0); // events at every hit
        w.Replace1Click();
        TSeekDialog& dialog = *SeekDialog;
        dialog.FindEdit->setEditText(QStringLiteral("hit"));
        const int count = w.tree().count();
        int refused = -1;
        bool closed = false;
        // While the search runs: a command that would replace the document, and closing the window.
        QTimer::singleShot(0, &w, [&] {
            const int beeps = beepCount();
            w.runHandler("tbNewClick");
            // The new-document command must be refused with exactly one beep, and closing the
            // window must return false.
            refused = beepCount() - beeps;
            closed = w.close();
        });
        dialog.SeekButtonClick();
        QCOMPARE(refused, 1);
        QVERIFY(!closed);
        QCOMPARE(w.tree().count(), count);
        // The refused commands leave the tree unchanged, and the search still completes with all
        // forty hits.
        QCOMPARE(dialog.resultCount(), 40);

        // Closed while it searches, the dialog ends the search.
        QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
        dialog.SeekButtonClick();
        QTRY_VERIFY(!SeekDialog);
        QVERIFY(!w.isSearchBusy());
    }

    // While a search lets events in, text typed into the memo is kept back from the node, and it
    // is stored afterwards, either when another node is selected or when the document is saved.
    void leavingTheMemoWhileSearchingKeepsItsTypingForLater() {
        const struct {
            const char* name;
            bool toTitleBox; // else to the tree
            bool save;       // else another node is selected after the search
        } cases[] = {
            {"to the tree, then another node selected", false, false},
            {"to the title box, then a save", true, true},
        };
        for (const auto& c : cases) {
            const QString path = pathOf("typed.qxd");
            // A file left over from the previous case is removed first, because QFile::copy does
            // not overwrite an existing file.
            QFile::remove(path);
            QVERIFY(QFile::copy(QStringLiteral(QUILLBOX_FIXTURES "/plan.qxd"), path));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
            TMainForm1& w = startOn({path});
            OutlineNode* doc = w.tree().getFirstNode();
            OutlineNode* first = memo(w, doc, "First", "qhit qhit\r\n");
            OutlineNode* other = memo(w, doc, "Other", "qhit\r\n");
            for (int i = 0; i < 10; ++i)
                memo(w, doc, "M", "qhit qhit\r\n");
            w.tree().setExpanded(doc, true);
            clickNode(w, first);
            w.setSearchEventInterval(0);
            w.Replace1Click();
            TSeekDialog& dialog = *SeekDialog;
            dialog.FindEdit->setEditText(QStringLiteral("qhit"));
            std::string storedDuring;
            QTimer::singleShot(0, &w, [&] {
                QVERIFY(w.isSearchBusy());
                // Inside the search, "zzz" is typed at the start of First's memo and then the
                // focus leaves for the title box or the tree, depending on the case.
                w.memoPane()->setFocus();
                w.memoPane()->setSelection(0, 0);
                QTest::keyClicks(w.memoPane(), "zzz");
                if (c.toTitleBox)
                    w.titleEdit()->setFocus();
                else
                    w.treePane()->setFocus();
                // Processing events lets the focus change be handled before the node's stored text
                // is read.
                QCoreApplication::processEvents();
                storedDuring = first->data()->MemoStr;
            });
            dialog.SeekButtonClick();
            QVERIFY2(!w.isSearchBusy(), c.name);
            QVERIFY2(storedDuring == "qhit qhit\r\n", c.name); // the search read it unchanged
            dialog.close();
            QTRY_VERIFY(!SeekDialog);
            // Either the save or the selection of another node must move the typed text into the
            // node, as the final check requires.
            if (c.save) {
                QVERIFY2(w.tbSaveClick(), c.name);
                QVERIFY2(bytesOf(path).contains("zzzqhit qhit\r\n"), c.name);
            } else {
                clickNode(w, other);
            }
            QVERIFY2(first->data()->MemoStr == "zzzqhit qhit\r\n", c.name);
            m_window.reset();
        }
    }

    // Twelve memos with two "hit" each make 24 hits; each way of changing the document is tried
    // while the search is running, and afterwards the document, the selection, the bookmark and
    // the result count must all be as they were.
    void everyRoadThatChangesTheDocumentWaitsForTheSearch() {
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        OutlineNode* first = memo(w, doc, "First", "hit hit\r\n");
        OutlineNode* second = memo(w, doc, "Second", "hit hit\r\n");
        for (int i = 0; i < 10; ++i)
            memo(w, doc, "M", "hit hit\r\n");
        w.tree().setExpanded(doc, true);
        w.tree().select(first);
        // Bookmark 1 is set on second so that the last road, a key that clears a bookmark, has one
        // to clear.
        w.BookmarkSlotClick(1, second);
        w.setSearchEventInterval(0);
        w.Replace1Click();
        TSeekDialog& dialog = *SeekDialog;
        dialog.FindEdit->setEditText(QStringLiteral("hit"));
        QTemporaryDir files;
        const QString other = files.filePath(QStringLiteral("other.qxd"));
        QVERIFY(QFile::copy(QStringLiteral(QUILLBOX_FIXTURES "/plan.qxd"), other));
        // Eight No answers are queued for any save question, yet the final check requires that no
        // question was asked at all.
        MessageBox::ScriptedResponder messages; // a save question would be answered No
        for (int i = 0; i < 8; ++i)
            messages.queue(MessageBox::Button::No);
        // A drop is simulated as a drag-enter followed by a drop carrying the other file's URL,
        // both sent straight to the target widget.
        const auto dropFile = [&other](QWidget* target) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(other)});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &enter);
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &dropped);
        };
        OutlineTreeView* view = w.treePane();
        QWidget* port = view->viewport();
        const struct Road {
            const char* name;
            bool beeps;
            std::function<void()> run;
        } roads[] = {
            {"a file dropped on the window", true, [&] { dropFile(&w); }},
            {"a file dropped on the memo", true, [&] { dropFile(w.memoPane()->viewport()); }},
            {"a file dropped on the title box", true, [&] { dropFile(w.titleEdit()); }},
            {"a node dragged onto another", true,
             [&] {
                 // A node drag: press on first's label, a move with the left button held, then a
                 // release over second's label.
                 const QPoint to = view->labelRect(second).center();
                 QTest::mousePress(port, Qt::LeftButton, {}, view->labelRect(first).center());
                 QMouseEvent move(QEvent::MouseMove, QPointF(to), port->mapToGlobal(QPointF(to)), Qt::NoButton,
                                  Qt::LeftButton, {});
                 QApplication::sendEvent(port, &move);
                 QTest::mouseRelease(port, Qt::LeftButton, {}, to);
             }},
            {"a click on another node", true, [&] { QTest::mouseClick(port, Qt::LeftButton, {}, view->labelRect(second).center()); }},
            {"an in-place title edit", true, [&] { view->editTitle(first); }},
            {"a key in the title box", false, [&] { QTest::keyClick(w.titleEdit(), Qt::Key_X); }},
            {"the text export called directly", true, [&] { w.SaveAsTextClick(); }},
            {"the text import called directly", true, [&] { w.TextInClick(); }},
            {"a bookmark cleared by key", true,
             [&] { QTest::keyClick(view, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier); }},
        };
        for (const Road& road : roads) {
            const int beeps = beepCount();
            QTimer::singleShot(0, &w, [&] {
                QVERIFY(w.isSearchBusy());
                road.run();
                QCoreApplication::processEvents(); // a drop opens its file from the event queue
            });
            dialog.SeekButtonClick();
            QVERIFY2(!w.isSearchBusy(), road.name);
            // Every road except typing in the title box must be refused with a beep; the key in
            // the title box must do nothing and stay silent.
            QVERIFY2((beepCount() > beeps) == road.beeps, road.name);
            // Events are processed once more so that anything a road queued has run before the
            // document is checked.
            QCoreApplication::processEvents();
            // The window started with no file, so the name still being "Untitled" shows that no
            // dropped file was opened.
            QVERIFY2(w.state().FFileName == QStringLiteral("Untitled"), road.name);
            QVERIFY2(w.tree().selected() == first, road.name);
            QVERIFY2(first->parent() == doc && first->index() == 0, road.name);
            QVERIFY2(first->text() == "First", road.name);
            QVERIFY2(dialog.resultCount() == 24, road.name);
            QVERIFY2(w.bookmarkOf(1) == second && second->stateIndex() == 2, road.name);
        }
        QCOMPARE(messages.requests().size(), size_t(0));
        // No node drag may be left in progress, and the title box must not be left read-only.
        QVERIFY(!view->isDragging());
        QVERIFY(!w.titleEdit()->isReadOnly());
    }

    // Rows found, then the tree changed through the window's commands, then one button on
    // one row: the hit stays with the node it was found in, and a deleted node's hit does nothing.
    void hitsStayWithTheirNodesWhenTheTreeChanges() {
        // Each of the eight tree changes is run against each of the three buttons, on a fresh
        // window every time.
        enum class Button { Replace, ReplaceAll, View };
        struct Tree {
            // A has children A1 and A2, and B and C follow A; every memo starts with "foo", which
            // gives one hit at byte 0 per node and five in all.
            OutlineNode *a, *a1, *a2, *b, *c;
        };
        const struct Change {
            const char* name;
            std::function<void(TMainForm1&, const Tree&)> run;
            // A member pointer into Tree picks which node's row the button acts on.
            OutlineNode* Tree::*row; // the row the button acts on
            bool rowGone;            // its node was deleted
        } changes[] = {
            {"delete a node before it",
             [](TMainForm1& w, const Tree& t) {
                 clickNode(w, t.a2);
                 w.action("tbDelete")->trigger();
             },
             &Tree::b, false},
            {"delete its own node",
             [](TMainForm1& w, const Tree& t) {
                 clickNode(w, t.a2);
                 w.action("tbDelete")->trigger();
             },
             &Tree::a2, true},
            {"insert a memo before it",
             [](TMainForm1& w, const Tree& t) {
                 clickNode(w, t.a1);
                 w.action("tbNewMemo")->trigger();
             },
             &Tree::b, false},
            {"move its node up",
             [](TMainForm1& w, const Tree& t) {
                 clickNode(w, t.b);
                 w.action("tbNodeUp")->trigger();
             },
             &Tree::b, false},
            {"move its node down",
             [](TMainForm1& w, const Tree& t) {
                 clickNode(w, t.b);
                 w.action("tbNodeDown")->trigger();
             },
             &Tree::b, false},
            {"level up the node before it",
             [](TMainForm1& w, const Tree& t) {
                 clickNode(w, t.a1);
                 w.action("tbLevelUp")->trigger();
             },
             &Tree::a2, false},
            {"level down its node",
             [](TMainForm1& w, const Tree& t) {
                 clickNode(w, t.c);
                 w.action("tbLevelDown")->trigger();
             },
             &Tree::c, false},
            {"paste a copy of it before it",
             [](TMainForm1& w, const Tree& t) {
                 clickNode(w, t.b);
                 w.action("TreeCopy")->trigger();
                 runIdle(); // the idle handler enables the paste
                 QVERIFY(w.action("TreePaste")->isEnabled());
                 clickNode(w, t.a1);
                 w.action("TreePaste")->trigger();
             },
             &Tree::b, false},
        };
        const struct {
            const char* name;
            Button button;
        } buttons[] = {{"replace", Button::Replace}, {"replace all", Button::ReplaceAll}, {"view", Button::View}};
        for (const Change& change : changes) {
            for (const auto& press : buttons) {
                const QByteArray name = QByteArray(change.name) + ", then " + press.name;
                TMainForm1& w = start();
                w.state().FNoConfirm = true;
                OutlineNode* doc = w.tree().getFirstNode();
                Tree t{};
                t.a = memo(w, doc, "A", "foo A");
                t.a1 = memo(w, t.a, "A1", "foo A1");
                t.a2 = memo(w, t.a, "A2", "foo A2");
                t.b = memo(w, doc, "B", "foo B");
                t.c = memo(w, doc, "C", "foo C");
                w.tree().expandAll();
                clickNode(w, doc);
                TSeekDialog& dialog = replaceDialogSearched(w, QStringLiteral("foo"), QStringLiteral("ZZZ"));
                QVERIFY2(dialog.resultCount() == 5, name);
                // The row of the node acted on, found before the change by its title.
                const QString title = Cp932Codec::decode((t.*change.row)->text());
                int row = -1;
                for (int i = 0; i < dialog.ResultList->model()->rowCount(); ++i)
                    if (dialog.ResultList->model()->index(i, 0).data().toString() == title)
                        row = i;
                QVERIFY2(row >= 0, name);
                // No node is expected to be shown or replaced when the row's own node was deleted.
                OutlineNode* target = change.rowGone ? nullptr : t.*change.row;
                const std::vector<OutlineNode*> found = {t.a, t.a1, t.a2, t.b, t.c};
                const std::vector<OutlineNode*> survivors = {t.a, t.a1, t.b, t.c}; // a2 may go
                const std::string shapeBefore = shapeOf(doc);
                change.run(w, t);
                QVERIFY2(SeekDialog, name);
                // Every change must really alter the tree's shape, or the case would test nothing.
                QVERIFY2(shapeOf(doc) != shapeBefore, name);
                // What every node held, before the button.
                std::vector<std::pair<OutlineNode*, std::string>> before;
                // The snapshot includes nodes the change added, such as a new memo or a pasted
                // copy of B; those were never found, so their texts must stay as they are.
                for (OutlineNode* node = doc; node; node = node->getNext())
                    if (node->data())
                        before.emplace_back(node, node->data()->MemoStr);
                OutlineNode* shownBefore = w.tree().selected();
                QTreeView* list = dialog.ResultList;
                const QModelIndex index = list->model()->index(row, 0);
                list->scrollTo(index);
                // A real click on the row's visual rectangle selects it as a user would, after
                // scrolling it into view.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                QVERIFY2(list->selectionModel()->isRowSelected(row, {}), name);
                const int beeps = beepCount();
                switch (press.button) {
                case Button::Replace:
                    QTest::mouseClick(dialog.ReplaceButton, Qt::LeftButton);
                    break;
                case Button::ReplaceAll:
                    QTest::mouseClick(dialog.ReplAllButton, Qt::LeftButton);
                    break;
                case Button::View:
                    QTest::mouseClick(dialog.ViewButton, Qt::LeftButton);
                    break;
                }
                for (const auto& [node, text] : before) {
                    const bool wasFound = std::find(found.begin(), found.end(), node) != found.end();
                    // Replace rewrites only the row's own node; Replace All rewrites every node
                    // found by the search that still exists; View rewrites nothing.
                    const bool replaced = (press.button == Button::Replace && node == target) ||
                                          (press.button == Button::ReplaceAll && wasFound);
                    // For example "foo A1" becomes "ZZZ A1": the three bytes of "foo" are swapped
                    // for "ZZZ".
                    const std::string expected = replaced ? "ZZZ" + text.substr(3) : text;
                    QVERIFY2(node->data()->MemoStr == expected,
                             name + ": " + QByteArray::fromStdString(node->text().str()) + " holds \"" +
                                 QByteArray::fromStdString(node->data()->MemoStr.str()) + "\"");
                }
                // Every node except A2, which some cases delete, must still be in the tree.
                for (OutlineNode* node : survivors)
                    QVERIFY2(std::find_if(before.begin(), before.end(),
                                          [node](const auto& held) { return held.first == node; }) != before.end(),
                             name);
                if (press.button == Button::View) {
                    // View shows the row's own node with its three-byte hit at 0 selected and the
                    // dialog rolled up; when the node is gone, the selection stays where it was.
                    QVERIFY2(w.tree().selected() == (target ? target : shownBefore), name);
                    if (target) {
                        QVERIFY2(w.memoPane()->selStart() == 0 && w.memoPane()->selLength() == 3, name);
                        QVERIFY2(dialog.WinRoller1->Roller(), name);
                    }
                }
                // A hit whose node is gone changes nothing, and says so.
                if (change.rowGone && press.button != Button::ReplaceAll)
                    QVERIFY2(beepCount() > beeps, name);
                dialog.close();
                m_window.reset();
            }
        }
    }

    // B's text "some dog here" has its hit at byte 5 with length 3, and View must select exactly
    // those bytes in the memo.
    void viewShowsTheHitWithTheDialogRolledUp() {
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        memo(w, doc, "A", "nothing\r\n");
        OutlineNode* b = memo(w, doc, "B", "some dog here\r\n");
        w.tree().setExpanded(doc, true);
        w.tree().select(doc);
        w.Replace1Click();
        TSeekDialog& dialog = *SeekDialog;
        dialog.FindEdit->setEditText(QStringLiteral("dog"));
        dialog.SeekButtonClick();
        dialog.ResultList->selectionModel()->select(dialog.ResultList->model()->index(0, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog.ResultList->setCurrentIndex(dialog.ResultList->model()->index(0, 0));
        dialog.ViewButtonClick();
        QCOMPARE(w.tree().selected(), b);
        QCOMPARE(w.memoPane()->selStart(), 5);
        QCOMPARE(w.memoPane()->selLength(), 3);
        QVERIFY(dialog.WinRoller1->Roller());
        // Once View has shown the hit, the command that restores the tree's state becomes
        // available.
        QVERIFY(w.commands().isEnabled("RestoreTreeState"));
        // Opening it again unrolls it.
        w.Replace1Click();
        // Opening the dialog again unrolls it.
        QVERIFY(!dialog.WinRoller1->Roller());
    }

    // The memo shows a lone CR or lone LF of a stored text as CR LF: View selects the hit's
    // bytes there, not the stored offsets.
    void viewSelectsTheHitPastLoneLineBreaks_data() {
        // For example, the stored text "a\nb\rc dog" has "dog" at byte 6, but the memo shows
        // "a\r\nb\r\nc dog", with "dog" at byte 8; each row states which bytes must end up
        // selected in the shown text.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("ignoreCRLF");
        QTest::addColumn<bool>("shownFirst");
        QTest::addColumn<QByteArray>("selected");
        QTest::newRow("after a lone LF and a lone CR") << QByteArray("a\nb\rc dog") << QStringLiteral("dog") << false
                                                       << false << QByteArray("dog");
        QTest::newRow("in the shown memo, unedited") << QByteArray("a\nb\rc dog") << QStringLiteral("dog") << false
                                                     << true << QByteArray("dog");
        QTest::newRow("after CR CR LF") << QByteArray("x\r\r\ny dog\n") << QStringLiteral("dog") << false << false
                                        << QByteArray("dog");
        // With line breaks ignored, "abcd" matches "ab\ncd" as stored, and the selection in the
        // memo must then cover the CR LF that the memo shows.
        QTest::newRow("across a skipped lone LF") << QByteArray("one ab\ncd two") << QStringLiteral("abcd") << true
                                                  << false << QByteArray("ab\r\ncd");
    }

    void viewSelectsTheHitPastLoneLineBreaks() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, pattern);
        QFETCH(bool, ignoreCRLF);
        QFETCH(bool, shownFirst);
        QFETCH(QByteArray, selected);
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        OutlineNode* other = memo(w, doc, "A", "nothing\r\n");
        OutlineNode* hit = memo(w, doc, "B", stored.toStdString());
        w.tree().setExpanded(doc, true);
        // In the row where shownFirst is set, the hit's memo is already shown, so View works on a
        // memo that is loaded but unedited.
        clickNode(w, shownFirst ? hit : other);
        w.Replace1Click();
        TSeekDialog& dialog = *SeekDialog;
        dialog.cbIgnoreCRLF->setChecked(ignoreCRLF);
        dialog.FindEdit->setEditText(pattern);
        dialog.SeekButtonClick();
        QCOMPARE(dialog.resultCount(), 1);
        const QModelIndex row = dialog.ResultList->model()->index(0, 0);
        dialog.ResultList->selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog.ResultList->setCurrentIndex(row);
        QTest::mouseClick(dialog.ViewButton, Qt::LeftButton);
        QCOMPARE(w.tree().selected(), hit);
        TExtMemo* pane = w.memoPane();
        const std::string shown = pane->text();
        // The selected bytes are cut out of the memo's own text and compared with the expected
        // bytes.
        QCOMPARE(QByteArray::fromStdString(shown.substr(static_cast<size_t>(pane->selStart()),
                                                        static_cast<size_t>(pane->selLength()))),
                 selected);
        QCOMPARE(hit->data()->MemoStr, stored.toStdString()); // only looked at: its bytes stay
    }
};

// A hand-written main passes the test object and the command line to runMainWindowTests.
int main(int argc, char** argv) {
    FindTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "FindTest.moc"
