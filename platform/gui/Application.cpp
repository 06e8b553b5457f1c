/*
 * Sets up the Qt environment that both programs share. preparePlatform must run before the
 * QApplication exists, install after it, and the X11 queries answer only once a QGuiApplication is
 * running.
 */
#include "Application.h"

#include "FontSubstitutes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Application {

void preparePlatform() {
    // A platform already named in QT_QPA_PLATFORM is kept; xcb is chosen only when an X display is
    // set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void install() {
    // The interface is Japanese whatever the locale, standard buttons included.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    registerFontSubstitutes();
}

bool isX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

xcb_connection_t* x11Connection() {
    // nullptr before the QGuiApplication exists or on any platform but xcb.
    if (!qGuiApp || !isX11())
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace Application
