#include "BookForm.h"
#include "ExtMemo.h"
#include "FindForm.h"
#include "Help.h"
#include "KeyCust1.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MemoWizd.h"
#include "MessageBox.h"
#include "OptionDlg.h"
#include "OutlineTreeView.h"
#include "SeekDlg.h"
#include "TempDlg1.h"
#include "TempEdit.h"
#include "TextOut1.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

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
