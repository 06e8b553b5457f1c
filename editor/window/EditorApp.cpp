#include "EditorApp.h"

#include "Application.h"
#include "CommandLine.h"
#include "MainUnit1.h"
#include "MessageBox.h"
#include "Splash1.h"

#include <QApplication>
#include <QDir>

#include <exception>
#include <memory>

int runEditor(int argc, char** argv) {
    Application::preparePlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    Application::install();

    const CommandLine commandLine = parseCommandLine(QApplication::arguments().mid(1), QDir::currentPath());
    if (commandLine.showSplash())
        showSplash();
    try {
        auto window = std::make_unique<TMainForm1>(commandLine);
        window->show();
        return QApplication::exec();
    } catch (const std::exception& failure) {
        // One clear error and a non-zero exit; the splash never hangs on.
        releaseSplash();
        MessageBox::show(nullptr, QStringLiteral("Quillbox を起動できませんでした。\r\n") + QString::fromLocal8Bit(failure.what()),
                         QStringLiteral("エラー"), MessageBox::Icon::Error);
        return 1;
    }
}
