#pragma once

#include <chrono>
#include <optional>

// When a tray icon's single click is reported: only after the double-click time has
// passed without a second click, so a double click never also gives a click. Plain,
// so a test can run it on a clock of its own.
class SingleClick {
public:
    using Clock = std::chrono::steady_clock;

    explicit SingleClick(std::chrono::milliseconds wait) : m_wait(wait) {}

    // A left button up; clickAssigned: whether anybody hears the click.
    void leftUp(Clock::time_point now, bool clickAssigned);
    // A double click: its own up then clears the pending click.
    void doubleClick() { m_pending = true; }
    // The icon was disabled.
    void cancel() { m_pending = false; }

    // When the wait ends, if one runs.
    std::optional<Clock::time_point> deadline() const { return m_deadline; }
    // At or after the deadline: the wait ends; true when the click is to be reported.
    bool waitEnded(Clock::time_point now, bool clickAssigned);

    bool pending() const { return m_pending; }

private:
    std::chrono::milliseconds m_wait;
    bool m_pending = false;
    std::optional<Clock::time_point> m_deadline;
};
