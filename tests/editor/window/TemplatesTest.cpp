/*
 * Drives the main window's template features through the real UI under Qt Test: the two template
 * menus built from the [Templates] section of Template.ini, inserting tree and text templates into
 * the outline or the memo, and the list dialog with its template editor. The helpers build
 * tree-template bytes from Page values and find menu items by their "caption" property. Most tests
 * write Template.ini with startWith before the window starts, because the menus and the dialog
 * take their entries from that file. Message boxes go to a MessageBox::ScriptedResponder, which
 * records each request and answers confirmations from its queue.
 */
#include "ActiveWindow.h"
#include "Beep.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "Help.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "OddFiles.h"
#include "OutlineTreeView.h"
#include "ProgramPaths.h"
#include "TempDlg1.h"
#include "TempEdit.h"
#include "TemplateFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <string>
#include <vector>

namespace {

// One page of a tree template; the text as lines.
struct Page {
    // Depth of the page in the outline: level 1 pages become direct children of the node that
    // receives the template, and deeper levels nest under the page before them.
    int level;
    const char* title;
    // Written on two header lines, both from this one value; the inserted node shows it as its
    // image index, as the kind 2 child's imageIndex of 2 shows.
    int kind;
    // Each line is written with a CRLF after it, so an empty vector gives nothing between the
    // begin and end markers.
    std::vector<const char*> lines;
};

// Builds a whole template file: the two header lines, then one block per page with its number
// fields in decimal and its title and lines converted from UTF-8 with Cp932Codec. For example, {1,
// "ok", 2, {"x"}} adds "\r\n::Page::\r\n1\r\nok\r\n2\r\n2\r\nbegin{{\r\nx\r\n}}end\r\n" after the
// header, and an empty page list gives the header alone.
QByteArray treeTemplate(const std::vector<Page>& pages) {
    // The header is 38 bytes (24 for the first line and 14 for the second), which is why a later
    // case cuts this output at mid(38) to put another header in front of its pages.
    std::string out = "Quillbox Template File\r\nVersion 1.10\r\n";
    for (const Page& page : pages) {
        out += "\r\n::Page::\r\n" + std::to_string(page.level) + "\r\n" +
               Cp932Codec::fromUtf8(page.title) + "\r\n" + std::to_string(page.kind) + "\r\n" +
               std::to_string(page.kind) + "\r\nbegin{{\r\n";
        for (const char* line : page.lines)
            out += Cp932Codec::fromUtf8(line) + "\r\n";
        out += "}}end\r\n";
    }
    return QByteArray::fromStdString(out);
}

// The list file lives in the program folder; tests write it before the window starts and compare
// its bytes after the dialog closes.
QString templateListPath() {
    return ProgramPaths::programFolder() + QStringLiteral("/Template.ini");
}

// A separator reads as "-"; every other item reads as its "caption" property rather than its shown
// text, so the expected lists name entries exactly as Template.ini does.
QStringList captionsOf(const QMenu* menu) {
    QStringList captions;
    for (const QAction* item : menu->actions())
        captions.push_back(item->isSeparator() ? QStringLiteral("-")
                                               : item->property("caption").toString());
    return captions;
}

// The menu as the user finds it once it is open: its template items are made then.
QMenu* openedMenu(QMenu* menu) {
    // Showing the menu runs the step that makes its template items, and hiding it straight away
    // leaves no popup open for the next step of a test.
    menu->popup(QPoint(0, 0));
    menu->hide();
    return menu;
}

// Returns the first non-separator item whose caption matches, or nullptr when there is none; most
// callers dereference the result, so a missing item ends the test with a crash rather than a
// failed check.
QAction* itemNamed(const QMenu* menu, const QString& caption) {
    for (QAction* item : menu->actions())
        if (!item->isSeparator() && item->property("caption").toString() == caption)
            return item;
    return nullptr;
}

} // namespace

// Templates through the real window: the menu, inserting, the list dialog.
class TemplatesTest : public MainWindowFixture {
    Q_OBJECT

    // Template.ini with these lines under [Templates], then the window.
    TMainForm1& startWith(const QByteArray& entries) {
        // The program folder is created first so that the list file can be written into it.
        QDir().mkpath(ProgramPaths::programFolder());
        // Each entry is Name=<kind digit><separator><path>; the tests below show that both "^" and
        // "|" separate the path, that a bare kind digit gives an empty path, and that an entry
        // without a kind digit is skipped.
        writeFile(templateListPath(), "[Templates]\r\n" + entries);
        return start();
    }

private Q_SLOTS:
    // Each test gets a fresh fixture, and the fixture is torn down again after it.
    void init() { initFixture(); }
    void cleanup() { cleanupFixture(); }

    // The entries cover a caret path, a kind with no path, a pipe separator, a non-digit kind and
    // a text kind.
    void theMenuListsTheRegisteredTemplatesAndEnablesThemByKind() {
        TMainForm1& w =
            startWith("Memo=1^/t/memo.qxt\r\nTiny=0\r\nOther=1|/t/b.qxt\r\nBad=x^/t/x.qxt\r\n"
                      "Text=0^/t/text.txt\r\n");
        // Before the menu is opened it holds only the fixed register/edit item.
        QCOMPARE(w.menu("Template1")->actions().size(), 1); // made when the menu opens
        QMenu* templates = openedMenu(w.menu("Template1"));
        // The fixed item, a separator, then the entries in file order; Bad is left out because its
        // kind is not a digit.
        QCOMPARE(captionsOf(templates), QStringList({QStringLiteral("登録 /編集(&R)..."), "-",
                                                     "Memo", "Tiny", "Other", "Text"}));
        // Expected kind and path for each listed entry; Tiny has kind 0 and an empty path.
        const struct {
            const char* caption;
            int kind;
            const char* path;
        } expected[] = {{"Memo", 1, "/t/memo.qxt"},
                        {"Tiny", 0, ""},
                        {"Other", 1, "/t/b.qxt"},
                        {"Text", 0, "/t/text.txt"}};
        for (const auto& e : expected) {
            const QAction* item = itemNamed(templates, QLatin1String(e.caption));
            QVERIFY2(item, e.caption);
            QCOMPARE(item->property("templateKind").toInt(), e.kind);
            QCOMPARE(item->property("templatePath").toString(), QLatin1String(e.path));
            QCOMPARE(item->statusTip(), QLatin1String(e.path));
            // Every template item carries an icon chosen by its kind.
            QVERIFY(!item->icon().isNull());
            // One picture per kind, read once however many items show it.
            const QAction* first = itemNamed(templates, e.kind == 0 ? "Tiny" : "Memo");
            // Equal cache keys show that the items of one kind share a single pixmap with the
            // first item of that kind.
            QCOMPARE(item->icon().cacheKey(), first->icon().cacheKey());
        }
        QVERIFY(itemNamed(templates, "Tiny")->icon().cacheKey() != itemNamed(templates, "Memo")->icon().cacheKey());
        // Text templates need a memo; tree templates go anywhere.
        w.tree().select(w.tree().topLevel(0));
        QVERIFY(itemNamed(templates, "Memo")->isEnabled());
        QVERIFY(!itemNamed(templates, "Text")->isEnabled());
        // Selecting a node that has a memo enables the text template on the already opened menu.
        OutlineNode* memo = userNode(w, "A", "a");
        clickNode(w, memo);
        QVERIFY(itemNamed(templates, "Text")->isEnabled());

        // The memo popup's copies carry the same kind and path.
        w.pmMemoPopup();
        QMenu* copy = openedMenu(w.menu("Template2"));
        QCOMPARE(captionsOf(copy).mid(1), captionsOf(templates).mid(1));
        const QAction* copied = itemNamed(copy, "Other");
        QCOMPARE(copied->property("templatePath").toString(), QStringLiteral("/t/b.qxt"));
        QCOMPARE(copied->property("templateKind").toInt(), 1);
    }

    // Both menus start with only their fixed item and build their template items lazily, each from
    // the enable state left by the last selection.
    void theItemsAreMadeWhenTheMenuOpensAndAgainAfterTheListChanges() {
        TMainForm1& w = startWith("One=1^/t/one.qxt\r\nText=0^/t/text.txt\r\nTwo=1^/t/two.qxt\r\n");
        QMenu* templates = w.menu("Template1");
        QMenu* copy = w.menu("Template2");
        QCOMPARE(templates->actions().size(), 1);
        // Running the popup handler alone does not make the copy's template items; only opening
        // the menu does.
        w.pmMemoPopup();
        QCOMPARE(copy->actions().size(), 1);
        // Made with the state the last selection gave: a text template needs a memo.
        w.tree().select(w.tree().topLevel(0));
        const QStringList all{QStringLiteral("登録 /編集(&R)..."), "-", "One", "Text", "Two"};
        QCOMPARE(captionsOf(openedMenu(templates)), all);
        QVERIFY(!itemNamed(templates, "Text")->isEnabled());
        QVERIFY(itemNamed(templates, "One")->isEnabled());
        // Opening the menu again adds no duplicate items.
        QCOMPARE(captionsOf(openedMenu(templates)), all); // not made twice
        QCOMPARE(captionsOf(openedMenu(copy)), all);
        QVERIFY(!itemNamed(copy, "Text")->isEnabled());
        QCOMPARE(captionsOf(openedMenu(copy)), all);

        // A changed list takes the items away until the menu opens again.
        {
            // The responder catches any message the dialog raises while it is open.
            MessageBox::ScriptedResponder messages;
            TTempDlg dialog(w);
            dialog.show();
            QVERIFY(waitUntilActive(&dialog));
            // Row 2 is Two; moving it up gives One, Two, Text, and closing with reject still saves
            // the changed order, as the dialog test further down confirms.
            dialog.templateList()->setCurrentItem(dialog.templateList()->topLevelItem(2));
            dialog.sbDataUpClick();
            dialog.reject();
        }
        // The changed list removed the built items, so only the fixed item is left until the menu
        // opens again.
        QCOMPARE(templates->actions().size(), 1);
        w.pmMemoPopup();
        // The rebuilt copy follows the new order saved by the dialog.
        QCOMPARE(captionsOf(openedMenu(copy)).mid(2), QStringList({"One", "Two", "Text"}));
        QCOMPARE(captionsOf(templates).mid(2), QStringList({"One", "Two", "Text"}));
        // Made by a rebuild, the items start enabled, up to the next selection.
        QVERIFY(itemNamed(templates, "Text")->isEnabled());
        w.tree().select(w.tree().topLevel(1));
        QVERIFY(!itemNamed(templates, "Text")->isEnabled());
    }

    // With no entries at all, opening the menu adds neither a separator nor any item.
    void anEmptySectionGivesNoSeparator() {
        TMainForm1& w = startWith("");
        QCOMPARE(openedMenu(w.menu("Template1"))->actions().size(), 1);
    }

    // Pages at levels 1, 2 and 1 give two new children under the anchor, the first of which has
    // one child of its own.
    void aTreeTemplateIsAppendedUnderTheSelectedNodeAtAnyLevel() {
        const QString path = pathOf("t.qxt");
        writeFile(path, treeTemplate({{1, "見出し", 1, {"一行目", "二行目"}},
                                      {2, "子", 2, {}},
                                      {1, "結論", 3, {"end"}}}));
        // The same template goes under the first top-level node, the second top-level node and a
        // user memo node, so insertion works at every level.
        for (int anchorCase = 0; anchorCase < 3; ++anchorCase) {
            TMainForm1& w = start();
            OutlineNode* memo = userNode(w, "A", "a");
            OutlineNode* anchor = anchorCase == 0   ? w.tree().topLevel(0)
                                  : anchorCase == 1 ? w.tree().topLevel(1)
                                                    : memo;
            clickNode(w, anchor);
            // Cleared so that the check below proves the insertion itself marks the document
            // modified.
            w.state().FModified = false;
            const int before = anchor->childCount();
            // Kind 1 is a tree template.
            w.InsertTemplate(1, path);
            // Only the two level 1 pages are added as direct children; the level 2 page sits under
            // the first of them.
            QCOMPARE(anchor->childCount(), before + 2);
            OutlineNode* first = anchor->child(before);
            QCOMPARE(first->text(), Cp932Codec::fromUtf8("見出し"));
            // Each template line is stored with a CRLF after it.
            QCOMPARE(first->data()->MemoStr, Cp932Codec::fromUtf8("一行目\r\n二行目\r\n"));
            // The level 2 page was written with kind 2 and shows image index 2.
            QCOMPARE(first->child(0)->imageIndex(), 2);
            QCOMPARE(anchor->child(before + 1)->data()->MemoStr, std::string("end\r\n"));
            // After insertion the first new node is expanded and selected, its title and memo are
            // shown, and the focus is in the title edit.
            QVERIFY(first->expanded());
            QCOMPARE(w.tree().selected(), first);
            QCOMPARE(w.titleEdit()->text(), QStringLiteral("見出し"));
            QCOMPARE(w.memoPane()->text(), Cp932Codec::fromUtf8("一行目\r\n二行目\r\n"));
            QVERIFY(w.state().FModified);
            QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.titleEdit()));
            // The memo left was stored before the selection moved on.
            QCOMPARE(memo->data()->MemoStr, std::string("a"));
            // Drops the window so the next anchor case starts from a fresh window.
            m_window.reset();
        }
    }

    // Each unreadable file gives one message of its own, keeps the pages read before the damage,
    // and still marks the document modified and puts the focus in the title edit.
    void failedReadsSayWhyAndKeepWhatWasRead() {
        TMainForm1& w = start();
        OutlineNode* memo = userNode(w, "A", "a");
        clickNode(w, memo);
        // Damaged and jump each have one good page before the error, so one node is added; a
        // template with no pages adds nothing and shows no message.
        const struct {
            const char* name;
            QByteArray bytes;
            const char* message;
            MessageBox::Icon icon;
            int added;
        } cases[] = {
            {"header", "Quillbox Data File\r\nVersion 1.10\r\n",
             "Quillbox のテンプレートファイルではありません。", MessageBox::Icon::Information, 0},
            {"version", "Quillbox Template File\r\nVersion 1.00\r\n",
             "テンプレートファイルのバージョンエラーです。", MessageBox::Icon::Information, 0},
            {"damaged", treeTemplate({{1, "ok", 2, {"x"}}}) + "\r\n::Page::\r\nabc\r\n",
             "テンプレートファイルの読み込み中にエラーが発生しました。", MessageBox::Icon::Error,
             1},
            {"jump", treeTemplate({{1, "ok", 2, {}}, {3, "deep", 2, {}}}),
             "テンプレートファイルの読み込み中にエラーが発生しました。", MessageBox::Icon::Error,
             1},
            {"root only", treeTemplate({}), nullptr, MessageBox::Icon::None, 0},
        };
        for (const auto& c : cases) {
            const QString path = pathOf(c.name);
            writeFile(path, c.bytes);
            // Inserting moved the selection to the new node, so each case selects the memo node
            // again.
            clickNode(w, memo);
            w.state().FModified = false;
            // Focus starts in the tree so that the later check proves the insertion moved it to
            // the title edit.
            w.treePane()->setFocus();
            const int before = memo->childCount();
            MessageBox::ScriptedResponder messages;
            w.InsertTemplate(1, path);
            QCOMPARE(memo->childCount() - before, c.added);
            QVERIFY2(w.state().FModified, c.name); // even when nothing could be read
            QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.titleEdit()));
            // The case without a message must raise no box at all.
            if (!c.message) {
                QVERIFY(messages.requests().empty());
                continue;
            }
            QCOMPARE(messages.requests().size(), size_t{1});
            // Only the start of the text is compared; it begins with the reason for the failure.
            QVERIFY2(messages.requests()[0].text.startsWith(QString::fromUtf8(c.message)), c.name);
            QCOMPARE(messages.requests()[0].caption, QStringLiteral("ファイルエラー"));
            QCOMPARE(messages.requests()[0].icon, c.icon);
        }

        // A missing file: its own message, and the document stays as it was.
        w.state().FModified = false;
        MessageBox::ScriptedResponder messages;
        const int before = memo->childCount();
        // A missing path and an empty path both give the not-found message, and the empty one
        // leaves two spaces where the name would go.
        w.InsertTemplate(1, pathOf("none.qxt"));
        w.InsertTemplate(0, QString());
        QCOMPARE(memo->childCount(), before);
        // Unlike a failed read, a file that is not found leaves the document unmodified.
        QVERIFY(!w.state().FModified);
        QCOMPARE(messages.requests().size(), size_t{2});
        QCOMPARE(messages.requests()[0].text, QStringLiteral("テンプレートファイル ") +
                                                  pathOf("none.qxt") +
                                                  QStringLiteral(" が見つかりません。"));
        QCOMPARE(messages.requests()[1].text,
                 QStringLiteral("テンプレートファイル  が見つかりません。"));
        QCOMPARE(messages.requests()[0].icon, MessageBox::Icon::Error);
    }

    // Only Text is registered, so the test can reach it through the menu.
    void aTextTemplateReplacesTheMemoSelectionAndBeepsAtTheTop() {
        const QString path = pathOf("t.txt");
        // The file uses a bare LF and has no final line break.
        writeFile(path, Cp932Codec::fromUtf8("挿入\nX").c_str());
        TMainForm1& w = startWith("Text=0^" + path.toLocal8Bit() + "\r\n");
        OutlineNode* memo = userNode(w, "A", "abcdef");
        clickNode(w, memo);
        // Selects "cd" in "abcdef" (start 2, length 2) so that the template replaces it.
        w.memoPane()->setStoredSelection(memo->data()->MemoStr, 2, 2);
        itemNamed(openedMenu(w.menu("Template1")), "Text")->trigger();
        // The LF became CRLF and a CRLF was added after the last line, so the result is "ab", the
        // two template lines, then "ef".
        QCOMPARE(w.memoPane()->text(), Cp932Codec::fromUtf8("ab挿入\r\nX\r\nef"));
        QVERIFY(w.memoPane()->isModified());
        // The memo's modified flag reaches the document state only once idle processing has run.
        runIdle();
        QVERIFY(w.state().FModified);
        // One edit: a single undo brings the text back.
        w.memoPane()->undo();
        QCOMPARE(w.memoPane()->text(), std::string("abcdef"));

        // The top-level node has no memo, so the text template is refused with a beep and the memo
        // stays empty.
        clickNode(w, w.tree().topLevel(0));
        const int beeps = beepCount();
        w.InsertTemplate(0, path);
        QCOMPARE(beepCount(), beeps + 1);
        QCOMPARE(w.memoPane()->text(), std::string());
    }

    // A text template longer than a read goes in up to its first end-of-file mark, however far
    // in; one that cannot be read leaves the memo and its selection as they were, with the reason.
    void aLongTextTemplateEndsAtItsMarkAndAnUnreadableOneChangesNothing() {
        // The body grows past 200000 bytes, well beyond a single read, before the mark is reached.
        const QString path = pathOf("long.txt");
        QByteArray body;
        while (body.size() < 200000)
            body += "line of a long template\r\n";
        // Everything after the 0x1A mark must be dropped, and "tail" still gets a CRLF of its own.
        writeFile(path, body + "tail\x1A" + "after the mark\r\n");
        // A directory with a .txt name exists but cannot be read as a file.
        const QString folder = pathOf("folder.txt");
        QVERIFY(QDir().mkpath(folder));
        TMainForm1& w = startWith("Text=0^" + path.toLocal8Bit() + "\r\n");
        OutlineNode* memo = userNode(w, "A", "abcdef");
        clickNode(w, memo);
        w.memoPane()->setStoredSelection(memo->data()->MemoStr, 2, 2);
        w.InsertTemplate(0, path);
        QCOMPARE(w.memoPane()->text(), "ab" + body.toStdString() + "tail\r\nef");

        // The text and selection are reset so that the failed read can be checked against them.
        w.memoPane()->setText("abcdef");
        w.memoPane()->setSelection(2, 2);
        MessageBox::ScriptedResponder messages;
        w.InsertTemplate(0, folder);
        QCOMPARE(w.memoPane()->text(), std::string("abcdef"));
        QCOMPARE(w.memoPane()->selStart(), 2);
        QCOMPARE(w.memoPane()->selLength(), 2);
        QCOMPARE(messages.requests().size(), size_t{1});
        QCOMPARE(messages.requests()[0].icon, MessageBox::Icon::Error);
    }

    // A text template the memo cannot hold is refused before it is read, with the reason.
    void aTextTemplateTooLargeForTheMemoIsRefusedUnread() {
        // A sparse 2 GiB file has that size without taking up the disk space.
        const QString path = pathOf("huge.txt");
        QVERIFY(makeSparseFile(path, int64_t(2) << 30));
        TMainForm1& w = startWith("Huge=0^" + path.toLocal8Bit() + "\r\n");
        clickNode(w, userNode(w, "A", "abcdef"));
        w.memoPane()->setSelection(2, 2);
        w.memoPane()->setModified(false);
        w.state().FModified = false;
        MessageBox::ScriptedResponder messages;
        // The process read counter taken before the trigger lets the test show that the file was
        // not read.
        const uint64_t readBefore = processReadByteCount();
        itemNamed(openedMenu(w.menu("Template1")), "Huge")->trigger();
        // Under 1 MiB read in total proves the size was checked before any reading.
        QCOMPARE_LT(processReadByteCount() - readBefore, uint64_t(1) << 20);
        // The shared fixture check covers the refusal message and the memo left as it was.
        verifyTextTooLargeRefused(w, messages.requests());
    }

    // Every way into a template (both menus, the Ctrl+T shortcut, a menu item and a direct call)
    // fails on a document opened read-only.
    void aReadOnlyDocumentTakesNoTemplateByAnyRoad() {
        const QString tree = pathOf("t.qxt");
        writeFile(tree, treeTemplate({{1, "x", 2, {}}}));
        const QString document = pathOf("plan.qxd");
        writeFile(document, bytesOf(QStringLiteral(QUILLBOX_FIXTURES "/plan.qxd")));
        QDir().mkpath(ProgramPaths::programFolder());
        writeFile(templateListPath(), "[Templates]\r\nTree=1^" + tree.toLocal8Bit() + "\r\n");
        // The "-R" option opens the document read-only, as the following check confirms.
        TMainForm1& w = startOn({QStringLiteral("-R"), document});
        QVERIFY(w.state().FReadOnly);
        const int count = w.tree().count();
        QVERIFY(!w.action("Template1")->isEnabled());
        w.pmMemoPopup();
        QVERIFY(!w.action("Template2")->isEnabled());

        // Ctrl+T reaches the list dialog's item under the disabled menu: it must refuse.
        bool opened = false;
        // If any modal dialog is active 200 ms after the key press, it is recorded and closed, so
        // a wrongly opened dialog cannot block the test.
        QTimer::singleShot(200, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        const int beeps = beepCount();
        // The shortcut reaches the list dialog's item even though its menu is disabled; it must
        // beep instead of opening the dialog.
        QTest::keyClick(w.treePane(), Qt::Key_T, Qt::ControlModifier);
        QTest::qWait(300);
        QVERIFY(!opened);
        QCOMPARE(beepCount(), beeps + 1);
        // Triggering the item and calling InsertTemplate directly each beep once more, for three
        // beeps in all, and the tree keeps its node count.
        itemNamed(openedMenu(w.menu("Template1")), "Tree")->trigger();
        w.InsertTemplate(1, tree);
        QCOMPARE(w.tree().count(), count);
        QCOMPARE(beepCount(), beeps + 3);
    }

    // The entries again include a pipe separator, a kind without a path and a skipped entry, so
    // the test can show how a rewrite changes them.
    void theListDialogRewritesTheListOnlyAfterAChange() {
        const QByteArray entries = "One=1^/t/one.qxt\r\nTiny=0\r\nBar=1|/t/bar.qxt\r\nBad=x^/t/"
                                   "x.qxt\r\nLast=0^/t/last.txt\r\n";
        TMainForm1& w = startWith(entries);
        // A snapshot of the list file, used to show that closing without a change leaves its bytes
        // untouched.
        const QByteArray before = bytesOf(templateListPath());
        {
            // An entry without a kind digit is reported once, naming it; the rest are listed.
            MessageBox::ScriptedResponder messages;
            TTempDlg dialog(w);
            // The report comes while the dialog is being constructed, before it is shown.
            QCOMPARE(messages.requests().size(), size_t{1});
            QCOMPARE(messages.requests()[0].caption, QStringLiteral("テンプレート"));
            QCOMPARE(messages.requests()[0].icon, MessageBox::Icon::Error);
            QVERIFY(messages.requests()[0].text.contains(QStringLiteral("Bad=x^/t/x.qxt")));
            // Four of the five entries are listed; the one without a kind digit is not.
            QCOMPARE(dialog.templateList()->topLevelItemCount(), 4);
            dialog.show();
            QVERIFY(waitUntilActive(&dialog));
            dialog.reject();
        }
        // Closing without a change does not rewrite the file, so even the pipe separator and the
        // bad entry stay as they were.
        QCOMPARE(bytesOf(templateListPath()), before);
        QCOMPARE(captionsOf(openedMenu(w.menu("Template1"))).mid(2),
                 QStringList({"One", "Tiny", "Bar", "Last"}));

        // Moving the second up: it is first and selected, the focus goes to the other button.
        MessageBox::ScriptedResponder messages;
        TTempDlg dialog(w);
        dialog.show();
        QVERIFY(waitUntilActive(&dialog));
        QTreeWidget* list = dialog.templateList();
        auto* up = dialog.findChild<QToolButton*>(QStringLiteral("sbDataUp"));
        auto* down = dialog.findChild<QToolButton*>(QStringLiteral("sbDataDn"));
        // The first row is selected when the dialog opens, and it cannot move up.
        QVERIFY(!up->isEnabled()); // the first is selected
        list->setCurrentItem(list->topLevelItem(1));
        QVERIFY(up->isEnabled());
        up->setFocus();
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Tiny"));
        QCOMPARE(list->selectedItems().value(0), list->topLevelItem(0));
        QVERIFY(!up->isEnabled());
        // The up button became disabled, so the focus moves to the down button instead.
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(down));
        QVERIFY(dialog.isModified());
        // Esc closes, and a changed list is saved all the same.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        // The rewrite drops the skipped entry, writes "^" for every entry and gives Tiny an empty
        // path after the caret.
        QCOMPARE(bytesOf(templateListPath()),
                 QByteArray("[Templates]\r\nTiny=0^\r\nOne=1^/t/one.qxt\r\nBar=1^/t/"
                            "bar.qxt\r\nLast=0^/t/last.txt\r\n"));
        QCOMPARE(captionsOf(openedMenu(w.menu("Template1"))).mid(1),
                 QStringList({"-", "Tiny", "One", "Bar", "Last"}));
    }

    // Many entries without a kind digit: the report names the first ones in a box that fits
    // the screen, and holds all of them in its details.
    void theReportOfManySkippedEntriesFitsTheScreen() {
        // One good entry followed by 300 entries without a kind digit, so the report is too long
        // to list in full.
        QByteArray entries = "Good=1^/t/good.qxt\r\n";
        for (int i = 0; i < 300; ++i)
            entries += "Bad" + QByteArray::number(i) + "=x^/t/x.qxt\r\n";
        TMainForm1& w = startWith(entries);
        QRect frame;
        QString details;
        bool okInside = false;
        // Measures the report box from inside its modal loop, then presses OK to let the
        // constructor go on.
        whenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            frame = box->frameGeometry();
            details = box->detailedText();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            // The OK button must lie inside the screen's available area so that it can be reached.
            okInside = box->screen()->availableGeometry().contains(
                QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        // Constructing the dialog raises the report, which the handler above measures and closes.
        TTempDlg dialog(w);
        const QRect area = w.screen()->availableGeometry();
        // The failure message gives the frame's size and top edge.
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1 x %2 at %3")
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(frame.y())));
        QVERIFY(okInside);
        // The details name the first and the last skipped entries.
        QVERIFY(details.contains(QStringLiteral("Bad0=x^/t/x.qxt")));
        QVERIFY(details.contains(QStringLiteral("Bad299=x^/t/x.qxt")));
        // Only the good entry is listed.
        QCOMPARE(dialog.templateList()->topLevelItemCount(), 1);
    }

    // Deleting registrations also deletes their files, but a shared file stays until the last
    // entry naming it is gone, and the section itself goes with the last entry.
    void deletingEveryTemplateLeavesNoSectionSeparatorOrCopy() {
        const QString shared = pathOf("shared.qxt");
        const QString own = pathOf("own.qxt");
        writeFile(shared, treeTemplate({}));
        writeFile(own, treeTemplate({}));
        // A and B name the same file, and the [Other] section must come through the rewrite
        // unchanged.
        TMainForm1& w =
            startWith("A=1^" + shared.toLocal8Bit() + "\r\nB=1^" + shared.toLocal8Bit() +
                      "\r\nC=1^" + own.toLocal8Bit() + "\r\n[Other]\r\nkey=1\r\n");
        w.pmMemoPopup();
        // Five items: the fixed one, the separator and the three templates.
        QCOMPARE(openedMenu(w.menu("Template2"))->actions().size(), 5);
        MessageBox::ScriptedResponder messages;
        TTempDlg dialog(w);
        dialog.show();
        QVERIFY(waitUntilActive(&dialog));
        auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("DeleteButton"));
        QTreeWidget* list = dialog.templateList();

        // No keeps it.
        messages.queue(MessageBox::Button::No);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(messages.requests().back().caption, QStringLiteral("テンプレート削除"));
        QCOMPARE(messages.requests().back().text,
                 QStringLiteral("選択したテンプレートの登録を削除してもいいですか？\r\n"
                                "※ディスク上のテンプレートファイルも削除されます。"));
        // A file another entry names stays until the last of them goes.
        for (int left = 2; left >= 0; --left) {
            list->setCurrentItem(list->topLevelItem(0));
            messages.queue(MessageBox::Button::Yes);
            QTest::mouseClick(remove, Qt::LeftButton);
            QCOMPARE(list->topLevelItemCount(), left);
            QCOMPARE(QFile::exists(shared), left == 2);
            QCOMPARE(QFile::exists(own), left > 0);
        }
        // With the list empty there is nothing left to delete.
        QVERIFY(!remove->isEnabled());
        dialog.accept();
        // The empty [Templates] section is dropped and the other section is kept.
        QCOMPARE(bytesOf(templateListPath()), QByteArray("[Other]\r\nkey=1\r\n"));
        QCOMPARE(openedMenu(w.menu("Template1"))->actions().size(), 1);
        w.pmMemoPopup();
        QCOMPARE(openedMenu(w.menu("Template2"))->actions().size(), 1);
    }

    // Insert works only for tree templates at the selected top-level node, and it closes the
    // dialog even when the file is missing.
    void insertIsForTreesAtTheTopAndClosesTheDialogEvenWhenTheFileIsGone() {
        const QString tree = pathOf("t.qxt");
        writeFile(tree, treeTemplate({{1, "x", 2, {}}}));
        TMainForm1& w = startWith("Text=0^/t/text.txt\r\nTree=1^" + tree.toLocal8Bit() +
                                  "\r\nGone=1^/t/gone.qxt\r\n");
        w.tree().select(w.tree().topLevel(1));
        MessageBox::ScriptedResponder messages;
        {
            TTempDlg dialog(w);
            dialog.show();
            QVERIFY(waitUntilActive(&dialog));
            auto* insert = dialog.findChild<QPushButton*>(QStringLiteral("InsertButton"));
            QTreeWidget* list = dialog.templateList();
            // The text template in row 0 is selected, and it cannot be inserted at this node.
            QVERIFY(!insert->isEnabled()); // a text template at the paper folder
            list->setCurrentItem(list->topLevelItem(1));
            QVERIFY(insert->isEnabled());
            // Return activates the default button, Insert, which accepts the dialog and adds the
            // tree under the selected node.
            QTest::keyClick(list, Qt::Key_Return); // the default button
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(w.tree().topLevel(1)->childCount(), 1);
        }
        TTempDlg dialog(w);
        dialog.show();
        QVERIFY(waitUntilActive(&dialog));
        // Row 2 is Gone, whose file does not exist.
        dialog.templateList()->setCurrentItem(dialog.templateList()->topLevelItem(2));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("InsertButton")),
                          Qt::LeftButton);
        // The dialog is closed anyway, and the not-found message names the registered path.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(messages.requests().back().text,
                 QStringLiteral("テンプレートファイル /t/gone.qxt が見つかりません。"));
    }

    // Runs `fill` on the template editor once it shows, from inside its modal loop.
    static void whenEditorShows(bool& shown, const std::function<void(TTempEditForm&)>& fill) {
        // Fires 100 ms later inside the editor's modal loop; shown records whether the active
        // modal widget was the template editor, and fill runs only once it is active.
        QTimer::singleShot(100, [&shown, fill] {
            auto* editor = qobject_cast<TTempEditForm*>(QApplication::activeModalWidget());
            shown = editor != nullptr;
            // Its keys go to the focused control, which an inactive window has none of.
            if (editor && waitUntilActive(editor))
                fill(*editor);
        });
    }

    // Adding opens the editor empty, and OK writes the new file and appends the entry; editing
    // reopens that file with its kind fixed and checks the name.
    void addAndEditGoThroughTheTemplateEditor() {
        const QString path = pathOf("made.qxt");
        TMainForm1& w = startWith("Old=1^/t/old.qxt\r\n");
        TTempDlg dialog(w);
        dialog.show();
        QVERIFY(waitUntilActive(&dialog));
        QTreeWidget* list = dialog.templateList();
        bool shown = false;
        whenEditorShows(shown, [&](TTempEditForm& editor) {
            // Checking the tree option makes this a tree template, kind 1 in the list file.
            auto* box = editor.findChild<QCheckBox*>(QStringLiteral("cbIncludeTree"));
            QVERIFY(box->isEnabled());
            box->click();
            editor.setTemplateName(QStringLiteral("会議"));
            editor.setFileName(path);
            // A category made with the copied key, titled in place, with a text.
            editor.treeView()->setFocus();
            // Ctrl+B makes a category and starts editing its title, so the focus moves off the
            // tree view.
            QTest::keyClick(editor.treeView(), Qt::Key_B, Qt::ControlModifier);
            QWidget* title = QApplication::focusWidget();
            QVERIFY(title && title != editor.treeView());
            // The title and the memo text are entered through commitText, as committed
            // input-method text, not as single key presses.
            commitText(title, QStringLiteral("議題"));
            QTest::keyClick(title, Qt::Key_Return);
            editor.memo()->setFocus();
            commitText(editor.memo(), QStringLiteral("一つ目"));
            editor.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("AddButton")),
                          Qt::LeftButton);
        QVERIFY(shown);
        // The new entry is added after Old, with its name and file path shown in its two columns.
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("会議"));
        QCOMPARE(list->topLevelItem(1)->text(1), path);
        // One level 1 page whose kind 1 is written on both header lines, with the memo text as its
        // one line, all in CP932.
        QCOMPARE(
            bytesOf(path),
            QByteArray::fromStdString(Cp932Codec::fromUtf8(
                "Quillbox Template File\r\nVersion 1.10\r\n\r\n::Page::\r\n1\r\n議題\r\n1\r\n1\r\n"
                "begin{{\r\n一つ目\r\n}}end\r\n")));

        // Edit loads the tree, keeps the kind and refuses the other entry's name.
        list->setCurrentItem(list->topLevelItem(1));
        MessageBox::ScriptedResponder messages;
        whenEditorShows(shown, [&](TTempEditForm& editor) {
            auto* box = editor.findChild<QCheckBox*>(QStringLiteral("cbIncludeTree"));
            QVERIFY(box->isChecked());
            QVERIFY(!box->isEnabled());
            QCOMPARE(editor.templateRoot()->childCount(), 1);
            QCOMPARE(editor.tree().selected(), editor.templateRoot()->child(0));
            // "OLD" differs from "Old" only in case, yet it is refused, so names are compared
            // without regard to case and the editor stays open.
            editor.setTemplateName(QStringLiteral("OLD"));
            auto* ok = editor.findChild<QPushButton*>(QStringLiteral("OKButton"));
            ok->click();
            QVERIFY(editor.isVisible());
            editor.setTemplateName(QStringLiteral("会議録"));
            ok->click();
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("EditButton")),
                          Qt::LeftButton);
        QVERIFY(shown);
        QCOMPARE(messages.requests().size(), size_t{1});
        QCOMPARE(messages.requests()[0].text,
                 QStringLiteral("同じ名前のテンプレートがすでに登録されています。"));
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("会議録"));

        // A template whose file is gone is reported and never opened.
        list->setCurrentItem(list->topLevelItem(0));
        whenEditorShows(shown, [](TTempEditForm& editor) { editor.reject(); });
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("EditButton")),
                          Qt::LeftButton);
        // Waits past the editor timer so that shown reflects whether an editor opened.
        QTest::qWait(200);
        QVERIFY(!shown);
        QCOMPARE(messages.requests().size(), size_t{2});
        QCOMPARE(messages.requests()[1].icon, MessageBox::Icon::Error);

        // Closing with reject still writes the changed list: the new entry under its final name,
        // the name in CP932 and the path in the local encoding.
        dialog.reject();
        QCOMPARE(bytesOf(templateListPath()), QByteArray("[Templates]\r\nOld=1^/t/old.qxt\r\n") +
                                                  Cp932Codec::fromUtf8("会議録=1^").c_str() +
                                                  path.toLocal8Bit() + "\r\n");
        QCOMPARE(captionsOf(openedMenu(w.menu("Template1"))).mid(2),
                 QStringList({"Old", QStringLiteral("会議録")}));
    }

    // A file the reader refuses before its first page is, for the editor, a file that
    // cannot be opened: the message, and no editor whose OK would write it empty.
    // Pages read before the damage are edited.
    void editingATemplateTheReaderRefusesOpensNoEditor() {
        // Three files fail before their first page and open no editor; the fourth has one good
        // page before the damage and is opened with that page.
        const struct {
            const char* name;
            QByteArray bytes;
            const char* message;
            int pagesEdited; // -1: no editor
        } cases[] = {
            {"another version",
             "Quillbox Template File\r\nVersion 1.20\r\n" +
                 treeTemplate({{1, "ok", 2, {"x"}}}).mid(38),
             "テンプレートファイルのバージョンエラーです。", -1},
            {"not a template", "Quillbox Data File\r\nVersion 1.10\r\n",
             "Quillbox のテンプレートファイルではありません。", -1},
            {"damaged first page",
             "Quillbox Template File\r\nVersion 1.10\r\n\r\n::Page::\r\nabc\r\n",
             "テンプレートファイルの読み込み中にエラーが発生しました。", -1},
            {"damaged second page", treeTemplate({{1, "ok", 2, {"x"}}}) + "\r\n::Page::\r\nabc\r\n",
             "テンプレートファイルの読み込み中にエラーが発生しました。", 1},
        };
        // Each case becomes an entry whose name has spaces turned into underscores, while the file
        // keeps the case name.
        QByteArray entries;
        for (const auto& c : cases) {
            writeFile(pathOf(c.name), c.bytes);
            entries += QByteArray(c.name).replace(' ', '_') + "=1^" + pathOf(c.name).toLocal8Bit() +
                       "\r\n";
        }
        TMainForm1& w = startWith(entries);
        TTempDlg dialog(w);
        dialog.show();
        QVERIFY(waitUntilActive(&dialog));
        QTreeWidget* list = dialog.templateList();
        int row = 0;
        for (const auto& c : cases) {
            // The rows follow the order of the cases, because the entries were written in that
            // order.
            list->setCurrentItem(list->topLevelItem(row++));
            MessageBox::ScriptedResponder messages;
            bool shown = false;
            int pages = -1;
            // The handler records how many pages the editor loaded and cancels it, so nothing is
            // written.
            whenEditorShows(shown, [&pages](TTempEditForm& editor) {
                pages = editor.templateRoot()->childCount();
                editor.reject();
            });
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("EditButton")),
                              Qt::LeftButton);
            QTest::qWait(200);
            QVERIFY2(shown == (c.pagesEdited >= 0), c.name);
            QCOMPARE(pages, c.pagesEdited);
            QCOMPARE(messages.requests().size(), size_t{1});
            QVERIFY2(messages.requests()[0].text.startsWith(QString::fromUtf8(c.message)), c.name);
            QCOMPARE(messages.requests()[0].caption, QStringLiteral("ファイルエラー"));
            // A failed or cancelled edit leaves the template file byte for byte as it was.
            QCOMPARE(bytesOf(pathOf(c.name)), c.bytes);
        }
        dialog.reject();
    }

    // A text template whose file is gone: the message names the file, and no editor opens.
    void editingATextTemplateWhoseFileIsGoneNamesTheFile() {
        // No file is written at this path, so the entry names a file that does not exist.
        const QString path = pathOf("gone.txt");
        TMainForm1& w = startWith("Gone=0^" + path.toLocal8Bit() + "\r\n");
        TTempDlg dialog(w);
        dialog.show();
        QVERIFY(waitUntilActive(&dialog));
        dialog.templateList()->setCurrentItem(dialog.templateList()->topLevelItem(0));
        MessageBox::ScriptedResponder messages;
        bool shown = false;
        whenEditorShows(shown, [](TTempEditForm& editor) { editor.reject(); });
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("EditButton")), Qt::LeftButton);
        QTest::qWait(200);
        QVERIFY(!shown);
        QCOMPARE(messages.requests().size(), size_t{1});
        // The message starts with the file's path, so the user can see which file is missing.
        QVERIFY(messages.requests()[0].text.startsWith(QStringLiteral("ファイル ") + path));
        QCOMPARE(messages.requests()[0].icon, MessageBox::Icon::Error);
        dialog.reject();
    }

    // With no entries, only Add and Close are enabled, Add has the focus, and closing writes no
    // list file.
    void anEmptyListOffersOnlyAdd() {
        TMainForm1& w = start();
        TTempDlg dialog(w);
        dialog.show();
        QVERIFY(waitUntilActive(&dialog));
        for (const char* name : {"EditButton", "DeleteButton", "InsertButton"})
            QVERIFY2(!dialog.findChild<QPushButton*>(QLatin1String(name))->isEnabled(), name);
        for (const char* name : {"sbDataUp", "sbDataDn"})
            QVERIFY2(!dialog.findChild<QToolButton*>(QLatin1String(name))->isEnabled(), name);
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("AddButton"))->isEnabled());
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("CloseButton"))->isEnabled());
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.findChild<QPushButton*>(
                                           QStringLiteral("AddButton"))));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("HelpButton")),
                          Qt::LeftButton);
        // Help::shownTopic reports the topic the Help button opened, which is compared with the
        // expected topic number.
        QCOMPARE(Help::shownTopic(), 188);
        Help::closeAll();
        // Every control's help pop-up has a page to show.
        for (QWidget* control : dialog.findChildren<QWidget*>())
            if (const int context = control->property("helpContext").toInt(); context > 0)
                QVERIFY2(!Help::popupText(context).isEmpty(), qPrintable(control->objectName()));
        dialog.reject();
        // Closing an unchanged empty list creates no Template.ini.
        QVERIFY(!QFile::exists(templateListPath()));
    }
};

// Hands the test object and the command line to runMainWindowTests, which supplies the exit code.
int main(int argc, char** argv) {
    TemplatesTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "TemplatesTest.moc"
