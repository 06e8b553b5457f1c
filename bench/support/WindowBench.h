#pragma once

#include "MainUnit1.h"

#include <QCoreApplication>

// The main window at 800 x 600, shown, its first-show work done.
inline void showStarted(TMainForm1& window) {
    window.resize(800, 600);
    window.show();
    while (window.tree().count() != 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
