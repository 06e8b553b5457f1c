#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

// Files that are not what a reader expects: huge ones that cost no disk, FIFOs, and files
// that cannot be opened for a while.

// A file of byteCount zero bytes whose blocks are never written.
inline bool makeSparseFile(const QString& path, int64_t byteCount) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool sized = ::ftruncate(fd, static_cast<off_t>(byteCount)) == 0;
    return ::close(fd) == 0 && sized;
}

// The bytes this process has taken through read calls so far, from any file.
inline uint64_t processReadByteCount() {
    std::ifstream io("/proc/self/io");
    std::string name;
    uint64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    return 0;
}

inline bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A thread of a test's helper, which run() may hold until stop(): waitFor() waits the time
// given or until stop(), and says which came first.
class StoppableThread {
public:
    StoppableThread() = default;
    ~StoppableThread() { stop(); }
    StoppableThread(const StoppableThread&) = delete;
    StoppableThread& operator=(const StoppableThread&) = delete;

    void run(std::function<void()> work) { m_thread = std::thread(std::move(work)); }
    void stop() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    template <class Duration> bool waitFor(Duration duration) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_wake.wait_for(lock, duration, [this] { return m_stopped; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    std::thread m_thread;
};

// Frees whoever is stuck opening or reading the FIFOs after the bound, by a writer that
// opens each and goes, so that a test of a reader that waits fails instead of hanging.
// fired() tells whether that was needed.
class FifoWatchdog {
public:
    explicit FifoWatchdog(QStringList fifoPaths,
                          std::chrono::seconds bound = std::chrono::seconds(5))
        : m_paths(std::move(fifoPaths)) {
        m_thread.run([this, bound] { watch(bound); });
    }

    void stop() { m_thread.stop(); }
    bool fired() const { return m_fired; }

private:
    void watch(std::chrono::seconds bound) {
        if (m_thread.waitFor(bound))
            return;
        m_fired = true;
        while (!m_thread.waitFor(std::chrono::milliseconds(20))) {
            for (const QString& path : m_paths) {
                const int fd =
                    ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }

    QStringList m_paths;
    std::atomic<bool> m_fired = false;
    StoppableThread m_thread; // last: stopped before the members it reads go
};

// Runs work, which may open the FIFO at fifoPath, and says whether it finished within the
// bound without the watchdog's help.
inline bool finishesBesideFifo(const QString& fifoPath, const std::function<void()>& work) {
    FifoWatchdog watchdog({fifoPath});
    work();
    watchdog.stop();
    return !watchdog.fired();
}

// A regular file that cannot be opened until released, as /proc/kmsg cannot be read while
// the kernel has nothing to say: a write lease holds every open of it, from any thread,
// until release() or the bound, so a test of a reader that waits fails instead of hanging.
// held() is false where the file system gives no leases; fired() tells whether the bound
// had to free the file.
class LeasedFile {
public:
    explicit LeasedFile(const QString& path, std::chrono::seconds bound = std::chrono::seconds(3))
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        // No owner: a broken lease would otherwise send this process SIGIO, which kills.
        m_held =
            m_fd >= 0 && ::fcntl(m_fd, F_SETLEASE, F_WRLCK) == 0 && ::fcntl(m_fd, F_SETOWN, 0) == 0;
        m_thread.run([this, bound] {
            if (!m_thread.waitFor(bound))
                m_fired = true;
            if (m_fd >= 0)
                ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
        });
    }
    ~LeasedFile() {
        release();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    void release() { m_thread.stop(); }
    bool held() const { return m_held; }
    bool fired() const { return m_fired; }

private:
    int m_fd = -1;
    bool m_held = false;
    std::atomic<bool> m_fired = false;
    StoppableThread m_thread;
};
