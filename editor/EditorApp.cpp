/*
 * Starts the editor. The platform is prepared before the QApplication exists and installed after
 * it. Then an empty 800 x 600 titled main window is shown, and the event loop runs until exit.
 */
#include "EditorApp.h"

#include "Application.h"

#include <QApplication>
#include <QMainWindow>

int runEditor(int argc, char** argv) {
    Application::preparePlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    Application::install();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Untitled - Quillbox"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
