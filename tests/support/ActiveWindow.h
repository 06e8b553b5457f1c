#pragma once

#include <QWidget>
#include <QtTest>

// Keys and focus need the window itself active. QTest::qWaitForWindowActive does not
// say that much of a dialog: a window counts as active there while its parent is.
inline bool waitUntilActive(QWidget* widget, int timeout = 5000) {
    QWidget* window = widget->window();
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, timeout);
}
