#pragma once

#include <QEvent>
#include <QObject>

// Notes the first paint of the widget it watches.
class PaintWatcher : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop until the watcher saw a paint, or the limit passed.
void waitForPaint(const PaintWatcher& watcher, int limitMs = 10000);

// The process's resident set and its peak (VmRSS, VmHWM).
struct Memory {
    double residentBytes = 0;
    double peakBytes = 0;
};
Memory memoryNow();
// Freed memory goes back to the system, and the peak starts again from what is resident.
void settleMemory();
