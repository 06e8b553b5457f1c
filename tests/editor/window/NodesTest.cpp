/*
 * Drives the outline's editing commands, node clipboard, drag and drop and bookmarks on a real
 * TMainForm1 built by MainWindowFixture. ShapeBuilder turns a compact shape string into real memo
 * nodes under one of the two top-level nodes, and userShape writes the user nodes back in the same
 * notation. Most tests therefore build a tree, run one command through a slot, key or mouse event,
 * and compare shapes. FModified, FReadOnly and the bookmark list are read straight from w.state().
 * Node blocks are built and read with TCollectionContainer as they travel through the clipboard in
 * the private node format.
 */
#include "Beep.h"
#include "BookForm.h"
#include "CollCont.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "NodeClipboardFormat.h"
#include "NodeData.h"
#include "NodeIcons.h"
#include "OutlineModel.h"
#include "OutlineTreeView.h"
#include "TreeShape.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <map>
#include <string>

namespace {

// "A,B+(C,D)": names, "+" for an expanded node, children in parentheses.
class ShapeBuilder {
public:
    // Keeps a reference to the window, which must outlive the builder, and its own copy of the
    // shape, read from position 0.
    ShapeBuilder(TMainForm1& w, const std::string& shape) : m_w(w), m_shape(shape) {}
    void under(OutlineNode* parent) {
        // An empty shape adds no node, so a part with no user nodes stays empty.
        if (!m_shape.empty())
            list(parent);
    }
    // Every built node by name; a repeated name keeps the last node built.
    std::map<std::string, OutlineNode*> nodes;

private:
    // Items are separated by commas. The "&& ++m_at" steps past a comma inside the condition and
    // is always true there, since m_at is at least 1 after the increment.
    void list(OutlineNode* parent) {
        do
            item(parent);
        while (m_at < m_shape.size() && m_shape[m_at] == ',' && ++m_at);
    }
    void item(OutlineNode* parent) {
        std::string name;
        // Letters, digits and "&" make up a name, so "N&O" is one node.
        while (m_at < m_shape.size() &&
               (std::isalnum(static_cast<unsigned char>(m_shape[m_at])) || m_shape[m_at] == '&'))
            name += m_shape[m_at++];
        // A "+" after the name marks the node expanded and is consumed.
        const bool open = m_at < m_shape.size() && m_shape[m_at] == '+' && ++m_at;
        // Every built node is a memo with empty data.
        OutlineNode* node = m_w.tree().addChild(parent, name, std::make_unique<TNodeData>());
        m_w.tree().setImageIndex(node, nkMemo);
        m_w.tree().setSelectedIndex(node, nkMemo);
        nodes[name] = node;
        // Children follow in parentheses, and the closing ")" is skipped without being checked.
        // "A,B+(C)" puts A and B on one level, puts C under B, and opens B.
        if (m_at < m_shape.size() && m_shape[m_at] == '(') {
            ++m_at;
            list(node);
            ++m_at; // ')'
        }
        // The node is opened only after its children have been added.
        if (open)
            m_w.tree().setExpanded(node, true);
    }
    TMainForm1& m_w;
    std::string m_shape;
    size_t m_at = 0;
};

// The user nodes under both top-level nodes: "doc part | Paper Folder part".
std::string userShape(TMainForm1& w) {
    // Top-level node 0 is the document node and 1 the Paper Folder, so a result reads like
    // "A,B+(C) | X". A part whose top-level node has no children is empty, as in " | ".
    std::string out;
    for (int top = 0; top < 2; ++top) {
        const OutlineNode* root = w.tree().topLevel(top);
        if (top)
            out += " | ";
        for (int row = 0; row < root->childCount(); ++row)
            out += (row ? "," : "") + openShapeOf(root->child(row));
    }
    return out;
}

QByteArray clipboardBlock() {
    // Empty when the clipboard holds no data or none in the node format.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QString::fromLatin1(NodeClipboardFormat)) : QByteArray();
}

} // namespace

// The outline's editing commands, node clipboard and bookmarks through the real window.
class NodesTest : public MainWindowFixture {
    Q_OBJECT

    std::map<std::string, OutlineNode*> build(TMainForm1& w, const std::string& document, const std::string& paper = {}) {
        // Both shapes are built and their maps merged. A name used in both parts keeps the
        // document's node, because a range insert into a std::map skips keys already present.
        ShapeBuilder inDocument(w, document);
        inDocument.under(w.tree().topLevel(0));
        ShapeBuilder inPaper(w, paper);
        inPaper.under(w.tree().topLevel(1));
        auto nodes = inDocument.nodes;
        nodes.insert(inPaper.nodes.begin(), inPaper.nodes.end());
        // Both top-level nodes are opened so the user nodes are shown, which the moves that step
        // through shown nodes rely on.
        w.tree().setExpanded(w.tree().topLevel(0), true);
        w.tree().setExpanded(w.tree().topLevel(1), true);
        return nodes;
    }

private Q_SLOTS:
    void init() { initFixture(); }
    void cleanup() { cleanupFixture(); }

    // Each row builds its shape, sets FSkipClosedTree, selects the target and runs one command. An
    // empty "after" means exactly one beep and no change; any other means no beep, FModified set
    // and the new shape. In every row the selection stays on the moved node.
    void movesAndLevelChangesReshapeTheOutline() {
        struct Case {
            const char* name;
            const char* document;
            const char* paper;
            const char* target;
            void (TMainForm1::*command)();
            bool skipClosed;
            const char* after; // "" when the command beeps and changes nothing
        };
        using F = TMainForm1;
        const Case cases[] = {
            {"down past a childless sibling swaps", "A,B", "", "A", &F::tbNodeDownClick, true, "B,A | "},
            {"down past an open sibling goes into it", "A,B+(C)", "", "A", &F::tbNodeDownClick, true, "B+(A,C) | "},
            {"down past a closed sibling skips it", "A,B(C)", "", "A", &F::tbNodeDownClick, true, "B(C),A | "},
            {"down into a closed sibling without skipping", "A,B(C)", "", "A", &F::tbNodeDownClick, false,
             "B+(A,C) | "},
            {"down from a last child into a shallower childless node", "P+(A),Q", "", "A", &F::tbNodeDownClick, true,
             "P,Q+(A) | "},
            {"down from the document's last node into the Paper Folder", "A", "", "A", &F::tbNodeDownClick, true,
             " | A"},
            {"down at the last visible node", "A", "X", "X", &F::tbNodeDownClick, true, ""},
            {"down collapses the node moved", "A+(C),B", "", "A", &F::tbNodeDownClick, true, "B,A(C) | "},
            {"up swaps with a childless sibling", "A,B", "", "B", &F::tbNodeUpClick, true, "B,A | "},
            {"up into the open subtree above", "A+(C),B", "", "B", &F::tbNodeUpClick, true, "A+(B,C) | "},
            {"up from a first child steps out", "A+(C)", "", "C", &F::tbNodeUpClick, true, "C,A | "},
            {"up below the document node", "A,B", "", "A", &F::tbNodeUpClick, true, ""},
            {"up from the Paper Folder to the last shown node", "A,B(C)", "X", "X", &F::tbNodeUpClick, true,
             "A,B(C),X | "},
            {"up from the Paper Folder to the last node", "A,B(C)", "X", "X", &F::tbNodeUpClick, false,
             "A,B+(C,X) | "},
            {"up from the Paper Folder with an empty document part", "", "X", "X", &F::tbNodeUpClick, true, ""},
            {"level up after the parent", "A+(B)", "", "B", &F::tbLevelUpClick, true, "A,B | "},
            {"level up keeps open nodes open", "A+(B+(X),Y)", "", "B", &F::tbLevelUpClick, true, "A+(Y),B+(X) | "},
            {"level up at the first level", "A", "", "A", &F::tbLevelUpClick, true, ""},
            {"level down under the sibling above", "A,B", "", "B", &F::tbLevelDownClick, true, "A+(B) | "},
            {"level down of a first child", "A,B", "", "A", &F::tbLevelDownClick, true, ""},
            {"children raised in their order", "A+(c1,c2,c3)", "", "A", &F::LevelUpChildrenClick, true,
             "A,c1,c2,c3 | "},
            {"no children to raise", "A", "", "A", &F::LevelUpChildrenClick, true, ""},
            {"following siblings lowered in their order", "A(x),B,C", "", "A", &F::LevelDnSiblingsClick, true,
             "A+(x,B,C) | "},
            {"no following sibling", "A,B", "", "B", &F::LevelDnSiblingsClick, true, ""},
        };
        for (const Case& c : cases) {
            // Each row gets a fresh window from start() and drops it with m_window.reset(),
            // without init() or cleanup().
            TMainForm1& w = start();
            auto nodes = build(w, c.document, c.paper);
            w.state().FSkipClosedTree = c.skipClosed;
            w.tree().select(nodes.at(c.target));
            // Cleared after building so that only the command can set it.
            w.state().FModified = false;
            const std::string before = userShape(w);
            const int beeps = beepCount();
            (w.*c.command)();
            // An empty "after" string marks a row that must beep.
            const bool beeped = !*c.after;
            QVERIFY2((beepCount() == beeps + 1) == beeped, c.name);
            QVERIFY2(w.state().FModified == !beeped, c.name);
            const std::string expected = beeped ? before : std::string(c.after);
            // On a mismatch, the message carries the shape actually reached.
            QVERIFY2(userShape(w) == expected, (std::string(c.name) + ": " + userShape(w)).c_str());
            QCOMPARE(w.tree().selected(), nodes.at(c.target));
            m_window.reset();
        }

        // Past a closed Paper Folder the node would become top-level: refused.
        TMainForm1& w = start();
        auto nodes = build(w, "A", "X");
        // With the Paper Folder closed, moving A down past the document's end would leave it as a
        // top-level node.
        w.tree().setExpanded(w.tree().topLevel(1), false);
        w.tree().select(nodes["A"]);
        const int beeps = beepCount();
        w.tbNodeDownClick();
        QCOMPARE(beepCount(), beeps + 1);
        QCOMPARE(userShape(w), std::string("A | X"));
    }

    void newNodesGoWhereTheirKindBelongsAndTakeTheTitleBox() {
        TMainForm1& w = start();
        auto nodes = build(w, "A");
        // Default titles for a category, a memo and a result, in the order the new nodes below use
        // them.
        w.state().FDefaultTitles = {"Cat", "Memo", "Result"};
        clickNode(w, nodes["A"]);
        w.memoPane()->setFocus();
        QTest::keyClicks(w.memoPane(), QStringLiteral("typed"));
        // The text typed into A's pane is stored into A before the selection moves to the new
        // memo.
        QTest::keyClick(w.memoPane(), Qt::Key_M, Qt::ControlModifier); // a memo after A
        QCOMPARE(userShape(w), std::string("A,Memo | "));
        QCOMPARE(nodes["A"]->data()->MemoStr, std::string("typed")); // stored on the way out
        QVERIFY(w.titleEdit()->hasFocus());
        // The new node's title is selected in the title box, so typing replaces it and the caption
        // follows.
        QCOMPARE(w.titleEdit()->selectedText(), QStringLiteral("Memo"));
        QTest::keyClicks(w.titleEdit(), QStringLiteral("Mine"));
        QCOMPARE(w.tree().selected()->text(), std::string("Mine"));

        // Ctrl+Shift+R adds a result as the first child of the selected memo and opens that memo.
        QTest::keyClick(w.titleEdit(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(userShape(w), std::string("A,Mine+(Result) | "));
        QCOMPARE(w.tree().selected()->imageIndex(), int(nkResult));

        w.tree().select(w.tree().topLevel(0));
        w.tbNewCategoryClick(); // at the top: the last child
        QCOMPARE(userShape(w), std::string("A,Mine+(Result),Cat | "));
        QCOMPARE(w.tree().selected()->imageIndex(), int(nkCategory));
    }

    // tbExchange1Click swaps memo and category, and tbExchange2Click swaps memo and result,
    // changing both the image and the selected image. The second command on a category changes
    // nothing, and FModified, set by the first swap, stays set.
    void kindsSwapInPairs() {
        TMainForm1& w = start();
        auto nodes = build(w, "A");
        clickNode(w, nodes["A"]);
        w.state().FModified = false;
        w.tbExchange1Click();
        QCOMPARE(nodes["A"]->imageIndex(), int(nkCategory));
        QCOMPARE(nodes["A"]->selectedIndex(), int(nkCategory));
        w.tbExchange2Click(); // a category is no memo or result: unchanged, still modified
        QCOMPARE(nodes["A"]->imageIndex(), int(nkCategory));
        QVERIFY(w.state().FModified);
        w.tbExchange1Click();
        w.tbExchange2Click();
        QCOMPARE(nodes["A"]->imageIndex(), int(nkResult));
    }

    void deleteAsksAndNoLeavesNothingGreyed() {
        TMainForm1& w = start();
        auto nodes = build(w, "A+(B),C");
        clickNode(w, nodes["A"]);
        MessageBox::ScriptedResponder messages;
        messages.queue(MessageBox::Button::No);
        // Ctrl+Delete in the memo pane asks once. The queued No leaves the tree and every node's
        // cut mark as they were.
        QTest::keyClick(w.memoPane(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages.requests().size(), size_t(1));
        // The caption and text of the confirmation are compared as the message box receives them.
        QCOMPARE(messages.requests()[0].caption, QStringLiteral("削除動作の確認"));
        QCOMPARE(messages.requests()[0].text,
                 QStringLiteral("選択されたデータを削除してもいいですか？（下位のデータもすべて削除されます）"));
        QVERIFY(!nodes["A"]->cut());
        QVERIFY(!nodes["B"]->cut());
        QCOMPARE(userShape(w), std::string("A+(B),C | "));

        messages.queue(MessageBox::Button::Yes);
        // Yes deletes A together with its child B, and C becomes the selection.
        w.tbDeleteClick();
        QCOMPARE(userShape(w), std::string("C | "));
        QCOMPARE(w.tree().selected()->text(), std::string("C"));

        // Delete as cut: the subtree goes to the node clipboard.
        w.state().FSaveData = true;
        // With FNoConfirm nothing is asked, so the request count stays at 2.
        w.state().FNoConfirm = true;
        w.tbDeleteClick();
        QCOMPARE(userShape(w), std::string(" | "));
        QVERIFY(!clipboardBlock().isEmpty());
        QCOMPARE(messages.requests().size(), size_t(2));
    }

    void stepsAndCollapsesFollowTheSelection() {
        TMainForm1& w = start();
        auto nodes = build(w, "A+(B+(C+(D))),E");
        w.tree().select(nodes["A"]);
        // tbPageDnClick steps to the next shown node, A to B.
        w.tbPageDnClick();
        QCOMPARE(w.tree().selected(), nodes["B"]);
        w.tree().select(nodes["E"]);
        // From E, the document's last node, LowerPageClick reaches the Paper Folder node; from
        // there it has nowhere to go and beeps.
        w.LowerPageClick();
        QCOMPARE(w.tree().selected(), w.tree().topLevel(1));
        const int beeps = beepCount();
        w.LowerPageClick();
        QCOMPARE(beepCount(), beeps + 1);

        // A closed node deep down: its parent is selected and closed.
        w.tree().setExpanded(nodes["C"], false);
        w.tree().select(nodes["C"]);
        w.CollapseTreeClick();
        QCOMPARE(w.tree().selected(), nodes["B"]);
        QVERIFY(!nodes["B"]->expanded());
        QVERIFY(nodes["A"]->expanded());

        // ExpandAllTreeClick opens every node and enables RestoreTreeState. CollapseAllTreeClick
        // from D selects D's first-level ancestor A and closes it, but leaves the document node
        // open. RestoreTreeStateClick brings back D as the selection and C open, then disables
        // itself.
        w.ExpandAllTreeClick();
        QVERIFY(nodes["C"]->expanded());
        QVERIFY(w.action("RestoreTreeState")->isEnabled());
        w.tree().select(nodes["D"]);
        w.CollapseAllTreeClick();
        QCOMPARE(w.tree().selected(), nodes["A"]);
        QVERIFY(!nodes["A"]->expanded());
        QVERIFY(w.tree().topLevel(0)->expanded());
        w.RestoreTreeStateClick();
        QCOMPARE(w.tree().selected(), nodes["D"]);
        QVERIFY(nodes["C"]->expanded());
        QVERIFY(!w.commands().isEnabled("RestoreTreeState"));
    }

    void dragAndDropMovesTheSelectedNode() {
        TMainForm1& w = start();
        auto nodes = build(w, "A,B+(X),C");
        OutlineTreeView* view = w.treePane();
        QWidget* port = view->viewport();
        // Presses on the label of from, sends a move with the left button held so the view starts
        // its drag, and drops with the release at to. Where the drop lands decides the place: on a
        // label the node becomes the first child, on a row's expand button the last child, further
        // left in the indent it goes before that row.
        const auto drag = [&](OutlineNode* from, QPoint to) {
            const QPoint start = view->labelRect(from).center();
            QTest::mousePress(port, Qt::LeftButton, {}, start);
            QMouseEvent move(QEvent::MouseMove, QPointF(to), port->mapToGlobal(QPointF(to)), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(port, &move);
            QVERIFY(view->isDragging());
            QTest::mouseRelease(port, Qt::LeftButton, {}, to);
            QVERIFY(!view->isDragging());
        };
        w.state().FModified = false;
        // FModified was cleared first, so the check after the drop shows that the move set it.
        drag(nodes["A"], view->labelRect(nodes["C"]).center()); // onto the label: first child
        QCOMPARE(userShape(w), std::string("B+(X),C+(A) | "));
        QVERIFY(w.state().FModified);

        const auto rowOf = [view](OutlineNode* node) { return view->visualRect(view->outlineModel()->indexOf(node)); };
        const QRect b = rowOf(nodes["B"]);
        // Half an indentation left of B's row is B's expand button.
        drag(nodes["C"], QPoint(b.left() - view->indentation() / 2, b.center().y())); // the expand button: last child
        QCOMPARE(QString::fromStdString(userShape(w)), QStringLiteral("B+(X,C(A)) | "));

        const QRect x = rowOf(nodes["X"]);
        // One and a half indentations left of X's row: with an indentation of 20, that is 30
        // pixels left of the row, in the indent one level up.
        drag(nodes["C"], QPoint(x.left() - view->indentation() - view->indentation() / 2, x.center().y())); // the indent: before
        QCOMPARE(userShape(w), std::string("B+(C(A),X) | "));

        // Into its own subtree: nothing moves and nothing counts as a change.
        w.tree().select(nodes["B"]);
        w.state().FModified = false;
        // Dropping B onto its own child X.
        drag(nodes["B"], view->labelRect(nodes["X"]).center());
        QCOMPARE(userShape(w), std::string("B+(C(A),X) | "));
        QVERIFY(!w.state().FModified);
    }

    void copiedSubtreesPasteWithTheirTextsAndOnlyTheirFormat() {
        TMainForm1& w = start();
        auto nodes = build(w, "A+(B+(D),C),X");
        // A 300-byte memo, a set Modify flag and a result kind, each of which must survive the
        // copy.
        nodes["B"]->data()->MemoStr = std::string(300, 'b') + "\r\n";
        nodes["D"]->data()->Modify = true;
        w.tree().setImageIndex(nodes["C"], nkResult);
        w.tree().setSelectedIndex(nodes["C"], nkResult);
        clickNode(w, nodes["A"]);
        w.memoPane()->setFocus();
        QTest::keyClicks(w.memoPane(), QStringLiteral("root text"));
        // Ctrl+Shift+C copies A's subtree, with the text just typed into A's pane.
        QTest::keyClick(w.memoPane(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // The clipboard carries the node format and nothing else, not even plain text.
        QCOMPARE(data->formats(), QStringList({QString::fromLatin1(NodeClipboardFormat)}));
        QVERIFY(!data->hasText());

        w.tree().select(nodes["X"]);
        w.state().FModified = false;
        // Ctrl+Shift+V on X pastes the copy as X's child and opens X; the long memo, D's Modify
        // and C's result kind come along.
        QTest::keyClick(w.memoPane(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(userShape(w), std::string("A+(B+(D),C),X+(A(B(D),C)) | "));
        QVERIFY(w.state().FModified);
        OutlineNode* copy = nodes["X"]->getFirstChild();
        QCOMPARE(copy->data()->MemoStr, std::string("root text"));
        QCOMPARE(copy->getFirstChild()->data()->MemoStr, nodes["B"]->data()->MemoStr);
        QVERIFY(copy->getFirstChild()->getFirstChild()->data()->Modify);
        QCOMPARE(copy->getLastChild()->imageIndex(), int(nkResult));

        // Onto the document node: its last child.
        w.tree().select(w.tree().topLevel(0));
        w.TreePasteClick();
        QCOMPARE(w.tree().topLevel(0)->getLastChild()->text(), std::string("A"));
    }

    // A record's selection counts in the memo, where each lone CR or LF is two bytes.
    void aPastedSelectionIsKeptPastLoneLineBreaks_data() {
        // Each row gives the record's stored text, its selection, the selection the pasted node
        // keeps and the bytes that selection covers in the memo. "a\nb\rc" becomes "a\r\nb\r\nc"
        // once each lone break is widened.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("selPos");
        QTest::addColumn<int>("selLen");
        QTest::addColumn<int>("keptPos");
        QTest::addColumn<int>("keptLen");
        QTest::addColumn<QByteArray>("selected");
        // In the memo "a" CR LF "b" CR LF "c": 7 bytes.
        QTest::newRow("up to the end") << QByteArray("a\nb\rc") << 3 << 4 << 3 << 4 << QByteArray("b\r\nc");
        // From position 6 only "c" is left, so a length of 50 shrinks to 1.
        QTest::newRow("past the end") << QByteArray("a\nb\rc") << 6 << 50 << 6 << 1 << QByteArray("c");
        // Position 2 falls between the CR and LF of the first break, so it moves back to 1, and
        // the length 2 covers that break.
        QTest::newRow("inside a lone break") << QByteArray("a\nb\rc") << 2 << 2 << 1 << 2 << QByteArray("\r\n");
        // The LF after a lead byte is still widened: in "\x82\r\nx", "x" stays at position 3.
        QTest::newRow("lead byte before LF") << QByteArray("\x82\nx") << 3 << 1 << 3 << 1 << QByteArray("x");
    }

    void aPastedSelectionIsKeptPastLoneLineBreaks() {
        QFETCH(QByteArray, stored);
        QFETCH(int, selPos);
        QFETCH(int, selLen);
        QFETCH(int, keptPos);
        QFETCH(int, keptLen);
        QFETCH(QByteArray, selected);
        TMainForm1& w = start();
        auto nodes = build(w, "T");
        // The record is encoded in a TCollectionContainer and put on the clipboard in the node
        // format, then pasted under T.
        TCollectionContainer block;
        TNodeData data;
        data.Caption = "r";
        data.Level = 1;
        data.iIndex = data.sIndex = nkMemo;
        data.MemoStr = stored.toStdString();
        data.SelPos = selPos;
        data.SelLen = selLen;
        block.Collection = {data};
        const std::string bytes = block.encode();
        auto* mime = new QMimeData;
        // QByteArray copies the encoded bytes, and the clipboard takes ownership of the mime data.
        mime->setData(QString::fromLatin1(NodeClipboardFormat), QByteArray(bytes.data(), qsizetype(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(mime);
        w.tree().select(nodes["T"]);
        w.TreePasteClick();
        OutlineNode* pasted = nodes["T"]->getFirstChild();
        QVERIFY(pasted);
        // The node keeps the corrected selection, and selecting the node shows the same selection
        // in the pane.
        QCOMPARE(pasted->data()->SelPos, keptPos);
        QCOMPARE(pasted->data()->SelLen, keptLen);
        clickNode(w, pasted);
        TExtMemo* pane = w.memoPane();
        QCOMPARE(pane->selStart(), keptPos);
        QCOMPARE(QByteArray::fromStdString(pane->text().substr(static_cast<size_t>(pane->selStart()),
                                                               static_cast<size_t>(pane->selLength()))),
                 selected);
    }

    // "r" at level 5 is the block's root and becomes T's child. "deep" at level 9 goes under r.
    // "up" at level 1 is shallower than the root but stays inside T as r's sibling. The kind 7 on
    // deep is replaced by a memo. Each memo is 6 bytes and starts with a two-byte character.
    void aBlockFromElsewhereIsKeptInsideTheTarget() {
        TMainForm1& w = start();
        auto nodes = build(w, "T");
        TCollectionContainer block;
        const auto record = [](const char* title, int level, int kind, int selPos) {
            TNodeData data;
            data.Caption = title;
            data.Level = level;
            data.iIndex = kind;
            data.sIndex = kind;
            data.MemoStr = "\x82\xa0text";
            data.SelPos = selPos;
            data.SelLen = 1000;
            return data;
        };
        block.Collection = {record("r", 5, 2, 1), record("deep", 9, 7, -4), record("up", 1, 3, 99)};
        const std::string bytes = block.encode();
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(NodeClipboardFormat), QByteArray(bytes.data(), qsizetype(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(mime);
        w.tree().select(nodes["T"]);
        w.TreePasteClick();
        QCOMPARE(userShape(w), std::string("T+(r(deep),up) | "));
        const TNodeData& root = *nodes["T"]->getFirstChild()->data();
        QCOMPARE(root.SelPos, 0); // not inside the double-byte character
        // A SelLen of 1000 is cut to the memo's 6 bytes.
        QCOMPARE(root.SelLen, 6);
        OutlineNode* deep = nodes["T"]->getFirstChild()->getFirstChild();
        QCOMPARE(deep->imageIndex(), int(nkMemo));
        QCOMPARE(deep->selectedIndex(), int(nkMemo));
        // A SelPos of -4 becomes 0.
        QCOMPARE(deep->data()->SelPos, 0);

        // A block that cannot be read inserts nothing and changes nothing.
        auto* broken = new QMimeData;
        // Only the first 20 bytes of the block.
        broken->setData(QString::fromLatin1(NodeClipboardFormat), QByteArray(bytes.data(), 20));
        QGuiApplication::clipboard()->setMimeData(broken);
        w.state().FModified = false;
        const std::string shape = userShape(w);
        w.TreePasteClick();
        QCOMPARE(userShape(w), shape);
        // The failed paste leaves FModified false.
        QVERIFY(!w.state().FModified);
    }

    void copyAimsAtThePopupNodeAndCarriesTheMemoOnScreen() {
        TMainForm1& w = start();
        auto nodes = build(w, "A,B");
        clickNode(w, nodes["A"]);
        w.memoPane()->setFocus();
        QTest::keyClicks(w.memoPane(), QStringLiteral("on screen"));
        // A right click on B opens the popup while A stays selected, so the copy aims at B.
        const QPoint at = w.treePane()->labelRect(nodes["B"]).center();
        QTest::mousePress(w.treePane()->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(w.treePane()->viewport(), Qt::RightButton, {}, at);
        QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QTest::keyClick(popup, Qt::Key_C); // メモをコピー(&C)
        // A's pane text was stored into A before the copy.
        QCOMPARE(nodes["A"]->data()->MemoStr, std::string("on screen"));
        const QByteArray copied = clipboardBlock();
        const Result<TCollectionContainer> read =
            TCollectionContainer::decode(std::string_view(copied.constData(), size_t(copied.size())));
        // The clipboard block decodes, and its first record is B.
        QVERIFY(read.hasValue());
        QCOMPARE(read->Collection.front().Caption, std::string("B"));
    }

    void bookmarksSetJumpClearAndTravelWithTheFile() {
        TMainForm1& w = start();
        auto nodes = build(w, "M,N&O");
        OutlineNode* memo = nodes["M"];
        clickNode(w, memo);
        w.state().FModified = false;
        // Ctrl+3 puts M in slot 3: state image 4, menu item N31 shows M's title, and the document
        // is marked modified.
        QTest::keyClick(w.memoPane(), Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(memo->stateIndex(), 4);
        QCOMPARE(w.action("N31")->text(), QStringLiteral("&3 M\tCtrl+3"));
        QVERIFY(w.state().FModified);
        QTest::keyClick(w.memoPane(), Qt::Key_4, Qt::ControlModifier); // already in slot 3
        // Slot 4 stays unset, and M keeps slot 3.
        QCOMPARE(w.action("N41")->text(), QStringLiteral("&4 （未設定）\tCtrl+4"));
        clickNode(w, nodes["N"]);
        // Ctrl+3 with slot 3 set selects that slot's node.
        QTest::keyClick(w.memoPane(), Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(w.tree().selected(), memo); // the jump

        // Saved and read back.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("b.qxd"));
        QVERIFY(w.SaveDataFile(path));
        // After saving and reopening, item 1 is M (item 0 is the document node), still carrying
        // state image 4 and slot 3.
        w.OpenDocument(path, false);
        OutlineNode* reread = w.tree().item(1);
        QCOMPARE(reread->stateIndex(), 4);
        QCOMPARE(w.bookmarkOf(3), reread);

        // Cleared by key: the list goes with the last slot.
        w.state().FModified = false;
        // Ctrl+Shift+3 clears slot 3; as the last set slot, the whole list goes with it.
        QTest::keyClick(w.memoPane(), Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(reread->stateIndex(), -1);
        QVERIFY(w.state().FBookmarks.empty());
        QCOMPARE(w.action("N31")->text(), QStringLiteral("&3 （未設定）\tCtrl+3"));
        QVERIFY(w.state().FModified);
        w.state().FModified = false;
        // Ctrl+Shift+5 with no list changes nothing and leaves FModified false.
        QTest::keyClick(w.memoPane(), Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!w.state().FModified); // no list: nothing at all

        // A title with "&" shows as typed; deleting the node empties its slot.
        OutlineNode* amp = w.tree().item(2);
        clickNode(w, amp);
        QTest::keyClick(w.memoPane(), Qt::Key_0, Qt::ControlModifier);
        // The "&" of "N&O" is doubled in the item text so the menu shows it instead of taking it
        // as a mnemonic.
        QCOMPARE(w.action("N01")->text(), QStringLiteral("&0 N&&O\tCtrl+0"));
        w.state().FNoConfirm = true;
        // With FNoConfirm the delete asks nothing, and the node's slot goes with the node.
        w.tbDeleteClick();
        QVERIFY(w.state().FBookmarks.empty());
        QCOMPARE(w.action("N01")->text(), QStringLiteral("&0 （未設定）\tCtrl+0"));

        // Read-only: set, not modified.
        clickNode(w, w.tree().item(1));
        w.state().FReadOnly = true;
        w.state().FModified = false;
        // In a read-only document the slot is set without marking the document modified.
        QTest::keyClick(w.memoPane(), Qt::Key_7, Qt::ControlModifier);
        QCOMPARE(w.bookmarkOf(7), w.tree().item(1));
        QVERIFY(!w.state().FModified);
    }

    void aDragMovingAlongTheTreesEdgeScrollsIt() {
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        // 200 children make the list taller than the view, so there is room to scroll.
        for (int i = 0; i < 200; ++i)
            w.tree().addChild(doc, "N" + std::to_string(i), std::make_unique<TNodeData>());
        w.tree().setExpanded(doc, true);
        OutlineTreeView* view = w.treePane();
        QWidget* port = view->viewport();
        OutlineNode* dragged = doc->getFirstChild();
        clickNode(w, dragged);
        QTest::mousePress(port, Qt::LeftButton, {}, view->labelRect(dragged).center());
        QScrollBar* bar = view->verticalScrollBar();
        const int before = bar->value();
        // The pointer keeps moving near the bottom edge, faster than the scroll timer's beat.
        for (int i = 0; i < 30; ++i) {
            // x alternates between 20 and 21, so each move is a new position, 3 pixels above the
            // viewport's bottom.
            const QPoint at(20 + i % 2, port->height() - 3);
            QMouseEvent move(QEvent::MouseMove, QPointF(at), port->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(port, &move);
            // 20 ms between moves.
            QTest::qWait(20);
        }
        QVERIFY(bar->value() > before);
        // Escape ends the drag, so the test leaves no drag running.
        QTest::keyClick(view, Qt::Key_Escape);
    }

    // With the document node selected and A set as the mouse popup's node, slot 2 stays unset and
    // A gets no state image.
    void withoutSlotsATopLevelSelectionSetsNoBookmarkEvenForThePopupsNode() {
        TMainForm1& w = start();
        auto nodes = build(w, "A");
        w.tree().select(w.tree().getFirstNode());
        w.state().FPopupNode = nodes["A"];
        w.state().FPopupByMouse = true;
        w.BookmarkSlotClick(2, w.TargetNode());
        QVERIFY(w.state().FBookmarks.empty());
        QCOMPARE(nodes["A"]->stateIndex(), -1);
        // With a user node selected the slot is set.
        clickNode(w, nodes["A"]);
        w.BookmarkSlotClick(2, w.TargetNode());
        QCOMPARE(w.bookmarkOf(2), nodes["A"]);
    }

    void theBookmarkListShowsTheSlotsAndAddsTheSelectedNode() {
        TMainForm1& w = start();
        auto nodes = build(w, "A,B,C");
        // 94 'x', then a two-byte character at bytes 95 and 96, then 100 'y'.
        nodes["A"]->data()->MemoStr = std::string(94, 'x') + "\x82\xa0" + std::string(100, 'y');
        // CR LF, a lone CR and a lone LF each show as one blank.
        nodes["C"]->data()->MemoStr = "one\r\ntwo\rthree\nfour\r\n";
        clickNode(w, nodes["A"]);
        w.BookmarkSlotClick(1, nodes["A"]);
        clickNode(w, nodes["C"]);
        w.BookmarkSlotClick(9, nodes["C"]);
        clickNode(w, nodes["B"]);
        // A popup aimed at A is still in force; the dialog's add acts on the selected node.
        w.state().FPopupNode = nodes["A"];
        w.state().FPopupByMouse = true;
        TBookmarkForm form(w);
        QTreeWidget* list = form.listView();
        // One row per slot, 0 to 9, with row n for slot n.
        QCOMPARE(list->topLevelItemCount(), 10);
        // Column 0 shows the node's title, column 1 the start of its memo.
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("A"));
        QCOMPARE(list->topLevelItem(1)->text(1), QString(94, u'x')); // the 95th byte starts a character
        // Line breaks show as blanks: every row is one line, and all ten fit the list.
        QCOMPARE(list->topLevelItem(9)->text(1), QStringLiteral("one two three four "));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Row 9 is as tall as row 0, and its bottom lies inside the viewport.
        const int oneLine = list->visualItemRect(list->topLevelItem(0)).height();
        QCOMPARE(list->visualItemRect(list->topLevelItem(9)).height(), oneLine);
        QVERIFY(list->visualItemRect(list->topLevelItem(9)).bottom() <= list->viewport()->height());
        form.hide();
        // A set row shows its slot's digit and its node's kind, an empty row the digit alone.
        const auto half = [list](int row, int which) {
            const QImage shown = list->topLevelItem(row)->icon(0).pixmap(QSize(32, 16)).toImage();
            return shown.copy(which * 16, 0, 16, 16).convertToFormat(QImage::Format_ARGB32);
        };
        // Paints an icon into a transparent 16 by 16 image, so a null QIcon gives an empty picture
        // to compare a blank half with.
        const auto picture = [](const QIcon& icon) {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            icon.paint(&painter, QRect(0, 0, 16, 16));
            return image;
        };
        // bookmarkIcon takes the slot plus one: row 1 shows bookmarkIcon(2) and row 0
        // bookmarkIcon(1), as slot 3 earlier gave state image 4.
        QCOMPARE(half(1, 0), picture(bookmarkIcon(2)));
        QCOMPARE(half(1, 1), picture(nodeKindIcon(nodes["A"]->imageIndex())));
        QCOMPARE(half(0, 0), picture(bookmarkIcon(1)));
        // Row 0's slot is unset, so its right half is empty.
        QCOMPARE(half(0, 1), picture(QIcon()));
        list->setCurrentItem(list->topLevelItem(4));
        // Add puts the selected B, not the popup's A, into slot 4, the current row.
        form.BookListAddClick();
        QCOMPARE(w.bookmarkOf(4), nodes["B"]);
        QCOMPARE(list->topLevelItem(4)->text(0), QStringLiteral("B"));
        list->setCurrentItem(list->topLevelItem(1));
        // Del clears slot 1, the current row, and A's state image; Del All then empties the list.
        form.BookListDelClick();
        QCOMPARE(w.bookmarkOf(1), nullptr);
        QCOMPARE(nodes["A"]->stateIndex(), -1);
        form.BookListDelAllClick();
        QVERIFY(w.state().FBookmarks.empty());
    }
};

int main(int argc, char** argv) {
    NodesTest test;
    // Hands the test object and the command line to the fixture's runner, whose result is the exit
    // code.
    return runMainWindowTests(argc, argv, test);
}

#include "NodesTest.moc"
