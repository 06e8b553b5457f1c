/*
 * Drives the main window's tree-only view (F11) and memo-only view (F12), its toolbar toggles, its
 * help topics and its exit, through key presses, action triggers and mouse events. The helpers
 * send keys to whichever widget has focus, so shortcuts travel as a user's would, and they read
 * the checked and enabled marks of paired menu and toolbar actions by name. The views are checked
 * for hiding the other pane and the splitter handle, for moving focus, for restoring the tree
 * width kept in the state's FTreeWidth, and for writing that width at close. The help tests check
 * which topic each control or dialog opens. Cleanup closes every help window and leaves What's
 * This mode before the fixture's own cleanup, so neither carries into the next test.
 */
#include "Beep.h"
#include "ExtMemo.h"
#include "FindForm.h"
#include "Help.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "OutlineTreeView.h"
#include "RetEdit.h"
#include "SeekDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>
#include <QtTest>

// The window's views, toolbars, help and exit, driven by their keys and the mouse.
class ViewsTest : public MainWindowFixture {
    Q_OBJECT

    static QWidget* panel2(TMainForm1& w) {
        // The memo side of the splitter, found by its object name; the memo-only view shows it
        // alone.
        return w.findChild<QWidget*>(QStringLiteral("Panel2"));
    }
    // Index 1 is the handle between the two panes, since QSplitter never shows the handle before
    // its first widget.
    static QWidget* handle(TMainForm1& w) { return w.splitter()->handle(1); }
    static bool checked(TMainForm1& w, const char* name) { return w.action(name)->isChecked(); }
    static bool enabled(TMainForm1& w, const char* name) { return w.action(name)->isEnabled(); }
    // Sent to the focused widget so that shortcuts and focus-dependent keys act as a user's would;
    // with nothing focused, the window takes the key.
    static void key(TMainForm1& w, int keyCode, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &w, static_cast<Qt::Key>(keyCode), modifiers);
    }
    // A user memo shown in the memo pane, with the memo focused.
    static OutlineNode* showMemo(TMainForm1& w) {
        OutlineNode* node = userNode(w, "A", "text");
        clickNode(w, node);
        w.memoPane()->setFocus();
        return node;
    }
    static void setTreeWidth(TMainForm1& w, int treeWidth) {
        // The memo side gets the remainder; the compare confirms the splitter honoured the exact
        // tree width.
        w.splitter()->setSizes({treeWidth, w.splitter()->width() - treeWidth});
        QCOMPARE(w.treePane()->width(), treeWidth);
    }

private Q_SLOTS:
    void init() { initFixture(); }
    // Help windows and What's This mode outlive the main window unless ended here, so they are
    // cleared before the fixture tears the window down.
    void cleanup() {
        Help::closeAll();
        QWhatsThis::leaveWhatsThisMode();
        cleanupFixture();
    }

    void f11ShowsTheTreeAloneAndGivesItsWidthBackAfterAResize() {
        TMainForm1& w = start();
        w.resize(800, 600);
        showMemo(w);
        QTRY_VERIFY(w.treePane()->width() > 0);
        // 181 is the width the view must hand back when it ends.
        setTreeWidth(w, 181);
        QVERIFY(w.memoPane()->hasFocus());

        key(w, Qt::Key_F11);
        QVERIFY(w.isTreeOnlyView());
        QVERIFY(!panel2(w)->isVisible());
        QVERIFY(handle(w)->isHidden());
        QVERIFY(w.treePane()->hasFocus());
        // The tree fills the splitter only after layout, hence the retrying compare.
        QTRY_COMPARE(w.treePane()->width(), w.splitter()->width());
        QVERIFY(checked(w, "TreeMaximize1"));
        QVERIFY(checked(w, "tbTreePaneMaximize"));
        QVERIFY(!enabled(w, "MemoMaximize1"));
        QVERIFY(!enabled(w, "tbMemoPaneMaximize"));
        QVERIFY(!enabled(w, "ChangeFocus1"));
        QVERIFY(enabled(w, "TreeMaximize1"));
        // The normal width was saved on entry, before the tree took the whole splitter.
        QCOMPARE(w.state().FTreeWidth, 181);

        // F12 does nothing in this view.
        key(w, Qt::Key_F12);
        QVERIFY(!w.isMemoOnlyView());

        // Resizing inside the view must not change the width the view gives back.
        w.resize(1000, 700);
        QTRY_COMPARE(w.treePane()->width(), w.splitter()->width());
        key(w, Qt::Key_F11);
        QVERIFY(!w.isTreeOnlyView());
        QVERIFY(panel2(w)->isVisible());
        QVERIFY(!handle(w)->isHidden());
        // Back to 181 despite the resize, and focus returns to the memo that had it.
        QCOMPARE(w.treePane()->width(), 181);
        QVERIFY(w.memoPane()->hasFocus());
        QVERIFY(!checked(w, "TreeMaximize1"));
        QVERIFY(!checked(w, "tbTreePaneMaximize"));
        QVERIFY(enabled(w, "MemoMaximize1"));
        QVERIFY(enabled(w, "tbMemoPaneMaximize"));
        QVERIFY(enabled(w, "ChangeFocus1"));
        // The memo's edit area is laid out again to the pane's width once the view ends.
        QTRY_COMPARE(w.memoPane()->EditArea().width(), w.memoPane()->width() - 36);

        // The view ends at the width kept in FTreeWidth, whatever the splitter remembers;
        // one wider than the window leaves the memo side its least width.
        for (const int kept : {150, 5000}) {
            // Enters the view, overwrites the kept width, then leaves it, so the width on exit
            // comes from FTreeWidth alone.
            key(w, Qt::Key_F11);
            w.state().FTreeWidth = kept;
            key(w, Qt::Key_F11);
            // For example, with a splitter 984 wide and a handle 4 wide, a kept 5000 becomes 984 -
            // 4 - 60 = 920, while 150 stays 150.
            QCOMPARE(w.treePane()->width(),
                     std::min(kept, w.splitter()->width() - w.splitter()->handleWidth() - 60));
            QVERIFY(panel2(w)->width() >= 60);
        }
    }

    void f12ShowsTheMemoAloneAndDisablesTheTreeView() {
        TMainForm1& w = start();
        w.resize(800, 600);
        showMemo(w);
        QTRY_VERIFY(w.treePane()->width() > 0);
        setTreeWidth(w, 200);
        w.treePane()->setFocus();

        key(w, Qt::Key_F12);
        QVERIFY(w.isMemoOnlyView());
        QVERIFY(!w.treePane()->isVisible());
        QVERIFY(handle(w)->isHidden());
        // Entering the memo-only view moves focus to the memo even from the tree.
        QVERIFY(w.memoPane()->hasFocus()); // the tree had it
        QVERIFY(checked(w, "MemoMaximize1"));
        QVERIFY(checked(w, "tbMemoPaneMaximize"));
        QVERIFY(!enabled(w, "TreeMaximize1"));
        QVERIFY(!enabled(w, "tbTreePaneMaximize"));
        QVERIFY(!enabled(w, "ChangeFocus1"));
        QTRY_COMPARE(panel2(w)->width(), w.splitter()->width());
        QTRY_COMPARE(w.memoPane()->EditArea().width(), w.memoPane()->width() - 36);

        // F11's actions are disabled while the memo fills the window.
        key(w, Qt::Key_F11); // disabled: nothing happens
        QVERIFY(!w.isTreeOnlyView());
        QVERIFY(w.isMemoOnlyView());

        // The resize comes first, so the restored 200 is shown to come from the kept width rather
        // than the old layout.
        w.resize(900, 650);
        // The toolbar button ends the view as F12 does.
        w.action("tbMemoPaneMaximize")->trigger();
        QVERIFY(!w.isMemoOnlyView());
        QCOMPARE(w.treePane()->width(), 200);
        QVERIFY(w.treePane()->x() < panel2(w)->x()); // the tree is back on the left
        QVERIFY(!checked(w, "MemoMaximize1"));
        QVERIFY(!checked(w, "tbMemoPaneMaximize"));
        QVERIFY(enabled(w, "TreeMaximize1"));
        QVERIFY(enabled(w, "tbTreePaneMaximize"));
        QVERIFY(enabled(w, "ChangeFocus1"));
        QTRY_COMPARE(w.memoPane()->EditArea().width(), w.memoPane()->width() - 36);
    }

    // One row for each view, entered by its key.
    void closingFromEitherViewWritesTheNormalTreeWidth_data() {
        QTest::addColumn<int>("viewKey");
        QTest::newRow("tree only") << int(Qt::Key_F11);
        QTest::newRow("memo only") << int(Qt::Key_F12);
    }
    void closingFromEitherViewWritesTheNormalTreeWidth() {
        QFETCH(int, viewKey);
        TMainForm1& w = start();
        w.resize(800, 600);
        QTRY_VERIFY(w.treePane()->width() > 0);
        setTreeWidth(w, 213);
        w.memoPane()->setFocus();
        key(w, viewKey);
        // Either key puts the window in a view, so at close the tree is either the full width or
        // hidden.
        QVERIFY(w.isTreeOnlyView() || w.isMemoOnlyView());
        // A resize inside the view, so a width measured at close would differ from 213.
        w.resize(700, 500);
        QVERIFY(closeWindow());
        // The setting holds the width from before the view, not the one the view left.
        QCOMPARE(settings().readString("Window", "Tree"), std::string("213"));
    }

    void newDocumentEndsEitherView() {
        TMainForm1& w = start();
        key(w, Qt::Key_F11);
        QVERIFY(w.isTreeOnlyView());
        // Ctrl+N ends the tree-only view.
        key(w, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(!w.isTreeOnlyView());
        w.memoPane()->setFocus();
        key(w, Qt::Key_F12);
        QVERIFY(w.isMemoOnlyView());
        // Ctrl+W ends the memo-only view.
        key(w, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!w.isMemoOnlyView());
    }

    void findingTitlesEndsTheTreeOnlyView() {
        TMainForm1& w = start();
        userNode(w, "Needle", "");
        key(w, Qt::Key_F11);
        w.findDialog1().FindText = QStringLiteral("Needle");
        // Search forward, in titles, over the whole page.
        w.findDialog1().Options =
            TMainForm1::foForward | TMainForm1::foTitle | TMainForm1::foWholePage;
        w.FindDialog1Find(TMainForm1::FindSender::FindNext);
        // The view ends so that the found node can be shown selected with its memo side back.
        QVERIFY(!w.isTreeOnlyView());
        // The hit is the node named in FindText.
        QCOMPARE(w.tree().selected()->text(), std::string("Needle"));
    }

    void theViewItemsFollowTheToolbars() {
        TMainForm1& w = start();
        QWidget* upperSpacer = w.findChild<QWidget*>(QStringLiteral("Panel1"));
        const char* items[] = {"mnToolbar1", "mnToolbar2", "mnToolbar3"};
        for (const char* item : items)
            QVERIFY(checked(w, item));
        // The fourth toolbar starts hidden, so its item starts unchecked.
        QVERIFY(!checked(w, "mnToolbar4"));

        // The View items hide the upper dock's toolbars one by one; the spacer goes with the last.
        for (const char* item : items) {
            // The spacer stays while any upper-dock toolbar is still shown, and goes only with the
            // last one.
            QVERIFY(upperSpacer->isVisible());
            w.action(item)->trigger();
            QVERIFY(!checked(w, item));
        }
        QVERIFY(!w.toolbar("FileToolbar")->isVisible());
        QVERIFY(!upperSpacer->isVisible());
        // Showing one toolbar again brings the spacer back.
        w.action("mnToolbar2")->trigger();
        QVERIFY(w.toolbar("MemoToolbar")->isVisible());
        QVERIFY(checked(w, "mnToolbar2"));
        QVERIFY(upperSpacer->isVisible());

        // A toolbar shown or hidden by other means takes its mark with it; the window hiding does
        // not.
        w.toolbar("QuickMemoToolbar")->show();
        QVERIFY(checked(w, "mnToolbar4"));
        // Minimizing and then hiding the window hides its toolbars as well, yet their items keep
        // their marks.
        w.showMinimized();
        w.hide();
        QVERIFY(checked(w, "mnToolbar4"));
        QVERIFY(checked(w, "mnToolbar2"));
        w.show();
        QVERIFY(checked(w, "mnToolbar4"));
        QVERIFY(!checked(w, "mnToolbar1"));

        // The popup copies the marks each time it opens, and its items act as the View items.
        w.menu("pmToolbar")->popup(w.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(w.menu("pmToolbar")->isVisible());
        QVERIFY(!checked(w, "mnToolbar12"));
        QVERIFY(checked(w, "mnToolbar22"));
        QVERIFY(checked(w, "mnToolbar42"));
        w.menu("pmToolbar")->close();
        // A popup item hides the toolbar and clears both its own mark and the View item's mark.
        w.action("mnToolbar42")->trigger();
        QVERIFY(!w.toolbar("QuickMemoToolbar")->isVisible());
        QVERIFY(!checked(w, "mnToolbar4"));
        QVERIFY(!checked(w, "mnToolbar42"));
    }

    void aRefusedViewCommandLeavesItsMarkAsTheViewIs() {
        TMainForm1& w = start();
        OutlineNode* doc = w.tree().getFirstNode();
        for (int i = 0; i < 10; ++i)
            userNode(w, "M", "hit hit\r\n");
        w.tree().select(doc);
        // With an interval of 0, events are processed at each hit, which lets the timer below run
        // mid-search.
        w.setSearchEventInterval(0); // events at every hit
        w.Replace1Click();
        TSeekDialog& dialog = *SeekDialog;
        dialog.FindEdit->setEditText(QStringLiteral("hit"));
        const char* items[] = {"TreeMaximize1", "tbTreePaneMaximize", "MemoMaximize1", "mnToolbar1",
                               "mnToolbar12"};
        int beeps = -1;
        bool marksKept = false;
        // Runs inside the search's event processing, while the search is still busy.
        QTimer::singleShot(0, &w, [&] {
            QVERIFY(w.isSearchBusy());
            const int before = beepCount();
            for (const char* item : items)
                w.action(item)->trigger();
            beeps = beepCount() - before;
            marksKept = !checked(w, "TreeMaximize1") && !checked(w, "tbTreePaneMaximize") &&
                        !checked(w, "MemoMaximize1") && checked(w, "mnToolbar1") &&
                        checked(w, "mnToolbar12");
        });
        // Blocks until the search ends; the timer fires during it.
        dialog.SeekButtonClick();
        // One beep for each of the five refused commands.
        QCOMPARE(beeps, 5);
        // Each refused item keeps the mark of the view as it stands: no view is on, and the first
        // toolbar is still shown.
        QVERIFY(marksKept);
        QVERIFY(!w.isTreeOnlyView() && !w.isMemoOnlyView());
        QVERIFY(w.toolbar("FileToolbar")->isVisible());
        dialog.close();
    }

    void aToolbarHiddenAtTheLastCloseIsUncheckedAtStart() {
        {
            TMainForm1& w = start();
            // Hides PageToolbar, which starts shown.
            w.action("mnToolbar3")->trigger();
            // QuickMemoToolbar starts hidden, so this trigger shows it.
            w.action("mnToolbar4")->trigger();
            // The close writes which toolbars were shown, and the second start reads it back.
            QVERIFY(closeWindow());
        }
        TMainForm1& w = start();
        QTRY_VERIFY(w.toolbar("QuickMemoToolbar")->isVisible());
        QVERIFY(!w.toolbar("PageToolbar")->isVisible());
        QVERIFY(!checked(w, "mnToolbar3"));
        QVERIFY(checked(w, "mnToolbar4"));
        QVERIFY(checked(w, "mnToolbar1"));
    }

    void movingTheSplitterSetsTheWrapColumnAndFocusesTheMemo() {
        TMainForm1& w = start();
        w.resize(800, 600);
        showMemo(w);
        w.treePane()->setFocus();
        // Without opaque resize the panes change size only when the handle is released.
        QVERIFY(!w.splitter()->opaqueResize());
        QTRY_VERIFY(w.treePane()->width() > 0);
        const int before = w.treePane()->width();
        QWidget* bar = handle(w);
        const QPoint grip = bar->rect().center();
        // Presses at the handle's centre and releases 60 pixels to the right, all in the handle's
        // own coordinates.
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        QTest::mouseMove(bar, grip + QPoint(60, 0));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(60, 0));
        QTRY_VERIFY(w.treePane()->width() != before);
        // The centre point may round by one pixel, so a width within 1 of before + 60 passes.
        QVERIFY2(qAbs(w.treePane()->width() - (before + 60)) <= 1,
                 "the handle's grip point rounds");
        // Releasing the handle moves focus to the memo, and its edit area follows the new pane
        // width.
        QVERIFY(w.memoPane()->hasFocus());
        QCOMPARE(w.memoPane()->EditArea().width(), w.memoPane()->width() - 36);
    }

    void altUpGoesToTheTitleOnlyFromAUserNode() {
        TMainForm1& w = start();
        OutlineNode* node = showMemo(w);
        key(w, Qt::Key_Up, Qt::AltModifier);
        QVERIFY(w.titleEdit()->hasFocus());

        // On a top-level node the key beeps and never reaches the tree.
        OutlineNode* document = w.tree().topLevel(0);
        clickNode(w, document);
        w.treePane()->setFocus();
        // GoTitle is disabled on a top-level node, so Alt+Up only beeps.
        QVERIFY(!enabled(w, "GoTitle"));
        int beeps = beepCount();
        key(w, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(beepCount(), beeps + 1);
        // The key stays out of the tree: the selection does not move and the tree keeps focus.
        QCOMPARE(w.tree().selected(), document);
        QVERIFY(w.treePane()->hasFocus());
        clickNode(w, w.tree().topLevel(1));
        key(w, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(beepCount(), beeps + 2);
        QCOMPARE(w.tree().selected(), w.tree().topLevel(1));

        // A user node in the tree-only view: the title box is hidden, so a beep.
        clickNode(w, node);
        // In the tree-only view the title box is hidden, so Alt+Up beeps even on a user node.
        key(w, Qt::Key_F11);
        beeps = beepCount();
        key(w, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(beepCount(), beeps + 1);
        QVERIFY(w.treePane()->hasFocus());
    }

    void f1OpensTheTopicOfTheFocusedControl() {
        TMainForm1& w = start();
        showMemo(w);
        struct Case {
            const char* name;
            QWidget* focus;
            int topic;
        };
        const Case cases[] = {
            {"tree", w.treePane(), 10},
            {"title box", w.titleEdit(), 11},
            {"memo", w.memoPane(), 12},
        };
        for (const Case& c : cases) {
            // Re-activated on each pass so that setFocus takes effect while the help window from
            // the previous pass is open.
            w.activateWindow();
            c.focus->setFocus();
            QVERIFY2(c.focus->hasFocus(), c.name);
            key(w, Qt::Key_F1);
            QVERIFY2(Help::helpWindow() && Help::helpWindow()->isVisible(), c.name);
            // Each control has its own topic: 10 for the tree, 11 for the title box and 12 for the
            // memo.
            QVERIFY2(Help::shownTopic() == c.topic, c.name);
            QVERIFY(!Help::browser()->toPlainText().isEmpty());
        }
        // The help window holds the last topic opened, the memo's.
        QCOMPARE(Help::browser()->documentTitle(), QStringLiteral("メモペイン"));

        // The phrase list keeps F1 for itself: its topic comes from the menu command.
        auto* list = w.findChild<QWidget*>(QStringLiteral("HelperList"));
        list->show();
        list->setFocus();
        // The menu command gives the phrase list's topic, 169, where F1 would stay in the list.
        w.Contents1Click();
        QCOMPARE(Help::shownTopic(), 169);
        list->hide();

        // No control of the window focused: the window's own topic.
        QApplication::focusWidget()->clearFocus();
        w.Contents1Click();
        QCOMPARE(Help::shownTopic(), 9);
        QCOMPARE(w.focusedHelpContext(), 9);
        // One help window, however often it is asked.
        QCOMPARE(QApplication::topLevelWidgets().count(Help::helpWindow()), 1);
    }

    void shiftF1OpensTheFinderWhichOpensTheChosenTopic() {
        TMainForm1& w = start();
        w.memoPane()->setFocus();
        key(w, Qt::Key_F1, Qt::ShiftModifier);
        QWidget* finder = Help::finderWindow();
        QVERIFY(finder && finder->isVisible());
        auto* filter = finder->findChild<QLineEdit*>(QStringLiteral("FilterEdit"));
        auto* list = finder->findChild<QListWidget*>(QStringLiteral("TopicList"));
        const int all = list->count();
        QVERIFY(all > 10);
        // Inserted straight into the box, since keyClicks cannot type text that needs the input
        // method.
        filter->insert(QStringLiteral("廃止")); // typed through the input method
        // The filter narrows the list without emptying it, and makes the match the current item.
        QVERIFY(list->count() >= 1 && list->count() < all);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("-S スイッチは廃止されました"));
        QTest::keyClick(filter, Qt::Key_Return);
        // Return in the filter box opens the current item's topic.
        QCOMPARE(Help::shownTopic(), 116);
        QVERIFY(Help::helpWindow()->isVisible());
    }

    void theObsoleteSwitchNoticeOpensItsTopic() {
        MessageBox::ScriptedResponder answers;
        TMainForm1& w = start({QStringLiteral("-S")});
        // The switch raises one notice, which the scripted responder records and answers.
        QTRY_COMPARE(answers.requests().size(), size_t(1));
        QCOMPARE(answers.requests()[0].caption, QStringLiteral("-s is not available."));
        // The notice's topic opens after the box, and the main window stays up.
        QTRY_COMPARE(Help::shownTopic(), 116);
        QVERIFY(Help::helpWindow()->isVisible());
        QVERIFY(w.isVisible());
    }

    void exitClosesThroughTheCloseQuestion() {
        MessageBox::ScriptedResponder answers;
        TMainForm1& w = start();
        userNode(w, "A", "x");
        // A modified document forces the close question.
        w.state().FModified = true;
        // Opens a help window so that its closing with the main window can be checked.
        Help::topic(9);
        // Cancel stops the close: one question, and the window and help stay up.
        answers.queue(MessageBox::Button::Cancel);
        key(w, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(answers.requests().size(), size_t(1));
        QVERIFY(w.isVisible());
        QVERIFY(Help::helpWindow()->isVisible());
        // No lets the close go on.
        answers.queue(MessageBox::Button::No);
        w.action("Exit1")->trigger();
        QVERIFY(!w.isVisible());
        // The help window goes with the main window.
        QTRY_VERIFY(!Help::helpWindow());
        // Drops the fixture's pointer to the closed window.
        m_window.reset();
    }

    void theDialogsHelpButtonsWork() {
        TMainForm1& w = start();
        userNode(w, "A", "x");
        w.Replace1Click();
        QVERIFY(SeekDialog);
        QVERIFY(SeekDialog->HelpButton->isEnabled());
        QTest::mouseClick(SeekDialog->HelpButton, Qt::LeftButton);
        // The replace dialog's Help button opens topic 28.
        QCOMPARE(Help::shownTopic(), 28);
        SeekDialog->close();

        // The find dialog's caption "?" asks for a control, whose pop-up topic then shows.
        w.tbFindClick();
        QVERIFY(FindForm1);
        QVERIFY(QTest::qWaitForWindowExposed(FindForm1.data()));
        auto* captionHelp = FindForm1->findChild<QWidget*>(QStringLiteral("HelpButton"));
        QVERIFY(captionHelp && captionHelp->isVisible());
        // The check box's What's This text is pop-up text 154.
        QCOMPARE(FindForm1->cbMatchCase->whatsThis(), Help::popupText(154));
        QVERIFY(
            FindForm1->cbMatchCase->whatsThis().contains(QStringLiteral("大文字と小文字を区別")));
        QTest::mouseClick(captionHelp, Qt::LeftButton, {}, captionHelp->rect().center());
        // The caption's "?" enters What's This mode, and the next click on a control ends it.
        QVERIFY(QWhatsThis::inWhatsThisMode());
        QTest::mouseClick(FindForm1->cbMatchCase, Qt::LeftButton);
        QVERIFY(!QWhatsThis::inWhatsThisMode());
        // The click asked for help and did not tick the box.
        QVERIFY(!FindForm1->cbMatchCase->isChecked()); // the click asked for help, it did not tick
        QWhatsThis::hideText();

        // A control's pop-up menu holds the one help item, which shows the same topic.
        QContextMenuEvent ask(QContextMenuEvent::Mouse, QPoint(5, 5),
                              FindForm1->cbWholeWord->mapToGlobal(QPoint(5, 5)));
        // Sent directly, so the control's own context menu opens without a real right-click.
        QApplication::sendEvent(FindForm1->cbWholeWord, &ask);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        // The single item is the help item.
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("ヘルプ(&W)"));
        menu->actions()[0]->trigger();
        menu->close();
        bool shown = false;
        for (QWidget* top : QApplication::topLevelWidgets())
            shown = shown || (top->inherits("QWhatsThat") && top->isVisible());
        QVERIFY(shown);
        QWhatsThis::hideText();
        FindForm1->close();
    }
};

int main(int argc, char** argv) {
    ViewsTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "ViewsTest.moc"
