#pragma once

#include "IniFile.h"
#include "MainUnit1.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class OutlineNode;

// A file's bytes; empty when it cannot be read.
QByteArray bytesOf(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

class QWidget;

// Names, when a test fails, the row of its case table it failed in.
struct CaseTrace {
    const char* name;
    ~CaseTrace();
};

// Text as the input method commits it (typing Japanese, offscreen).
void commitText(QWidget* widget, const QString& text);

namespace MessageBox {
struct Request;
}

// What the main-window tests share: a settings folder of their own for every test
// and the real window, started as the program starts it.
class MainWindowFixture : public QObject {
protected:
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_files; // a folder of the test's own for documents
    std::unique_ptr<TMainForm1> m_window;

    QString pathOf(const char* name) const;

    void initFixture();
    void cleanupFixture();
    static QString settingsPath();
    static IniFile settings();
    static void writeSettings(const QByteArray& text);
    TMainForm1& start(const QStringList& arguments = {});
    // Started on a document: returns once its first show has run to the end.
    TMainForm1& startOn(const QStringList& arguments);
    bool closeWindow();

    // Lets the event loop wait once, so the idle handler runs.
    static void runIdle();
    static void clickNode(TMainForm1& w, OutlineNode* node);
    // A memo under the document node, which is selected before.
    static OutlineNode* userNode(TMainForm1& w, const char* title, const std::string& text);
    // The one box a text too large for the memo gives, with the memo "abcdef" and its
    // selection of bytes 2 to 4 left as they were and nothing marked changed. A failed
    // check returns at once; the caller looks at QTest::currentTestFailed().
    static void verifyTextTooLargeRefused(TMainForm1& w, const std::vector<MessageBox::Request>& boxes);
};

// The test main: an offscreen screen of the size QUILLBOX_TEST_SCREEN names (1280x1024
// by default), the platform installed as the program installs it.
int runMainWindowTests(int argc, char** argv, QObject& test);
