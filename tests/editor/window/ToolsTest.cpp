/*
 * Checks the character-count box and the about box, each opened by triggering its main-window
 * action and read by inspectModal while it is still open. Every test starts a fresh window through
 * the fixture. After each box is accepted, the test checks that no box of that type is left among
 * the window's children. The count box is checked for its number format, for counting memo text
 * typed but not saved, and for keeping one fixed size. The about box is checked for its version
 * text, for a colour taken from the memo pane's background, and for its frameless look with a
 * default button.
 */
#include "About.h"
#include "ChrCount.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "NodeData.h"
#include "OutlineTree.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSize>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

// Runs the command and hands its modal box to `look` before closing it.
template <typename Box>
bool inspectModal(TMainForm1& w, const char* command, const std::function<void(Box&)>& look) {
    // Stays false when, as the timer fires, there is no active modal or the active modal is not a
    // Box.
    bool seen = false;
    // Queued before the trigger because a modal box runs its own event loop inside trigger(), and
    // that loop is what fires this zero-delay timer while the box is up.
    QTimer::singleShot(0, &w, [&] {
        if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
            seen = true;
            look(*box);
            // Accepting ends the modal's loop, so the trigger() call below can return.
            box->accept();
        }
    });
    w.action(command)->trigger();
    return seen;
}

} // namespace

class ToolsTest : public MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { initFixture(); }
    void cleanup() { cleanupFixture(); }

    void theCountFormatGroupsDigitsAndPadsToTen() {
        // Right-aligned in ten characters with comma groups: 1234567 becomes 1,234,567, which is
        // nine characters, so one space leads it; 0 gets nine spaces.
        QCOMPARE(TCountResult::formatCount(1234567), QStringLiteral(" 1,234,567"));
        QCOMPARE(TCountResult::formatCount(0), QStringLiteral("         0"));
        // A number longer than ten characters is kept whole rather than cut; this one comes out at
        // fourteen.
        QCOMPARE(TCountResult::formatCount(12345678901LL), QStringLiteral("12,345,678,901"));
    }

    void theCountTakesUnsavedTypingAndShowsTheThreeNumbers() {
        TMainForm1& w = start();
        OutlineNode* category = userNode(w, "C", "abc");
        OutlineTree& tree = w.tree();
        auto data = std::make_unique<TNodeData>();
        data->MemoStr = Cp932Codec::fromUtf8("あいう\r\nab\r\n");
        tree.addChild(category, "M", std::move(data));
        clickNode(w, category);
        w.memoPane()->setFocus();
        // Typed into the pane without saving: "xy" with "abc" gives the 5 expected below only if
        // the unsaved text is counted.
        QTest::keyClicks(w.memoPane(), QStringLiteral("xy"));

        struct Shown {
            QString node, subtree, overall, title;
        } shown;
        QVERIFY(inspectModal<TCountResult>(w, "CountChar", [&shown](TCountResult& box) {
            shown = {box.SelNodeLabel->text(), box.SelTreeLabel->text(), box.OverallLabel->text(),
                     box.windowTitle()};
        }));
        QCOMPARE(shown.title, QStringLiteral("文字数カウント"));
        QCOMPARE(shown.node, QStringLiteral("         5"));
        // The subtree figure covers child M without the selected node itself, since node plus
        // subtree, 5 + 7, gives the overall 12.
        QCOMPARE(shown.subtree, QStringLiteral("         7"));
        QCOMPARE(shown.overall, QStringLiteral("        12"));
        QVERIFY(w.findChildren<TCountResult*>().isEmpty());

        // The first node shows 0 of its own, and everything counted sits below it, so its subtree
        // equals the overall 12.
        clickNode(w, tree.getFirstNode());
        QVERIFY(inspectModal<TCountResult>(w, "CountChar", [&shown](TCountResult& box) {
            shown = {
                box.SelNodeLabel->text(), box.SelTreeLabel->text(), box.OverallLabel->text(), {}};
        }));
        QCOMPARE(shown.node, QStringLiteral("         0"));
        QCOMPARE(shown.subtree, QStringLiteral("        12"));
    }

    // A dialog border: neither the frame nor a grip resizes the box.
    void theCountBoxHasOneSize() {
        TMainForm1& w = start();
        clickNode(w, userNode(w, "C", "abc"));
        struct Seen {
            QSize before, minimum, maximum, afterResize, windowMinimum, windowMaximum;
            bool grip = true;
        } seen;
        QVERIFY(inspectModal<TCountResult>(w, "CountChar", [&seen](TCountResult& box) {
            seen.before = box.size();
            seen.minimum = box.minimumSize();
            seen.maximum = box.maximumSize();
            seen.grip = box.isSizeGripEnabled();
            seen.windowMinimum = box.windowHandle()->minimumSize();
            seen.windowMaximum = box.windowHandle()->maximumSize();
            // Attempted while the box is open; the equal minimum and maximum hold it at its size.
            box.resize(box.size() + QSize(80, 60));
            seen.afterResize = box.size();
        }));
        QCOMPARE(seen.minimum, seen.before);
        QCOMPARE(seen.maximum, seen.before);
        QCOMPARE(seen.windowMinimum, seen.before);
        QCOMPARE(seen.windowMaximum, seen.before);
        QCOMPARE(seen.afterResize, seen.before);
        QVERIFY(!seen.grip);
        QVERIFY(seen.before.width() >= 259 && seen.before.height() >= 118);
    }

    void theAboutBoxShowsTheVersionOnTheMemosColour() {
        // The colour is stored as $00BBGGRR, so E0, FF, FF gives red FF, green FF and blue E0, as
        // compared below.
        writeSettings("[MemoPane]\r\nBackColor=$00E0FFFF\r\n");
        TMainForm1& w = start();
        // An empty input gives "Version: Error", with a colon, unlike the "Version " prefix of a
        // good read.
        QCOMPARE(TAboutForm::versionText({}), QStringLiteral("Version: Error"));
        QString version;
        QColor colour;
        bool frameless = false, defaultButton = false;
        QVERIFY(inspectModal<TAboutForm>(w, "About1", [&](TAboutForm& box) {
            version = box.VersionInfo->text();
            colour = box.palette().color(QPalette::Window);
            frameless = box.windowFlags().testFlag(Qt::FramelessWindowHint);
            defaultButton = box.Button1->isDefault();
        }));
        QCOMPARE(version, QStringLiteral("Version ") + QStringLiteral(QUILLBOX_PROJECT_VERSION));
        QCOMPARE(colour, w.memoPane()->palette().color(QPalette::Base));
        QCOMPARE(colour, QColor(0xFF, 0xFF, 0xE0));
        QVERIFY(frameless);
        QVERIFY(defaultButton);
        QVERIFY(w.findChildren<TAboutForm*>().isEmpty());
    }
};

int main(int argc, char** argv) {
    ToolsTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "ToolsTest.moc"
