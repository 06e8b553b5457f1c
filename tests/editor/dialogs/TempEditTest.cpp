/*
 * Drives the template editor form offscreen through its check box, tree, memo, menus, keys and
 * mouse, and checks both what it shows and the bytes it writes. Each test builds a fresh form with
 * open() from a TTempEditSetup, and may fill its tree before the form is shown. Scripted
 * MessageBox and FileDialog responders stand in for the modal dialogs: they record each request
 * and hand back queued answers. Files are written into a temporary directory made per test and
 * compared byte for byte. init() and cleanup() reset the responders, the form and the directory
 * around every test, so no test sees another's state.
 */
#include "TempEdit.h"
#include "ActiveWindow.h"
#include "Beep.h"
#include "CollCont.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "FileDialog.h"
#include "FileNameEdit.h"
#include "Help.h"
#include "KeyCodes.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "NodeClipboardFormat.h"
#include "NodeData.h"
#include "OutlineTreeView.h"
#include "TreeShape.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <memory>
#include <string>

namespace {

// Maps each action name to the shortcut parsed from its text, so the tests can press those keys on
// the form. The three titles are used as default titles: pressing Shift+Ctrl+B yields a node
// titled "Category".
TTempEditSetup defaultSetup() {
    TTempEditSetup setup;
    const std::pair<const char*, const char*> keys[] = {
        {"NewCategory", "Ctrl+B"},       {"NewChildCategory", "Shift+Ctrl+B"},
        {"NewMemo", "Ctrl+M"},           {"NewChildMemo", "Shift+Ctrl+M"},
        {"NewResult", "Shift+Ctrl+R"},   {"TreePaste", "Shift+Ctrl+V"},
        {"TreeDelete", "Ctrl+Del"},      {"PageUp", "Ctrl+Up"},
        {"PageDn", "Ctrl+Down"},         {"NodeUp", "Ctrl+Alt+Up"},
        {"NodeDown", "Ctrl+Alt+Down"},   {"LevelUp", "Ctrl+Alt+Left"},
        {"LevelDown", "Ctrl+Alt+Right"},
    };
    // Structured bindings name each pair's two halves, so `name` indexes the map and `key` is
    // parsed.
    for (const auto& [name, key] : keys)
        setup.shortCuts[name] = KeyCodes::textToShortCut(key);
    setup.defaultTitles = {"Category", "Memo", "Result"};
    return setup;
}

// Joins the shapes of the root's direct children with commas, for example "A(C),B" for A holding C
// followed by sibling B. A root with no children gives the empty string, which tests compare
// against "" or against a shape saved earlier.
std::string childrenOf(const OutlineNode* root) {
    std::string out;
    for (int row = 0; row < root->childCount(); ++row)
        out += (row ? "," : "") + openShapeOf(root->child(row));
    return out;
}

// Ends every line with CRLF, including an empty one: {"a", ""} gives "a\r\n\r\n". This matches the
// line endings the editor writes.
QByteArray templateBytes(std::initializer_list<const char*> lines) {
    QByteArray out;
    for (const char* line : lines)
        out += QByteArray(line) + "\r\n";
    return out;
}

// Typed as the keyboard would, also characters QTest has no key for.
void typeText(QWidget* widget, const QString& text) {
    // Iterates QChars, so each UTF-16 unit becomes one key event whose text carries the character.
    // The widget then receives text input even where Qt::Key has no code for it, as with Japanese
    // characters.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Places an encoded node block on the clipboard under the node format, the same way a copy from
// the main window would. Pasting in the editor later reads it from there.
void putNodesOnClipboard(const TCollectionContainer& container) {
    const std::string bytes = container.encode();
    // Allocated with new because QClipboard::setMimeData takes ownership of the object it is
    // given.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(NodeClipboardFormat),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(mime);
}

// Builds one clipboard record. The kind sets both the normal and the selected icon index, and
// Level is the record's depth within the pasted block.
TNodeData record(const char* title, int level, int kind, const char* text = "") {
    TNodeData data;
    data.Caption = title;
    data.Level = level;
    data.iIndex = data.sIndex = kind;
    data.MemoStr = text;
    return data;
}

// How a template's write is made to fail.
enum class Failure { MissingFolder, ReadOnlyFolder, FullDisk };

} // namespace

// The template editor driven through its controls, keys and mouse, offscreen.
class TempEditTest : public MainWindowFixture {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Created by open() and reset in cleanup() before the temporary directory, so the form is gone
    // before the files it may still refer to.
    std::unique_ptr<TTempEditForm> m_form;

    // Creates the form from the setup and runs `fill` before show(), so nodes and text exist when
    // the form first displays them. The call then waits until the form is the active window.
    TTempEditForm& open(TTempEditSetup setup = defaultSetup(),
                        const std::function<void(TTempEditForm&)>& fill = {}) {
        m_form = std::make_unique<TTempEditForm>(std::move(setup));
        if (fill)
            fill(*m_form);
        m_form->show();
        // QVERIFY returns from the enclosing function on failure, and this function must return a
        // reference. The lambda confines that return; the test still records the failure.
        [&] { QVERIFY(waitUntilActive(m_form.get())); }();
        return *m_form;
    }
    // Resolves a file name inside this test's temporary directory, which cleanup() deletes.
    QString path(const char* name) const { return m_dir->filePath(QLatin1String(name)); }
    // Looks the widget up by object name among the form's descendants. A wrong name yields null,
    // and the caller then fails when it dereferences the result.
    template <typename T> T* child(const char* name) const {
        return m_form->findChild<T*>(QLatin1String(name));
    }
    QAction* item(const char* name) const { return child<QAction>(name); }
    // The check box switches the form between the text form (unchecked) and the tree form
    // (checked), as the tests show.
    QCheckBox* box() const { return child<QCheckBox>("cbIncludeTree"); }
    QPushButton* okButton() const { return child<QPushButton>("OKButton"); }
    QLineEdit* nameBox() const { return child<QLineEdit>("TempName"); }

    // A tree template: box checked and the tree focused, as a click on the box leaves it.
    TTempEditForm& openTree() {
        TTempEditForm& form = open();
        // Clicking the box, rather than calling setChecked, also moves focus to the tree, which
        // the key tests depend on.
        QTest::mouseClick(box(), Qt::LeftButton);
        return form;
    }
    // A node under `parent` with its text, made as the loader makes them.
    OutlineNode* addNode(OutlineNode* parent, const char* title, const char* text,
                         int kind = nkMemo) {
        // The data carries the node's text and is moved into the tree, which owns it after
        // addChild.
        auto data = std::make_unique<TNodeData>();
        data->MemoStr = text;
        OutlineNode* node = m_form->tree().addChild(parent, title, std::move(data));
        // Sets the image and selected icon indexes to the same kind, so a kind check in a test
        // reads the same value from either.
        m_form->tree().setImageIndex(node, kind);
        m_form->tree().setSelectedIndex(node, kind);
        // Expands the parent so the new node has a visible label that clickNode() can aim at.
        m_form->tree().setExpanded(parent, true);
        return node;
    }
    // Clicks the centre of the node's label, in viewport coordinates. The node must be visible,
    // meaning its ancestors are expanded, or the click lands elsewhere.
    void clickNode(OutlineNode* node, Qt::MouseButton button = Qt::LeftButton) {
        OutlineTreeView* view = m_form->treeView();
        QTest::mouseClick(view->viewport(), button, {}, view->labelRect(node).center());
    }
    // Expects the in-place title editor to have focus, as it does right after a node is created.
    // Ctrl+A selects the default title so the typed one replaces it, and Return commits the edit.
    void typeTitle(const QString& title) {
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, title);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits after the key, queued.
        QTRY_VERIFY(!m_form->treeView()->isEditingTitle());
    }
    // Sets the file directly, skipping the save dialog that the file control would otherwise open.
    void nameAndFile(const QString& templateName, const QString& file) {
        nameBox()->setText(templateName);
        m_form->setFileName(file);
    }

private Q_SLOTS:
    // A new temporary directory per test keeps written files from leaking into other tests. Empty
    // responders clear any scripted answers a previous test left installed.
    void init() {
        initFixture();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        MessageBox::setResponder({});
        FileDialog::setResponder({});
    }
    // Order matters: help windows close first, the form is destroyed before the directory it may
    // write to, and the fixture is torn down last.
    void cleanup() {
        Help::closeAll();
        m_form.reset();
        m_dir.reset();
        cleanupFixture();
    }

    // A block copied in the main window pastes into the template with its kinds and texts, and
    // leaves the main window's tree and modified flag untouched.
    void nodesCopiedInTheMainWindowPasteWithTheirKindsAndTexts() {
        TMainForm1& w = start();
        OutlineNode* a = userNode(w, "A", "a text");
        w.tree().select(a);
        OutlineNode* b = w.AddChildNode(nkResult, "B");
        b->data()->MemoStr = "b text\r\n";
        w.tree().select(a);
        w.TreeCopyClick();
        // Cleared so the final check detects only a change made by the paste.
        w.state().FModified = false;
        const int mainCount = w.tree().count();

        TTempEditForm& form =
            open(defaultSetup(), [this](TTempEditForm& f) { addNode(f.templateRoot(), "T", ""); });
        QTest::mouseClick(box(), Qt::LeftButton);
        clickNode(form.templateRoot()->getFirstChild());
        // Shift+Ctrl+V is TreePaste in defaultSetup(). The block lands under the selected node T.
        QTest::keyClick(form.treeView(), Qt::Key_V, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(childrenOf(form.templateRoot())),
                 QStringLiteral("T+(A(B))"));
        const OutlineNode* pastedA = form.templateRoot()->getFirstChild()->getFirstChild();
        QCOMPARE(pastedA->data()->MemoStr, std::string("a text"));
        QCOMPARE(pastedA->getFirstChild()->imageIndex(), int(nkResult));
        QCOMPARE(pastedA->getFirstChild()->data()->MemoStr, std::string("b text\r\n"));
        QCOMPARE(w.tree().count(), mainCount);
        QVERIFY(!w.state().FModified);
    }

    // OK stays disabled until both a template name and a file exist. The file can only be picked
    // through the save dialog, because its line edit is read-only.
    void okWaitsForANameAndAFileChosenInTheDialog() {
        TTempEditSetup setup = defaultSetup();
        setup.templateFolder = m_dir->path();
        TTempEditForm& form = open(setup);
        QVERIFY(!okButton()->isEnabled());
        // A name on its own, even a non-ASCII one, does not enable OK.
        typeText(nameBox(), QStringLiteral("日報"));
        QVERIFY(!okButton()->isEnabled());

        FileDialog::ScriptedResponder dialogs;
        dialogs.queuePath(path("daily.qxt"));
        auto* file = child<FileNameEdit>("TempFile");
        QVERIFY(file->lineEdit()->isReadOnly());
        QCOMPARE(file->button()->toolTip(), QStringLiteral("[Alt]+[↓]でダイアログを表示"));
        // Alt+Down on the file edit opens the dialog, which the scripted responder answers with
        // the queued path.
        QTest::keyClick(file->lineEdit(), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(form.fileName(), path("daily.qxt"));
        QVERIFY(okButton()->isEnabled());
        // Exactly one request, made in save mode with overwrite confirmation and started in the
        // setup's template folder.
        QCOMPARE(dialogs.requests().size(), size_t(1));
        const FileDialog::Request& asked = dialogs.requests().front();
        QCOMPARE(asked.mode, FileDialog::Mode::Save);
        QCOMPARE(asked.caption, QStringLiteral("テンプレートファイルの保存"));
        QCOMPARE(asked.filters, QStringList{QStringLiteral("Quillbox Template File (*.qxt)")});
        QCOMPARE(asked.defaultSuffix, QStringLiteral("qxt"));
        QCOMPARE(asked.folder, m_dir->path());
        QVERIFY(asked.confirmOverwrite);

        // A cancelled dialog keeps the name chosen before.
        QTest::mouseClick(file->button(), Qt::LeftButton);
        // No path is left in the queue, so this second dialog returns nothing and the earlier file
        // stays.
        QCOMPARE(form.fileName(), path("daily.qxt"));
        nameBox()->clear();
        // Clearing the name disables OK again even though a file is set.
        QVERIFY(!okButton()->isEnabled());
    }

    // Creates a category, titles it, types two memo lines, then accepts, and checks the exact
    // bytes of the tree-form file.
    void okWritesTheTextTypedIntoTheSelectedNode() {
        TTempEditForm& form = openTree();
        QVERIFY(form.treeView()->hasFocus());
        // Ctrl+B at the root creates a child category and opens its title for editing.
        QTest::keyClick(form.treeView(), Qt::Key_B, Qt::ControlModifier);
        typeTitle(QStringLiteral("Plan"));
        QCOMPARE(QString::fromStdString(childrenOf(form.templateRoot())), QStringLiteral("Plan"));
        form.memo()->setFocus();
        QTest::keyClicks(form.memo(), QStringLiteral("first"));
        QTest::keyClick(form.memo(), Qt::Key_Return);
        // The second line holds non-ASCII text, so the written file shows its CP932 encoding.
        typeText(form.memo(), QStringLiteral("予定"));
        nameAndFile(QStringLiteral("Plan"), path("plan.qxt"));
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!form.isVisible());
        // Expected layout: the header and version lines, a blank line, the page marker and node
        // lines, then the memo between "begin{{" and "}}end". Every line ends in CRLF, and the
        // Japanese line is stored as CP932 bytes.
        QCOMPARE(bytesOf(path("plan.qxt")),
                 templateBytes({"Quillbox Template File", "Version 1.10", "", "::Page::", "1",
                                "Plan", "1", "1", "begin{{", "first"}) +
                     QByteArray::fromStdString(Cp932Codec::fromUtf8("予定")) + "\r\n}}end\r\n");
        QVERIFY(form.includesTree());
        QCOMPARE(form.templateName(), QStringLiteral("Plan"));
    }

    // Unchecking the box after nodes exist writes only the memo text, the text form, and the node
    // tree is dropped from the file.
    void theTextFormIsWrittenWhenTheBoxIsUncheckedThoughNodesWereMade() {
        TTempEditForm& form = openTree();
        QTest::keyClick(form.treeView(), Qt::Key_M, Qt::ControlModifier);
        typeTitle(QStringLiteral("Node"));
        form.memo()->setFocus();
        QTest::keyClicks(form.memo(), QStringLiteral("kept"));
        // The node's memo text "kept" stays in the memo when the box is unchecked, and focus stays
        // there for typing.
        QTest::mouseClick(box(), Qt::LeftButton);
        QVERIFY(!form.includesTree());
        QVERIFY(!form.treeView()->isEnabled());
        QVERIFY(form.memo()->hasFocus());
        QTest::keyClick(form.memo(), Qt::Key_Return);
        QTest::keyClicks(form.memo(), QStringLiteral("text"));
        nameAndFile(QStringLiteral("Text"), path("text.qxt"));
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The text was "kept", a Return, then "text", and the file ends with an added CRLF:
        // "kept\r\ntext\r\n".
        QCOMPARE(bytesOf(path("text.qxt")), QByteArray("kept\r\ntext\r\n"));
    }

    // Selecting the root saves the current node's text and empties the memo, which becomes
    // read-only. Tree items that act on a node are disabled, and the text form disables every
    // item.
    void theRootEmptiesAndLocksTheMemoUntilTheBoxIsUnchecked() {
        TTempEditForm& form = openTree();
        QTest::keyClick(form.treeView(), Qt::Key_M, Qt::ControlModifier);
        typeTitle(QStringLiteral("A"));
        OutlineNode* a = form.templateRoot()->getFirstChild();
        form.memo()->setFocus();
        QTest::keyClicks(form.memo(), QStringLiteral("alpha"));
        QVERIFY(item("TempMenu08")->isEnabled());

        // Clicking the root first stores A's memo text back into A's data, as the next check
        // proves.
        clickNode(form.templateRoot());
        QCOMPARE(form.tree().selected(), form.templateRoot());
        QCOMPARE(a->data()->MemoStr, std::string("alpha"));
        QCOMPARE(form.memo()->text(), std::string());
        QVERIFY(form.memo()->isReadOnly());
        for (int number = 1; number <= 15; ++number) {
            // Items 6, 7, 8 and 11 to 14 need a real node; every other item in 1 to 15 stays
            // enabled at the root.
            const bool needsANode = QList<int>{6, 7, 8, 11, 12, 13, 14}.contains(number);
            QVERIFY2(form.isItemEnabled(number) == !needsANode,
                     qPrintable(QString::number(number)));
        }
        QVERIFY(!item("TempMenu08")->isEnabled());
        QVERIFY(item("TempMenu01")->isEnabled());

        // Unchecking the box makes the memo writable even though the root is still selected.
        QTest::mouseClick(box(), Qt::LeftButton);
        QVERIFY(!form.memo()->isReadOnly());
        QTest::keyClicks(form.memo(), QStringLiteral("plain"));
        QCOMPARE(form.memo()->text(), std::string("plain"));
        for (int number = 1; number <= 15; ++number)
            QVERIFY(!form.isItemEnabled(number));

        // Back to the tree: a node shows its text, editable, with nothing to undo.
        QTest::mouseClick(box(), Qt::LeftButton);
        QVERIFY(form.memo()->isReadOnly());
        clickNode(a);
        QCOMPARE(form.memo()->text(), std::string("alpha"));
        QVERIFY(!form.memo()->isReadOnly());
        // Loading a node's text leaves an empty undo history, so Undo cannot bring back the text
        // form's typing.
        QVERIFY(!form.memo()->CanUndo());
    }

    // Runs the delete question once answered Yes and once answered No.
    void deleteAsksEveryTime_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("shape");
        QTest::newRow("yes: the neighbour is shown") << true << QStringLiteral("B");
        QTest::newRow("no: everything stays") << false << QStringLiteral("A(C),B");
    }

    // Ctrl+Del deletes the selected node and its subtree only after a question, and the nodes are
    // marked as cut while the question shows. A holds collapsed child C; an unsaved "!" is added
    // to A's memo before the delete.
    void deleteAsksEveryTime() {
        QFETCH(bool, yes);
        QFETCH(QString, shape);
        TTempEditForm& form = open(defaultSetup(), [this](TTempEditForm& f) {
            OutlineNode* a = addNode(f.templateRoot(), "A", "a text");
            addNode(a, "C", "c text");
            addNode(f.templateRoot(), "B", "b text");
            f.tree().setExpanded(a, false);
        });
        QTest::mouseClick(box(), Qt::LeftButton);
        OutlineNode* a = form.templateRoot()->getFirstChild();
        clickNode(a);
        form.memo()->setFocus();
        // Ctrl+End puts the caret at the end of the text, so the memo reads "a text!" before the
        // delete.
        QTest::keyClick(form.memo(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(form.memo(), QStringLiteral("!"));
        form.treeView()->setFocus();

        MessageBox::ScriptedResponder boxes;
        bool ghostedWhileAsked = false;
        // The answer is given from inside the question, so the cut marks are seen while it is
        // showing.
        MessageBox::setResponder([&](const MessageBox::Request&) {
            ghostedWhileAsked = a->cut() && a->getFirstChild()->cut();
            return yes ? MessageBox::Button::Yes : MessageBox::Button::No;
        });
        QTest::keyClick(form.treeView(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(ghostedWhileAsked);
        QCOMPARE(QString::fromStdString(childrenOf(form.templateRoot())), shape);
        // On Yes, B becomes the first child and is selected. Its text is loaded with no undo
        // history.
        if (yes) {
            OutlineNode* b = form.templateRoot()->getFirstChild();
            QCOMPARE(form.tree().selected(), b);
            QCOMPARE(form.memo()->text(), std::string("b text"));
            QCOMPARE(b->data()->MemoStr, std::string("b text"));
            QVERIFY(!form.memo()->CanUndo());
        } else {
            QVERIFY(!a->cut() && !a->getFirstChild()->cut());
            QCOMPARE(form.tree().selected(), a);
            QCOMPARE(form.memo()->text(), std::string("a text!"));
        }
        QVERIFY(form.isVisible());
    }

    // The delete question repeats the main window's wording, caption, icon and Yes/No buttons.
    void theDeleteQuestionIsTheMainWindowsWithoutItsSetting() {
        TTempEditForm& form =
            open(defaultSetup(), [this](TTempEditForm& f) { addNode(f.templateRoot(), "A", ""); });
        QTest::mouseClick(box(), Qt::LeftButton);
        clickNode(form.templateRoot()->getFirstChild());
        MessageBox::ScriptedResponder boxes;
        boxes.queue(MessageBox::Button::No);
        // Triggering the menu item asks the same question as the key does.
        item("TempMenu08")->trigger();
        QCOMPARE(boxes.requests().size(), size_t(1));
        const MessageBox::Request& asked = boxes.requests().front();
        QCOMPARE(
            asked.text,
            QStringLiteral(
                "選択されたデータを削除してもいいですか？（下位のデータもすべて削除されます）"));
        QCOMPARE(asked.caption, QStringLiteral("削除動作の確認"));
        QCOMPARE(asked.icon, MessageBox::Icon::Question);
        QCOMPARE(asked.buttons, MessageBox::Buttons::YesNo);
    }

    // Ctrl+Del with the caret at the start of the memo would otherwise delete "word"; here it runs
    // TreeDelete and asks the delete question instead.
    void ctrlDelInTheMemoDeletesTheNodeNotAWord() {
        TTempEditForm& form = open(defaultSetup(), [this](TTempEditForm& f) {
            addNode(f.templateRoot(), "A", "word other");
            addNode(f.templateRoot(), "B", "b");
        });
        QTest::mouseClick(box(), Qt::LeftButton);
        clickNode(form.templateRoot()->getFirstChild());
        form.memo()->setFocus();
        // The caret is at 0 with nothing selected, so only the node delete can change anything.
        form.memo()->setSelection(0, 0);
        MessageBox::ScriptedResponder boxes;
        boxes.queue(MessageBox::Button::Yes);
        QTest::keyClick(form.memo(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(boxes.requests().size(), size_t(1));
        QCOMPARE(QString::fromStdString(childrenOf(form.templateRoot())), QStringLiteral("B"));
        // After A goes, B is selected and its text fills the memo.
        QCOMPARE(form.memo()->text(), std::string("b"));
    }

    // The editor's copied shortcuts act only while the tree or the memo has focus; in the name box
    // Ctrl+B adds nothing.
    void theCopiedKeysActOnlyInTheTreeAndTheMemo() {
        TTempEditForm& form = openTree();
        nameBox()->setFocus();
        QTest::keyClick(nameBox(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(form.templateRoot()->childCount(), 0);
        form.memo()->setFocus();
        // Shift+Ctrl+B is NewChildCategory. From the memo it adds under the root a category titled
        // with defaultSetup's first default title.
        QTest::keyClick(form.memo(), Qt::Key_B, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(childrenOf(form.templateRoot())),
                 QStringLiteral("Category"));
        QCOMPARE(form.templateRoot()->getFirstChild()->imageIndex(), int(nkCategory));
        // Menu texts carry their shortcut after a tab, in the form the key text was given in.
        QVERIFY(item("TempMenu02")->text().endsWith(QStringLiteral("\tShift+Ctrl+B")));
        QVERIFY(item("TempMenu06")->text() ==
                QStringLiteral("アイコンを変更（カテゴリーとメモ）(&G)"));
    }

    // Escape never closes the editor. In the tree it opens help, in the memo it does nothing, and
    // during a title edit it discards only that edit.
    void escNeverClosesTheEditor() {
        TTempEditForm& form = open(
            defaultSetup(), [this](TTempEditForm& f) { addNode(f.templateRoot(), "Title", ""); });
        QTest::mouseClick(box(), Qt::LeftButton);
        OutlineNode* node = form.templateRoot()->getFirstChild();
        clickNode(node);
        QTest::keyClick(form.treeView(), Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QCOMPARE(Help::shownTopic(), 189); // the cancel button is Help's
        Help::closeAll();
        form.memo()->setFocus();
        QTest::keyClick(form.memo(), Qt::Key_Escape);
        QVERIFY(form.isVisible());

        // In an in-place edit it discards only the edit.
        form.treeView()->setFocus();
        QTest::keyClick(form.treeView(), Qt::Key_F2);
        QVERIFY(form.treeView()->isEditingTitle());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Changed"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!form.treeView()->isEditingTitle());
        QCOMPARE(node->text(), std::string("Title"));
        QVERIFY(form.isVisible());
        // A result of 0 means the dialog was never accepted or rejected.
        QCOMPARE(form.result(), 0);

        // The root's title cannot be edited.
        clickNode(form.templateRoot());
        const int beeps = beepCount();
        QTest::keyClick(form.treeView(), Qt::Key_F2);
        QVERIFY(!form.treeView()->isEditingTitle());
        QCOMPARE(beepCount(), beeps + 1);
    }

    // Cancel rejects the dialog even with a name and a file set, and nothing is written.
    void cancelClosesWithoutWriting() {
        TTempEditForm& form = open();
        nameAndFile(QStringLiteral("T"), path("t.qxt"));
        QTest::mouseClick(child<QPushButton>("CancelButton"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(path("t.qxt")));
    }

    // New nodes are placed relative to the selected node. Ctrl+B makes A under the root, then
    // Shift+Ctrl+M makes A1 as A's child.
    void newNodesFollowTheirTarget() {
        TTempEditForm& form = openTree();
        // At the root: a child; at a child: a sibling right after it.
        QTest::keyClick(form.treeView(), Qt::Key_B, Qt::ControlModifier);
        typeTitle(QStringLiteral("A"));
        QTest::keyClick(form.treeView(), Qt::Key_M, Qt::ShiftModifier | Qt::ControlModifier);
        typeTitle(QStringLiteral("A1"));
        clickNode(form.templateRoot()->getFirstChild());
        // A is collapsed first, which shows that adding after it opens it again.
        form.tree().setExpanded(form.templateRoot()->getFirstChild(), false);
        QTest::keyClick(form.treeView(), Qt::Key_B, Qt::ControlModifier);
        typeTitle(QStringLiteral("B"));
        // The target with children is opened, the new node stands right after it.
        QCOMPARE(QString::fromStdString(childrenOf(form.templateRoot())),
                 QStringLiteral("A+(A1),B"));
        QCOMPARE(form.tree().selected()->text(), std::string("B"));
        // Shift+Ctrl+R is NewResult, and here it puts R under B, giving "B+(R)".
        QTest::keyClick(form.treeView(), Qt::Key_R, Qt::ShiftModifier | Qt::ControlModifier);
        typeTitle(QStringLiteral("R"));
        QCOMPARE(QString::fromStdString(childrenOf(form.templateRoot())),
                 QStringLiteral("A+(A1),B+(R)"));
        const OutlineNode* r = form.tree().selected();
        QCOMPARE(r->imageIndex(), int(nkResult));
        QCOMPARE(r->selectedIndex(), int(nkResult));

        // Kinds swap in pairs; others stay.
        item("TempMenu07")->trigger();
        QCOMPARE(r->imageIndex(), int(nkMemo));
        item("TempMenu06")->trigger();
        QCOMPARE(r->imageIndex(), int(nkCategory));
        item("TempMenu07")->trigger();
        QCOMPARE(r->imageIndex(), int(nkCategory));
    }

    // Each step starts from the shape the previous one left, checks whether it beeps, checks the
    // resulting shape, and checks that the moved node stays selected.
    void movesAndLevelsBeepWhereTheyCannotGo() {
        TTempEditForm& form = open(defaultSetup(), [this](TTempEditForm& f) {
            OutlineNode* a = addNode(f.templateRoot(), "A", "");
            addNode(a, "A1", "");
            addNode(a, "A2", "");
            addNode(f.templateRoot(), "B", "");
        });
        QTest::mouseClick(box(), Qt::LeftButton);
        OutlineNode* a = form.templateRoot()->getFirstChild();
        OutlineNode* a1 = a->getFirstChild();
        OutlineNode* b = form.templateRoot()->getLastChild();
        struct Step {
            const char* name;
            OutlineNode* node;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            bool beeps;
            std::string shape;
        };
        const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        // For example, B at the top level after an open A moves up into A between A1 and A2. Moved
        // down twice it reaches the end of A, and there it beeps instead of leaving A.
        const Step steps[] = {
            {"lowering a first child", a1, Qt::Key_Right, ctrlAlt, true, "A+(A1,A2),B"},
            {"raising a level-1 node", a, Qt::Key_Left, ctrlAlt, true, "A+(A1,A2),B"},
            {"moving up the first node", a, Qt::Key_Up, ctrlAlt, true, "A+(A1,A2),B"},
            {"lowering a second child", b, Qt::Key_Right, ctrlAlt, false, "A+(A1,A2,B)"},
            {"raising it again", b, Qt::Key_Left, ctrlAlt, false, "A+(A1,A2),B"},
            {"moving up into an open node", b, Qt::Key_Up, ctrlAlt, false, "A+(A1,B,A2)"},
            {"moving down past a childless sibling", b, Qt::Key_Down, ctrlAlt, false,
             "A+(A1,A2,B)"},
            {"moving down the last node", b, Qt::Key_Down, ctrlAlt, true, "A+(A1,A2,B)"},
            {"swapping two siblings", a1, Qt::Key_Down, ctrlAlt, false, "A+(A2,A1,B)"},
        };
        for (const Step& step : steps) {
            const int beeps = beepCount();
            clickNode(step.node);
            QTest::keyClick(form.treeView(), step.key, step.modifiers);
            QVERIFY2(beepCount() == beeps + (step.beeps ? 1 : 0), step.name);
            QVERIFY2(childrenOf(form.templateRoot()) == step.shape,
                     (std::string(step.name) + ": " + childrenOf(form.templateRoot())).c_str());
            QVERIFY2(form.tree().selected() == step.node, step.name);
        }

        // Stepping through the pages in tree order; none before the root.
        clickNode(a);
        QTest::keyClick(form.treeView(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(form.tree().selected()->text(), std::string("A2"));
        QTest::keyClick(form.treeView(), Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(form.treeView(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(form.tree().selected(), form.templateRoot());
        const int beeps = beepCount();
        QTest::keyClick(form.treeView(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(beepCount(), beeps + 1);
    }

    // A pasted block with odd levels, kinds and selections is placed under the target and
    // repaired: kinds out of range become memos, and selections are clamped to each text.
    void aHostilePasteStaysUnderTheTarget() {
        TTempEditForm& form = open(defaultSetup(), [this](TTempEditForm& f) {
            addNode(f.templateRoot(), "T", "");
            addNode(f.templateRoot(), "U", "");
        });
        QTest::mouseClick(box(), Qt::LeftButton);
        OutlineNode* target = form.templateRoot()->getFirstChild();
        TCollectionContainer block;
        // SelPos 1 and SelLen 100000 exceed what the text allows. The six bytes of this text bound
        // the length.
        TNodeData first = record("r", 5, nkCategory, "\x82\xa0text");
        first.SelPos = 1;
        first.SelLen = 100000;
        TNodeData deep = record("deep", 9, 7);
        deep.SelPos = -4;
        TNodeData up = record("up", 1, nkResult);
        up.SelPos = 1 << 30;
        // Levels 5, 9, 4, 1: the deeper 9 nests under r, while 4 and 1 become r's siblings and
        // stay under T instead of rising higher.
        block.Collection = {first, deep, record("odd", 4, -3), up};
        putNodesOnClipboard(block);

        // A right click aims the popup at the node under the mouse, which it selects.
        clickNode(target, Qt::RightButton);
        QCOMPARE(form.tree().selected(), target);
        QVERIFY(form.popupMenu()->isVisible());
        item("TempMenu15")->trigger();
        form.popupMenu()->hide();
        QCOMPARE(QString::fromStdString(childrenOf(form.templateRoot())),
                 QStringLiteral("T+(r(deep),odd,up),U"));
        const OutlineNode* r = target->getFirstChild();
        QCOMPARE(r->data()->SelPos, 0); // not inside the double-byte character
        // 100000 is clamped to 6, the byte length of r's text.
        QCOMPARE(r->data()->SelLen, 6);
        QCOMPARE(r->imageIndex(), int(nkCategory));
        const OutlineNode* odd = target->child(1);
        // Kinds 7 and -3 both come out as memo, for the normal and the selected icon alike.
        QCOMPARE(odd->imageIndex(), int(nkMemo));
        QCOMPARE(odd->selectedIndex(), int(nkMemo));
        QCOMPARE(r->getFirstChild()->imageIndex(), int(nkMemo));
        // up's text is empty, so its SelPos of 1 << 30 is clamped to 0.
        QCOMPARE(target->getLastChild()->data()->SelPos, 0);

        // A block that cannot be read inserts nothing.
        const std::string bytes = block.encode();
        auto* broken = new QMimeData;
        broken->setData(QString::fromLatin1(NodeClipboardFormat), QByteArray(bytes.data(), 20));
        QGuiApplication::clipboard()->setMimeData(broken);
        const std::string before = childrenOf(form.templateRoot());
        clickNode(form.templateRoot()->getLastChild());
        QTest::keyClick(form.treeView(), Qt::Key_V, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(childrenOf(form.templateRoot()), before);
    }

    // The editor's popup appears over the memo only in the tree form. In the text form a context
    // menu event there opens nothing.
    void thePopupIsTheEditorsInBothControls() {
        TTempEditForm& form = open();
        form.memo()->setFocus();
        QContextMenuEvent offEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                   form.memo()->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(form.memo()->viewport(), &offEvent);
        QVERIFY(!form.popupMenu()->isVisible());
        QVERIFY(!QApplication::activePopupWidget());

        QTest::mouseClick(box(), Qt::LeftButton);
        QContextMenuEvent onEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                  form.memo()->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(form.memo()->viewport(), &onEvent);
        QVERIFY(form.popupMenu()->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), form.popupMenu());
        form.popupMenu()->hide();

        // Shift+F10 in the tree opens it under the selected node's title.
        QTest::keyClick(form.treeView(), Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(form.popupMenu()->isVisible());
        const QRect label = form.treeView()->labelRect(form.templateRoot());
        QCOMPARE(form.popupMenu()->pos(),
                 form.treeView()->viewport()->mapToGlobal(label.bottomLeft()));
        form.popupMenu()->hide();
        // The visible items, separators excluded, are checked in order: paste (15) comes between
        // the creation items and 06.
        QStringList visible;
        for (QAction* action : form.popupMenu()->actions())
            if (action->isVisible() && !action->isSeparator())
                visible << action->objectName();
        QCOMPARE(visible,
                 QStringList({"TempMenu01", "TempMenu02", "TempMenu03", "TempMenu04", "TempMenu05",
                              "TempMenu15", "TempMenu06", "TempMenu07", "TempMenu08"}));
    }

    // Names collide with other templates ignoring ASCII case only, so "daily" matches "DAILY" but
    // full-width "ＤＡＩＬＹ" does not match "ｄａｉｌｙ". An empty notice marks a row that must be
    // accepted.
    void namesTheListCannotKeepAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("notice");
        const QString duplicate =
            QStringLiteral("同じ名前のテンプレートがすでに登録されています。");
        const QString bad =
            QStringLiteral("テンプレート名またはファイル名に使えない文字が含まれています。");
        // Leading '[', '=', edge blanks, line breaks, characters CP932 cannot encode and a path
        // ending in a blank are each refused.
        QTest::newRow("another's name in other case") << "daily"
                                                      << "ok.qxt" << duplicate;
        QTest::newRow("an equals sign") << "a=b"
                                        << "ok.qxt" << bad;
        QTest::newRow("a leading bracket") << "[x"
                                           << "ok.qxt" << bad;
        QTest::newRow("a leading blank") << " x"
                                         << "ok.qxt" << bad;
        QTest::newRow("a trailing tab") << "x\t"
                                        << "ok.qxt" << bad;
        QTest::newRow("a line break in the name") << "x\ny"
                                                  << "ok.qxt" << bad;
        QTest::newRow("a line break in the path") << "x"
                                                  << "o\rk.qxt" << bad;
        QTest::newRow("a character CP932 lacks") << QStringLiteral("한글") << "ok.qxt" << bad;
        QTest::newRow("a path CP932 cannot hold") << "x" << QStringLiteral("한.qxt") << bad;
        QTest::newRow("a path ending in a blank") << "x"
                                                  << "ok.qxt " << bad;
        QTest::newRow("a full-width letter is no ASCII case")
            << QStringLiteral("ＤＡＩＬＹ") << "ok.qxt" << QString();
        QTest::newRow("blanks inside") << QStringLiteral("週 報") << "ok.qxt" << QString();
    }

    // A refused name shows one information box captioned "テンプレート" and keeps the editor open with
    // no file written. An accepted one writes the memo text with a final CRLF.
    void namesTheListCannotKeepAreRefused() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QString, notice);
        TTempEditSetup setup = defaultSetup();
        setup.otherNames = {QStringLiteral("Weekly"), QStringLiteral("DAILY"),
                            QStringLiteral("ｄａｉｌｙ")};
        TTempEditForm& form = open(setup);
        const QString target = m_dir->filePath(file);
        nameAndFile(name, target);
        QTest::keyClicks(form.memo(), QStringLiteral("body"));
        MessageBox::ScriptedResponder boxes;
        QTest::mouseClick(okButton(), Qt::LeftButton);
        if (notice.isEmpty()) {
            QVERIFY(boxes.requests().empty());
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(bytesOf(target), QByteArray("body\r\n"));
            return;
        }
        QCOMPARE(boxes.requests().size(), size_t(1));
        QCOMPARE(boxes.requests().front().text, notice);
        QCOMPARE(boxes.requests().front().caption, QStringLiteral("テンプレート"));
        QCOMPARE(boxes.requests().front().icon, MessageBox::Icon::Information);
        QVERIFY(form.isVisible());
        // The whole directory is checked, so no partial or temporary file was left either.
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    }

    // The tree form reports a missing or read-only folder under the I/O caption with fixed text.
    // Every other failure uses the plain caption.
    void aFailedWriteKeepsTheOldFileAndTheEditor_data() {
        QTest::addColumn<bool>("tree");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("caption");
        const QString io = QStringLiteral("ファイル I/O エラー");
        const QString plain = QStringLiteral("Quillbox");
        QTest::newRow("tree form, missing folder") << true << int(Failure::MissingFolder) << io;
        QTest::newRow("tree form, read-only folder") << true << int(Failure::ReadOnlyFolder) << io;
        QTest::newRow("tree form, a write that fails") << true << int(Failure::FullDisk) << plain;
        QTest::newRow("text form, missing folder") << false << int(Failure::MissingFolder) << plain;
        QTest::newRow("text form, read-only folder")
            << false << int(Failure::ReadOnlyFolder) << plain;
        QTest::newRow("text form, a write that fails") << false << int(Failure::FullDisk) << plain;
    }

    // Each failure must leave the old file untouched, the editor open and unaccepted, and still
    // able to save to another file.
    void aFailedWriteKeepsTheOldFileAndTheEditor() {
        QFETCH(bool, tree);
        QFETCH(int, failure);
        QFETCH(QString, caption);
        const auto how = static_cast<Failure>(failure);
        // Root ignores a directory's write bit, so the read-only case could not fail for root.
        if (how == Failure::ReadOnlyFolder && geteuid() == 0)
            QSKIP("a folder's write bit does not bind root");
        const QString folder = path("kept");
        QVERIFY(QDir().mkpath(folder));
        const QString target =
            how == Failure::MissingFolder ? path("missing/new.qxt") : folder + "/old.qxt";
        const QByteArray old("old bytes\r\n");
        if (how != Failure::MissingFolder)
            writeFile(target, old);
        // The text is 64 bytes, well past the 16-byte limit below, so the text form also hits it.
        TTempEditForm& form = open(defaultSetup(), [this](TTempEditForm& f) {
            addNode(f.templateRoot(), "A", "a");
            f.setTemplateText(std::string(64, 'x'));
        });
        if (tree)
            QTest::mouseClick(box(), Qt::LeftButton);
        nameAndFile(QStringLiteral("T"), target);
        MessageBox::ScriptedResponder boxes;
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        if (how == Failure::ReadOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (how == Failure::FullDisk) {
            // Writing past the limit fails with EFBIG, for root too.
            signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 16;
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        }
        QTest::mouseClick(okButton(), Qt::LeftButton);
        // Limit and permissions are restored before any check, since a failing QCOMPARE returns at
        // once and would leave them in place for good.
        setrlimit(RLIMIT_FSIZE, &saved);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(boxes.requests().size(), size_t(1));
        const MessageBox::Request& told = boxes.requests().front();
        QCOMPARE(told.caption, caption);
        QCOMPARE(told.icon, MessageBox::Icon::Error);
        // The plain caption's text only needs the fixed first line followed by more detail.
        if (caption != QLatin1String("Quillbox"))
            QCOMPARE(
                told.text,
                QStringLiteral("テンプレートを保存できませんでした。\r\n"
                               "保存しようとしたファイルは、他で使用されている可能性があります。"));
        else
            QVERIFY(
                told.text.startsWith(QStringLiteral("テンプレートを保存できませんでした。\r\n")) &&
                told.text.size() > 20);
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), 0);
        if (how == Failure::MissingFolder) {
            QVERIFY(!QFile::exists(target));
        } else {
            QCOMPARE(bytesOf(target), old);
            // Hidden files are listed too, so no leftover temporary file sits beside old.qxt.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.qxt"});
        }

        // Another file can then be chosen.
        m_form->setFileName(path("good.qxt"));
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(QFile::exists(path("good.qxt")));
    }

    // The kind of an already registered template: 0 for text, 1 for tree.
    void aRegisteredTemplateKeepsItsKind_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("text") << 0;
        QTest::newRow("tree") << 1;
    }

    // A fixed kind disables the box and sets it to match. OK is enabled at once because the name
    // and file arrive through `fill`.
    void aRegisteredTemplateKeepsItsKind() {
        QFETCH(int, kind);
        TTempEditSetup setup = defaultSetup();
        setup.fixedKind = kind;
        TTempEditForm& form = open(setup, [&](TTempEditForm& f) {
            if (kind == 1) {
                OutlineNode* a = addNode(f.templateRoot(), "A", "a text");
                addNode(a, "A1", "");
                f.tree().setExpanded(a, false);
            } else {
                f.setTemplateText("line\r\n");
            }
            f.setTemplateName(QStringLiteral("Kept"));
            f.setFileName(path("kept.qxt"));
        });
        QVERIFY(!box()->isEnabled());
        QCOMPARE(box()->isChecked(), kind == 1);
        QVERIFY(okButton()->isEnabled());
        if (kind == 1) {
            QCOMPARE(QString::fromStdString(childrenOf(form.templateRoot())),
                     QStringLiteral("A+(A1)"));
            // The tree form opens on the first node with its text loaded and the tree focused.
            QCOMPARE(form.tree().selected(), form.templateRoot()->getFirstChild());
            QCOMPARE(form.memo()->text(), std::string("a text"));
            QVERIFY(form.treeView()->hasFocus());
        } else {
            QCOMPARE(form.memo()->text(), std::string("line\r\n"));
            // The text form loads the text without undo history and focuses the memo.
            QVERIFY(!form.memo()->CanUndo());
            QVERIFY(form.memo()->hasFocus());
        }
    }

    // Each Alt+letter moves focus to its labelled control. The key goes to whichever widget has
    // focus after the previous case.
    void everyLabelsAccessKeyFocusesItsControl() {
        TTempEditForm& form = openTree();
        const struct {
            Qt::Key key;
            QWidget* control;
        } cases[] = {
            {Qt::Key_N, nameBox()},
            {Qt::Key_F, form.findChild<FileNameEdit*>()->lineEdit()},
            {Qt::Key_E, form.memo()},
            {Qt::Key_T, form.treeView()},
        };
        for (const auto& c : cases) {
            QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), c.control);
        }
    }

    // A new template starts on the unchecked box with the tree disabled, and its memo takes the
    // given pane's marks, colour and tab width.
    void aNewTemplateStartsOnTheBoxWithTheMemosMarks() {
        TExtMemo pane;
        pane.EditMarks().DSp.Enabled = true;
        pane.EditMarks().CrLf.Color = 0x0000FF;
        pane.setTabWidth(4);
        TTempEditSetup setup = defaultSetup();
        setup.memoPane = &pane;
        TTempEditForm& form = open(setup);
        QVERIFY(box()->hasFocus());
        QVERIFY(!box()->isChecked());
        QVERIFY(!form.treeView()->isEnabled());
        TEditMarks& marks = form.memo()->EditMarks();
        QVERIFY(marks.DSp.Enabled);
        // CrLf, Eot and Tab marks are on in the editor's memo, while DSp follows the pane's
        // setting.
        QVERIFY(marks.CrLf.Enabled && marks.Eot.Enabled && marks.Tab.Enabled);
        QCOMPARE(marks.CrLf.Color, IniValues::TColor(0x0000FF));
        QCOMPARE(form.memo()->tabWidth(), 4);
        QCOMPARE(form.minimumSize(), QSize(580, 352));
        QCOMPARE(form.windowTitle(), QStringLiteral("テンプレートの編集"));
        // `pane` is a local of this method, while m_form would otherwise live until cleanup() and
        // outlast it.
        m_form.reset(); // before the pane it was given
    }
};

// Hands the test object and the command-line arguments to the fixture's runner.
int main(int argc, char** argv) {
    TempEditTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "TempEditTest.moc"
