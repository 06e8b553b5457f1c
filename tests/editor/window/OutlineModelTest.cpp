/*
 * Qt Test suite that builds OutlineTree documents, shows them through an OutlineTreeView in a
 * plain window, and checks that the view's OutlineModel and the widget stay in step with the
 * document. Before each test slot, init makes a fresh tree, window, view and fatal model tester,
 * and cleanup tears them down, so no test sees another's nodes or handlers. Tests change things
 * either through the document API or through simulated mouse and key input. They then compare the
 * model's nested dump string, signal-spy counts, handler logs and grabbed pixels. Helpers find
 * nodes by title and report the selection from both sides: the document's (selectedName) and the
 * view's (currentName, selectedRows).
 */
#include "OutlineModel.h"
#include "Application.h"
#include "Cp932Codec.h"
#include "NodeData.h"
#include "OutlineTree.h"
#include "OutlineTreeView.h"
#include "TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The structure as the model shows it, "A(B,C(D))".
QString modelDump(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex()) {
    // Walks column 0 depth first, joining siblings with commas and putting a node's children in
    // brackets after its title. For example, top rows D and P, where D holds A(A1,A2),B,C and P
    // holds Q, give "D(A(A1,A2),B,C),P(Q)". An empty model gives an empty string.
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QString part = index.data().toString();
        // Recursion happens only for rows that have children, so a leaf prints as its bare title
        // without "()".
        if (model.rowCount(index) > 0)
            part += QLatin1Char('(') + modelDump(model, index) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Passes every event on to the base filter, which does not swallow it, so the watched widget
    // still paints while its paint events are counted.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class OutlineModelTest : public QObject {
    Q_OBJECT

private:
    // Owned here and reset last in cleanup, so during normal teardown the tree outlives the view
    // that shows it.
    std::unique_ptr<OutlineTree> m_tree;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as a child widget; the raw pointer goes stale when m_window is reset.
    OutlineTreeView* m_view = nullptr;
    // Fatal mode makes any model-consistency violation seen during a test abort that test at once.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Filled by the handlers recordHandlers installs, one "changing X" or "change X" entry per
    // call.
    QStringList m_handlerLog;
    // Returned by the onChanging handler, so setting it false vetoes the next selection change.
    bool m_allowChange = true;

    // Gives every node a TNodeData whose MemoStr repeats the title; a null parent makes a
    // top-level node. Returns the new node so calls can nest, as in add(add(nullptr, "P"), "Q").
    OutlineNode* add(OutlineNode* parent, const char* name) {
        auto data = std::make_unique<TNodeData>();
        data->MemoStr = name;
        return m_tree->addChild(parent, name, std::move(data));
    }
    OutlineNode* find(const char* name) const {
        // Linear walk in getNext order from the first node. With repeated titles such as "a" or
        // "deep", it returns the first one met, and it returns nullptr once a node is deleted,
        // which the structural test relies on.
        for (OutlineNode* node = m_tree->getFirstNode(); node; node = node->getNext()) {
            if (node->text() == name)
                return node;
        }
        return nullptr;
    }
    OutlineModel* model() const { return m_view->outlineModel(); }
    QModelIndex indexOf(const char* name) const { return model()->indexOf(find(name)); }
    // The centre of the title label, where the click tests aim so that they hit the text rather
    // than the indent or button area.
    QPoint centreOf(const char* name) const { return m_view->labelRect(find(name)).center(); }
    QString selectedName() const {
        // Reads the document's selection; "-" marks no selection so that it compares as a plain
        // string.
        return m_tree->selected() ? QString::fromStdString(m_tree->selected()->text().str())
                                  : QStringLiteral("-");
    }
    QString currentName() const {
        // Reads the view's current index instead, so tests can check that the view and the
        // document agree.
        const QModelIndex current = m_view->currentIndex();
        return current.isValid() ? current.data().toString() : QStringLiteral("-");
    }
    QString selectedRows() const {
        // Names of the rows in the view's selection model, comma-joined; an empty string when
        // nothing is selected.
        QStringList names;
        for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
            names << index.data().toString();
        return names.join(QLatin1Char(','));
    }

    // D(A(A1,A2),B,C) and P(Q): the document node and the Paper Folder.
    void buildSmallDocument() {
        // D and P are both top-level rows. Only D and P are opened, so A stays closed and A1 and
        // A2 start hidden, which later tests check.
        OutlineNode* document = add(nullptr, "D");
        OutlineNode* a = add(document, "A");
        add(a, "A1");
        add(a, "A2");
        add(document, "B");
        add(document, "C");
        add(add(nullptr, "P"), "Q");
        m_tree->setExpanded(document, true);
        m_tree->setExpanded(find("P"), true);
    }

    void showView() {
        // Sized before showing, so row and label rectangles are measured at a known width.
        m_window->resize(300, 400);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void recordHandlers() {
        // Logs the node's title, or "-" for a null node, then answers with m_allowChange to allow
        // or refuse the change.
        m_tree->onChanging = [this](OutlineNode* node) {
            m_handlerLog << QStringLiteral("changing ") +
                                QString::fromStdString(node ? node->text().str() : "-");
            return m_allowChange;
        };
        m_tree->onChange = [this](OutlineNode* node) {
            m_handlerLog << QStringLiteral("change ") +
                                QString::fromStdString(node ? node->text().str() : "-");
        };
    }

private Q_SLOTS:
    void init() {
        // The tree exists before the view receives it. The tester is attached after setTree, so it
        // watches every change the test makes through that model.
        m_tree = std::make_unique<OutlineTree>();
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_view = new OutlineTreeView(m_window.get());
        layout->addWidget(m_view);
        m_view->setTree(m_tree.get());
        m_tester = std::make_unique<QAbstractItemModelTester>(
            model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The test object persists across slots, so the log and the veto flag are reset here
        // rather than in the constructor.
        m_handlerLog.clear();
        m_allowChange = true;
    }

    void cleanup() {
        // The tester goes first, then the window and view, then the tree.
        // treeDestroyedBeforeTheView covers the opposite order for tree and view.
        m_tester.reset();
        m_window.reset();
        m_tree.reset();
    }

    void modelFollowsEveryStructuralChange() {
        buildSmallDocument();
        showView();
        QSignalSpy moves(model(), &QAbstractItemModel::rowsMoved);
        // One change to apply, a label for failure messages, and the dump expected afterwards.
        struct Step {
            const char* name;
            std::function<void()> change;
            const char* expected;
        };
        // The steps are cumulative: each expected string starts from the tree the previous step
        // left behind.
        const std::vector<Step> steps = {
            {"as built", [] {}, "D(A(A1,A2),B,C),P(Q)"},
            {"insert before a first child", [&] { m_tree->insert(find("A1"), "N1"); },
             "D(A(N1,A1,A2),B,C),P(Q)"},
            {"addFirst among the top level", [&] { m_tree->addFirst(find("P"), "T"); },
             "T,D(A(N1,A1,A2),B,C),P(Q)"},
            {"move down inside a parent",
             [&] { m_tree->move(find("A"), find("C"), OutlineTree::AttachMode::Add); },
             "T,D(B,C,A(N1,A1,A2)),P(Q)"},
            {"move up inside a parent",
             [&] { m_tree->move(find("A"), find("B"), OutlineTree::AttachMode::Insert); },
             "T,D(A(N1,A1,A2),B,C),P(Q)"},
            {"move into another parent",
             [&] { m_tree->move(find("A"), find("Q"), OutlineTree::AttachMode::AddChildFirst); },
             "T,D(B,C),P(Q(A(N1,A1,A2)))"},
            {"move to the top level",
             [&] { m_tree->move(find("T"), find("P"), OutlineTree::AttachMode::Add); },
             "D(B,C),P(Q(A(N1,A1,A2))),T"},
            {"right after a sibling by two moves",
             [&] {
                 // Both moves sit in one bracket. Inserting B before C changes nothing, because B
                 // already precedes C. Inserting C before B then swaps them, giving D(C,B).
                 OutlineTree::UpdateBracket bracket(*m_tree);
                 m_tree->move(find("B"), find("C"), OutlineTree::AttachMode::Insert);
                 m_tree->move(find("C"), find("B"), OutlineTree::AttachMode::Insert);
             },
             "D(C,B),P(Q(A(N1,A1,A2))),T"},
            {"delete a subtree", [&] { m_tree->deleteNode(find("A")); }, "D(C,B),P(Q),T"},
            {"delete a last child", [&] { m_tree->deleteNode(find("Q")); }, "D(C,B),P,T"},
            {"clear", [&] { m_tree->clear(); }, ""},
            {"add after clear", [&] { add(add(nullptr, "D2"), "X"); }, "D2(X)"},
        };
        // Before each change, a persistent index and the title are taken for every node, so the
        // check after the change covers nodes at every depth.
        for (const Step& step : steps) {
            // Persistent indexes (the view's current row and open branches) must follow their
            // nodes.
            std::vector<std::pair<QPersistentModelIndex, std::string>> held;
            for (OutlineNode* node = m_tree->getFirstNode(); node; node = node->getNext())
                held.emplace_back(model()->indexOf(node), node->text());
            // Applies this step's change to the document only; the model must follow by itself.
            step.change();
            const QString actual = modelDump(*model());
            QVERIFY2(
                actual == QLatin1String(step.expected),
                qPrintable(
                    QStringLiteral("%1: got %2, want %3").arg(step.name, actual, step.expected)));
            // A deleted node's held index must have become invalid. A surviving node's index must
            // still point at that node, with its current row and its current parent's index.
            for (const auto& [index, name] : held) {
                OutlineNode* node = find(name.c_str());
                QVERIFY2(index.isValid() == (node != nullptr),
                         qPrintable(QStringLiteral("%1: %2").arg(step.name, name.c_str())));
                if (!node)
                    continue;
                QVERIFY2(
                    index.internalPointer() == node && index.row() == node->index() &&
                        index.parent() == model()->indexOf(node->parent()),
                    qPrintable(QStringLiteral("%1: index of %2").arg(step.name, name.c_str())));
            }
        }
        // Moves reach views as moves, not as remove and insert; the first of the two
        // moves leaves B where it is and is not announced.
        QCOMPARE(moves.count(), 5);
    }

    // Titles are stored as CP932 bytes and must come back from the model as the same Unicode text
    // in the display, edit and tooltip roles.
    void titlesDecodeFromCp932AndCutNodesAreGreyed() {
        OutlineNode* node = add(nullptr, "x");
        QSignalSpy changes(model(), &QAbstractItemModel::dataChanged);
        const QString title = QStringLiteral("日本語のタイトル①");
        // Setting the text must raise exactly one dataChanged.
        m_tree->setText(node, Cp932Codec::fromUtf8(title.toStdString()));
        QCOMPARE(changes.count(), 1);
        const QModelIndex index = model()->indexOf(node);
        QCOMPARE(index.data(Qt::DisplayRole).toString(), title);
        QCOMPARE(index.data(Qt::EditRole).toString(), title);
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), title);
        // Before the node is cut, no foreground brush is given, so the style's normal text colour
        // applies.
        QVERIFY(!index.data(Qt::ForegroundRole).isValid());

        m_tree->setCut(node, true);
        // Marking the node cut raises a second dataChanged, and the title then takes the palette's
        // disabled text colour.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(index.data(Qt::ForegroundRole).value<QBrush>().color(),
                 QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));

        // An in-place edit keeps no line break and renames the node.
        QVERIFY(model()->flags(index) & Qt::ItemIsEditable);
        QSignalSpy edited(model(), &OutlineModel::titleEdited);
        // The edited title contains CR LF; the stored title must have both removed and be
        // re-encoded to CP932.
        QVERIFY(model()->setData(index, QStringLiteral("新しい\r\n題名")));
        QCOMPARE(Cp932Codec::decode(node->text()), QStringLiteral("新しい題名"));
        // Each accepted edit is reported once through titleEdited.
        QCOMPARE(edited.count(), 1);
    }

    void iconsComeFromTheProviders() {
        OutlineNode* node = add(nullptr, "x");
        m_tree->setImageIndex(node, nkMemo);
        const QModelIndex index = model()->indexOf(node);
        // With no provider installed, neither image role returns a value, even though an image
        // index is set.
        QVERIFY(!index.data(Qt::DecorationRole).isValid());
        QVERIFY(!index.data(OutlineModel::StateDecorationRole).isValid());

        std::vector<int> asked;
        // Records each index it is asked for. It paints red for nkMemo and blue otherwise, so the
        // pixel test shows which index was used.
        const auto provider = [&asked](int imageIndex) {
            asked.push_back(imageIndex);
            QPixmap pixmap(16, 16);
            pixmap.fill(imageIndex == nkMemo ? Qt::red : Qt::blue);
            return QIcon(pixmap);
        };
        model()->setIconProvider(provider);
        model()->setStateIconProvider(provider);
        // The icon is rendered to 16x16 and sampled in the middle, where the fill colour must be
        // red.
        const QImage image = index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
        QCOMPARE(image.pixelColor(8, 8), QColor(Qt::red));
        QVERIFY(!index.data(OutlineModel::StateDecorationRole)
                     .isValid()); // no bookmark, no state image
        m_tree->setStateIndex(node, 3);
        QVERIFY(!index.data(OutlineModel::StateDecorationRole).value<QIcon>().isNull());
        // The provider ran once for the image index and once for state index 3. The earlier state
        // query, with no state set, called no provider.
        QCOMPARE(asked, (std::vector<int>{nkMemo, 3}));

        showView();
        // The icon and the state icon each take an icon-wide slot ahead of the label. With
        // 16-pixel icons, the label must start beyond the row's left edge plus 31.
        QVERIFY(m_view->labelRect(node).left() >
                m_view->visualRect(index).left() + 2 * m_view->iconSize().width() - 1);
    }

    void inPlaceEditingAsksFirst() {
        buildSmallDocument();
        showView();
        OutlineNode* b = find("B");
        bool allow = false;
        int asked = 0;
        // Asked once per editTitle call; only B, and only while allow is set, may be edited.
        m_view->onEditing = [&](OutlineNode* node) {
            ++asked;
            return node == b && allow;
        };
        // A refusal must leave no QLineEdit behind in the view.
        QVERIFY(!m_view->editTitle(b));
        QVERIFY(!m_view->findChild<QLineEdit*>());
        allow = true;
        QVERIFY(m_view->editTitle(b));
        QVERIFY(m_view->findChild<QLineEdit*>());
        // Both calls consulted the handler, the refused one included.
        QCOMPARE(asked, 2);
    }

    void clickingARowSelectsThroughTheDocument() {
        buildSmallDocument();
        m_tree->select(find("D"));
        showView();
        // Edits start only through editTitle, never through the view's own triggers.
        QVERIFY(m_view->isHeaderHidden());
        QCOMPARE(m_view->editTriggers(), QAbstractItemView::NoEditTriggers);
        recordHandlers();

        // A plain click must go through the document: it selects B, makes B current, and logs the
        // vetoable notice before the change notice.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, centreOf("B"));
        QCOMPARE(selectedName(), QStringLiteral("B"));
        QCOMPARE(currentName(), QStringLiteral("B"));
        QCOMPARE(selectedRows(), QStringLiteral("B"));
        QCOMPARE(m_handlerLog, QStringList({"changing B", "change B"}));

        m_allowChange = false;
        m_handlerLog.clear();
        // With the veto on, the click on C is asked about and refused. The document and view both
        // stay on B, and no "change" entry follows.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, centreOf("C"));
        QCOMPARE(selectedName(), QStringLiteral("B"));
        QCOMPARE(currentName(), QStringLiteral("B"));
        QCOMPARE(selectedRows(), QStringLiteral("B"));
        QCOMPARE(m_handlerLog, QStringList({"changing C"}));

        // Ctrl+click on the selected row does not leave the control without a selection.
        m_allowChange = true;
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf("B"));
        // Qt's extended selection would normally toggle B off on Ctrl+click; here B must stay
        // selected.
        QCOMPARE(selectedRows(), QStringLiteral("B"));
        QCOMPARE(m_view->nodeAt(centreOf("C")), find("C"));
    }

    void keyboardMovesSelectThroughTheDocument() {
        buildSmallDocument();
        m_tree->select(find("B"));
        showView();
        m_view->setFocus();
        recordHandlers();

        // Arrow keys move the selection through the same handlers as a click: from B the next row
        // is C.
        QTest::keyClick(m_view, Qt::Key_Down);
        QCOMPARE(selectedName(), QStringLiteral("C"));
        QCOMPARE(currentName(), QStringLiteral("C"));
        QCOMPARE(m_handlerLog, QStringList({"changing C", "change C"}));

        m_allowChange = false;
        // Refused, so the document, the current row and the selection all stay on C.
        QTest::keyClick(m_view, Qt::Key_Up);
        QCOMPARE(selectedName(), QStringLiteral("C"));
        QCOMPARE(currentName(), QStringLiteral("C"));
        QCOMPARE(selectedRows(), QStringLiteral("C"));

        // Type-ahead search moves the view's current row by another road.
        QTest::keyClicks(m_view, QStringLiteral("A"));
        QCOMPARE(selectedName(), QStringLiteral("C"));
        QCOMPARE(currentName(), QStringLiteral("C"));
        m_allowChange = true;
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new search, not "AQ"
        // P was opened in buildSmallDocument, so Q is visible and the new search reaches it, this
        // time allowed.
        QTest::keyClicks(m_view, QStringLiteral("Q"));
        QCOMPARE(selectedName(), QStringLiteral("Q"));
        QCOMPARE(currentName(), QStringLiteral("Q"));
    }

    void selectingAHiddenNodeOpensItsBranchInTheView() {
        buildSmallDocument();
        showView();
        // A is closed, so A2 starts hidden.
        QVERIFY(!m_view->isExpanded(indexOf("A")));
        // Selecting a hidden node must open its parent in both the document and the view, and
        // scroll it to a non-empty rectangle.
        m_tree->select(find("A2"));
        QVERIFY(find("A")->expanded());
        QVERIFY(m_view->isExpanded(indexOf("A")));
        QCOMPARE(currentName(), QStringLiteral("A2"));
        QVERIFY(!m_view->visualRect(indexOf("A2")).isEmpty());
    }

    void expandButtonOpensWithoutSelecting() {
        buildSmallDocument();
        m_tree->select(find("B"));
        showView();
        recordHandlers();
        const QRect row = m_view->visualRect(indexOf("A"));
        // Half an indent step left of the row's item rectangle lies in the branch cell where the
        // expand button is drawn. nodeAt still reports A there.
        const QPoint button(row.left() - m_view->indentWidth() / 2, row.center().y());
        QCOMPARE(m_view->nodeAt(button), find("A"));

        // The button toggles the document's expansion of A without touching the selection or
        // calling either handler.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, button);
        QVERIFY(find("A")->expanded());
        QVERIFY(m_view->isExpanded(indexOf("A")));
        QCOMPARE(selectedName(), QStringLiteral("B"));
        QVERIFY(m_handlerLog.isEmpty());

        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, button);
        QVERIFY(!find("A")->expanded());
        QVERIFY(!m_view->isExpanded(indexOf("A")));
    }

    void toolTipShowsOnlyACutOffTitle() {
        OutlineNode* document = add(nullptr, "D");
        OutlineNode* shortTitle = add(document, "S");
        OutlineNode* longTitle = add(document, "L");
        // Repeated twenty times in a 160-pixel window, the title cannot fit its row, while the
        // one-letter title can.
        const QString title = QStringLiteral("とても長い題名").repeated(20);
        m_tree->setText(longTitle, Cp932Codec::encode(title));
        m_tree->setExpanded(document, true);
        m_window->resize(160, 200);
        showView();
        // Sends the tooltip help event straight to the viewport at the label centre, as a hover
        // would, without waiting for a real hover delay.
        const auto hover = [this](OutlineNode* node) {
            const QPoint pos = m_view->labelRect(node).center();
            QHelpEvent event(QEvent::ToolTip, pos, m_view->viewport()->mapToGlobal(pos));
            QApplication::sendEvent(m_view->viewport(), &event);
        };
        hover(shortTitle);
        QVERIFY(!QToolTip::isVisible());
        hover(longTitle);
        // The tooltip may appear asynchronously, so QTRY polls. Its text must be the whole decoded
        // title, not the cut-off one.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), title);

        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        // With tooltips turned off, even a cut-off title shows none.
        m_view->setToolTips(false);
        hover(longTitle);
        QVERIFY(!QToolTip::isVisible());
    }

    // Whether a part of the viewport holds anything but the background.
    static bool drawnIn(const QImage& image, const QRect& area, QColor background) {
        // Returns at the first pixel that differs from the background. x is clamped to the image
        // width; y is not clamped, so callers pass rows inside the viewport.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right());
                 ++x)
                if (image.pixelColor(x, y) != background)
                    return true;
        return false;
    }

    // The style shades its highlight a little.
    static bool nearly(QColor actual, QColor expected) {
        // Allows four units per channel and ignores alpha. For example, (50,142,200) matches
        // (48,140,198), but (50,150,200) does not.
        return std::abs(actual.red() - expected.red()) <= 4 &&
               std::abs(actual.green() - expected.green()) <= 4 &&
               std::abs(actual.blue() - expected.blue()) <= 4;
    }

    void rowSelectLinesAndButtonsDrawAsSwitched() {
        buildSmallDocument();
        m_tree->select(find("A1"));
        m_tree->setExpanded(find("A"), true);
        showView();
        m_view->setFocus();
        QTRY_VERIFY(m_view->isExpanded(indexOf("A")));
        // Highlight is read from the Active group because the view is given focus first.
        const QColor base = m_view->palette().color(QPalette::Base);
        const QColor highlight = m_view->palette().color(QPalette::Active, QPalette::Highlight);
        const auto grab = [this] { return m_view->viewport()->grab().toImage(); };
        const QRect a1 = m_view->visualRect(indexOf("A1"));
        const QRect aRow = m_view->visualRect(indexOf("A"));
        const QRect bRow = m_view->visualRect(indexOf("B"));
        // Left of the item: the indent cells, the row's own rightmost.
        const QRect aCells(0, aRow.top(), aRow.left(), aRow.height());
        const QRect bCells(0, bRow.top(), bRow.left(), bRow.height());
        // Three pixels in from the viewport's right edge; the next check makes sure this lies past
        // the end of A1's label.
        const int farRight = m_view->viewport()->width() - 3;
        const QRect a1Label = m_view->labelRect(find("A1"));
        QVERIFY(a1Label.right() < farRight - 10);

        const QImage start = grab();
        QVERIFY(!m_view->rowSelect() && m_view->showLines() && m_view->showButtons());
        // By default only the label is highlighted, exactly in the palette colour. The left margin
        // and the far right of the row stay Base.
        QCOMPARE(start.pixelColor(a1Label.left() + 1, a1.center().y()), highlight);
        QCOMPARE(start.pixelColor(2, a1.center().y()), base);
        QCOMPARE(start.pixelColor(farRight, a1.center().y()), base);
        // A's cells hold its expand button and tree lines, and B's cells hold lines only, so both
        // show something at the start.
        QVERIFY(drawnIn(start, aCells, base)); // button and lines
        QVERIFY(drawnIn(start, bCells, base)); // lines

        struct Case {
            const char* name;
            bool rowSelect, lines, buttons;
            // wholeRow says whether the highlight spans the row. The two cell flags say whether
            // anything is drawn left of A's and B's items.
            bool wholeRow, aCellsDrawn, bCellsDrawn;
        };
        // Without lines, only A's button can mark the cells, and B's stay blank. Without buttons
        // but with lines, both rows still show lines.
        const Case cases[] = {
            {"row select, no lines", true, false, true, true, true, false},
            {"no lines, no buttons", false, false, false, false, false, false},
            {"lines without buttons", false, true, false, false, true, true},
        };
        for (const Case& c : cases) {
            m_view->setRowSelect(c.rowSelect);
            m_view->setShowLines(c.lines);
            m_view->setShowButtons(c.buttons);
            const QImage image = grab();
            const QByteArray name(c.name);
            // The row edges must be highlighted exactly when row select is on. The label is
            // checked below as highlighted in every case.
            QVERIFY2(nearly(image.pixelColor(2, a1.center().y()), highlight) == c.wholeRow, name);
            QVERIFY2(nearly(image.pixelColor(farRight, a1.center().y()), highlight) == c.wholeRow,
                     name);
            QVERIFY2(nearly(image.pixelColor(a1Label.left() + 1, a1.center().y()), highlight),
                     name);
            QVERIFY2(drawnIn(image, aCells, base) == c.aCellsDrawn, name);
            QVERIFY2(drawnIn(image, bCells, base) == c.bCellsDrawn, name);
        }

        // Where the hidden button would be, a click opens and closes nothing.
        const QPoint button(aRow.left() - m_view->indentWidth() / 2, aRow.center().y());
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, button);
        QVERIFY(find("A")->expanded());
        // With buttons hidden, the spot counts as plain indent, so the click left A open.
        QCOMPARE(m_view->hitTest(button, nullptr), OutlineTreeView::HitArea::Indent);
        // Reselected so that the final grab is taken in the same state as start.
        m_tree->select(find("A1"));

        m_view->setRowSelect(false);
        m_view->setShowLines(true);
        m_view->setShowButtons(true);
        QCOMPARE(m_view->hitTest(button, nullptr), OutlineTreeView::HitArea::Button);
        // Restoring the defaults must reproduce the starting pixels exactly.
        QCOMPARE(grab(), start);
    }

    void hotTrackingUnderlinesTheRowUnderTheMouse() {
        buildSmallDocument();
        m_tree->select(find("C"));
        showView();
        const QRect bLabel = m_view->labelRect(find("B"));
        const auto bImage = [&] { return m_view->viewport()->grab(bLabel).toImage(); };
        const QImage plain = bImage();

        // With hot tracking off, hovering B sets no hot node and leaves B's label unchanged.
        QTest::mouseMove(m_view->viewport(), bLabel.center());
        QCOMPARE(m_view->hotNode(), nullptr);
        QCOMPARE(bImage(), plain);

        m_view->setHotTrack(true);
        // Moves to a point one pixel away from the last one, so this is a real move rather than
        // the same position again.
        QTest::mouseMove(m_view->viewport(), bLabel.center() + QPoint(1, 0));
        QTRY_COMPARE(m_view->hotNode(), find("B"));
        QVERIFY(bImage() != plain);
        // Moving to C must take the underline off B.
        QTest::mouseMove(m_view->viewport(), m_view->labelRect(find("C")).center());
        QTRY_COMPARE(m_view->hotNode(), find("C"));
        QCOMPARE(bImage(), plain);
        QTest::mouseMove(m_view->viewport(), bLabel.center());
        QTRY_COMPARE(m_view->hotNode(), find("B"));

        // Turning hot tracking off clears the hot node and the underline at once, without another
        // mouse move.
        m_view->setHotTrack(false);
        QCOMPARE(m_view->hotNode(), nullptr);
        QCOMPARE(bImage(), plain);
    }

    void changedIconProvidersReachEveryRow() {
        buildSmallDocument();
        OutlineNode* deep = find("A2");
        // Five nested nodes under A2 make a row well deeper than Q, so the height checks compare
        // rows at different depths.
        for (int level = 0; level < 5; ++level)
            deep = add(deep, "deep");
        for (OutlineNode* node = m_tree->getFirstNode(); node; node = node->getNext()) {
            m_tree->setImageIndex(node, nkMemo);
            m_tree->setExpanded(node, true);
        }
        showView();
        const QModelIndex deepRow = model()->indexOf(deep);
        QSignalSpy layouts(model(), &QAbstractItemModel::layoutChanged);
        const auto tall = [](int) {
            QPixmap pixmap(40, 40);
            pixmap.fill(Qt::red);
            return QIcon(pixmap);
        };
        const int plainHeight = m_view->visualRect(deepRow).height();
        m_view->setIconSize(QSize(40, 40));
        // Each provider change must raise one layoutChanged, so the true, false, true sequence
        // gives three. The view relays out every row: the deep row and Q must end up the same
        // height.
        for (const bool icons : {true, false, true}) {
            model()->setIconProvider(icons ? OutlineModel::IconProvider(tall)
                                           : OutlineModel::IconProvider());
            QCOMPARE(deepRow.data(Qt::DecorationRole).isValid(), icons);
            QTRY_COMPARE(m_view->visualRect(deepRow).height() >= 40, icons);
            QTRY_COMPARE(m_view->visualRect(model()->indexOf(find("Q"))).height(),
                         m_view->visualRect(deepRow).height());
        }
        QCOMPARE(layouts.count(), 3);
        // Clearing the provider after the count, the deep row must return to the height it had
        // before the icon size was raised.
        model()->setIconProvider({});
        QTRY_COMPARE(m_view->visualRect(deepRow).height(), plainHeight);
    }

    void documentSelectionAndDeletionMoveTheView() {
        buildSmallDocument();
        showView();
        m_tree->select(find("B"));
        QCOMPARE(currentName(), QStringLiteral("B"));
        QCOMPARE(selectedRows(), QStringLiteral("B"));

        // Deleting the selected node moves the selection and the view's current row to the next
        // sibling, C.
        m_tree->deleteNode(find("B"));
        QCOMPARE(selectedName(), QStringLiteral("C"));
        QCOMPARE(currentName(), QStringLiteral("C"));
        QCOMPARE(selectedRows(), QStringLiteral("C"));

        m_tree->select(find("A1"));
        // Deleting A, an ancestor of the selected A1, leaves C current.
        m_tree->deleteNode(find("A"));
        QCOMPARE(currentName(), QStringLiteral("C"));

        m_tree->clear();
        // After clear, nothing is current and nothing is selected.
        QCOMPARE(currentName(), QStringLiteral("-"));
        QCOMPARE(selectedRows(), QString());
    }

    void viewAndDocumentAgreeOnExpansion() {
        buildSmallDocument();
        showView();
        // View to document.
        m_view->expand(indexOf("A"));
        QVERIFY(find("A")->expanded());
        // Document to view.
        m_tree->setExpanded(find("P"), false);
        QVERIFY(!m_view->isExpanded(indexOf("P")));
        m_tree->expandAll();
        QVERIFY(m_view->isExpanded(indexOf("P")));
        // Closing a branch in the view with the selection inside selects the branch.
        m_tree->select(find("A2"));
        recordHandlers();
        // The selection was inside A, so collapsing A selects A itself through the handlers.
        m_view->collapse(indexOf("A"));
        QVERIFY(!find("A")->expanded());
        QCOMPARE(selectedName(), QStringLiteral("A"));
        QCOMPARE(currentName(), QStringLiteral("A"));
        QCOMPARE(m_handlerLog, QStringList({"changing A", "change A"}));
        // A move leaves the moved subtree closed and its new parent open.
        m_tree->setExpanded(find("A"), true);
        // A was open before the move; afterwards Q shows open, A shows closed, and A stays
        // current.
        m_tree->move(find("A"), find("Q"), OutlineTree::AttachMode::AddChild);
        QVERIFY(m_view->isExpanded(indexOf("Q")));
        QVERIFY(!m_view->isExpanded(indexOf("A")));
        QCOMPARE(currentName(), QStringLiteral("A"));
    }

    void topItemFollowsScrollingAndScrollsTheView() {
        OutlineNode* document = add(nullptr, "D");
        // Two hundred children are far more than 400 pixels can show, so the view must scroll.
        for (int i = 0; i < 200; ++i)
            add(document, ("n" + std::to_string(i)).c_str());
        m_tree->setExpanded(document, true);
        showView();
        // topItem may only settle after the first layout, hence QTRY.
        QTRY_COMPARE(m_tree->topItem(), document);

        m_view->verticalScrollBar()->setValue(20);
        QVERIFY(m_tree->topItem() != document);
        // After scrolling, the document's top item is the node at the viewport's top-left.
        QCOMPARE(m_tree->topItem(), m_view->nodeAt(QPoint(0, 0)));

        // Scrolling to show the selection also moves the top node.
        m_tree->select(find("n150"));
        QVERIFY(!m_view->visualRect(indexOf("n150")).isEmpty());
        QVERIFY(m_view->viewport()->rect().contains(m_view->visualRect(indexOf("n150"))));
        QCOMPARE(m_tree->topItem(), m_view->nodeAt(QPoint(0, 0)));

        OutlineNode* target = find("n50");
        // Setting the top item in the document scrolls the view so that this node is at the top.
        m_tree->setTopItem(target);
        QCOMPARE(m_view->nodeAt(QPoint(0, 0)), target);

        // A node added above in a bracket does not push the top node down.
        {
            // The new first child lands above the top node. Inside the bracket the view keeps n50
            // at the top instead of shifting it down one row.
            OutlineTree::UpdateBracket bracket(*m_tree);
            m_tree->addChildFirst(document, "new");
        }
        QCOMPARE(m_view->nodeAt(QPoint(0, 0)), target);
        QCOMPARE(m_tree->topItem(), target);
    }

    void updateBracketSuspendsPainting() {
        buildSmallDocument();
        showView();
        PaintCounter counter;
        m_view->viewport()->installEventFilter(&counter);
        // Update brackets nest: the inner begin and end below leave painting off until the outer
        // end.
        m_tree->beginUpdate();
        QVERIFY(!m_view->updatesEnabled());
        for (int i = 0; i < 50; ++i)
            add(find("B"), "b");
        m_tree->setExpanded(find("B"), true);
        m_tree->select(find("Q"));
        m_tree->beginUpdate();
        m_tree->endUpdate();
        QVERIFY(!m_view->updatesEnabled());
        // No paint reaches the viewport while updates are off, even when events are processed.
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);
        m_tree->endUpdate();
        // The outer end turns updates back on and applies the selection and expansion made
        // meanwhile.
        QVERIFY(m_view->updatesEnabled());
        QCOMPARE(currentName(), QStringLiteral("Q"));
        QVERIFY(m_view->isExpanded(indexOf("B")));
        QTRY_VERIFY(counter.paints > 0);
    }

    void aResetReachesTheViewAsOneChange() {
        buildSmallDocument();
        showView();
        QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
        {
            // Everything inside the bracket reaches the model as a single modelReset, with no row
            // or data signals.
            const OutlineTree::ResetBracket reset(*m_tree);
            m_tree->clear();
            OutlineNode* document = add(nullptr, "D");
            OutlineNode* a = add(document, "A");
            for (int i = 0; i < 30; ++i)
                add(a, "a");
            add(a, "A9");
            add(document, "B");
            add(nullptr, "P");
            m_tree->setImageIndex(a, nkCategory);
            m_tree->setExpanded(document, true);
            m_tree->setExpanded(a, true);
            m_tree->select(find("A9"));
        }
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(resets.count(), 1);
        // Two top rows, D and P. A has 31 children: thirty "a" nodes and A9.
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(model()->rowCount(indexOf("A")), 31);
        QVERIFY(m_view->isExpanded(indexOf("D")));
        QVERIFY(m_view->isExpanded(indexOf("A")));
        QCOMPARE(currentName(), QStringLiteral("A9"));
        QVERIFY(m_view->updatesEnabled());
        // After the reset, the view restores the document's expansion and current row, and scrolls
        // A9 into sight.
        QVERIFY(m_view->visualRect(indexOf("A9")).intersects(m_view->viewport()->rect()));

        // Inside an update bracket the view waits for its end, as for any other change.
        m_tree->beginUpdate();
        {
            // This reset ends inside an open update bracket, so updates stay off until endUpdate.
            const OutlineTree::ResetBracket reset(*m_tree);
            m_tree->deleteNode(find("B"));
            m_tree->select(find("D"));
        }
        QVERIFY(!m_view->updatesEnabled());
        m_tree->endUpdate();
        QVERIFY(m_view->updatesEnabled());
        QCOMPARE(currentName(), QStringLiteral("D"));
        QCOMPARE(model()->rowCount(indexOf("D")), 1);
        // The second bracket adds exactly one more reset.
        QCOMPARE(resets.count(), 2);
    }

    void treeDestroyedBeforeTheView() {
        // The main window's member tree dies before its child widgets.
        buildSmallDocument();
        showView();
        // The tester is dropped before the tree is destroyed out from under the view.
        m_tester.reset();
        m_tree.reset();
        // With its tree gone, the model reports no rows, the view holds no tree, and a repaint
        // still runs.
        QCOMPARE(model()->rowCount(), 0);
        QCOMPARE(m_view->tree(), nullptr);
        m_view->update();
        QCoreApplication::processEvents();
    }
};

int main(int argc, char** argv) {
    // isolateHome runs before the QApplication is built, and Application::install after it; qExec
    // then runs each private slot between init and cleanup.
    isolateHome();
    QApplication app(argc, argv);
    Application::install();
    OutlineModelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "OutlineModelTest.moc"
