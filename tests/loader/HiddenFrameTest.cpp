/*
 * Drives a THiddenFrame in-process against a settings file in a temporary directory. The tests
 * check what it writes under [Quillbox], how its tray icon's two menus are built, what program and
 * arguments it starts, and which message boxes and file dialogs it raises. init makes a fresh
 * directory before each test function and cleanup deletes it, so each test starts without settings
 * unless it writes some before makeFrame builds the frame. Launches, boxes and dialogs are
 * observed through Process::ScriptedLauncher, MessageBox::ScriptedResponder and the FileDialog
 * responders, whose recorded calls and requests the tests compare. main sets the application up
 * once, with a tray probe that reports a notification area.
 */
#include "Application.h"
#include "Beep.h"
#include "Cp932Codec.h"
#include "FileDialog.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "Process.h"
#include "TestEnvironment.h"
#include "TrayIcon.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Truncate replaces any earlier settings. A failing QVERIFY here returns only from this helper, so
// the calling test records the failure and goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A [FileMRU] of count entries, key i naming /r/i.qxd.
QByteArray recentSection(int count) {
    // CRLF line ends; recentSection(2) gives "[FileMRU]\r\n0=/r/0.qxd\r\n1=/r/1.qxd\r\n".
    QByteArray text = "[FileMRU]\r\n";
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(i) + "=/r/" + QByteArray::number(i) + ".qxd\r\n";
    return text;
}

// The menu as the user sees it: captions, "-" for a separator.
QStringList shapeOf(const QMenu& menu) {
    QStringList shape;
    for (const QAction* action : menu.actions())
        shape << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return shape;
}

} // namespace

// The loader's hidden form, in-process: what it writes, its menus and what it starts.
class HiddenFrameTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of Quillbox.ini inside the temporary directory; both the tests and the frame read and
    // write it.
    QString m_settings;
    // The program path handed to the frame; every launch the tests record must name exactly this
    // path.
    QString m_editor;

    // Settings are written only when non-empty. An empty argument keeps whatever file is already
    // there, which is why tests needing a clean file remove it first.
    std::unique_ptr<THiddenFrame> makeFrame(const QByteArray& settings = {}) {
        if (!settings.isEmpty())
            writeFile(m_settings, settings);
        return std::make_unique<THiddenFrame>(m_settings, m_editor);
    }

    // Creates the document on disk, so the frame's open checks find a real file.
    QString documentPath(const QString& name) {
        const QString path = m_dir->filePath(name);
        writeFile(path, "Quillbox Data File\r\n");
        return path;
    }

    // Pops the menu up and waits until it is visible, so the frame's popup handling has run. It
    // then hides the menu, so the next popup shows it again.
    static void popUp(QMenu& menu) {
        menu.popup(QPoint(10, 10));
        QTRY_VERIFY(menu.isVisible());
        menu.hide();
    }

    // Compares the exact caption, shortcut marker included, and returns nullptr when none matches.
    // Callers trigger the result directly, so every caption they pass must be in the menu.
    static QAction* actionNamed(const QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

private Q_SLOTS:
    // Runs before each test function, so no settings file or document carries over between tests.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = m_dir->filePath(QStringLiteral("Quillbox.ini"));
        m_editor = m_dir->filePath(QStringLiteral("Quillbox"));
    }

    void cleanup() { m_dir.reset(); }

    // Building the frame overwrites Loaded and Handle and leaves InTaskTray as given. Handle holds
    // the window id both in the file and through Handle(), while the window itself stays hidden.
    void itAnnouncesItselfWithItsWindow() {
        auto frame = makeFrame("[Quillbox]\r\nLoaded=0\r\nHandle=0\r\nInTaskTray=1\r\n");
        const IniFile ini(m_settings);
        QCOMPARE(ini.readString("Quillbox", "Loaded"), std::string("1"));
        QCOMPARE(ini.readString("Quillbox", "Handle"), std::to_string(frame->winId()));
        QCOMPARE(frame->Handle(), QString::number(frame->winId()));
        QVERIFY(frame->winId() != 0);
        QCOMPARE(ini.readString("Quillbox", "InTaskTray"), std::string("1"));
        QVERIFY(!frame->isVisible());
        QCOMPARE(frame->windowTitle(), QStringLiteral("QuillLoader"));
    }

    // All three cases build a frame over the same settings file. Each must write Loaded=0 and
    // Handle=0 and emit closed exactly once.
    void everyCloseWritesZeroAndZeroAndEndsTheProgram() {
        struct Case {
            const char* name;
            void (*close)(THiddenFrame&);
        };
        const Case cases[] = {
            {"the right menu's exit",
             [](THiddenFrame& f) {
                 // The right menu's exit caption has no "(&X)", unlike the left menu's.
                 actionNamed(*f.popupMenu2(), QStringLiteral("常駐 Quillbox を終了"))->trigger();
             }},
            {"the left menu's exit",
             [](THiddenFrame& f) {
                 // Popped first so its items are built; the exit is the last item, as the
                 // left-menu shape test shows.
                 popUp(*f.popupMenu1());
                 f.popupMenu1()->actions().constLast()->trigger();
             }},
            {"a close request to the window", [](THiddenFrame& f) { f.close(); }},
        };
        for (const Case& c : cases) {
            const QByteArray name(c.name);
            auto frame = makeFrame();
            QSignalSpy closed(frame.get(), &THiddenFrame::closed);
            c.close(*frame);
            const IniFile ini(m_settings);
            QVERIFY2(ini.readString("Quillbox", "Loaded") == "0", name.constData());
            QVERIFY2(ini.readString("Quillbox", "Handle") == "0", name.constData());
            QVERIFY2(closed.count() == 1, name.constData());
        }
    }

    // The Quit event is sent from a zero timer, so it arrives once exec() is running. The guard
    // ends the loop with 3 after five seconds, so a frame that never lets the loop end fails the
    // comparison instead of hanging.
    void theSessionsQuitWritesZeroAndZeroThoughTheFrameIsNeverShown() {
        auto frame = makeFrame();
        QCOMPARE(IniFile(m_settings).readString("Quillbox", "Loaded"), std::string("1"));
        // The session manager's end reaches the program as a Quit event.
        QTimer::singleShot(0, [] {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
        });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
        guard.start(5000);
        QCOMPARE(QApplication::exec(), 0);
        const IniFile ini(m_settings);
        QCOMPARE(ini.readString("Quillbox", "Loaded"), std::string("0"));
        QCOMPARE(ini.readString("Quillbox", "Handle"), std::string("0"));
        // The frame's own close after that writes nothing new and still ends the program.
        QVERIFY(IniFile(m_settings).writeString("Quillbox", "Loaded", "1").hasValue());
        QSignalSpy closed(frame.get(), &THiddenFrame::closed);
        frame->close();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(IniFile(m_settings).readString("Quillbox", "Loaded"), std::string("1"));
    }

    // The number of recent entries is the section's key count, capped at nine. Entry i takes the
    // value of key "i", or empty when that key is absent. So keys 0 and 2 give /a.qxd and an empty
    // entry, and keys 8, 0, 9 and 1 give four entries. A caption doubles each "&" in the path,
    // while data() keeps the path as written.
    void theLeftMenuListsTheRecentFiles() {
        struct Case {
            const char* name;
            QByteArray settings;
            QStringList recent; // captions between the fixed items and the exit
            QStringList data;
        };
        // The path as CP932 bytes, so the case checks that the file's bytes are decoded as CP932
        // for both caption and data.
        const QByteArray sjisPath = Cp932Codec::encode(QStringLiteral("/home/u/メモ.qxd")).c_str();
        const Case cases[] = {
            {"no section", "[Quillbox]\r\n", {}, {}},
            {"plain and ampersand",
             "[FileMRU]\r\n0=/a/b.qxd\r\n1=/a/R&D.qxd\r\n",
             {"&1 /a/b.qxd", "&2 /a/R&&D.qxd"},
             {"/a/b.qxd", "/a/R&D.qxd"}},
            {"quotes and CP932",
             "[FileMRU]\r\n0=/a/\"q\".qxd\r\n1=" + sjisPath + "\r\n",
             {"&1 /a/\"q\".qxd", QStringLiteral("&2 /home/u/メモ.qxd")},
             {"/a/\"q\".qxd", QStringLiteral("/home/u/メモ.qxd")}},
            {"keys 0 and 2: entry 1 is empty, entry 2 is not reached",
             "[FileMRU]\r\n0=/a.qxd\r\n2=/c.qxd\r\n",
             {"&1 /a.qxd", "&2 "},
             {"/a.qxd", ""}},
            {"relative and empty entries are listed",
             "[FileMRU]\r\n0=rel.qxd\r\n1=\r\n",
             {"&1 rel.qxd", "&2 "},
             {"rel.qxd", ""}},
            {"of twelve entries the first nine",
             recentSection(12),
             {"&1 /r/0.qxd", "&2 /r/1.qxd", "&3 /r/2.qxd", "&4 /r/3.qxd", "&5 /r/4.qxd",
              "&6 /r/5.qxd", "&7 /r/6.qxd", "&8 /r/7.qxd", "&9 /r/8.qxd"},
             {"/r/0.qxd", "/r/1.qxd", "/r/2.qxd", "/r/3.qxd", "/r/4.qxd", "/r/5.qxd", "/r/6.qxd",
              "/r/7.qxd", "/r/8.qxd"}},
            {"nine written in another order",
             "[FileMRU]\r\n8=/i.qxd\r\n0=/a.qxd\r\n9=/j.qxd\r\n1=/b.qxd\r\n",
             {"&1 /a.qxd", "&2 /b.qxd", "&3 ", "&4 "},
             {"/a.qxd", "/b.qxd", "", ""}},
        };
        for (const Case& c : cases) {
            const QByteArray name(c.name);
            // Removed first so each case reads only its own settings.
            QFile::remove(m_settings);
            auto frame = makeFrame(c.settings);
            // Twice: the second popup rebuilds, never appends.
            popUp(*frame->popupMenu1());
            popUp(*frame->popupMenu1());
            // Two fixed items and a separator come first. The recent entries follow, with their
            // own separator only when there are any, and the exit comes last.
            QStringList expected{QStringLiteral("新規作成(&N)"), QStringLiteral("開く(&O)..."),
                                 QStringLiteral("-")};
            expected << c.recent;
            if (!c.recent.isEmpty())
                expected << QStringLiteral("-");
            expected << QStringLiteral("常駐 Quillbox を終了(&X)");
            QCOMPARE(shapeOf(*frame->popupMenu1()), expected);
            // Recent entries start at index 3, after the two fixed items and the separator.
            const QList<QAction*> actions = frame->popupMenu1()->actions();
            for (qsizetype i = 0; i < c.data.size(); ++i)
                QVERIFY2(actions[3 + i]->data().toString() == c.data[i], name.constData());
        }
    }

    // A section of any length gives a menu of nine at once.
    void aHugeRecentSectionShowsItsFirstNine() {
        // 200,000 entries, yet only nine are listed: 3 fixed, 9 recent, a separator and the exit
        // make 14 actions. Index 11 = 3 + 8 is the ninth entry.
        auto frame = makeFrame(recentSection(200'000));
        popUp(*frame->popupMenu1());
        const QList<QAction*> actions = frame->popupMenu1()->actions();
        QCOMPARE(actions.size(), 3 + 9 + 2);
        QCOMPARE(actions[3]->data().toString(), QStringLiteral("/r/0.qxd"));
        QCOMPARE(actions[11]->data().toString(), QStringLiteral("/r/8.qxd"));
        QVERIFY(actions[12]->isSeparator());
    }

    void theRightMenuHasItsFixedItems() {
        auto frame = makeFrame();
        QCOMPARE(shapeOf(*frame->popupMenu2()),
                 (QStringList{QStringLiteral("すべての Quillbox を終了"), QStringLiteral("-"),
                              QStringLiteral("常駐 Quillbox を終了")}));
    }

    // A name holding spaces and quotes must reach the editor as one argument, unsplit. The
    // launches are "New", the first recent item, and RecentFileClick with true, which adds "-R".
    void theMenusStartTheEditorWithAnArgumentVector() {
        const QString plain = documentPath(QStringLiteral("a b \"c\".qxd"));
        writeFile(m_settings, "[FileMRU]\r\n0=" + QFile::encodeName(plain) + "\r\n");
        auto frame = makeFrame();
        Process::ScriptedLauncher launcher;

        actionNamed(*frame->popupMenu1(), QStringLiteral("新規作成(&N)"))->trigger();
        // Popped first, because the recent entries are listed when the menu pops up.
        popUp(*frame->popupMenu1());
        frame->popupMenu1()->actions()[3]->trigger();
        frame->RecentFileClick(plain, true);

        QCOMPARE(launcher.calls.size(), size_t(3));
        for (const auto& call : launcher.calls)
            QCOMPARE(call.program, m_editor);
        QCOMPARE(launcher.calls[0].arguments, QStringList{QStringLiteral("-N")});
        QCOMPARE(launcher.calls[1].arguments, (QStringList{QStringLiteral("-N"), plain}));
        QCOMPARE(launcher.calls[2].arguments,
                 (QStringList{QStringLiteral("-N"), QStringLiteral("-R"), plain}));
    }

    void aFileThatCannotBeOpenedIsReportedAndStartsNothing() {
        auto frame = makeFrame();
        const QString folder = m_dir->path();
        // A missing file, a relative name, an empty name and a folder. Each must raise exactly one
        // warning whose text ends with the name, and start nothing.
        const QString cases[] = {m_dir->filePath(QStringLiteral("gone.qxd")),
                                 QStringLiteral("relative.qxd"), QString(), folder};
        for (const QString& fileName : cases) {
            // Made inside the loop, so each name's calls and requests start from zero.
            Process::ScriptedLauncher launcher;
            MessageBox::ScriptedResponder boxes;
            frame->OpenInEditor(fileName, false);
            QVERIFY2(launcher.calls.empty(), qPrintable(fileName));
            QCOMPARE(boxes.requests().size(), size_t(1));
            QCOMPARE(boxes.requests()[0].caption, QStringLiteral("ファイルエラー"));
            QCOMPARE(boxes.requests()[0].icon, MessageBox::Icon::Warning);
            QCOMPARE(boxes.requests()[0].text,
                     QStringLiteral("指定されたファイルを開けませんでした。\r\nファイルが移動・削除"
                                    "されたか、ネットワーク"
                                    "が接続されていない可能性があります。\r\nFile: ") +
                         fileName);
        }
    }

    // Both menus are attached to the icon, the left one for a left press and the right one for the
    // context press.
    void theIconIsShownWithItsMenus() {
        auto frame = makeFrame();
        TTrayIcon& icon = *frame->trayIcon1();
        QVERIFY(icon.Visible());
        QVERIFY(!icon.Icon().isNull());
        QCOMPARE(icon.TipHelp(), QStringLiteral("Quillbox"));
        QCOMPARE(icon.LBPopupMenu(), frame->popupMenu1());
        QCOMPARE(icon.RBPopupMenu(), frame->popupMenu2());
        QVERIFY(icon.AutoPopup());
        QVERIFY(icon.Enabled());
    }

    void withoutANotificationAreaItSaysSoAndGoesOn() {
        // Without a notification area, building the frame still writes Loaded=1 and keeps the icon
        // marked visible. It reports the problem once, and QTRY_COMPARE allows that box to arrive
        // later through the event loop. The probe is restored right after construction so later
        // tests see an area again.
        TTrayIcon::setTrayProbe([] { return false; });
        MessageBox::ScriptedResponder boxes;
        auto frame = makeFrame();
        TTrayIcon::setTrayProbe([] { return true; });
        QTRY_COMPARE(boxes.requests().size(), size_t(1));
        QCOMPARE(boxes.requests()[0].caption, QStringLiteral("QuillLoader"));
        QCOMPARE(boxes.requests()[0].text,
                 QStringLiteral("タスクトレイにアイコンを登録できません。"));
        QCOMPARE(boxes.requests()[0].icon, MessageBox::Icon::Error);
        QCOMPARE(IniFile(m_settings).readString("Quillbox", "Loaded"), std::string("1"));
        QVERIFY(frame->trayIcon1()->Visible());
    }

    void whileTheOpenDialogShowsTheIconOnlyBeeps() {
        auto frame = makeFrame();
        TTrayIcon& icon = *frame->trayIcon1();
        int beepsDuring = -1;
        bool detached = false;
        // The responder runs while the open dialog is up. It records whether both menus are
        // detached from the icon and how many beeps two presses give.
        FileDialog::setResponder([&](const FileDialog::Request&) {
            detached = icon.LBPopupMenu() == nullptr && icon.RBPopupMenu() == nullptr;
            const int before = beepCount();
            icon.activate(QSystemTrayIcon::Trigger);
            icon.activate(QSystemTrayIcon::Context);
            beepsDuring = beepCount() - before;
            return FileDialog::Response{};
        });
        actionNamed(*frame->popupMenu1(), QStringLiteral("開く(&O)..."))->trigger();
        // Cleared so that later dialogs are not answered by this lambda, which holds references to
        // locals.
        FileDialog::setResponder({});
        QVERIFY(detached);
        QCOMPARE(beepsDuring, 2);
        QVERIFY(!frame->popupMenu1()->isVisible());
        QVERIFY(!frame->popupMenu2()->isVisible());
        QCOMPARE(icon.LBPopupMenu(), frame->popupMenu1());
        QCOMPARE(icon.RBPopupMenu(), frame->popupMenu2());
        // Outside the dialog a press only pops the menu.
        const int before = beepCount();
        icon.activate(QSystemTrayIcon::Trigger);
        QTRY_VERIFY(frame->popupMenu1()->isVisible());
        frame->popupMenu1()->hide();
        QCOMPARE(beepCount(), before);
    }

    // From the cases: a bottom panel gives the icon's x + width and its top (1220, 1004); a top
    // panel gives x + width and its bottom (1220, 20); a right panel gives the icon's x and its
    // bottom (1270, 520). A point off the screen is pulled in to (2, 2), and an empty rectangle
    // gives no point.
    void theHotKeysMenuPopsBesideTheIconAwayFromTheEdge() {
        struct Case {
            const char* name;
            QRect icon;
            std::optional<QPoint> point;
        };
        const QRect work(0, 0, 1280, 1000);
        const Case cases[] = {
            {"panel at the bottom: above the icon, at its right", QRect(1200, 1004, 20, 20),
             QPoint(1220, 1004)},
            {"panel at the top: below the icon", QRect(1200, 0, 20, 20), QPoint(1220, 20)},
            {"panel at the right: left of the icon", QRect(1270, 500, 20, 20), QPoint(1270, 520)},
            {"off the top left: kept on the screen", QRect(-30, -30, 20, 20), QPoint(2, 2)},
            {"icon not known", QRect(), std::nullopt},
        };
        for (const Case& c : cases) {
            const QByteArray name(c.name);
            QVERIFY2(THiddenFrame::trayMenuPoint(c.icon, work) == c.point, name.constData());
        }
    }

    void aHotKeyOfZeroIsNoneAndOffX11AHotKeyIsSaidToBeMissing() {
        // 49233: Ctrl+Alt+Q.
        for (const char* hotKey : {"0", "49233"}) {
            MessageBox::ScriptedResponder boxes;
            QFile::remove(m_settings);
            // Removed and rewritten each round, so the two hot keys never mix. qWait lets a box
            // queued after construction arrive before the count is taken.
            auto frame = makeFrame(QByteArray("[Quillbox]\r\nHotKey=") + hotKey + "\r\n");
            QTest::qWait(20);
            QCOMPARE(frame->hotKey(), 0);
            if (QByteArray(hotKey) == "0") {
                QCOMPARE(boxes.requests().size(), size_t(0));
            } else {
                QCOMPARE(boxes.requests().size(), size_t(1));
                QCOMPARE(boxes.requests()[0].caption, QStringLiteral("QuillLoader"));
                QCOMPARE(boxes.requests()[0].icon, MessageBox::Icon::Information);
            }
        }
    }

    // Quitting all instances raises one information box and starts nothing, and this instance's
    // Loaded stays 1.
    void offX11QuitAllSaysItCannotLookForWindows() {
        auto frame = makeFrame();
        MessageBox::ScriptedResponder boxes;
        Process::ScriptedLauncher launcher;
        actionNamed(*frame->popupMenu2(), QStringLiteral("すべての Quillbox を終了"))->trigger();
        QCOMPARE(boxes.requests().size(), size_t(1));
        QCOMPARE(boxes.requests()[0].caption, QStringLiteral("QuillLoader"));
        QCOMPARE(boxes.requests()[0].icon, MessageBox::Icon::Information);
        QVERIFY(launcher.calls.empty());
        QCOMPARE(IniFile(m_settings).readString("Quillbox", "Loaded"), std::string("1"));
    }

    // DefaultFolder becomes the dialog's folder. Two answers are queued, so the third call has
    // none and is cancelled without a launch. The second answer's read-only box adds "-R".
    void theOpenDialogAsksForADocumentAndPassesItsReadOnlyBox() {
        const QString document = documentPath(QStringLiteral("doc.qxd"));
        writeFile(m_settings,
                  "[Quillbox]\r\nDefaultFolder=" + QFile::encodeName(m_dir->path()) + "\r\n");
        auto frame = makeFrame();
        Process::ScriptedLauncher launcher;
        FileDialog::ScriptedResponder dialogs;
        dialogs.queuePath(document, false);
        dialogs.queuePath(document, true);
        for (int i = 0; i < 3; ++i) // the third is cancelled
            actionNamed(*frame->popupMenu1(), QStringLiteral("開く(&O)..."))->trigger();

        QCOMPARE(dialogs.requests().size(), size_t(3));
        const FileDialog::Request& request = dialogs.requests()[0];
        QCOMPARE(request.mode, FileDialog::Mode::Open);
        QCOMPARE(request.caption, QStringLiteral("Quillbox 文書ファイルを開く"));
        QCOMPARE(request.folder, m_dir->path());
        QCOMPARE(request.fileName, QStringLiteral("*.qxd"));
        QCOMPARE(request.filters, QStringList{QStringLiteral("Quillbox Data File (*.qxd)")});
        QCOMPARE(request.defaultSuffix, QStringLiteral("qxd"));
        QVERIFY(request.showReadOnlyBox);
        QVERIFY(!request.readOnly);
        QCOMPARE(launcher.calls.size(), size_t(2));
        QCOMPARE(launcher.calls[0].arguments, (QStringList{QStringLiteral("-N"), document}));
        QCOMPARE(launcher.calls[1].arguments,
                 (QStringList{QStringLiteral("-N"), QStringLiteral("-R"), document}));
    }
};

int main(int argc, char** argv) {
    // Called before QApplication exists, so settings and home lookups stay inside the test's own
    // environment.
    isolateHome();
    Application::preparePlatform();
    QApplication app(argc, argv);
    // Keeps a frame closing its window from ending the application between test functions.
    QApplication::setQuitOnLastWindowClosed(false);
    // Reports a notification area, so only the test that sets the probe false sees the no-tray
    // message.
    TTrayIcon::setTrayProbe([] { return true; });
    HiddenFrameTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HiddenFrameTest.moc"
