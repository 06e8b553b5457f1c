/*
 * Tests the option dialog's shell-integration buttons on its Others page and its loader control,
 * each against fresh XDG folders. Every test opens the dialog with open() and queues the
 * message-box answers before it clicks. It then compares the boxes that appeared, as strings made
 * by describe(), with the strings the question, notice, stopped and failure helpers build. Tests
 * that need external programs to fail or be recorded use Process::ScriptedRunner or
 * Process::ScriptedLauncher. cleanup gives write access back to any folder a test made read-only.
 */
#include "InstanceLock.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "OptionDlg.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

// A box as "caption|icon|buttons|first line", which is all a user tells boxes apart by.
QString describe(const MessageBox::Request& r) {
    // Any icon other than these three shows as "-". For example, MessageBox::Icon::Error becomes
    // "!".
    const char* icon = r.icon == MessageBox::Icon::Question      ? "?"
                       : r.icon == MessageBox::Icon::Information ? "i"
                       : r.icon == MessageBox::Icon::Error       ? "!"
                                                                 : "-";
    // Any button set other than YesNo is described as Ok.
    const char* buttons = r.buttons == MessageBox::Buttons::YesNo ? "YesNo" : "Ok";
    // Only the text before the first CRLF is kept, and the whole text if it has none. For example,
    // caption 確認, a Question icon, YesNo and the text "A\r\nB" give "確認|?|YesNo|A".
    return r.caption + u'|' + QLatin1String(icon) + u'|' + QLatin1String(buttons) + u'|' +
           r.text.section(QStringLiteral("\r\n"), 0, 0);
}

// Every request is kept in the order it was shown, so comparing these lists checks both how many
// boxes appeared and their order.
QStringList described(const MessageBox::ScriptedResponder& boxes) {
    QStringList out;
    for (const MessageBox::Request& r : boxes.requests())
        out << describe(r);
    return out;
}

// Each of these helpers builds the expected description of one kind of box from its fixed caption,
// icon and buttons.
QString question(const char* text) {
    return QStringLiteral("確認|?|YesNo|") + QString::fromUtf8(text);
}
QString notice(const char* text) {
    return QStringLiteral("お知らせ|i|Ok|") + QString::fromUtf8(text);
}
// The caption of the notice shown when a file type is found already claimed.
QString stopped(const char* text) {
    return QStringLiteral("関連付けを中止しました|i|Ok|") + QString::fromUtf8(text);
}
QString failure(const char* text) {
    return QStringLiteral("Quillbox|!|Ok|") + QString::fromUtf8(text);
}

// mkpath runs first so chmod has a folder to act on. With mode 0500 the owner can still read and
// enter the folder but cannot create anything inside it.
void makeReadOnly(const QString& folder) {
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0500);
}

} // namespace

// Page 11's link and file-type buttons and OK's loader control, in a home of their own.
class OptionDlgShellTest : public MainWindowFixture {
    Q_OBJECT

    std::unique_ptr<XdgFolders> m_xdg;
    // Held as a QPointer so the delete in cleanup does nothing if the dialog is already gone and
    // the pointer has become null.
    QPointer<TOptionDialog> m_dialog;

    // Selects the Others page before showing the dialog, so the page's buttons are the ones being
    // clicked.
    TOptionDialog& open() {
        m_dialog = new TOptionDialog(*m_window);
        m_dialog->setActivePage(TOptionDialog::Others);
        m_dialog->show();
        return *m_dialog;
    }
    QString desktopLink() const {
        return m_xdg->home() + QStringLiteral("/Desktop/Quillbox.desktop");
    }
    QString startupLink() const {
        return m_xdg->configHome() + QStringLiteral("/autostart/Quillbox.desktop");
    }
    QString sendToLink() const {
        return m_xdg->dataHome() + QStringLiteral("/applications/quillbox.desktop");
    }
    // Lives in the same autostart folder as startupLink() but under another name, so the loader
    // test can change one entry and check the other is untouched.
    QString loaderLink() const {
        return m_xdg->configHome() + QStringLiteral("/autostart/Quillbox Startup.desktop");
    }
    // Both tools must be found on PATH; the file-type tests skip otherwise.
    static bool haveMimeTools() {
        return !QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty();
    }

private Q_SLOTS:
    // If the QVERIFY fails it returns from init, so start() never runs on invalid folders.
    void init() {
        initFixture();
        m_xdg = std::make_unique<XdgFolders>();
        QVERIFY(m_xdg->isValid());
        start();
    }
    // Runs in this order: the dialog is deleted, then the fixture is cleaned up, then write access
    // is restored. The restore undoes makeReadOnly and must come before m_xdg.reset(), because the
    // folder paths are read from m_xdg.
    void cleanup() {
        delete m_dialog;
        cleanupFixture();
        for (const QString& folder : {m_xdg->home(), m_xdg->configHome(), m_xdg->dataHome()})
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        m_xdg.reset();
    }

    // A failure message names the button by its objectName.
    void theFourButtonsAreEnabled() {
        TOptionDialog& d = open();
        for (QPushButton* b : {d.BitBtn1, d.BitBtn4, d.BitBtn5, d.BitBtn2})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    }

    // For each case, answering No writes nothing. Answering Yes writes the entry with the expected
    // Exec line and then shows a notice.
    void aLinkButtonAsksThenWritesItsEntryAndSaysSo() {
        TOptionDialog& d = open();
        struct Case {
            const char* name;
            QPushButton* button;
            QString path;
            const char* asked;
            const char* told;
            const char* exec; // after the program path
        } cases[] = {
            {"desktop", d.BitBtn1, desktopLink(),
             "デスクトップにショートカットアイコンを作成しますか？",
             "デスクトップにショートカットアイコンを作成しました。", ""},
            {"startup", d.BitBtn4, startupLink(),
             "スタートアップにショートカットアイコンを登録しますか？",
             "スタートアップにショートカットアイコンを登録しました。", " -N"},
            {"send to", d.BitBtn5, sendToLink(),
             "「送る」メニューにショートカットアイコンを登録しますか？",
             "「送る」メニューにショートカットアイコンを登録しました。", " %f"},
        };
        for (const Case& c : cases) {
            const CaseTrace trace{c.name};
            MessageBox::ScriptedResponder boxes;
            // The responder answers the questions in the order they were queued, one answer per
            // question.
            boxes.queue(MessageBox::Button::No);
            c.button->click();
            QCOMPARE(described(boxes), QStringList{question(c.asked)});
            QVERIFY(!QFile::exists(c.path));
            // Yes twice: the second press replaces the entry without a further question.
            for (int press = 0; press < 2; ++press) {
                boxes.clear();
                boxes.queue(MessageBox::Button::Yes);
                c.button->click();
                QCOMPARE(described(boxes), (QStringList{question(c.asked), notice(c.told)}));
                QFile entry(c.path);
                QVERIFY(entry.open(QIODevice::ReadOnly));
                const QByteArray text = entry.readAll();
                // The Exec line is the program path plus the case's suffix. For the startup case
                // it is "Exec=<path> -N\n"; the trailing newline means the suffix must end the
                // line.
                const QByteArray exec =
                    "Exec=" + QFile::encodeName(ProgramPaths::executablePath()) + c.exec + '\n';
                QVERIFY2(text.contains(exec), text.constData());
            }
        }
        // The only entry checked for the executable bit is the desktop one.
        QVERIFY(QFileInfo(desktopLink()).isExecutable());
    }

    // The autostart folder is under the read-only configHome, so the entry cannot be written.
    // Answering Yes then brings an error box instead of the notice, and no file appears.
    void aLinkThatCannotBeWrittenIsAnErrorNotTheNotice() {
        TOptionDialog& d = open();
        makeReadOnly(m_xdg->configHome());
        MessageBox::ScriptedResponder boxes;
        boxes.queue(MessageBox::Button::Yes);
        d.BitBtn4->click();
        QCOMPARE(described(boxes),
                 (QStringList{question("スタートアップにショートカットアイコンを登録しますか？"),
                              failure("ショートカットアイコンを作成できませんでした。")}));
        QVERIFY(!QFile::exists(startupLink()));
    }

    // A claim on one type must not hide the outcome for the other type, and types this program
    // registered count as claimed on a later press.
    void theFileTypeButtonTellsEachTypeOnItsOwn() {
        if (!haveMimeTools())
            QSKIP("no update-mime-database or xdg-mime: scripts/setup installs them");
        TOptionDialog& d = open();
        const QString ask = question("関連付けを実行しますか？");
        const QString dataDone =
            notice("データファイルを Windowsに登録して関連付けを完了しました。");
        const QString dataThere =
            stopped("Quillboxのデータタイプ(*.qxd)はすでに登録されています。");
        const QString templateThere =
            stopped("Quillbox テンプレートのデータタイプ(*.qxt)はすでに登録されています。");
        MessageBox::ScriptedResponder boxes;
        boxes.queue(MessageBox::Button::No);
        d.BitBtn2->click();
        QCOMPARE(described(boxes), QStringList{ask});
        // After No, nothing is written under the data folder's mime tree.
        QVERIFY(!QFile::exists(m_xdg->dataHome() + QStringLiteral("/mime")));

        // Another program's type claims *.qxd: its notice, then the template silently.
        QDir().mkpath(m_xdg->systemData() + QStringLiteral("/mime"));
        {
            QFile globs(m_xdg->systemData() + QStringLiteral("/mime/globs2"));
            QVERIFY(globs.open(QIODevice::WriteOnly));
            globs.write("50:application/x-other:*.qxd\n");
        }
        boxes.clear();
        boxes.queue(MessageBox::Button::Yes);
        d.BitBtn2->click();
        // Only the template's package is written; the claimed data type gets just its notice.
        QCOMPARE(described(boxes), (QStringList{ask, dataThere}));
        QVERIFY(QFile::exists(m_xdg->dataHome() +
                              QStringLiteral("/mime/packages/quillbox-template.xml")));
        QVERIFY(
            !QFile::exists(m_xdg->dataHome() + QStringLiteral("/mime/packages/quillbox-data.xml")));

        // Unclaimed: the completion notice; pressed again, ours count as claimed.
        QFile::remove(m_xdg->systemData() + QStringLiteral("/mime/globs2"));
        QFile::remove(m_xdg->dataHome() + QStringLiteral("/mime/packages/quillbox-template.xml"));
        QFile::remove(m_xdg->dataHome() + QStringLiteral("/mime/globs2"));
        boxes.clear();
        boxes.queue(MessageBox::Button::Yes);
        d.BitBtn2->click();
        QCOMPARE(described(boxes), (QStringList{ask, dataDone}));
        boxes.clear();
        boxes.queue(MessageBox::Button::Yes);
        // The second press finds both types registered and shows one stopped notice for each.
        d.BitBtn2->click();
        QCOMPARE(described(boxes), (QStringList{ask, dataThere, templateThere}));
    }

    // Whatever goes wrong, the box shown must be the error box, never the completion notice.
    void aFileTypeFailureIsAnErrorNeverTheCompletionNotice() {
        if (!haveMimeTools())
            QSKIP("no update-mime-database or xdg-mime: scripts/setup installs them");
        TOptionDialog& d = open();
        const QString ask = question("関連付けを実行しますか？");
        const QString failed = failure("関連付けを完了できませんでした。");
        struct Case {
            const char* name;
            // The arrange steps build on each other. The read-only data folder from the second
            // case stays during the third case and is only undone after the loop.
            std::function<void()> arrange;
            QStringList boxes;
        } cases[] = {
            {"update-mime-database fails for both: told once", [] {}, {ask, failed}},
            {"an unwritable data folder", [&] { makeReadOnly(m_xdg->dataHome()); }, {ask, failed}},
            {"the data type claimed, the template failing: both told",
             [&] {
                 QDir().mkpath(m_xdg->systemData() + QStringLiteral("/mime"));
                 QFile globs(m_xdg->systemData() + QStringLiteral("/mime/globs2"));
                 QVERIFY(globs.open(QIODevice::WriteOnly));
                 globs.write("50:application/x-other:*.qxd\n");
             },
             {ask, stopped("Quillboxのデータタイプ(*.qxd)はすでに登録されています。"), failed}},
        };
        for (const Case& c : cases) {
            const CaseTrace trace{c.name};
            c.arrange();
            MessageBox::ScriptedResponder boxes;
            Process::ScriptedRunner runner;
            // One NotFound error is queued per case. In the first case both types fail, yet the
            // error box is expected only once.
            runner.queue(Error{ErrorCode::NotFound, "cannot start update-mime-database"});
            boxes.queue(MessageBox::Button::Yes);
            d.BitBtn2->click();
            QCOMPARE(described(boxes), c.boxes);
        }
        // xdg-mime missing from PATH: the data type fails, the template is in.
        ::chmod(QFile::encodeName(m_xdg->dataHome()).constData(), 0700);
        QFile::remove(m_xdg->systemData() + QStringLiteral("/mime/globs2"));
        // The temporary folder holds only a link to the real update-mime-database. With PATH set
        // to it, xdg-mime cannot be found.
        QTemporaryDir bin;
        QVERIFY(QFile::link(QStandardPaths::findExecutable(QStringLiteral("update-mime-database")),
                            bin.filePath(QStringLiteral("update-mime-database"))));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        MessageBox::ScriptedResponder boxes;
        boxes.queue(MessageBox::Button::Yes);
        d.BitBtn2->click();
        // PATH is restored before any comparison, because a failing QCOMPARE returns at once and
        // would leave PATH changed.
        qputenv("PATH", path);
        QCOMPARE(described(boxes), (QStringList{ask, failed}));
        // The last box's full text must name xdg-mime, not just its first line.
        QVERIFY2(boxes.requests().back().text.contains(QStringLiteral("xdg-mime")),
                 qPrintable(boxes.requests().back().text));
        QVERIFY(QFile::exists(m_xdg->dataHome() +
                              QStringLiteral("/mime/packages/quillbox-template.xml")));
    }

    // The loader control as OK calls it, with the main window's new residency.
    void theLoaderStartsOnlyWhenNoneRunsAndItsEntryFollowsResidency() {
        // The program the launcher is expected to receive when the loader starts.
        const QString loader = ProgramPaths::executableFolder() + QStringLiteral("/qxLoader");
        struct Case {
            const char* name;
            // The value written into FInTaskTray before LoaderControl() runs.
            bool resident;
            // Whether an InstanceLock on the loader lock path is held during the call.
            bool lockHeld;
            bool entryBefore;
            bool entryAfter;
            bool starts;
        } cases[] = {
            {"on, none runs", true, false, false, true, true},
            {"on, one runs: only the entry again", true, true, true, true, false},
            {"off, none runs: the entry goes, silently when absent", false, false, false, false,
             false},
            {"off, one runs", false, true, true, false, false},
        };
        TOptionDialog& d = open();
        for (const Case& c : cases) {
            const CaseTrace trace{c.name};
            // Each case starts without the loader entry unless entryBefore asks for one.
            QFile::remove(loaderLink());
            if (c.entryBefore) {
                QDir().mkpath(QFileInfo(loaderLink()).absolutePath());
                QFile entry(loaderLink());
                // An empty file is enough to count as an existing entry.
                QVERIFY(entry.open(QIODevice::WriteOnly));
            }
            // The editor's own entry is never touched.
            QDir().mkpath(QFileInfo(startupLink()).absolutePath());
            // Recreated in every case so the check after LoaderControl() can show the entry was
            // left in place.
            QFile(startupLink()).open(QIODevice::WriteOnly);
            std::unique_ptr<InstanceLock> lock;
            if (c.lockHeld)
                lock = std::make_unique<InstanceLock>(InstanceLock::loaderLockPath());
            m_window->state().FInTaskTray = c.resident;
            MessageBox::ScriptedResponder boxes;
            Process::ScriptedLauncher launcher;
            // Called directly, in place of pressing OK.
            d.LoaderControl();
            QCOMPARE(QFile::exists(loaderLink()), c.entryAfter);
            QVERIFY(QFile::exists(startupLink()));
            // A start means exactly one launch with no arguments, run from the executable folder.
            QCOMPARE(launcher.calls.size(), size_t(c.starts ? 1 : 0));
            if (c.starts) {
                QCOMPARE(launcher.calls[0].program, loader);
                QVERIFY(launcher.calls[0].arguments.isEmpty());
                QCOMPARE(launcher.calls[0].workingFolder, ProgramPaths::executableFolder());
            }
            // No case shows a box, including the removal of an absent entry.
            QCOMPARE(described(boxes), QStringList());
            if (c.entryAfter) {
                QFile entry(loaderLink());
                QVERIFY(entry.open(QIODevice::ReadOnly));
                const QByteArray text = entry.readAll();
                QVERIFY2(text.contains("Exec=" + QFile::encodeName(loader) + '\n'),
                         text.constData());
                QVERIFY2(text.contains("Name=Quillbox Startup\n"), text.constData());
            }
        }
    }

    // The read-only configHome stops the loader entry being written. One failure box appears, and
    // the launch still happens once.
    void aStartupEntryThatCannotBeWrittenIsToldAndTheLoaderStillStarts() {
        TOptionDialog& d = open();
        makeReadOnly(m_xdg->configHome());
        m_window->state().FInTaskTray = true;
        MessageBox::ScriptedResponder boxes;
        Process::ScriptedLauncher launcher;
        d.LoaderControl();
        QCOMPARE(described(boxes),
                 QStringList{failure("スタートアップに常駐 Quillbox を登録できませんでした。")});
        QCOMPARE(launcher.calls.size(), size_t(1));
    }
};

// The test object is handed to runMainWindowTests, whose result becomes the exit code.
int main(int argc, char** argv) {
    OptionDlgShellTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "OptionDlgShellTest.moc"
