#include "BookForm.h"
#include "CommandTable.h"
#include "ExtMemo.h"
#include "FindForm.h"
#include "Help.h"
#include "KeyCodes.h"
#include "KeyCust1.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MemoWizd.h"
#include "MessageBox.h"
#include "ModalAnswer.h"
#include "OptionDlg.h"
#include "OutlineTreeView.h"
#include "SeekDlg.h"
#include "TempDlg1.h"
#include "TempEdit.h"
#include "TextOut1.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

// Every help context a window's controls carry, the window's own among them.
void collectPopups(QObject* root, std::set<int>& contexts) {
    const auto take = [&contexts](const QObject* object) {
        if (const int context = object->property("helpContext").toInt(); context > 0)
            contexts.insert(context);
    };
    take(root);
    for (const QObject* child : root->findChildren<QObject*>())
        take(child);
}

// The topic each of the window's Help buttons opens.
void collectHelpButtons(QWidget* window, std::set<int>& contexts) {
    for (QPushButton* button : window->findChildren<QPushButton*>(QStringLiteral("HelpButton"))) {
        Help::closeAll();
        QTRY_VERIFY(!Help::helpWindow());
        button->click();
        if (Help::helpWindow())
            contexts.insert(Help::shownTopic());
    }
}

class PressCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            ++count;
        return false;
    }
};

bool takesAClick(QWidget* widget) {
    PressCounter presses;
    widget->installEventFilter(&presses);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(10, 10));
    widget->removeEventFilter(&presses);
    return presses.count == 1;
}

// F1 typed on one control of a dialog, and the topic it opens (0: none, the key is the
// control's own).
struct HelpKeyCase {
    const char* name;
    bool modal;
    std::function<void(TMainForm1&)> open;
    const char* control;
    int topic;
    std::function<void(QWidget*)> prepare = nullptr;
};

const HelpKeyCase HelpKeyCases[] = {
    {"key customisation, its tree", true, [](TMainForm1& w) { w.KeyCustomizeClick(); }, "MenuTree", 37},
    {"key customisation, the key box takes F1 as a key", true, [](TMainForm1& w) { w.KeyCustomizeClick(); },
     "NewHotKey", 0,
     [](QWidget* dialog) {
         auto* form = static_cast<TCustomizeForm*>(dialog);
         form->menuTree()->setCurrentItem(form->itemOf("Save1"));
     }},
    {"options, the page tree on the tree-pane page", true, [](TMainForm1& w) { w.Option1Click(); }, "TreeView1",
     158, [](QWidget* dialog) { static_cast<TOptionDialog*>(dialog)->setActivePage(3); }},
    {"options, a box of the general page", true, [](TMainForm1& w) { w.Option1Click(); }, "cbShowHint", 30,
     [](QWidget* dialog) { static_cast<TOptionDialog*>(dialog)->setActivePage(0); }},
    {"template list", true, [](TMainForm1& w) { w.TemplateRegClick(); }, "TemplateList", 188},
    {"template editor", true,
     [](TMainForm1& w) {
         TTempEditForm editor(TTempEditSetup{}, &w);
         editor.exec();
     },
     "TempName", 189},
    {"text export options, the focused box's topic", true,
     [](TMainForm1& w) {
         TTextOutOptions options(&w);
         options.exec();
     },
     "cbEmptyLine", 150},
    {"bookmark list", true, [](TMainForm1& w) { w.BookListClick(); }, "BookListView", 185},
    {"new-node wizard, its title box rather than the main window's memo", false,
     [](TMainForm1& w) { w.MemoWizardClick(); }, "TitleBox", 136},
    {"find, its text box", false, [](TMainForm1& w) { w.tbFindClick(); }, "FindEdit", 182},
    {"search and replace, its Help button's topic", false, [](TMainForm1& w) { w.Replace1Click(); },
     "FindEdit", 28},
};

QString pageHtml(int context) {
    QFile file(Help::topicPath(context));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What a reader of the page sees, without the markup.
QString pageText(int context) {
    return QTextDocumentFragment::fromHtml(pageHtml(context)).toPlainText();
}

bool linksTo(int from, int to) {
    return pageHtml(from).contains(
        QRegularExpression(QStringLiteral("<a href=\"%1\\.html\"").arg(to)));
}

// The key stands on its own in the text: "Ctrl+B" is not found in "Shift+Ctrl+B", nor
// "Ctrl+S" in "Ctrl+Space".
bool namesKey(const QString& text, const QString& key) {
    return text.contains(QRegularExpression(QStringLiteral("(?<![\\w+])%1(?![\\w+])")
                                                .arg(QRegularExpression::escape(key))));
}

// A key as the menus write it ("Shift+Ctrl+B"), from the command table's default.
QString keyText(const char* shortcut) {
    return QString::fromStdString(KeyCodes::shortCutToText(KeyCodes::textToShortCut(shortcut)));
}

// Pages no window opens by itself, reached by links.
constexpr int GettingStarted = 1;
constexpr int LoaderPage = 2;

QString names(const std::set<int>& contexts) {
    QStringList list;
    for (const int context : contexts)
        list << QString::number(context);
    return list.join(u' ');
}

} // namespace

// The help pages the program needs, taken from the contexts the windows themselves assign
// and the topics their Help buttons and F1 open; and the help window a modal dialog opens.
class HelpPagesTest : public MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { initFixture(); }
    void cleanup() {
        Help::closeAll();
        cleanupFixture();
    }

    void everyContextTheWindowsAssignHasAPage() {
        MessageBox::ScriptedResponder answers;
        TMainForm1& w = start({QStringLiteral("-S")}); // the obsolete switch opens its topic
        std::set<int> contexts;
        QTRY_VERIFY(Help::helpWindow());
        contexts.insert(Help::shownTopic());
        collectPopups(&w, contexts);
        Help::closeAll();
        w.activateWindow();
        QTRY_VERIFY(w.isActiveWindow());
        for (QWidget* control : {static_cast<QWidget*>(w.treePane()), static_cast<QWidget*>(w.titleEdit()),
                                 static_cast<QWidget*>(w.memoPane()), static_cast<QWidget*>(nullptr)}) {
            if (control) {
                control->setEnabled(true);
                control->setFocus();
            } else if (QWidget* focused = QApplication::focusWidget()) {
                focused->clearFocus(); // the window's own topic
            }
            w.Contents1Click();
            contexts.insert(Help::shownTopic());
            Help::closeAll();
            w.activateWindow();
            QTRY_VERIFY(w.isActiveWindow());
        }

        std::vector<std::unique_ptr<QWidget>> dialogs;
        dialogs.push_back(std::make_unique<TFindForm1>(w));
        dialogs.push_back(std::make_unique<TSeekDialog>(w));
        dialogs.push_back(std::make_unique<TCustomizeForm>(w));
        dialogs.push_back(std::make_unique<TNewMemoDlg>(w));
        dialogs.push_back(std::make_unique<TTempDlg>(w));
        dialogs.push_back(std::make_unique<TTempEditForm>(TTempEditSetup{}, &w));
        dialogs.push_back(std::make_unique<TBookmarkForm>(w));
        dialogs.push_back(std::make_unique<TTextOutOptions>(&w));
        auto options = std::make_unique<TOptionDialog>(w);
        for (int page = 0; page < TOptionDialog::PageCount; ++page) {
            options->setActivePage(page);
            collectHelpButtons(options.get(), contexts);
        }
        dialogs.push_back(std::move(options));
        for (const std::unique_ptr<QWidget>& dialog : dialogs) {
            collectPopups(dialog.get(), contexts);
            collectHelpButtons(dialog.get(), contexts);
        }

        // Well over a hundred: a short harvest means a window above lost its contexts.
        QVERIFY2(contexts.size() > 150, qPrintable(names(contexts)));
        std::set<int> missing;
        for (const int context : contexts)
            if (Help::topicPath(context).isEmpty() || Help::popupText(context).isEmpty())
                missing.insert(context);
        QVERIFY2(missing.empty(), qPrintable(QStringLiteral("no page for ") + names(missing)));

    }

    // A new user's F1 in the main window reaches the getting-started page in one link from
    // every page it opens, the window's own page among them; the loader has its page too.
    void theGettingStartedPageIsOneLinkFromTheMainWindowsHelp() {
        TMainForm1& w = start();
        QVERIFY(!Help::topicPath(GettingStarted).isEmpty());
        QVERIFY(!Help::topicPath(LoaderPage).isEmpty());
        struct Place {
            const char* name;
            QWidget* control;
            int context;
        };
        const Place places[] = {{"tree", w.treePane(), 10},
                                {"title", w.titleEdit(), 11},
                                {"memo", w.memoPane(), 12},
                                {"the window itself", nullptr, 9}};
        for (const auto& [name, control, context] : places) {
            const CaseTrace trace{name};
            w.activateWindow();
            QTRY_VERIFY(w.isActiveWindow());
            if (control) {
                control->setEnabled(true);
                control->setFocus();
            } else if (QWidget* focused = QApplication::focusWidget()) {
                focused->clearFocus();
            }
            w.Contents1Click();
            QCOMPARE(Help::shownTopic(), context);
            QVERIFY(linksTo(context, GettingStarted));
            // The link as the help window follows it.
            Help::browser()->setSource(QUrl(QStringLiteral("%1.html").arg(GettingStarted)));
            QCOMPARE(Help::shownTopic(), GettingStarted);
            QVERIFY(Help::browser()->documentTitle().startsWith(QStringLiteral("はじめに")));
            Help::closeAll();
        }
        // The outline a first session needs, each step with its key.
        const QString start = pageText(GettingStarted);
        for (const char* key :
             {"Ctrl+B", "Ctrl+M", "Ctrl+Alt+Left", "Ctrl+Alt+Right", "Ctrl+S", "Ctrl+F"})
            QVERIFY2(namesKey(start, QLatin1String(key)), key);
        for (const QString& step : {QStringLiteral("テキストとして保存"), QStringLiteral("印刷")})
            QVERIFY2(start.contains(step), qPrintable(step));
        // The loader's page: from the contents, and from the options' residency and hot key.
        for (const int from : {9, 111, 184})
            QVERIFY2(linksTo(from, LoaderPage), qPrintable(QString::number(from)));
        const QString loader = pageText(LoaderPage);
        for (const QString& item :
             {QStringLiteral("すべての Quillbox を終了"), QStringLiteral("常駐 Quillbox を終了"),
              QStringLiteral("新規作成"), QStringLiteral("開く"), QStringLiteral("ホットキー")})
            QVERIFY2(loader.contains(item), qPrintable(item));
    }

    // Every command with a default key is written with that key on the page its menu or
    // toolbar opens with F1.
    void everyCommandsDefaultKeyIsOnItsPage() {
        QStringList missing;
        std::map<std::string, QStringList> keysOfHandler;
        for (const CommandTable::MenuSpec& menu : CommandTable::mainMenus()) {
            QVERIFY(menu.helpContext > 0);
            const QString text = pageText(menu.helpContext);
            QVERIFY2(!text.isEmpty(), menu.name);
            for (const CommandTable::CommandSpec& row : menu.rows) {
                if (row.kind != CommandTable::RowKind::Command || !*row.shortcut)
                    continue;
                const QString key = keyText(row.shortcut);
                QVERIFY2(!key.isEmpty(), row.shortcut);
                keysOfHandler[row.handler] << key;
                if (!namesKey(text, key))
                    missing << QStringLiteral("%1 %2 on %3")
                                   .arg(QLatin1String(row.name), key)
                                   .arg(menu.helpContext);
            }
        }
        for (const CommandTable::ToolbarSpec& bar : CommandTable::toolbars()) {
            const QString text = pageText(bar.helpContext);
            QVERIFY2(!text.isEmpty(), bar.name);
            for (const CommandTable::ToolButtonSpec& button : bar.buttons)
                for (const QString& key : keysOfHandler[button.handler])
                    if (!namesKey(text, key))
                        missing << QStringLiteral("%1 %2 on %3")
                                       .arg(QLatin1String(button.name), key)
                                       .arg(bar.helpContext);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    // The bookmark list's page says how to set, jump to, clear and list the ten slots.
    void theBookmarkPageNamesTheBookmarkKeys() {
        TMainForm1& w = start();
        TBookmarkForm form(w);
        const int context = form.property("helpContext").toInt();
        QVERIFY(context > 0);
        const QString text = pageText(context);
        QStringList keys{QStringLiteral("Ctrl+0"), QStringLiteral("Ctrl+9"),
                         QStringLiteral("Ctrl+Shift+0"), QStringLiteral("Ctrl+Shift+9"),
                         QStringLiteral("Ctrl+K")};
        for (const QString& key : keys)
            QVERIFY2(namesKey(text, key), qPrintable(key));
    }

    // F1 in a dialog opens the dialog's help where its Help button does, else the focused
    // control's topic; a modal dialog's help is a window of the dialog, usable while it is
    // open.
    void f1OpensTheHelpOfTheDialogItIsTypedIn() {
        TMainForm1& w = start();
        userNode(w, "A", "text");
        for (const HelpKeyCase& c : HelpKeyCases) {
            const CaseTrace trace{c.name};
            Help::closeAll();
            QTRY_VERIFY(!Help::helpWindow());
            w.activateWindow();
            QTRY_VERIFY(w.isActiveWindow());
            w.memoPane()->setFocus();
            bool checked = false;
            const auto typeF1 = [&c, &checked](QWidget* dialog) {
                if (c.prepare)
                    c.prepare(dialog);
                auto* control = dialog->findChild<QWidget*>(QLatin1String(c.control));
                QVERIFY(control);
                control->setFocus();
                QVERIFY(control->hasFocus());
                QTest::keyClick(control, Qt::Key_F1);
                if (c.topic == 0) {
                    QVERIFY(!Help::helpWindow());
                    checked = true;
                    return;
                }
                QWidget* help = Help::helpWindow();
                QVERIFY(help && help->isVisible());
                QCOMPARE(Help::shownTopic(), c.topic);
                if (c.modal) {
                    QCOMPARE(help->parentWidget(), dialog);
                    QVERIFY(takesAClick(Help::browser()->viewport()));
                }
                checked = true;
            };
            if (c.modal) {
                whenModalShows([&typeF1](QWidget* dialog) {
                    typeF1(dialog);
                    if (auto* box = qobject_cast<QDialog*>(dialog); box && box->isVisible())
                        box->reject();
                });
                c.open(w);
            } else {
                c.open(w);
                QPointer<QWidget> dialog = QApplication::activeModalWidget();
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (window != &w && window->isVisible() && qobject_cast<QDialog*>(window))
                        dialog = window;
                QVERIFY(dialog);
                dialog->activateWindow();
                QTRY_VERIFY(dialog->isActiveWindow());
                typeF1(dialog);
                if (dialog)
                    dialog->close();
            }
            QVERIFY(checked);
        }
    }

    // The key dialog's Help opens a window that takes the mouse and the keys while the
    // modal dialog is still open, and that stays open when the dialog closes.
    void helpFromAModalDialogCanBeUsedWhileItIsOpen() {
        TMainForm1& w = start();
        bool checked = false;
        QTimer::singleShot(0, &w, [&checked] {
            auto* form = qobject_cast<TCustomizeForm*>(QApplication::activeModalWidget());
            QVERIFY(form);
            const auto done = qScopeGuard([form] { form->reject(); });
            form->findChild<QPushButton*>(QStringLiteral("HelpButton"))->click();
            QWidget* help = Help::helpWindow();
            QVERIFY(help && help->isVisible());
            QCOMPARE(Help::shownTopic(), 37);
            QVERIFY(Help::browser()->toPlainText().contains(QStringLiteral("キーカスタマイズ")));
            // Qt drops the mouse events of a window the modal dialog blocks.
            QWidget* port = Help::browser()->viewport();
            PressCounter presses;
            port->installEventFilter(&presses);
            QTest::mouseClick(port, Qt::LeftButton, {}, QPoint(10, 10));
            port->removeEventFilter(&presses);
            QCOMPARE(presses.count, 1);
            // Qt blocks every window but the modal one and its own windows.
            QCOMPARE(help->parentWidget(), form);
            checked = true;
        });
        w.KeyCustomizeClick();
        QVERIFY(checked);
        QWidget* help = Help::helpWindow();
        QVERIFY(help && help->isVisible());
        QVERIFY(!help->parentWidget());
    }
};

int main(int argc, char** argv) {
    HelpPagesTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "HelpPagesTest.moc"
