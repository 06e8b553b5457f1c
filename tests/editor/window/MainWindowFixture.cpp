/*
 * Shared setup for main-window tests. initFixture points XDG_CONFIG_HOME at a fresh temporary
 * folder and makes a second one for test files. writeSettings puts settings text on disk, after
 * which start or startOn construct and show the window and wait until it is ready. cleanupFixture
 * destroys the window before removing the folders it may still use. runMainWindowTests must run
 * before any of this, because it fixes the platform and the screen before QApplication exists.
 */
#include "MainWindowFixture.h"

#include "Application.h"
#include "ExtMemo.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "OutlineTreeView.h"
#include "ProgramPaths.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtTest>

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // On failure QVERIFY records it and returns from writeFile without writing anything.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void MainWindowFixture::initFixture() {
    m_config = std::make_unique<QTemporaryDir>();
    // Each test gets its own config home, so settings written by one test never reach the next.
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    m_files = std::make_unique<QTemporaryDir>();
}

void MainWindowFixture::cleanupFixture() {
    // The window is destroyed first, while the folders it was started with still exist.
    m_window.reset();
    m_files.reset();
    m_config.reset();
}

QString MainWindowFixture::pathOf(const char* name) const {
    return m_files->filePath(QLatin1String(name));
}

QString MainWindowFixture::settingsPath() {
    return ProgramPaths::editorSettingsPath();
}

IniFile MainWindowFixture::settings() {
    return IniFile(settingsPath());
}

void MainWindowFixture::writeSettings(const QByteArray& text) {
    QDir().mkpath(ProgramPaths::programFolder());
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TMainForm1& MainWindowFixture::start(const QStringList& arguments) {
    m_window = std::make_unique<TMainForm1>(parseCommandLine(arguments, QDir::currentPath()));
    m_window->show();
    // QVERIFY and QTRY_VERIFY return from the function they sit in; wrapping them in a void lambda
    // lets them compile in a function that returns a reference, so a failure is recorded and start
    // carries on.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(m_window.get())); }();
    // The first-show work runs queued after the show event.
    [&] { QTRY_VERIFY(m_window->tree().count() == 2); }();
    return *m_window;
}

TMainForm1& MainWindowFixture::startOn(const QStringList& arguments) {
    m_window = std::make_unique<TMainForm1>(parseCommandLine(arguments, QDir::currentPath()));
    m_window->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(m_window.get())); }();
    // Waits for the title suffix rather than for the tree count, so it does not depend on how many
    // nodes the arguments open.
    [&] { QTRY_VERIFY(m_window->windowTitle().endsWith(QStringLiteral(" - Quillbox"))); }();
    return *m_window;
}

bool MainWindowFixture::closeWindow() {
    const bool closed = m_window->close();
    // Only a window that accepted the close is destroyed; after a refused close the window stays
    // for the test to inspect.
    if (closed)
        m_window.reset();
    return closed;
}

// Spins a nested event loop for 30 ms so that queued and timer work can run before the caller
// checks anything.
void MainWindowFixture::runIdle() {
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

void MainWindowFixture::clickNode(TMainForm1& w, OutlineNode* node) {
    const QRect label = w.treePane()->labelRect(node);
    // Clicks the middle of the node's label, in viewport coordinates, as a user selecting the node
    // would.
    QTest::mouseClick(w.treePane()->viewport(), Qt::LeftButton, {}, label.center());
}

OutlineNode* MainWindowFixture::userNode(TMainForm1& w, const char* title,
                                         const std::string& text) {
    // Selecting the first top-level node makes AddChildNode put the new memo under it; the text is
    // set directly in its data, and the parent is expanded so the new node has a label to click.
    w.tree().select(w.tree().topLevel(0));
    OutlineNode* node = w.AddChildNode(nkMemo, title);
    node->data()->MemoStr = text;
    w.tree().setExpanded(w.tree().topLevel(0), true);
    return node;
}

int runMainWindowTests(int argc, char** argv, QObject& test) {
    isolateHome();
    // A screen larger than the default window, so the size clamp cannot hide the defaults.
    QTemporaryDir screenConfig;
    const QString configPath = screenConfig.filePath(QStringLiteral("screen.json"));
    QFile config(configPath);
    // The screen size comes from QUILLBOX_TEST_SCREEN as WIDTHxHEIGHT and defaults to 1280x1024; a
    // value with no x leaves the height empty.
    const QStringList size =
        qEnvironmentVariable("QUILLBOX_TEST_SCREEN", QStringLiteral("1280x1024")).split(u'x');
    if (config.open(QIODevice::WriteOnly))
        config.write(
            QStringLiteral(
                R"({"screens":[{"name":"Test","x":0,"y":0,"width":%1,"height":%2,"logicalDpi":96}]})")
                .arg(size.value(0), size.value(1))
                .toUtf8());
    config.close();
    // The platform variable must be set before QApplication is constructed on the next line.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configPath).toLocal8Bit());
    QApplication app(argc, argv);
    Application::install();
    return QTest::qExec(&test, argc, argv);
}

CaseTrace::~CaseTrace() {
    // Names the case in the log once the test has failed, so a failure inside a loop shows which
    // case it was.
    if (QTest::currentTestFailed())
        qWarning("in case: %s", name);
}

void MainWindowFixture::verifyTextTooLargeRefused(TMainForm1& w, const std::vector<MessageBox::Request>& boxes) {
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].caption, QStringLiteral("ファイルエラー"));
    QCOMPARE(boxes[0].icon, MessageBox::Icon::Error);
    QCOMPARE(boxes[0].buttons, MessageBox::Buttons::Ok);
    QCOMPARE(boxes[0].text, QStringLiteral("ファイルが大きすぎるため読み込めません。\r\n"
                                           "メモのテキストは合わせて 256 MB までです。"));
    // The refused read must leave the memo's "abcdef" text and its two-character selection from
    // offset 2 untouched, and the window must still be unmodified after idle work.
    QCOMPARE(w.memoPane()->text(), std::string("abcdef"));
    QCOMPARE(w.memoPane()->selStart(), 2);
    QCOMPARE(w.memoPane()->selLength(), 2);
    QVERIFY(!w.memoPane()->isModified());
    runIdle();
    QVERIFY(!w.state().FModified);
}

void commitText(QWidget* widget, const QString& text) {
    QInputMethodEvent commit;
    // Delivers the text as a committed input-method string rather than as key events.
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}
