#include "Application.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "FindForm.h"
#include "HotKeyEx.h"
#include "KeyCust1.h"
#include "Help.h"
#include "MainUnit1.h"
#include "MemoWizd.h"
#include "NodeData.h"
#include "OutlineTree.h"
#include "ProgramPaths.h"
#include "RetEdit.h"
#include "SeekDlg.h"
#include "X11TestMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

TMainForm1* startWindow() {
    auto* window = new TMainForm1(CommandLine{});
    window->show();
    while (window->tree().count() != 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return window;
}

OutlineNode* memoWith(TMainForm1& window, const char* title, const char* text) {
    OutlineTree& tree = window.tree();
    OutlineNode* node =
        tree.addChild(tree.getFirstNode(), Cp932Codec::fromUtf8(title), std::make_unique<TNodeData>());
    node->data()->MemoStr = Cp932Codec::fromUtf8(text);
    tree.setExpanded(tree.getFirstNode(), true);
    tree.select(node);
    return node;
}

void typeKeys(const char* keys) {
    QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", QString::fromLatin1(keys)});
    QTest::qWait(250); // a menu the key opened would be up by now
}

// No main menu dropped down, none taken into keyboard mode.
bool menusStayShut(TMainForm1& window) {
    return !QApplication::activePopupWidget() && !window.menuBar()->activeAction() &&
           !window.menuBar()->hasFocus();
}

bool activate(QWidget* window) {
    window->raise();
    window->activateWindow();
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 5000);
}

QString windowProperty(QWidget* window, const char* name) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window->winId()), QString::fromLatin1(name)});
    xprop.waitForFinished(5000);
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

// Where each window lies in the window manager's stacking order, bottom first; -1 when unlisted.
int stackingPlace(QWidget* window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    xprop.waitForFinished(5000);
    const QStringList ids = QString::fromLatin1(xprop.readAllStandardOutput()).section(u'#', 1).split(u',');
    for (qsizetype place = 0; place < ids.size(); ++place)
        if (ids[place].trimmed().toULongLong(nullptr, 16) == window->winId())
            return static_cast<int>(place);
    return -1;
}

// Starts the window into `window` and runs `check` on the key customisation dialog
// while it is open, modal; the test fails unless the check ran through.
void inTheKeyDialog(std::unique_ptr<TMainForm1>& window, const std::function<void(TCustomizeForm*)>& check) {
    window.reset(startWindow());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    bool checked = false;
    QTimer::singleShot(300, window.get(), [&checked, &check] {
        auto* form = qobject_cast<TCustomizeForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        const auto done = qScopeGuard([form] { form->reject(); });
        QVERIFY(QTest::qWaitForWindowExposed(form));
        check(form);
        checked = !QTest::currentTestFailed();
    });
    window->KeyCustomizeClick();
    QVERIFY(checked);
}

} // namespace

// Keys and windows as a real X server and window manager handle them: the access keys of
// the find dialogs and of the phrase list, and the new-node window's frame.
class DialogsX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
    }
    void cleanup() { Help::closeAll(); }

    // Alt+letter runs the dialog's own control; the main menu's access keys (ファイル(&F),
    // 編集(&E), 表示(&V), ツール(&T), ヘルプ(&H)) never reach through it.
    void altLettersActOnTheReplaceDialog() {
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        memoWith(*window, "A", "one foo two");
        window->action("Replace1")->trigger();
        TSeekDialog* dialog = SeekDialog;
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(activate(dialog));
        dialog->FindEdit->setEditText(QStringLiteral("foo"));
        dialog->FindEdit->setFocus();

        typeKeys("alt+f");
        QVERIFY(menusStayShut(*window));
        QTRY_COMPARE(dialog->resultCount(), 1);
        typeKeys("alt+e");
        QVERIFY(menusStayShut(*window));
        QVERIFY(dialog->rbCurrentTree->isChecked());
        typeKeys("alt+v"); // 選択を表示 is disabled with no row selected
        QVERIFY(menusStayShut(*window));
        typeKeys("alt+h");
        QVERIFY(menusStayShut(*window));
        QTRY_VERIFY(Help::helpWindow() && Help::helpWindow()->isVisible());
        QCOMPARE(Help::shownTopic(), 28);
        QVERIFY(SeekDialog);
        QVERIFY(window->isVisible());
        dialog->close();
    }

    void altLettersActOnTheFindDialog() {
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        memoWith(*window, "A", "one foo two");
        window->action("Find1")->trigger();
        TFindForm1* dialog = FindForm1;
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(activate(dialog));
        dialog->FindEdit->setEditText(QStringLiteral("foo"));
        dialog->FindEdit->setFocus();

        typeKeys("alt+t");
        QVERIFY(menusStayShut(*window));
        QTRY_VERIFY(dialog->cbTitle->isChecked());
        typeKeys("alt+m");
        QVERIFY(menusStayShut(*window));
        QTRY_VERIFY(!dialog->cbBody->isChecked());
        typeKeys("alt+m");
        QTRY_VERIFY(dialog->cbBody->isChecked());
        typeKeys("alt+t");
        QTRY_VERIFY(!dialog->cbTitle->isChecked());
        typeKeys("alt+f");
        QVERIFY(menusStayShut(*window));
        QTRY_COMPARE(window->memoPane()->selText(), std::string("foo"));
        QVERIFY(FindForm1);
        typeKeys("alt+e");
        typeKeys("alt+v");
        QVERIFY(menusStayShut(*window));
        dialog->close();
    }

    // A title hit found after the real wrap question stands selected in the title box, as
    // one found without the question does: answering with the mouse activates the main
    // window under the box, with the focus elsewhere.
    void aTitleFoundAfterTheWrapQuestionIsSelected() {
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        memoWith(*window, "first", "x");
        OutlineNode* hit = memoWith(*window, "表示abc", "y");
        OutlineNode* last = memoWith(*window, "last", "z");
        QVERIFY(activate(window.get()));
        window->action("Find1")->trigger();
        TFindForm1* dialog = FindForm1;
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(activate(dialog));
        dialog->FindEdit->setEditText(QStringLiteral("abc"));
        dialog->cbTitle->setChecked(true);
        dialog->cbBody->setChecked(false);
        dialog->cbTitleClick();
        QCOMPARE(window->tree().selected(), last);

        bool asked = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, window.get(), [&asked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || asked || !box->isActiveWindow())
                return;
            asked = true;
            QWidget* yes = box->button(QMessageBox::Yes);
            const QPoint at = yes->mapToGlobal(yes->rect().center());
            QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()),
                                                          QString::number(at.y()), "click", "1"});
        });
        answer.start(100);
        typeKeys("alt+f");
        QTRY_VERIFY(asked);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        answer.stop();
        QCOMPARE(window->tree().selected(), hit);
        QTest::qWait(300); // the activations that follow the box
        QLineEdit* title = window->titleEdit();
        QCOMPARE(title->selectedText(), QStringLiteral("abc"));
        QCOMPARE(title->selectionStart(), 2);
        QVERIFY(FindForm1);
        dialog->close();
    }

    // While the phrase list has the focus, a key held with Alt does nothing, and Alt alone
    // neither closes the list nor takes the focus to the menu bar.
    void thePhraseListSwallowsAltKeys() {
        QDir().mkpath(ProgramPaths::programFolder());
        QFile list(ProgramPaths::programFolder() + QStringLiteral("/HelpList.dat"));
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write("alpha\r\nbeta\r\n");
        list.close();
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        memoWith(*window, "A", "text");
        QVERIFY(activate(window.get()));
        window->memoPane()->setFocus();
        QTRY_VERIFY(window->memoPane()->hasFocus());
        typeKeys("ctrl+space");
        QTRY_VERIFY(window->helperList()->isVisible());
        QTRY_VERIFY(window->helperList()->hasFocus());

        for (const char* keys : {"alt+f", "alt+e", "alt", "shift+a", "ctrl+s", "alt+Down"}) {
            typeKeys(keys);
            QVERIFY2(menusStayShut(*window), keys);
            QVERIFY2(window->helperList()->isVisible() && window->helperList()->hasFocus(), keys);
        }
        QCOMPARE(window->memoPane()->text(), Cp932Codec::fromUtf8("text"));
        typeKeys("Down");
        QCOMPARE(window->helperList()->currentRow(), 0);
        typeKeys("Escape");
        QTRY_VERIFY(!window->helperList()->isVisible());
        QVERIFY(menusStayShut(*window));
        QFile::remove(list.fileName());
    }

    // The Template submenu, opened with the real mouse from the Tool menu, shows a separator
    // between 登録 /編集 and the registered templates, as the memo popup's copy does.
    void theTemplateMenuSeparatesItsTemplates() {
        QDir().mkpath(ProgramPaths::programFolder());
        QFile list(ProgramPaths::programFolder() + QStringLiteral("/Template.ini"));
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write("[Templates]\r\nMemo=1^/nowhere/a.qxt\r\nText=0^/nowhere/b.txt\r\n");
        list.close();
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        memoWith(*window, "A", "");
        QVERIFY(activate(window.get()));
        QMenuBar* bar = window->menuBar();
        const QPoint tool = bar->mapToGlobal(bar->actionGeometry(window->menu("Tool1")->menuAction()).center());
        QProcess::execute(QStringLiteral("xdotool"),
                          {"mousemove", QString::number(tool.x()), QString::number(tool.y()), "click", "1"});
        QMenu* toolMenu = window->menu("Tool1");
        QTRY_VERIFY(toolMenu->isVisible());
        const QPoint item = toolMenu->mapToGlobal(toolMenu->actionGeometry(window->action("Template1")).center());
        QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(item.x()), QString::number(item.y())});
        QMenu* templates = window->menu("Template1");
        QTRY_VERIFY(templates->isVisible());
        const QList<QAction*> items = templates->actions();
        QCOMPARE(items.size(), 4);
        QVERIFY(items[1]->isSeparator());
        const QRect line = templates->actionGeometry(items[1]);
        QVERIFY(line.height() > 0 && line.top() >= templates->actionGeometry(items[0]).bottom());
        // Drawn: in its rows the middle differs from the menu's margin.
        const QImage shown = templates->grab().toImage();
        bool drawn = false;
        for (int y = line.top(); y <= line.bottom(); ++y)
            drawn = drawn || shown.pixel(line.center().x(), y) != shown.pixel(line.left() + 1, y);
        QVERIFY(drawn);
        QTest::keyClick(templates, Qt::Key_Escape);
        QTest::keyClick(toolMenu, Qt::Key_Escape);
        QFile::remove(list.fileName());
    }

    // The help the modal key dialog opens takes a real click while the dialog is open.
    void helpFromTheModalKeyDialogTakesTheMouse() {
        std::unique_ptr<TMainForm1> window;
        inTheKeyDialog(window, [](TCustomizeForm* form) {
            form->findChild<QPushButton*>(QStringLiteral("HelpButton"))->click();
            QWidget* help = Help::helpWindow();
            QVERIFY(help && QTest::qWaitForWindowExposed(help));
            Help::browser()->clearFocus();
            QTest::qWait(300);
            const QPoint at = Help::browser()->viewport()->mapToGlobal(QPoint(30, 30));
            QProcess::execute(QStringLiteral("xdotool"),
                              {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
            QTRY_VERIFY(help->isActiveWindow());
            QTRY_VERIFY(Help::browser()->hasFocus());
            QVERIFY(form->isVisible());
        });
        QVERIFY(Help::helpWindow() && Help::helpWindow()->isVisible());
    }

    // F1 typed in the modal key dialog opens its help above it, in a window that takes
    // the mouse and keys while the dialog stays open; in the key box F1 is a key to assign.
    void f1InTheModalKeyDialogOpensItsHelpAboveIt() {
        std::unique_ptr<TMainForm1> window;
        inTheKeyDialog(window, [](TCustomizeForm* form) {
            QVERIFY(activate(form));
            form->menuTree()->setFocus();
            QTRY_VERIFY(form->menuTree()->hasFocus());
            typeKeys("F1");
            QTRY_VERIFY(Help::helpWindow() && Help::helpWindow()->isVisible());
            QWidget* help = Help::helpWindow();
            QVERIFY(QTest::qWaitForWindowExposed(help));
            QCOMPARE(Help::shownTopic(), 37);
            QVERIFY(Help::browser()->toPlainText().contains(QStringLiteral("キーカスタマイズ")));
            QCOMPARE(help->parentWidget(), form);
            QTRY_VERIFY(help->isActiveWindow());
            QTRY_VERIFY(stackingPlace(form) >= 0 && stackingPlace(help) > stackingPlace(form));
            // A real click and a real key reach it while the dialog is open.
            Help::browser()->clearFocus();
            const QPoint at = Help::browser()->viewport()->mapToGlobal(QPoint(30, 30));
            QProcess::execute(QStringLiteral("xdotool"),
                              {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
            QTRY_VERIFY(Help::browser()->hasFocus());
            typeKeys("ctrl+a");
            QTRY_VERIFY(Help::browser()->textCursor().hasSelection());
            QVERIFY(form->isVisible());

            Help::closeAll();
            QTRY_VERIFY(!Help::helpWindow());
            QVERIFY(activate(form));
            QVERIFY(form->itemOf("Save1"));
            form->menuTree()->setCurrentItem(form->itemOf("Save1"));
            form->newHotKey()->setFocus();
            QTRY_VERIFY(form->newHotKey()->hasFocus());
            typeKeys("F1");
            QTRY_COMPARE(form->newHotKey()->HotKey(), uint16_t(0x70)); // F1
            QVERIFY(!Help::helpWindow());
        });
    }

    // A dialog's frame: the window asks for no minimise or maximise button and cannot be
    // sized, and the window manager offers neither (openbox draws a button for each action
    // it allows, and one it does not allow only between an allowed one and the caption);
    // it opens active where it was put. Minimised all the same (as by a whole-desktop
    // "iconify all"), the menu command brings it back, active.
    void theWizardCannotStayMinimised() {
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        memoWith(*window, "A", "");
        QVERIFY(activate(window.get()));
        window->action("MemoWizard")->trigger();
        QPointer<TNewMemoDlg> wizard = NewMemoDlg.data();
        QVERIFY(wizard);
        QVERIFY(QTest::qWaitForWindowExposed(wizard));
        QTRY_VERIFY(wizard->isActiveWindow());
        QTRY_VERIFY(windowProperty(wizard, "_NET_WM_ALLOWED_ACTIONS").contains("_NET_WM_ACTION_CLOSE"));
        const QString actions = windowProperty(wizard, "_NET_WM_ALLOWED_ACTIONS");
        QVERIFY2(!actions.contains("_NET_WM_ACTION_MINIMIZE"), qPrintable(actions));
        QVERIFY2(!actions.contains("_NET_WM_ACTION_MAXIMIZE"), qPrintable(actions));
        QVERIFY2(!actions.contains("_NET_WM_ACTION_RESIZE"), qPrintable(actions));
        QVERIFY2(actions.contains("_NET_WM_ACTION_MOVE"), qPrintable(actions));
        const QPoint origin = window->memoPane()->viewport()->mapToGlobal(QPoint(0, 0));
        QCOMPARE(wizard->frameGeometry().topLeft(), QPoint(origin.x() + wizard->width() / 2, origin.y() + 10));
        QVERIFY(windowProperty(wizard, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
        // Motif hints: flags, then functions (minimise 0x8, maximise 0x10), then decorations
        // (minimise 0x20, maximise 0x40).
        const QStringList motif = windowProperty(wizard, "_MOTIF_WM_HINTS").section(u'=', 1).split(u',');
        QVERIFY2(motif.size() >= 3, qPrintable(motif.join(u',')));
        QCOMPARE(motif[1].trimmed().toUInt(nullptr, 16) & 0x18u, 0u);
        QCOMPARE(motif[2].trimmed().toUInt(nullptr, 16) & 0x60u, 0u);

        QVERIFY(activate(window.get()));
        wizard->setWindowState(wizard->windowState() | Qt::WindowMinimized);
        QTRY_VERIFY(wizard->isMinimized());
        window->action("MemoWizard")->trigger();
        QCOMPARE(NewMemoDlg.data(), wizard.data());
        QTRY_VERIFY(!wizard->isMinimized());
        QTRY_VERIFY(wizard->isVisible() && wizard->isActiveWindow());
        QTRY_VERIFY(!windowProperty(wizard, "_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN"));
        wizard->close();
    }
};

int main(int argc, char** argv) {
    if (!prepareX11Tests())
        return 0;
    QApplication app(argc, argv);
    Application::install();
    DialogsX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "DialogsX11Test.moc"
