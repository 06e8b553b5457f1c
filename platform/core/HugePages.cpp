#include "HugePages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

bool adviseHugePages(void* data, std::size_t byteCount) {
    // Below one huge page there is nothing to gain.
    constexpr std::size_t SmallestByteCount = std::size_t(2) << 20;
    if (data == nullptr || byteCount < SmallestByteCount)
        return false;
    static const auto pageByteCount = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Whole pages inside the buffer only: its neighbours in the heap are not ours.
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t from = (start + pageByteCount - 1) / pageByteCount * pageByteCount;
    const uintptr_t to = (start + byteCount) / pageByteCount * pageByteCount;
    if (to <= from)
        return false;
    return ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
}
