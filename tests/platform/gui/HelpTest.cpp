/*
 * Runs the help system against the shipped help pages and against pages written into the program
 * folder, which take precedence over them. Each test starts with a fresh temporary
 * XDG_CONFIG_HOME. Each test ends by closing every help window and waiting until both the help
 * window and the finder are gone, so no window carries over into the next test. The tests cover
 * the topic list, the single reused help window and its parent under modal dialogs, What's This
 * pop-ups cut at a rule, and the finder's filter.
 */
#include "Help.h"

#include "ProgramPaths.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWhatsThis>
#include <QtTest>

#include <memory>

namespace {

// Creates the page's folder first, because the help subfolder may not exist yet. Truncate replaces
// an earlier page of the same context. A failed QVERIFY here returns only from this helper.
void writePage(const QString& path, const QByteArray& html) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(html);
}

// Keeps only the contexts, in the finder's order, so that cases can be checked with std::count.
std::vector<int> contextsOf(const std::vector<Help::TopicEntry>& entries) {
    std::vector<int> contexts;
    for (const Help::TopicEntry& entry : entries)
        contexts.push_back(entry.context);
    return contexts;
}

// Counts the mouse presses that reach the filtered widget. Returning false lets every event go on
// to the widget, so a count of 1 after one click shows the click was delivered.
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

} // namespace

// The help window, pop-ups and finder over the shipped pages, and over pages a
// user's program folder puts before them.
class HelpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;

    // Builds the path where a user page for a context goes, the help subfolder of the program
    // folder named by the context number: context 10 gives .../help/10.html.
    static QString programPage(int context) {
        return ProgramPaths::programFolder() + QStringLiteral("/help/%1.html").arg(context);
    }

private Q_SLOTS:
    void init() {
        // Sets a new, empty config home before any Help call of the test.
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    }
    void cleanup() {
        Help::closeAll();
        // QTRY_VERIFY keeps running the event loop until both windows are really gone, and only
        // then is the config folder deleted.
        QTRY_VERIFY(!Help::helpWindow() && !Help::finderWindow());
        m_config.reset();
    }

    // Which contexts need a page is the editor's to say: its help test takes them from
    // the windows. Here: every shipped page has a body and a title of its own.
    void everyShippedPageHasItsOwnTitle() {
        const std::vector<Help::TopicEntry> all = Help::topics();
        // Each title must be non-empty, must differ from its bare context number, and must have a
        // non-empty pop-up.
        QVERIFY(all.size() > 150);
        QSet<QString> titles;
        for (const Help::TopicEntry& entry : all) {
            QVERIFY2(!entry.title.isEmpty() && entry.title != QString::number(entry.context),
                     qPrintable(QString::number(entry.context)));
            QVERIFY2(!Help::popupText(entry.context).isEmpty(),
                     qPrintable(QString::number(entry.context)));
            titles.insert(entry.title);
        }
        QCOMPARE(titles.size(), qsizetype(all.size())); // the finder's list tells every topic apart
        // Context 0, a negative context and an out-of-range context have no page, so each gives an
        // empty path.
        QVERIFY(Help::topicPath(0).isEmpty());
        QVERIFY(Help::topicPath(-3).isEmpty());
        QVERIFY(Help::topicPath(99999).isEmpty());
    }

    void theHelpWindowShowsOnePageAtATime() {
        // The first call creates and shows the window; later calls reuse it, which the pointer
        // comparison at topic 116 checks. The window title is the page title followed by the
        // program's help title.
        Help::topic(10);
        QWidget* window = Help::helpWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(Help::shownTopic(), 10);
        QCOMPARE(Help::browser()->documentTitle(), QStringLiteral("ツリーペイン"));
        QCOMPARE(window->windowTitle(), QStringLiteral("ツリーペイン - Quillbox ヘルプ"));
        QVERIFY(Help::browser()->toPlainText().contains(QStringLiteral("F11")));

        Help::topic(116);
        QCOMPARE(Help::helpWindow(), window);
        QCOMPARE(Help::shownTopic(), 116);
        QVERIFY(Help::browser()->toPlainText().contains(QStringLiteral("-N")));

        // A link to another topic is followed inside the window, and the topic follows it.
        Help::topic(9);
        // A relative link resolves against the current page's folder. Help then takes the shown
        // topic from the link's file name, 12.html giving 12.
        Help::browser()->setSource(QUrl(QStringLiteral("12.html")));
        QCOMPARE(Help::shownTopic(), 12);
        QCOMPARE(Help::browser()->documentTitle(), QStringLiteral("メモペイン"));

        // A topic without a page says so in the window.
        Help::topic(4711);
        QCOMPARE(Help::shownTopic(), 4711);
        QVERIFY(Help::browser()->toPlainText().contains(QStringLiteral("4711")));
        // With no page to show, the window title falls back to the help title alone.
        QCOMPARE(window->windowTitle(), QStringLiteral("Quillbox ヘルプ"));
    }

    // A modal dialog blocks every other window: the help it asks for is a window of its
    // own, which takes the mouse while the dialog is open, follows a dialog opened over it
    // and back, and stays open as a window of its own after the last one closes.
    void helpAskedForInAModalDialogCanBeUsedThere() {
        QDialog outer;
        outer.resize(300, 200);
        bool checked = false;
        // Qt drops the mouse events of a window a modal dialog blocks.
        const auto clickable = [] {
            // Clicks the viewport once with the counter installed. The press is counted only if Qt
            // delivered it, meaning the help window is not blocked.
            QWidget* port = Help::browser()->viewport();
            PressCounter presses;
            port->installEventFilter(&presses);
            QTest::mouseClick(port, Qt::LeftButton, {}, QPoint(10, 10));
            port->removeEventFilter(&presses);
            return presses.count == 1;
        };
        // A zero timer runs these checks inside outer.exec(), while the dialog is modal. The scope
        // guard rejects the dialog on every exit, including a failed check that returns early, so
        // exec() cannot hang.
        QTimer::singleShot(0, &outer, [&] {
            const auto done = qScopeGuard([&outer] { outer.reject(); });
            Help::topic(28);
            QWidget* window = Help::helpWindow();
            QVERIFY(window && window->isVisible());
            // Help asked for while a modal dialog is open becomes a child of that dialog.
            QCOMPARE(window->parentWidget(), &outer);
            QVERIFY(clickable());
            QDialog inner(&outer);
            QTimer::singleShot(0, &inner, [&] {
                const auto innerDone = qScopeGuard([&inner] { inner.reject(); });
                Help::topic(10);
                QCOMPARE(Help::helpWindow(), window);
                QCOMPARE(window->parentWidget(), &inner);
                QVERIFY(window->isVisible());
                QVERIFY(clickable());
            });
            // The nested dialog uses the same timer-and-guard pattern; during it the window moves
            // under the inner dialog, and when it closes the window moves back under the outer
            // one.
            inner.exec();
            QCOMPARE(window->parentWidget(), &outer);
            QVERIFY(window->isVisible());
            QVERIFY(clickable());
            checked = true;
        });
        outer.exec();
        // checked is set only at the end of the lambda, so a check inside it that failed and
        // returned early also fails here.
        QVERIFY(checked);
        QWidget* window = Help::helpWindow();
        QVERIFY(window && window->isVisible());
        // With no modal dialog left, the window has no parent again and still shows the topic from
        // the inner dialog.
        QVERIFY(!window->parentWidget());
        QCOMPARE(Help::shownTopic(), 10);
    }

    void aPageInTheProgramFolderGoesBeforeTheShippedOne() {
        writePage(programPage(10),
                  "<html><head><meta charset=\"utf-8\"><title>自分のツリー</title></head>"
                  "<body><p>手元のページ</p></body></html>");
        // topicPath prefers the program-folder page. Both the window and popupText then read it,
        // and popupText returns only the inner HTML of the body.
        QCOMPARE(Help::topicPath(10), programPage(10));
        Help::topic(10);
        QCOMPARE(Help::browser()->documentTitle(), QStringLiteral("自分のツリー"));
        QCOMPARE(Help::popupText(10), QStringLiteral("<p>手元のページ</p>"));
    }

    void aPopUpShowsThePagesBodyOnly() {
        const QString text = Help::popup(154, QPoint(100, 100));
        QVERIFY(text.contains(QStringLiteral("大文字と小文字を区別")));
        QVERIFY(!text.contains(QStringLiteral("<title>")));
        QVERIFY(!text.contains(QStringLiteral("<head>")));
        // The pop-up window is found among the top-level widgets by the class name of Qt's What's
        // This window. hideText then closes it before the unknown context is checked.
        QWidget* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QWhatsThat") && top->isVisible())
                shown = top;
        QVERIFY(shown);
        QWhatsThis::hideText();
        QVERIFY(Help::popup(4711, QPoint(100, 100)).isEmpty());
    }

    // A page longer than a pop-up: the pop-up stops at its rule, the window shows it all.
    void aPopUpStopsAtThePagesRule() {
        const QString page = programPage(4712);
        // The guard removes this page even when a check fails, so it does not stay in the program
        // folder for later tests.
        const auto remove = qScopeGuard([&page] { QFile::remove(page); });
        writePage(
            page,
            "<html><head><meta charset=\"utf-8\"><title>長いページ</title></head>"
            "<body><h3>長いページ</h3><p>要約</p>\n<HR class=\"more\">\n<p>詳細</p></body></html>");
        // The pop-up stops before the HR with class more, which is found even in upper case, and
        // the newline in front of it is dropped. The window still shows the text after the rule.
        QCOMPARE(Help::popupText(4712), QStringLiteral("<h3>長いページ</h3><p>要約</p>"));
        Help::topic(4712);
        QVERIFY(Help::browser()->toPlainText().contains(QStringLiteral("詳細")));
    }

    // The shipped pages keep their pop-ups to a summary, however long the page.
    void everyShippedPopUpIsShort() {
        QStringList tooLong;
        for (const Help::TopicEntry& entry : Help::topics()) {
            // The HTML becomes plain text before it is measured, so markup does not count toward
            // the 420-character limit. Every topic that is too long is collected, so one failure
            // lists them all.
            const QString text =
                QTextDocumentFragment::fromHtml(Help::popupText(entry.context)).toPlainText();
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(QString::number(entry.context)));
            if (text.size() > 420)
                tooLong << QStringLiteral("%1 (%2)").arg(entry.context).arg(text.size());
        }
        QVERIFY2(tooLong.isEmpty(), qPrintable(tooLong.join(u' ')));
    }

    void controlsWithAHelpContextGetTheirPopUpText() {
        QWidget dialog;
        auto* withContext = new QWidget(&dialog);
        withContext->setProperty("helpContext", 182);
        auto* without = new QWidget(&dialog);
        auto* ownText = new QWidget(&dialog);
        ownText->setProperty("helpContext", 182);
        ownText->setWhatsThis(QStringLiteral("own"));
        auto* unknown = new QWidget(&dialog);
        unknown->setProperty("helpContext", 4711);
        // Only widgets that have a helpContext whose topic has a page get a text, and a text a
        // widget already has is kept.
        Help::attachPopups(&dialog);
        QCOMPARE(withContext->whatsThis(), Help::popupText(182));
        QVERIFY(without->whatsThis().isEmpty());
        QCOMPARE(ownText->whatsThis(), QStringLiteral("own"));
        QVERIFY(unknown->whatsThis().isEmpty());
    }

    void theFinderFiltersByTitleAndText() {
        const std::vector<Help::TopicEntry> all = Help::topics();
        struct Case {
            const char* name;
            const char* filter;
            std::vector<int> includes;
            std::vector<int> excludes;
        };
        // A filter matches titles and page text; a spaces-only filter acts like an empty one, and
        // ASCII matches ignore case.
        const Case cases[] = {
            {"empty filter: every topic", "", {9, 116, 169}, {}},
            {"spaces only: every topic", "   ", {9, 116}, {}},
            {"a title", "入力支援", {169}, {28}},
            {"text only", "Shift+F3", {27}, {116, 169}},
            {"ASCII without case", "helplist.dat", {169}, {9}},
            {"nothing matches", "存在しない語句", {}, {9, 10, 116}},
        };
        for (const Case& c : cases) {
            const std::vector<int> kept =
                contextsOf(Help::filterTopics(all, QString::fromUtf8(c.filter)));
            for (const int context : c.includes)
                QVERIFY2(std::count(kept.begin(), kept.end(), context) == 1, c.name);
            for (const int context : c.excludes)
                QVERIFY2(std::count(kept.begin(), kept.end(), context) == 0, c.name);
            // Only the empty filter also requires the whole list; the spaces-only case is checked
            // by its includes alone.
            if (!*c.filter)
                QVERIFY2(kept.size() == all.size(), c.name);
        }
    }
};

int main(int argc, char** argv) {
    // Runs before QApplication is built.
    isolateHome();
    QApplication app(argc, argv);
    HelpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HelpTest.moc"
