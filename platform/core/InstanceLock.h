#pragma once

#include <QString>

// A lock that one process at a time holds on a file for its whole life. It is an
// open-file-description write lock: taking it is one atomic step, it ends with the
// process however that ends, and it never reaches a started child (O_CLOEXEC).
class InstanceLock {
public:
    enum class State {
        Taken,         // this process holds it
        HeldElsewhere, // another process holds it
        Unavailable,   // the file cannot be opened: nobody can be told apart
    };

    // Tries once, without waiting. The holder writes its process id into the file.
    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }

    // Whether some process holds the lock, asked without taking it even for a moment:
    // a starting holder must never find it busy because of the question.
    static bool isHeld(const QString& path);

    // The loader's lock, in the per-user runtime folder, one for each X display.
    static QString loaderLockPath();

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
};
