/*
 * Tracks one pending tray click and its deadline. A left up arms both, and an up while a click is
 * pending disarms it. waitEnded reports the click once, after the deadline.
 */
#include "SingleClick.h"

void SingleClick::leftUp(Clock::time_point now, bool clickAssigned) {
    if (!clickAssigned) {
        m_pending = false;
        return;
    }
    if (m_pending) {
        // The up that follows a double click.
        m_pending = false;
        return;
    }
    m_pending = true;
    m_deadline = now + m_wait;
}

bool SingleClick::waitEnded(Clock::time_point now, bool clickAssigned) {
    if (!m_deadline || now < *m_deadline)
        return false;
    m_deadline.reset();
    const bool fire = clickAssigned && m_pending;
    m_pending = false;
    return fire;
}
