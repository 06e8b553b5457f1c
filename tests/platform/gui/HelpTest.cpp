#include "Help.h"

#include "ProgramPaths.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWhatsThis>
#include <QtTest>

#include <memory>

namespace {

void writePage(const QString& path, const QByteArray& html) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(html);
}

std::vector<int> contextsOf(const std::vector<Help::TopicEntry>& entries) {
    std::vector<int> contexts;
    for (const Help::TopicEntry& entry : entries)
        contexts.push_back(entry.context);
    return contexts;
}

} // namespace

// The help window, pop-ups and finder over the shipped pages, and over pages a
// user's program folder puts before them.
class HelpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;

    static QString programPage(int context) {
        return ProgramPaths::programFolder() + QStringLiteral("/help/%1.html").arg(context);
    }

private Q_SLOTS:
    void init() {
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    }
    void cleanup() {
        Help::closeAll();
        QTRY_VERIFY(!Help::helpWindow() && !Help::finderWindow());
        m_config.reset();
    }

    void everyTopicTheProgramOpensHasAPage() {
        // The main window's topics, the notice's, the dialogs' and their controls' pop-ups.
        const int contexts[] = {9,   10,  11,  12,  13,  14,  16,  17,  18,  19,  20,  23,  24,
                                25,  27,  28,  45,  46,  47,  49,  50,  51,  52,  53,  54,  55,
                                56,  59,  103, 116, 124, 127, 150, 151, 153, 154, 155, 156, 157,
                                169, 182, 185, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197,
                                198, 217, 218, 219, 220, 221, 225, 226, 227, 228, 229};
        // The options dialog's pages and controls.
        const int optionContexts[] = {
            30,  31,  32,  33,  34,  35,  39,  48,  60,  61,  62,  71,  75,  76,  77,  78,  79,
            81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  97,  98,  99,  100,
            101, 102, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 117, 118, 120, 128, 129,
            130, 141, 142, 143, 144, 145, 146, 147, 148, 149, 158, 159, 160, 161, 162, 163, 164,
            165, 166, 167, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 183, 184, 201, 202,
            203, 204, 205, 207, 208, 209, 210, 211, 212, 213, 223, 224};
        for (const int context : contexts) {
            const QString path = Help::topicPath(context);
            QVERIFY2(!path.isEmpty(), qPrintable(QString::number(context)));
            QVERIFY2(!Help::popupText(context).isEmpty(), qPrintable(QString::number(context)));
        }
        for (const int context : optionContexts) {
            QVERIFY2(!Help::topicPath(context).isEmpty(), qPrintable(QString::number(context)));
            QVERIFY2(!Help::popupText(context).isEmpty(), qPrintable(QString::number(context)));
        }
        const std::vector<Help::TopicEntry> all = Help::topics();
        QCOMPARE(all.size(), std::size(contexts) + std::size(optionContexts));
        QSet<QString> titles;
        for (const Help::TopicEntry& entry : all) {
            QVERIFY2(!entry.title.isEmpty() && entry.title != QString::number(entry.context),
                     qPrintable(QString::number(entry.context)));
            titles.insert(entry.title);
        }
        QCOMPARE(titles.size(), qsizetype(all.size())); // the finder's list tells every topic apart
        QVERIFY(Help::topicPath(0).isEmpty());
        QVERIFY(Help::topicPath(-3).isEmpty());
        QVERIFY(Help::topicPath(99999).isEmpty());
    }

    void theHelpWindowShowsOnePageAtATime() {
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
        Help::browser()->setSource(QUrl(QStringLiteral("12.html")));
        QCOMPARE(Help::shownTopic(), 12);
        QCOMPARE(Help::browser()->documentTitle(), QStringLiteral("メモペイン"));

        // A topic without a page says so in the window.
        Help::topic(4711);
        QCOMPARE(Help::shownTopic(), 4711);
        QVERIFY(Help::browser()->toPlainText().contains(QStringLiteral("4711")));
        QCOMPARE(window->windowTitle(), QStringLiteral("Quillbox ヘルプ"));
    }

    void aPageInTheProgramFolderGoesBeforeTheShippedOne() {
        writePage(programPage(10),
                  "<html><head><meta charset=\"utf-8\"><title>自分のツリー</title></head>"
                  "<body><p>手元のページ</p></body></html>");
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
        QWidget* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QWhatsThat") && top->isVisible())
                shown = top;
        QVERIFY(shown);
        QWhatsThis::hideText();
        QVERIFY(Help::popup(4711, QPoint(100, 100)).isEmpty());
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
            if (!*c.filter)
                QVERIFY2(kept.size() == all.size(), c.name);
        }
    }
};

int main(int argc, char** argv) {
    isolateHome();
    QApplication app(argc, argv);
    HelpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HelpTest.moc"
