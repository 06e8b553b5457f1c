#pragma once

#include "ExtMemo.h"

// Loads the memo quietly: no signals, no repaint until done, and the undo emptied however
// the load ends.
class MemoLoad {
public:
    explicit MemoLoad(TExtMemo* memo) : m_memo(memo), m_signalsBlocked(memo->blockSignals(true)) {
        m_memo->setUpdatesEnabled(false);
    }
    ~MemoLoad() {
        m_memo->blockSignals(m_signalsBlocked);
        m_memo->setUpdatesEnabled(true);
        m_memo->ClearUndo();
    }
    MemoLoad(const MemoLoad&) = delete;
    MemoLoad& operator=(const MemoLoad&) = delete;

private:
    TExtMemo* m_memo;
    bool m_signalsBlocked;
};
