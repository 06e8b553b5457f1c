#include "Application.h"
#include "IniFile.h"
#include "InstanceLock.h"
#include "MainUnit1.h"
#include "MessageBox.h"
#include "OptionDlg.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "SettingsSchema.h"
#include "X11TestMain.h"
#include "X11Windows.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QtTest>

#include <csignal>
#include <cstdint>
#include <memory>
#include <sys/types.h>

namespace {

int32_t sharedKey(const char* key) {
    const IniFile shared(ProgramPaths::sharedSettingsPath());
    return SettingsSchema::readInteger(shared, "Quillbox", key, SettingsSchema::Reader::Options);
}

void setSharedHandle(uint32_t handle) {
    IniFile shared(ProgramPaths::sharedSettingsPath());
    QVERIFY(shared
                .update([handle](IniDocument& doc) {
                    doc.setValue("Quillbox", "Handle", std::to_string(handle));
                })
                .hasValue());
}

QString startupEntry() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/Quillbox Startup.desktop");
}

bool loaderRuns() {
    return InstanceLock::isHeld(InstanceLock::loaderLockPath());
}

} // namespace

// OK's loader control on a real X display with the real loader beside this program: a
// loader starts only when none runs, and only the running loader's own window is closed.
class ShellX11Test : public QObject {
    Q_OBJECT

    QProcess m_tray;
    std::unique_ptr<TMainForm1> m_window;
    std::unique_ptr<TOptionDialog> m_dialog;

    void control(bool resident) {
        m_window->state().FInTaskTray = resident;
        m_dialog->LoaderControl();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(ProgramPaths::executableFolder() + QStringLiteral("/qxLoader")),
                 "the build puts the loader beside this program");
        // The loader needs a notification area; without one it would stand behind its
        // error box, where no close reaches it.
        const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        if (trayer.isEmpty())
            QSKIP("no trayer for a notification area: scripts/setup installs it");
        m_tray.start(trayer, {});
        QVERIFY(m_tray.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
        m_window = std::make_unique<TMainForm1>(CommandLine{});
        m_window->show();
        QTRY_VERIFY(m_window->tree().count() == 2);
        m_dialog = std::make_unique<TOptionDialog>(*m_window);
    }

    void cleanupTestCase() {
        // A loader left by a failed case ends as the session's end would end it.
        if (loaderRuns()) {
            QFile lock(InstanceLock::loaderLockPath());
            const qint64 pid =
                lock.open(QIODevice::ReadOnly) ? lock.readAll().trimmed().toLongLong() : 0;
            if (pid > 0)
                ::kill(static_cast<pid_t>(pid), SIGTERM);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!loaderRuns(), 10000);
        m_dialog.reset();
        m_window.reset();
        m_tray.terminate();
        m_tray.waitForFinished(3000);
    }

    void residencyOnStartsTheLoaderOnlyWhenNoneRuns() {
        QVERIFY(!loaderRuns());
        MessageBox::ScriptedResponder boxes;
        control(true);
        QTRY_VERIFY_WITH_TIMEOUT(loaderRuns(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(sharedKey("Handle") > 0, 15000);
        QCOMPARE(sharedKey("Loaded"), 1);
        QVERIFY(QFile::exists(startupEntry()));
        {
            // Running: the entry again, no second start.
            Process::ScriptedLauncher launcher;
            control(true);
            QCOMPARE(launcher.calls.size(), size_t(0));
        }
        QCOMPARE(boxes.requests().size(), size_t(0));
    }

    void residencyOffClosesOnlyTheLoadersOwnWindow() {
        QTRY_VERIFY_WITH_TIMEOUT(loaderRuns() && sharedKey("Handle") > 0, 15000);
        const auto loaderWindow = static_cast<uint32_t>(sharedKey("Handle"));
        // A window of this program, whose class claims to be the loader's.
        QWidget foreign;
        foreign.setWindowTitle(QStringLiteral("QuillLoader"));
        foreign.show();
        QTRY_VERIFY(X11Windows::isListed(uint32_t(foreign.winId())));
        uint32_t stale = 0;
        {
            QWidget gone;
            gone.show();
            stale = uint32_t(gone.winId());
        }
        struct Case {
            const char* name;
            uint32_t handle;
        } refused[] = {
            {"a foreign window of the loader's class", uint32_t(foreign.winId())},
            {"a window that no longer exists", stale},
            {"no window", 0},
        };
        MessageBox::ScriptedResponder boxes;
        for (const Case& c : refused) {
            setSharedHandle(c.handle);
            control(false);
            QTest::qWait(300);
            QVERIFY2(loaderRuns(), c.name);
            QVERIFY2(foreign.isVisible(), c.name);
        }
        setSharedHandle(loaderWindow);
        control(false);
        QTRY_VERIFY_WITH_TIMEOUT(!loaderRuns(), 10000);
        // The loader ended through its close, which says so in the settings.
        QTRY_COMPARE(sharedKey("Loaded"), 0);
        QCOMPARE(sharedKey("Handle"), 0);
        QVERIFY(foreign.isVisible());
        QVERIFY(!QFile::exists(startupEntry()));
        QCOMPARE(boxes.requests().size(), size_t(0));
        // Nothing runs now: off sends nothing.
        control(false);
        QVERIFY(!loaderRuns());
    }
};

int main(int argc, char** argv) {
    if (!prepareX11Tests())
        return 0;
    QApplication app(argc, argv);
    // Every window of this program carries the loader's class, so only the process and
    // its executable tell them apart.
    QApplication::setApplicationName(QStringLiteral("qxLoader"));
    Application::install();
    ShellX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "ShellX11Test.moc"
