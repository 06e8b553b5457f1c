#pragma once

#include "Application.h"
#include "TestEnvironment.h"

#include <QtGlobal>

#include <cstdio>

// The start of an X11 test program, before its QApplication: a home of its own and the
// xcb platform, as the programs take it. False, after saying so, without an X server.
inline bool prepareX11Tests() {
    isolateHome();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("SKIP: no X server (DISPLAY is not set)\n");
        return false;
    }
    qunsetenv("QT_QPA_PLATFORM");
    Application::preparePlatform();
    return true;
}
