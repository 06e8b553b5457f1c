#pragma once

#include "EditorWindows.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <vector>

class QElapsedTimer;
class QTimer;

// Asks every editor window to close, one at a time, so each runs its own close with its
// save question before the next is asked. The next goes when the last is gone, or when
// it has shown no new dialog of its own for a while (the question was cancelled, or it
// never answers). Never kills.
class EditorQuitter : public QObject {
    Q_OBJECT

public:
    explicit EditorQuitter(QObject* parent = nullptr);
    ~EditorQuitter() override;

    // Off X11 nothing is asked and false is returned.
    bool start(const EditorWindows::Identity& editor);
    bool running() const;

    static constexpr int QuietMilliseconds = 2000;

Q_SIGNALS:
    void finished();

private:
    void askNext();
    void watch();
    bool hasNewTransient() const;

    std::deque<uint32_t> m_windows;
    uint32_t m_current = 0;
    // Its dialogs from before the request (a find box left open) are not its answer.
    std::vector<uint32_t> m_earlierTransients;
    QTimer* m_poll = nullptr;
    qint64 m_quietSince = 0;
    bool m_running = false;
};
