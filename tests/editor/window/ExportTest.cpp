/*
 * Qt Test cases drive the real main window through saving the outline as text, printing it through
 * an external tool, the export options dialog, and reading a text file into the memo pane. Each
 * test starts the window through the fixture, builds a small outline, and sets up scripted
 * responders for message boxes, file dialogs and process launches; these record each request and
 * hand back queued answers. The export dialog is answered by answerExport, which must be called
 * before the action that opens the dialog. Settings are written through set before each action,
 * and results are checked as raw CP932 bytes with CRLF line ends built by the helpers below.
 */
#include "Beep.h"
#include "Cp932Codec.h"
#include "DataFileAccess.h"
#include "ExtMemo.h"
#include "FileDialog.h"
#include "Help.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "OddFiles.h"
#include "OutlineTreeView.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "TextOut1.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

// Turns a UTF-8 literal into CP932 bytes, so expected file contents can be compared byte for byte
// with what the export writes.
QByteArray cp932(const char* utf8) {
    return QByteArray::fromStdString(Cp932Codec::fromUtf8(utf8));
}

// Appends CRLF after every line, including the last. For example, {"a", "", "b"} gives
// "a\r\n\r\nb\r\n"; an empty entry is how the tables below write a blank line.
QByteArray lines(std::initializer_list<const char*> utf8Lines) {
    QByteArray out;
    for (const char* line : utf8Lines)
        out += cp932(line) + "\r\n";
    return out;
}

// findChild returns null when no child has that object name, and callers dereference the result
// directly, so renaming a box in the dialog crashes these tests instead of failing them.
QCheckBox* box(const TTextOutOptions& dialog, const char* name) {
    return dialog.findChild<QCheckBox*>(QLatin1String(name));
}

// The notice expected when the tool setting for the chosen road is empty. Saving and printing both
// show it, so one constant serves both.
const QString NoToolNotice =
    QStringLiteral("外部ツール（テキストエディタ）が指定されていません。\r\n"
                   "オプションの「外部ツール」を設定してください。");

} // namespace

// Saving and printing the outline as text, and reading text into the memo, through the
// real window; dialogs are answered as a user would.
class ExportTest : public MainWindowFixture {
    Q_OBJECT

    int m_dialogsSeen = 0;
    // Each call bumps this counter. The queued callback acts only if its captured number is still
    // the latest, so an answer meant for a dialog that never opened cannot act on a later dialog.
    // m_dialogsSeen counts only the dialogs that were actually answered.
    int m_answerGeneration = 0; // an answer not taken goes stale when the next is set
    // The folder where printing writes its text or PDF file, named after the document; the tests
    // read back files from here.
    static QString tempFolder() { return ProgramPaths::programFolder() + QStringLiteral("/Temp"); }

    // QVERIFY inside this helper returns only from the helper, so a failed write is recorded but
    // the calling test keeps running.
    static void set(const char* section, const char* key, const char* utf8Value) {
        QVERIFY(settings().writeString(section, key, Cp932Codec::fromUtf8(utf8Value)));
    }

    // The export dialog, when it comes, gets `act`; then OK is clicked unless act closed it.
    void answerExport(std::function<void(TTextOutOptions&)> act = {}, bool ok = true) {
        // Taken before the timer is posted, so a later answerExport call makes this answer stale.
        const int generation = ++m_answerGeneration;
        // The action is triggered synchronously after this call, so the zero-delay callback runs
        // only once an event loop runs. If a dialog is shown, that is the dialog's own loop while
        // the action waits. If no dialog is shown, the callback fires later and returns without
        // acting.
        QTimer::singleShot(0, qApp, [this, act, ok, generation] {
            // TextOutOptions points at the open export dialog and is null otherwise. The check
            // after the save asserts that it is cleared again.
            if (!TextOutOptions || generation != m_answerGeneration)
                return;
            ++m_dialogsSeen;
            TTextOutOptions& dialog = *TextOutOptions;
            QVERIFY(dialog.isModal());
            if (act)
                act(dialog);
            // act may already have closed the dialog, for example through a button. Clicking OK on
            // a hidden dialog is skipped. Passing ok = false rejects the dialog, which the tests
            // treat as Cancel.
            if (ok && dialog.isVisible())
                QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            else if (dialog.isVisible())
                dialog.reject();
        });
    }

    // A document: a category with a memo and a result under it, a second category, and a
    // memo in the Paper Folder; the first memo selected.
    OutlineNode* buildDocument(TMainForm1& w) {
        // AddChildNode adds under the selected node, so each select call below picks the parent
        // for the adds that follow it.
        OutlineTree& tree = w.tree();
        // The first node is the document's top-level node, the parent of both categories.
        OutlineNode* doc = tree.getFirstNode();
        tree.select(doc);
        OutlineNode* a = w.AddChildNode(nkCategory, Cp932Codec::fromUtf8("分類"));
        tree.select(a);
        OutlineNode* a1 = w.AddChildNode(nkMemo, Cp932Codec::fromUtf8("メモ"));
        // The memo ends in CRLF but the result text does not. The expected exports show how each
        // is closed: the memo gets no extra line, and "r" gets its own break.
        a1->data()->MemoStr = Cp932Codec::fromUtf8("本文①\r\n");
        OutlineNode* a2 = w.AddChildNode(nkResult, "R");
        a2->data()->MemoStr = "r";
        tree.select(doc);
        w.AddChildNode(nkCategory, "B");
        // The second top-level node is the Paper Folder; P is added as its memo.
        tree.select(tree.topLevel(1));
        w.AddChildNode(nkMemo, "P")->data()->MemoStr = "p\r\n";
        // Expanding makes every node visible, so clickNode can reach the nested memo.
        tree.expandAll();
        // Clicking loads the memo into the memo pane. Tests that edit the pane rely on this node
        // being the one shown.
        clickNode(w, a1);
        return a1;
    }

private Q_SLOTS:
    void init() {
        initFixture();
        // Reset per test because the count is compared to absolute values. The generation counter
        // needs no reset, since only equality with the latest value matters.
        m_dialogsSeen = 0;
    }
    void cleanup() { cleanupFixture(); }

    // Checks the dialog's fixed size and default OK button, then walks scopes and selections. The
    // rows run in order on one dialog, so each row starts from the state the previous row left.
    void theScopeDecidesWhichOptionsCount() {
        TMainForm1& w = start();
        TTextOutOptions dialog(&w);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.objectName(), QStringLiteral("TextOutOptions"));
        // Equal minimum and maximum sizes mean the user cannot resize the dialog.
        QVERIFY(dialog.width() >= 470 && dialog.height() >= 135);
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.okButton()->text(), QStringLiteral("OK"));
        QVERIFY(dialog.okButton()->isDefault());
        const char* const boxes[] = {"cbMakeContents", "cbEmptyLine", "cbIgnorePaperFolder",
                                     "cbNewPage"};
        // level and hasChildren describe the selected node; button is the radio to click; enabled
        // lists the four boxes in the order of boxes; ok is whether OK may be pressed. The table
        // shows that the subtree scope needs a node with children, and the memo scope needs a node
        // below the top level. For example, the memo scope at level 0 disables OK.
        const struct Row {
            const char* name;
            int level;
            bool hasChildren;
            QRadioButton* (TTextOutOptions::*button)() const;
            TTextOutOptions::Scope scope;
            bool enabled[4];
            bool ok;
        } rows[] = {
            {"whole file",
             2,
             false,
             &TTextOutOptions::rbAllFileButton,
             TTextOutOptions::Scope::AllFile,
             {true, true, true, true},
             true},
            {"subtree with children",
             1,
             true,
             &TTextOutOptions::rbSelTreeButton,
             TTextOutOptions::Scope::SelTree,
             {true, true, false, false},
             true},
            {"subtree without children",
             2,
             false,
             &TTextOutOptions::rbSelTreeButton,
             TTextOutOptions::Scope::SelTree,
             {true, true, false, false},
             false},
            {"memo below the top level",
             2,
             false,
             &TTextOutOptions::rbSelMemoButton,
             TTextOutOptions::Scope::SelMemo,
             {false, true, false, false},
             true},
            {"memo of a top-level node",
             0,
             true,
             &TTextOutOptions::rbSelMemoButton,
             TTextOutOptions::Scope::SelMemo,
             {false, true, false, false},
             false},
            {"back to the whole file",
             0,
             true,
             &TTextOutOptions::rbAllFileButton,
             TTextOutOptions::Scope::AllFile,
             {true, true, true, true},
             true},
        };
        // All ticked: a disabled box keeps its tick but does not count.
        dialog.presetLayout({true, true, true, true});
        // Only the selected-node facts change between rows; the ticks set by presetLayout stay
        // throughout.
        for (const Row& row : rows) {
            dialog.setSelectedNode(row.level, row.hasChildren);
            // Calls the member-function pointer on the dialog to get that scope's radio button.
            QTest::mouseClick((dialog.*row.button)(), Qt::LeftButton);
            QCOMPARE(dialog.scope(), row.scope);
            for (int i = 0; i < 4; ++i) {
                QVERIFY2(box(dialog, boxes[i])->isEnabled() == row.enabled[i], row.name);
                // Disabling a box must not clear its tick, so switching back to the whole file
                // restores all four options.
                QVERIFY2(box(dialog, boxes[i])->isChecked(), row.name);
            }
            // Because all four boxes are ticked, each layout flag is true exactly when its box is
            // enabled. This proves that disabled boxes are left out.
            const TextExport::Layout layout = dialog.layout();
            const bool counted[] = {layout.contents, layout.emptyLine, layout.ignorePaperFolder,
                                    layout.newPage};
            for (int i = 0; i < 4; ++i)
                QVERIFY2(counted[i] == row.enabled[i], row.name);
            QVERIFY2(dialog.okButton()->isEnabled() == row.ok, row.name);
        }
    }

    // Each control's context menu holds a single help entry, and triggering it emits helpRequested
    // with that control's context number.
    void everyControlOffersHelpAtItsContext() {
        TMainForm1& w = start();
        TTextOutOptions dialog(&w);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy help(&dialog, &TTextOutOptions::helpRequested);
        const struct {
            const char* name;
            int context;
        } controls[] = {{"rbAllFile", 217},      {"rbSelTree", 218},   {"rbSelMemo", 219},
                        {"cbMakeContents", 153}, {"cbEmptyLine", 150}, {"cbIgnorePaperFolder", 151},
                        {"cbNewPage", 103},      {"OKButton", 220},    {"BitBtn2", 221}};
        for (const auto& control : controls) {
            QWidget* widget = dialog.findChild<QWidget*>(QLatin1String(control.name));
            QVERIFY2(widget, control.name);
            // A synthetic mouse context-menu event at (2,2) inside the widget, with the matching
            // global position, stands in for a right click.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                    widget->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(widget, &event);
            // Waits, because the menu may not be visible right after the event is delivered.
            QTRY_VERIFY(dialog.popupMenu()->isVisible());
            QCOMPARE(dialog.popupMenu()->actions().size(), 1);
            QCOMPARE(dialog.popupMenu()->actions()[0]->text(), QStringLiteral("ヘルプ(&W)"));
            QVERIFY(dialog.popupMenu()->actions()[0]->isEnabled());
            dialog.popupMenu()->actions()[0]->trigger();
            QVERIFY2(!help.isEmpty(), control.name);
            // takeLast removes the newest emission, so a stray earlier emission cannot satisfy the
            // next control's check.
            QCOMPARE(help.takeLast().at(0).toInt(), control.context);
            // Every context has its page, so the pop-up shows something.
            QVERIFY2(!Help::popupText(control.context).isEmpty(), control.name);
        }
    }

    // The settings give numbered headings ("1." at the first level, "1-1" below, with "-" as the
    // separator) and tick the contents box by default.
    void savingAsTextWritesTheChosenFileAndSaysSo() {
        TMainForm1& w = start();
        set("Quillbox", "TextEditor", "gedit");
        set("MemoPane", "SetOutlineNumber", "1");
        set("MemoPane", "SeparateChar", "-");
        set("MemoPane", "MakeContents", "1");
        OutlineNode* memo = buildDocument(w);
        // The shown memo's edit reaches the file: it is stored first.
        w.memoPane()->setSelStart(w.memoPane()->GetTextLength());
        w.memoPane()->setSelText("+");

        // These responders record requests for as long as they live. The second export below still
        // uses them, which is why the message count stays at 1 there.
        MessageBox::ScriptedResponder messages;
        FileDialog::ScriptedResponder dialogs;
        Process::ScriptedLauncher launcher;
        const QString target = pathOf("out.txt");
        dialogs.queuePath(target);
        QString caption;
        bool contentsTicked = false;
        // The callback only reads state; answerExport then clicks OK.
        answerExport([&](TTextOutOptions& dialog) {
            caption = dialog.windowTitle();
            contentsTicked = box(dialog, "cbMakeContents")->isChecked();
        });
        // The whole export, file dialog included, has finished when trigger returns, because the
        // checks follow at once.
        w.action("SaveAsText")->trigger();
        QCOMPARE(m_dialogsSeen, 1);
        // The dialog is released once the action ends, and the global pointer is cleared.
        QVERIFY(!TextOutOptions); // released
        QCOMPARE(caption, QStringLiteral("テキストとして保存"));
        QVERIFY(contentsTicked);

        QCOMPARE(dialogs.requests().size(), size_t(1));
        const FileDialog::Request& request = dialogs.requests()[0];
        QCOMPARE(request.mode, FileDialog::Mode::Save);
        QCOMPARE(request.caption, QStringLiteral("テキストファイルに出力"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("txt"));
        QCOMPARE(request.fileName, QStringLiteral("Untitled.txt"));
        QCOMPARE(request.filters, QStringList({QStringLiteral("Text File (*.txt)")}));
        QVERIFY(request.confirmOverwrite);

        // Traced: the contents list comes first, indented one tab per level. The Paper Folder gets
        // a tabbed "====" row and restarts numbering at "1. P". Then come the bodies: "1-2 R" is
        // numbered like a memo, and "========" sets the Paper Folder section apart.
        QCOMPARE(bytesOf(target),
                 lines({"目次",      "====",    "",       "\t1. 分類", "\t\t1-1 メモ",
                        "\t\t1-2 R", "\t2. B",  "\t====", "\t1. P",    "",
                        "",          "1. 分類", "",       "1-1 メモ",  "本文①",
                        "+",         "1-2 R",   "r",      "2. B",      "",
                        "========",  "",        "1. P",   "p",         ""}));
        QCOMPARE(memo->data()->MemoStr, Cp932Codec::fromUtf8("本文①\r\n+"));
        // With no preview setting, nothing is launched and the completion notice is shown instead.
        QVERIFY(launcher.calls.empty());
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].text,
                 QStringLiteral("テキストファイルへの出力を完了しました。\r\nファイル名：") +
                     target);
        QCOMPARE(messages.requests()[0].caption, QStringLiteral("お知らせ"));
        QCOMPARE(messages.requests()[0].icon, MessageBox::Icon::Information);

        // The settings are read again at the next export; the preview replaces the notice.
        set("MemoPane", "SetOutlineNumber", "0");
        set("MemoPane", "PreviewText", "1");
        // The old target is overwritten without any prompt to the test; the scripted dialog only
        // records confirmOverwrite.
        dialogs.queuePath(target);
        answerExport([](TTextOutOptions& dialog) {
            QTest::mouseClick(dialog.rbSelMemoButton(), Qt::LeftButton); // no contents list there
        });
        w.action("SaveAsText")->trigger();
        // With numbering now off and the memo scope chosen, only the memo title and its text are
        // written, with the earlier "+" edit included.
        QCOMPARE(bytesOf(target), lines({"メモ", "本文①", "+"}));
        QCOMPARE(messages.requests().size(), size_t(1));
        // The preview launches the editor with a CP932 switch before the path, and the completion
        // notice is skipped, so the count stays at 1.
        QCOMPARE(launcher.calls.size(), size_t(1));
        QCOMPARE(launcher.calls[0].program, QStringLiteral("gedit"));
        QCOMPARE(launcher.calls[0].arguments, QStringList({QStringLiteral("--encoding=CP932"), target}));
    }

    // The preview file is CP932: each editor is told so as the hand-over tells it, and
    // nobody waits for it.
    void thePreviewOpensTheFileAsCp932() {
        // The switch depends on the editor's file name whatever folder it is in; unknown editors
        // get the path alone. The TextOption setting is not passed to the preview.
        TMainForm1& w = start();
        set("MemoPane", "PreviewText", "1");
        set("Quillbox", "TextOption", "--wait --encoding=UTF-8"); // the hand-over's alone
        buildDocument(w);
        MessageBox::ScriptedResponder messages;
        FileDialog::ScriptedResponder dialogs;
        Process::ScriptedLauncher launcher;
        const QString target = pathOf("preview.txt");
        const struct {
            const char* editor;
            QStringList switches;
        } editors[] = {
            {"/usr/bin/gedit", {"--encoding=CP932"}},
            {"/usr/bin/kate", {"--encoding=CP932"}},
            {"/usr/bin/leafpad", {"--codeset=CP932"}},
            {"/usr/bin/mousepad", {"--encoding=SHIFT_JIS"}},
            {"/usr/bin/geany", {}},
            {"/opt/エディタ/bin/my-editor", {}},
        };
        // Every round writes the same target and answers the dialog with OK and default options.
        for (const auto& editor : editors) {
            set("Quillbox", "TextEditor", editor.editor);
            launcher.calls.clear();
            dialogs.queuePath(target);
            answerExport();
            w.action("SaveAsText")->trigger();
            QVERIFY2(launcher.calls.size() == 1, editor.editor);
            QCOMPARE(launcher.calls[0].program, QString::fromUtf8(editor.editor));
            QCOMPARE(launcher.calls[0].arguments, editor.switches + QStringList{target});
        }
        // In preview mode no completion notice is shown for any editor.
        QVERIFY(messages.requests().empty());
        // Two kanji take two bytes each in CP932, so the first four bytes are the first heading of
        // the whole-file export.
        QCOMPARE(bytesOf(target).left(4), cp932("分類"));
    }

    // A print tool that does not start says so, as the hand-over does for its editor; the
    // file stays written.
    void aPrintToolThatCannotStartIsReported() {
        // No scripted launcher here, so a real process start is tried for the tool path.
        TMainForm1& w = start();
        buildDocument(w);
        const QString temp = tempFolder() + QStringLiteral("/Untitled.txt");
        MessageBox::ScriptedResponder messages;
        set("Quillbox", "PrintTool", "/no/such/lp");
        set("Quillbox", "PrintOption", "-d office");
        answerExport();
        // Ctrl+P on the tree pane opens the export dialog in print mode.
        QTest::keyClick(w.treePane(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_dialogsSeen, 1);
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].text, QStringLiteral("/no/such/lp を起動できませんでした。"));
        QCOMPARE(messages.requests()[0].caption, QStringLiteral("Quillbox"));
        QCOMPARE(messages.requests()[0].icon, MessageBox::Icon::Error);
        // Because the tool is named lp, the text was laid out as a PDF before the start failed,
        // and the file remains afterwards.
        QVERIFY(bytesOf(tempFolder() + QStringLiteral("/Untitled.pdf")).startsWith("%PDF")); // lp's pages

        // A tool found on PATH that starts says nothing.
        messages.clear();
        set("Quillbox", "PrintTool", "true");
        set("Quillbox", "PrintOption", "");
        answerExport();
        QTest::keyClick(w.treePane(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_dialogsSeen, 2);
        QVERIFY(messages.requests().empty());
        QVERIFY(!bytesOf(temp).isEmpty());
    }

    // Each road empties only its own tool setting while the other stays set, so the notice is tied
    // to the road taken.
    void nothingIsWrittenWithoutATool_orWhenCancelled() {
        TMainForm1& w = start();
        buildDocument(w);
        MessageBox::ScriptedResponder messages;
        FileDialog::ScriptedResponder dialogs;
        Process::ScriptedLauncher launcher;
        const struct {
            const char* name;
            const char* key;
            std::function<void()> run;
        } roads[] = {
            {"saving", "TextEditor", [&] { w.action("SaveAsText")->trigger(); }},
            {"printing", "PrintTool",
             [&] { QTest::keyClick(w.treePane(), Qt::Key_P, Qt::ControlModifier); }},
        };
        for (const auto& road : roads) {
            set("Quillbox", "TextEditor", "gedit");
            set("Quillbox", "PrintTool", "lp");
            set("Quillbox", road.key, "");
            messages.clear();
            // Queued but never used, because the notice comes before any dialog. The next
            // answerExport makes it stale.
            answerExport();
            road.run();
            QVERIFY2(messages.requests().size() == 1, road.name);
            QCOMPARE(messages.requests()[0].text, NoToolNotice);
            QCOMPARE(messages.requests()[0].caption, QStringLiteral("お知らせ"));
            // Zero means the check for a tool happens before the export dialog opens.
            QCOMPARE(m_dialogsSeen, 0);
        }
        set("Quillbox", "TextEditor", "gedit");
        set("Quillbox", "PrintTool", "lp");
        messages.clear();
        // Cancelling the print dialog writes no temp file, as the last check confirms.
        answerExport({}, false); // Cancel
        QTest::keyClick(w.treePane(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_dialogsSeen, 1);
        answerExport();
        // OK is clicked, but the file dialog has no queued path, so it returns as cancelled. Only
        // one file request is recorded in all, because printing asks for no file.
        w.action("SaveAsText")->trigger(); // the save dialog cancelled
        QCOMPARE(m_dialogsSeen, 2);
        QCOMPARE(dialogs.requests().size(), size_t(1));
        QVERIFY(messages.requests().empty());
        QVERIFY(launcher.calls.empty());
        QVERIFY(!QFileInfo::exists(tempFolder() + QStringLiteral("/Untitled.txt")));
    }

    // The document name has two dots, to show that only the last suffix is replaced: a.b.qxd
    // prints as a.b.txt or a.b.pdf.
    void printingWritesTheTempFileAndStartsTheToolWithArguments() {
        const QString document = pathOf("a.b.qxd");
        TMainForm1& w = start();
        buildDocument(w);
        MessageBox::ScriptedResponder messages;
        Process::ScriptedLauncher launcher;
        // A new document prints as "Untitled.txt", with the defaults start-up wrote.
        QDir(tempFolder()).removeRecursively(); // made again when missing
        answerExport();
        QTest::keyClick(w.treePane(), Qt::Key_P, Qt::ControlModifier);
        // With the settings start-up wrote, the tool is lp with no option, and it gets only the
        // PDF path.
        QCOMPARE(launcher.calls.size(), size_t(1));
        QCOMPARE(launcher.calls[0].program, QStringLiteral("lp"));
        QCOMPARE(launcher.calls[0].arguments,
                 QStringList({tempFolder() + QStringLiteral("/Untitled.pdf")}));
        QVERIFY(bytesOf(tempFolder() + QStringLiteral("/Untitled.pdf")).startsWith("%PDF"));
        {
            FileDialog::ScriptedResponder dialogs;
            dialogs.queuePath(document);
            // Saving gives the window a document name; the responder scope ends right after, so
            // later file requests are not queued.
            QVERIFY(w.SaveAs1Click());
        }
        const struct {
            const char* name;
            const char* tool;
            const char* option;
            QStringList arguments; // before the path
            // pages marks tools named lp, whose input is laid out as PDF; other tools get the text
            // file.
            bool pages;            // laid out as PDF pages
        } tools[] = {
            {"lp with no option: the path alone, as pages", "lp", "", {}, true},
            {"lp with options split at blanks outside double quotes",
             "/usr/bin/lp",
             "  -d \"office printer\" -o a\"b c\" ",
             {"-d", "office printer", "-o", "ab c"},
             true},
            {"another tool gets the bytes as they are", "print-tool", "-n 2", {"-n", "2"}, false},
        };
        const QString temp = tempFolder() + QStringLiteral("/a.b.txt");
        const QString pages = tempFolder() + QStringLiteral("/a.b.pdf");
        // Default layout: no numbers and no contents list. A blank line follows each category and
        // memo title's body; the Paper Folder is set apart by "========".
        const QByteArray expected = lines(
            {"分類", "", "メモ", "本文①", "", "R", "r", "B", "", "========", "", "P", "p", ""});
        for (const auto& tool : tools) {
            set("Quillbox", "PrintTool", tool.tool);
            set("Quillbox", "PrintOption", tool.option);
            launcher.calls.clear();
            QString caption;
            answerExport([&](TTextOutOptions& dialog) { caption = dialog.windowTitle(); });
            QTest::keyClick(w.treePane(), Qt::Key_P, Qt::ControlModifier);
            QCOMPARE(caption, QStringLiteral("外部ツールで印刷"));
            QVERIFY2(launcher.calls.size() == 1, tool.name);
            QCOMPARE(launcher.calls[0].program, QString::fromUtf8(tool.tool));
            // The option string is split the way the second row shows: blanks split arguments
            // outside double quotes, and the quotes are dropped, so -o a"b c" becomes "-o" and "ab
            // c".
            QCOMPARE(launcher.calls[0].arguments, tool.arguments + QStringList{tool.pages ? pages : temp});
            if (!tool.pages) {
                QCOMPARE(bytesOf(temp), expected);
                continue;
            }
            QVERIFY(bytesOf(pages).startsWith("%PDF"));
            // The page reads back as the text the export wrote, Japanese and all.
            if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
                continue;
            QProcess read;
            // "-" makes pdftotext write the text to standard output.
            read.start(QStringLiteral("pdftotext"), {pages, QStringLiteral("-")});
            QVERIFY(read.waitForFinished());
            const QString shown = QString::fromUtf8(read.readAllStandardOutput());
            for (const char* line : {"分類", "メモ", "本文①", "========"})
                QVERIFY2(shown.contains(QString::fromUtf8(line)), line);
        }
        QVERIFY(messages.requests().empty()); // printing says nothing
        // Printing left the saved document alone; it still starts with its header.
        QCOMPARE(bytesOf(document).left(18), QByteArray("Quillbox Data File"));
    }

    // Choosing the open document as the export target must fail before anything is written. The
    // error text starts with the path, no preview runs, and the window keeps its claim on the
    // file.
    void anOpenDocumentIsNeverOverwritten() {
        const QString document = pathOf("plan.qxd");
        TMainForm1& w = start();
        buildDocument(w);
        {
            MessageBox::ScriptedResponder none;
            FileDialog::ScriptedResponder dialogs;
            dialogs.queuePath(document);
            QVERIFY(w.SaveAs1Click());
        }
        // Taken after saving, so the final comparison shows that the failed export changed no
        // byte.
        const QByteArray saved = bytesOf(document);
        set("Quillbox", "TextEditor", "gedit");
        set("MemoPane", "PreviewText", "1");
        MessageBox::ScriptedResponder messages;
        FileDialog::ScriptedResponder dialogs;
        Process::ScriptedLauncher launcher;
        dialogs.queuePath(document); // the user picks the open document itself
        answerExport();
        w.action("SaveAsText")->trigger();
        QCOMPARE(bytesOf(document), saved);
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].icon, MessageBox::Icon::Error);
        QVERIFY(messages.requests()[0].text.startsWith(document));
        QVERIFY(launcher.calls.empty());            // no preview of a file not written
        QVERIFY(DataFileAccess::isInUse(document)); // still this window's

        // A folder that is not there: the same report, nothing started.
        messages.clear();
        // The parent folder does not exist, so the write fails the same way and no editor starts.
        dialogs.queuePath(pathOf("missing/out.txt"));
        answerExport();
        w.action("SaveAsText")->trigger();
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].icon, MessageBox::Icon::Error);
        QVERIFY(launcher.calls.empty());
    }

    // IgnorePFolder drops the Paper Folder, ForceNewPage puts a form-feed line before the second
    // top-level category, and LevelMark1 prefixes first-level headings with the mark.
    void wholeExportWithoutThePaperFolderStopsBeforeIt() {
        TMainForm1& w = start();
        set("Quillbox", "TextEditor", "gedit");
        set("MemoPane", "IgnorePFolder", "1");
        set("MemoPane", "ForceNewPage", "1");
        set("MemoPane", "SetLevelMark", "1");
        set("MemoPane", "LevelMark1", "◆");
        buildDocument(w);
        MessageBox::ScriptedResponder messages;
        FileDialog::ScriptedResponder dialogs;
        const QString target = pathOf("whole.txt");
        dialogs.queuePath(target);
        answerExport();
        w.action("SaveAsText")->trigger();
        // Traced: the first category and its children are written, then "\f" on its own line, then
        // "◆B". The output stops there with no Paper Folder part.
        QCOMPARE(bytesOf(target),
                 lines({"◆分類", "", "メモ", "本文①", "", "R", "r", "\f", "◆B", ""}));

        // The subtree scope leaves both boxes out, ticked as they are.
        dialogs.queuePath(target);
        // The subtree scope disables both boxes, so the same export from the top node has no form
        // feed. The Paper Folder is still left out because it is not under that node.
        answerExport([](TTextOutOptions& dialog) {
            QTest::mouseClick(dialog.rbSelTreeButton(), Qt::LeftButton);
        });
        clickNode(w, w.tree().getFirstNode());
        w.action("SaveAsText")->trigger();
        QCOMPARE(bytesOf(target), lines({"◆分類", "", "メモ", "本文①", "", "R", "r", "◆B", ""}));
        // Selecting the Paper Folder itself exports just its memo; the level mark also applies to
        // P.
        clickNode(w, w.tree().topLevel(1));
        dialogs.queuePath(target);
        answerExport([](TTextOutOptions& dialog) {
            QTest::mouseClick(dialog.rbSelTreeButton(), Qt::LeftButton);
        });
        w.action("SaveAsText")->trigger();
        QCOMPARE(bytesOf(target), lines({"◆P", "p", ""}));
    }

    // Each case starts from "abcdef" with "cd" selected and checks the memo text and the
    // document's modified flag after import.
    void importedTextReplacesTheSelection() {
        TMainForm1& w = start();
        OutlineNode* node = userNode(w, "A", "abcdef");
        clickNode(w, node);
        FileDialog::ScriptedResponder dialogs;
        MessageBox::ScriptedResponder messages;
        const struct {
            const char* name;
            QByteArray file;
            QByteArray stored; // what the memo then holds, from "ab|cdef" with "cd" selected
        } cases[] = {
            {"a final end-of-file mark is dropped", "x\r\ny\x1a", "abx\r\nyef"},
            {"only a final one", "x\x1ay\r\n", "abx\x1ay\r\nef"},
            {"a file without one is taken whole", cp932("日本①\r\n"),
             "ab" + cp932("日本①\r\n") + "ef"},
            {"a lone CR becomes a break", "x\ry", "abx\r\nyef"},
            {"an empty file removes the selection", "", "abef"},
        };
        for (const auto& c : cases) {
            w.memoPane()->setText("abcdef");
            w.memoPane()->setSelection(2, 2);
            // Both flags are cleared so the check below sees only what the import set.
            w.memoPane()->setModified(false);
            w.state().FModified = false;
            const QString file = pathOf("in.txt");
            writeFile(file, c.file);
            dialogs.queuePath(file);
            w.action("TextIn")->trigger();
            // The table shows the rules: only a trailing Ctrl+Z (0x1A) is dropped, a lone CR
            // becomes CRLF, and an empty file just deletes the selection.
            QVERIFY2(QByteArray::fromStdString(w.memoPane()->text()) == c.stored, c.name);
            QVERIFY2(w.state().FModified == (c.stored != "abcdef"), c.name);
        }
        QVERIFY(messages.requests().empty());
        const FileDialog::Request& request = dialogs.requests().back();
        QCOMPARE(request.mode, FileDialog::Mode::Open);
        QCOMPARE(request.caption, QStringLiteral("テキストファイルの読み込み"));
        QCOMPARE(request.fileName, QStringLiteral("*.txt"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("txt"));
        // The Open request carries two filters; only their count is checked.
        QCOMPARE(request.filters.size(), 2);

        // A FIFO is refused before anything waits on it; the memo is left as it was.
        const QString fifo = pathOf("pipe.txt");
        // Opening a FIFO for reading with no writer would block, so the test would hang if the
        // import opened it before refusing it.
        QCOMPARE(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        w.memoPane()->setText("kept");
        dialogs.queuePath(fifo);
        w.action("TextIn")->trigger();
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].icon, MessageBox::Icon::Error);
        QCOMPARE(w.memoPane()->text(), std::string("kept"));
    }

    // A UTF-8 file goes in as CP932, a count of what became "?" told; a CP932 one as it is.
    void importConvertsAUtf8FileAndCountsWhatCp932CannotHold() {
        TMainForm1& w = start();
        clickNode(w, userNode(w, "A", "ab"));
        const struct {
            const char* name;
            QByteArray file;
            std::string inserted;
            int messages;
        } cases[] = {
            {"UTF-8", QByteArray("日本語\r\n"), Cp932Codec::fromUtf8("日本語\r\n"), 0},
            {"UTF-8 with characters CP932 lacks", QByteArray("x²y\r\n"), "x?y\r\n", 1},
            {"CP932", QByteArray::fromStdString(Cp932Codec::fromUtf8("日本語")),
             Cp932Codec::fromUtf8("日本語"), 0},
        };
        for (const auto& c : cases) {
            const QString file = pathOf("in.txt");
            writeFile(file, c.file);
            // Start 1 with length 0 puts the caret between "a" and "b".
            w.memoPane()->setSelection(1, 0);
            MessageBox::ScriptedResponder messages;
            FileDialog::ScriptedResponder dialogs;
            dialogs.queuePath(file);
            w.action("TextIn")->trigger();
            QVERIFY2(w.memoPane()->text() == "a" + c.inserted + "b", c.name);
            QVERIFY2(static_cast<int>(messages.requests().size()) == c.messages, c.name);
            if (c.messages) {
                QCOMPARE(messages.requests()[0].caption, QStringLiteral("お知らせ"));
                // One character in the UTF-8 case has no CP932 form and became "?", so the notice
                // reports a count of one.
                QVERIFY(messages.requests()[0].text.contains(QStringLiteral(" 1 文字")));
            }
            // Restores the memo so the next case starts from "ab" again.
            w.memoPane()->setText("ab");
        }
    }

    // A file the memo cannot hold is refused before it is read, with the reason; the memo,
    // its selection and the document stay as they were.
    void importRefusesATextTooLargeForTheMemoUnread() {
        // Files are sized from the memo's byte limit, and the import must refuse them without
        // reading their contents.
        TMainForm1& w = start();
        clickNode(w, userNode(w, "A", "abcdef"));
        const struct {
            const char* name;
            int64_t byteCount;
        } cases[] = {
            {"two gigabytes", int64_t(2) << 30},
            // The selection goes, so the room is the limit less the four bytes that stay.
            {"one byte beyond the room", int64_t(TExtMemo::MaxTextByteCount) - 4 + 1},
        };
        for (const auto& c : cases) {
            const QString file = pathOf("huge.txt");
            // A sparse file has the full size without using disk space.
            QVERIFY(makeSparseFile(file, c.byteCount));
            w.memoPane()->setSelection(2, 2);
            w.memoPane()->setModified(false);
            w.state().FModified = false;
            MessageBox::ScriptedResponder messages;
            FileDialog::ScriptedResponder dialogs;
            dialogs.queuePath(file);
            const uint64_t readBefore = processReadByteCount();
            w.action("TextIn")->trigger();
            // Less than one mebibyte read by the process shows that the size was checked before
            // any reading.
            QVERIFY2(processReadByteCount() - readBefore < (uint64_t(1) << 20), c.name);
            const CaseTrace trace{c.name};
            verifyTextTooLargeRefused(w, messages.requests());
            // The helper's QVERIFYs return only from the helper, so the loop stops here after the
            // first failing case.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Importing needs a memo node and a writable document; otherwise it beeps and asks for no
    // file.
    void importActsOnTheShownMemoOfAWritableDocumentOnly() {
        TMainForm1& w = start();
        OutlineNode* node = userNode(w, "A", "a");
        FileDialog::ScriptedResponder dialogs;
        // The top level has no memo to read into.
        clickNode(w, w.tree().getFirstNode());
        int beeps = beepCount();
        // The slot is called directly to check the guard; no file dialog is requested.
        w.TextInClick();
        QCOMPARE(beepCount(), beeps + 1);
        // Through the command road as the menu runs it.
        clickNode(w, node);
        const QString file = pathOf("in.txt");
        writeFile(file, "z");
        dialogs.queuePath(file);
        w.memoPane()->setSelStart(0);
        // runHandler goes through the same command path the menu uses. The caret at 0 puts "z"
        // before "a".
        w.runHandler("TextInClick");
        QCOMPARE(w.memoPane()->text(), std::string("za"));
        w.state().FReadOnly = true;
        beeps = beepCount();
        w.TextInClick();
        QCOMPARE(beepCount(), beeps + 1);
        // Only the import on the writable memo asked for a file; both refusals happened before the
        // dialog.
        QCOMPARE(dialogs.requests().size(), size_t(1));
    }
};

// The fixture's runner takes care of application setup and runs the test object; the moc include
// below is needed because a Q_OBJECT class is declared in this .cpp file.
int main(int argc, char** argv) {
    ExportTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "ExportTest.moc"
