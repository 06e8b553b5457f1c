/*
 * Runs this binary twice so a subtree copied in one editor process pastes into a window of a
 * separate process through the X11 clipboard. Started with --hold, the child builds A(B(D),C),
 * copies it, prints "ready" and keeps its event loop running until its stdin closes. The test
 * process waits for that line and for the clipboard to offer the node format, then pastes and
 * checks both the shape and the memo text. With DISPLAY unset, main reports a skip and exits with
 * success.
 */
#include "Application.h"
#include "MainUnit1.h"
#include "NodeClipboardFormat.h"
#include "NodeData.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

TMainForm1* startWindow() {
    auto* window = new TMainForm1(CommandLine{});
    window->show();
    // Pumps events until the tree holds exactly two nodes; the test later pastes under the second
    // top-level node.
    while (window->tree().count() != 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return window;
}

// A leaf is just its text, and children follow in parentheses, comma separated: A with children B
// (holding D) and C gives A(B(D),C).
std::string shapeOf(const OutlineNode* node) {
    std::string out = node->text();
    if (node->hasChildren()) {
        out += '(';
        for (int row = 0; row < node->childCount(); ++row)
            out += (row ? "," : "") + shapeOf(node->child(row));
        out += ')';
    }
    return out;
}

// The other editor: copies A(B(D),C) and keeps its event loop running, so it can hand
// the block over, until its standard input closes.
int holdCopiedSubtree() {
    std::unique_ptr<TMainForm1> window(startWindow());
    OutlineTree& tree = window->tree();
    OutlineNode* a = tree.addChild(tree.getFirstNode(), "A", std::make_unique<TNodeData>());
    a->data()->MemoStr = "text of A\r\n";
    OutlineNode* b = tree.addChild(a, "B", std::make_unique<TNodeData>());
    tree.addChild(b, "D", std::make_unique<TNodeData>());
    tree.addChild(a, "C", std::make_unique<TNodeData>());
    tree.select(a);
    window->TreeCopyClick();
    std::printf("ready\n");
    std::fflush(stdout);
    // When the parent closes its write channel, stdin reports end of file and the loop quits; the
    // 30 second timer stops the child if that never happens.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    QTimer::singleShot(30000, qApp, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

} // namespace

// A subtree copied in one editor window pastes in another program's window.
class ClipboardX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aSubtreeCopiedInOneEditorPastesInAnother() {
        QProcess other;
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold")});
        QVERIFY(other.waitForStarted());
        QVERIFY(other.waitForReadyRead(20000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));

        std::unique_ptr<TMainForm1> window(startWindow());
        const QString format = QString::fromLatin1(NodeClipboardFormat);
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->mimeData() &&
                                     QGuiApplication::clipboard()->mimeData()->hasFormat(format),
                                 10000);
        OutlineTree& tree = window->tree();
        tree.select(tree.topLevel(1));
        window->TreePasteClick();
        QCOMPARE(shapeOf(tree.topLevel(1)), std::string("Paper Folder(A(B(D),C))"));
        QCOMPARE(tree.topLevel(1)->getFirstChild()->data()->MemoStr, std::string("text of A\r\n"));
        window.reset();
        // Closing the child's stdin lets holdCopiedSubtree return, so waitForFinished can succeed.
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));
    }
};

int main(int argc, char** argv) {
    isolateHome();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("SKIP: no X server (DISPLAY is not set)\n");
        return 0;
    }
    // With the platform override unset, Qt picks its default platform, which on an X server is
    // xcb.
    qunsetenv("QT_QPA_PLATFORM");
    Application::preparePlatform();
    QApplication app(argc, argv);
    Application::install();
    // The child stops here, after the application exists, and never reaches the test runner.
    if (argc > 1 && std::string(argv[1]) == "--hold")
        return holdCopiedSubtree();
    ClipboardX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "ClipboardX11Test.moc"
