/*
 * Closes a set of editor windows one at a time on X11. start snapshots the matching client windows
 * into a queue. askNext sends a delete request to the next one that is still listed. A 100 ms
 * timer then drives watch, which moves on when that window disappears or when its transients stay
 * unchanged for QuietMilliseconds. When the queue runs dry, the timer stops, state is cleared and
 * finished is emitted.
 */
#include "EditorQuitter.h"

#include "Application.h"
#include "X11Windows.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

EditorQuitter::EditorQuitter(QObject* parent) : QObject(parent), m_poll(new QTimer(this)) {
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &EditorQuitter::watch);
}

EditorQuitter::~EditorQuitter() = default;

bool EditorQuitter::running() const {
    return m_running;
}

bool EditorQuitter::start(const EditorWindows::Identity& editor) {
    if (!Application::isX11())
        return false;
    // A second start while running neither restarts nor re-queues; it just reports success.
    if (m_running)
        return true;
    const std::vector<uint32_t> windows =
        EditorWindows::editorWindows(X11Windows::clientWindows(), editor);
    m_windows.assign(windows.begin(), windows.end());
    m_running = true;
    askNext();
    return true;
}

void EditorQuitter::askNext() {
    while (!m_windows.empty()) {
        m_current = m_windows.front();
        m_windows.pop_front();
        // A window that vanished since the snapshot is skipped without any wait.
        if (!X11Windows::isListed(m_current))
            continue;
        m_earlierTransients = X11Windows::transientsOf(m_current);
        X11Windows::sendDelete(m_current);
        m_quietSince = QDateTime::currentMSecsSinceEpoch();
        m_poll->start();
        return;
    }
    m_poll->stop();
    m_current = 0;
    m_earlierTransients.clear();
    m_running = false;
    Q_EMIT finished();
}

bool EditorQuitter::hasNewTransient() const {
    for (const uint32_t transient : X11Windows::transientsOf(m_current))
        if (std::find(m_earlierTransients.begin(), m_earlierTransients.end(), transient) ==
            m_earlierTransients.end())
            return true;
    return false;
}

void EditorQuitter::watch() {
    if (!X11Windows::isListed(m_current)) {
        askNext();
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (hasNewTransient())
        m_quietSince = now;
    else if (now - m_quietSince >= QuietMilliseconds)
        askNext();
}
