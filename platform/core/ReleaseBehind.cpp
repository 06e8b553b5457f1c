#include "ReleaseBehind.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

void ReleaseBehind::readUpTo(size_t byteOffset) {
    byteOffset = std::min(byteOffset, m_bytes.size());
    if (byteOffset < m_released + StepByteCount)
        return;
    static const uintptr_t pageByteCount = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Whole pages inside the buffer only: its neighbours in the heap are not ours.
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_bytes.data());
    const uintptr_t from = (start + m_released + pageByteCount - 1) / pageByteCount * pageByteCount;
    const uintptr_t to = (start + byteOffset) / pageByteCount * pageByteCount;
    if (to <= from)
        return;
    // A refusal only leaves the memory in use.
    (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    m_released = to - start;
}
