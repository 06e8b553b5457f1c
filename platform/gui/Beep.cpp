/*
 * Counts every beep, and sounds it only once an application exists.
 */
#include "Beep.h"

#include <QApplication>

namespace {
int g_beeps = 0;
}

void beep() {
    ++g_beeps;
    if (qApp)
        QApplication::beep();
}

int beepCount() { return g_beeps; }
