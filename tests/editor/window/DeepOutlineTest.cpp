/*
 * Drives the real main window through outlines whose chain of pages nests far deeper than the tree
 * view's MaxOpenLevel. Each test writes a generated document, and sometimes settings, then starts
 * the window on it. It checks that the document keeps every expanded flag while the view opens
 * rows only above the bound. A scripted message-box responder records each question asked, so a
 * test can assert that none appeared or that exactly one was answered No.
 */
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "OutlineModel.h"
#include "OutlineTreeView.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <string>

namespace {

// A document "chain" whose pages each hang one level below the page before, the
// deepest selected; open: every page with children stored expanded.
QByteArray chain(int levels, bool open) {
    // The top page and each level that has a child get this state; the deepest level has no
    // children, so it is always written FALSE.
    const char* state = open ? "TRUE" : "FALSE";
    // CurrentNode is `levels`, the absolute index of the deepest page: with levels = 3, the top
    // page sits at 0, levels 1..3 at 1..3 and Paper Folder at 4.
    std::string out = "Quillbox Data File\r\nVersion 1.10\r\n\r\n::CurrentNode::\r\n" + std::to_string(levels) +
                      "\r\n\r\n::Bookmarks::\r\nnil\r\n";
    out += std::string("\r\n::Page::\r\n0\r\nchain\r\n4\r\n4\r\n") + state + "\r\nbegin{{\r\n}}end\r\n";
    for (int level = 1; level <= levels; ++level) {
        out += "\r\n::Page::\r\n" + std::to_string(level) + "\r\nlevel " + std::to_string(level) + "\r\n2\r\n2\r\n";
        out += level < levels ? state : "FALSE";
        out += "\r\nbegin{{\r\n}}end\r\n";
    }
    // A second top-level page after the chain makes the count levels + 2 and gives the paste tests
    // their target, topLevel(1).
    out += "\r\n::Page::\r\n0\r\nPaper Folder\r\n0\r\n0\r\nFALSE\r\nbegin{{\r\n}}end\r\n";
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace

// Outlines far deeper than a tree view can lay out, through the real window.
class DeepOutlineTest : public MainWindowFixture {
    Q_OBJECT

    static constexpr int Levels = 100000;

    // Reads the view's own expansion through the model index, independent of the node's stored
    // flag.
    static bool openInView(TMainForm1& w, OutlineNode* node) {
        return w.treePane()->isExpanded(w.treePane()->outlineModel()->indexOf(node));
    }
    // From the first node below `top` down its chain: every node with children is
    // expanded in the document, and in the view exactly down to the bound.
    static void verifyChainBelow(TMainForm1& w, OutlineNode* top) {
        int level = top->level() + 1;
        // The loop stops at the first childless node, the deepest leaf, so only nodes that can be
        // expanded are checked.
        for (OutlineNode* node = top->getFirstChild(); node && node->hasChildren(); node = node->getFirstChild(), ++level) {
            QCOMPARE(node->level(), level);
            if (!node->expanded())
                QFAIL(qPrintable(QStringLiteral("level %1 closed in the document").arg(level)));
            // A node is open in the view only when its level is below MaxOpenLevel; levels at or
            // past the bound must stay closed there.
            if (openInView(w, node) != (level < OutlineTreeView::MaxOpenLevel))
                QFAIL(qPrintable(QStringLiteral("level %1 wrong in the view").arg(level)));
        }
    }

private Q_SLOTS:
    void init() {
        initFixture();
    }
    void cleanup() {
        cleanupFixture();
    }

    void aDeepChainOpensExpandsAllSavesItsFlagsAndCloses_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("storedOpen");
        // Here the stored TRUE flags are restored; in the next row the stored FALSE flags are
        // overridden by ExpandAll=1 at open.
        QTest::newRow("stored open, tree state restored")
            << QByteArray("[TreePane]\r\nSaveTreeState=1\r\nSaveCurrentNode=1\r\n") << true;
        QTest::newRow("stored closed, expanded on open")
            << QByteArray("[Quillbox]\r\nExpandAll=1\r\n[TreePane]\r\nSaveCurrentNode=1\r\n") << false;
    }
    void aDeepChainOpensExpandsAllSavesItsFlagsAndCloses() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, storedOpen);
        writeSettings(settings);
        const QString path = m_files->filePath(QStringLiteral("chain.qxd"));
        writeFile(path, chain(Levels, storedOpen));
        MessageBox::ScriptedResponder answers;

        TMainForm1& w = startOn({path});
        // The count covers the top page, levels 1..Levels and Paper Folder.
        QCOMPARE(w.tree().count(), Levels + 2);
        OutlineNode* deepest = w.tree().item(Levels);
        QCOMPARE(deepest->level(), Levels);
        QCOMPARE(w.tree().selected(), deepest);
        verifyChainBelow(w, w.tree().getFirstNode());

        // Saved unchanged, the file holds every expanded flag the document has.
        QTest::keyClick(w.memoPane(), Qt::Key_S, Qt::ControlModifier);
        // Both rows must save the all-open form, so in the second row ExpandAll has to have set
        // the document's flags, not just the view's.
        QCOMPARE(bytesOf(path), chain(Levels, true));

        QVERIFY(w.action("ExpandAllTree")->isEnabled());
        w.action("ExpandAllTree")->trigger();
        QCoreApplication::processEvents();
        verifyChainBelow(w, w.tree().getFirstNode());
        QVERIFY(closeWindow());
        // No prompt at all means the save raised no message and the close found nothing unsaved.
        QVERIFY(answers.requests().empty());
    }

    void aPastedDeepBlockOpensByKeyAndByExpandAll() {
        const int levels = 30000;
        const QString path = m_files->filePath(QStringLiteral("chain.qxd"));
        writeFile(path, chain(levels, false));
        MessageBox::ScriptedResponder answers;
        // The paste changes the document, so closing asks once about saving; the queued No answers
        // it.
        answers.queue(MessageBox::Button::No); // the save question at the close

        TMainForm1& w = startOn({path});
        // Copying level 1 takes its whole subtree of `levels` nodes, which the paste adds under
        // Paper Folder to give 2 * levels + 2.
        w.tree().select(w.tree().item(1));
        w.action("TreeCopy")->trigger();
        OutlineNode* paperFolder = w.tree().topLevel(1);
        w.tree().select(paperFolder);
        // Idle processing lets the actions refresh their enabled state after the copy and
        // selection.
        runIdle();
        QVERIFY(w.action("TreePaste")->isEnabled());
        w.action("TreePaste")->trigger();
        QCOMPARE(w.tree().count(), 2 * levels + 2);
        QCOMPARE(w.tree().item(w.tree().count() - 1)->level(), levels);

        // The view's own expand-everything key opens what it can, and the document hears
        // of that much.
        w.treePane()->setFocus();
        QTest::keyClick(w.treePane(), Qt::Key_Asterisk);
        QCoreApplication::processEvents();
        // Pasted nodes follow Paper Folder in a straight chain, so index p + k holds level k; this
        // picks the last level the view can open.
        OutlineNode* lastOpen = w.tree().item(paperFolder->absoluteIndex() + OutlineTreeView::MaxOpenLevel - 1);
        QCOMPARE(lastOpen->level(), OutlineTreeView::MaxOpenLevel - 1);
        QVERIFY(lastOpen->expanded());
        QVERIFY(openInView(w, lastOpen));
        // The child at the bound stays closed in the document too, because only the nodes the view
        // actually opened were reported to it.
        QVERIFY(!lastOpen->getFirstChild()->expanded());
        QVERIFY(!openInView(w, lastOpen->getFirstChild()));

        w.action("ExpandAllTree")->trigger();
        QCoreApplication::processEvents();
        verifyChainBelow(w, w.tree().getFirstNode());
        // Both the original chain and the pasted one must be fully open in the document and
        // bounded in the view.
        verifyChainBelow(w, paperFolder);
        QVERIFY(closeWindow());
        QCOMPARE(answers.requests().size(), size_t(1));
    }

    void theViewCannotOpenANodeAtTheBound() {
        writeSettings("[TreePane]\r\nSaveTreeState=1\r\n");
        const QString path = m_files->filePath(QStringLiteral("chain.qxd"));
        writeFile(path, chain(OutlineTreeView::MaxOpenLevel + 5, false));
        TMainForm1& w = startOn({path});
        // In a chain, absolute index equals level, so item(MaxOpenLevel) is the first node at the
        // bound.
        OutlineNode* atBound = w.tree().item(OutlineTreeView::MaxOpenLevel);
        QCOMPARE(atBound->level(), OutlineTreeView::MaxOpenLevel);
        w.tree().expandAll();
        QCoreApplication::processEvents();
        OutlineTreeView* view = w.treePane();
        const QModelIndex index = view->outlineModel()->indexOf(atBound);
        // A row of the view, since its parent is open, but closed however the view is asked.
        QCOMPARE(view->indexBelow(index.parent()), index);
        view->expand(index);
        QVERIFY(!view->isExpanded(index));
        // Refused by the view, the node still keeps the expanded flag that expandAll gave it.
        QVERIFY(atBound->expanded());
        // Closing the parent in the view must clear the parent's flag in the document.
        view->setExpanded(view->outlineModel()->indexOf(atBound->parent()), false);
        QVERIFY(!atBound->parent()->expanded());
    }
};

int main(int argc, char** argv) {
    DeepOutlineTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "DeepOutlineTest.moc"
