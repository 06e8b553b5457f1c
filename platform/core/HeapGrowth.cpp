#include "HeapGrowth.h"

#include "HugePages.h"

#include <algorithm>
#include <malloc.h>
#include <unistd.h>

namespace {

// glibc's own default padding of each heap extension.
constexpr std::size_t DefaultTopPadByteCount = std::size_t(128) << 10;
constexpr std::size_t SmallestStepByteCount = std::size_t(4) << 20;
constexpr std::size_t LargestStepByteCount = std::size_t(1) << 30;

char* heapEnd() { return static_cast<char*>(::sbrk(0)); }

// Setting the padding turns off glibc's own raising of its mmap and trim thresholds;
// they are set once to where that raising ends, so large blocks keep coming from the
// heap, whose memory is already in use, as they would have.
void fixThresholds() {
    static const bool fixed = [] {
        constexpr int MmapThresholdByteCount = 32 << 20;
        ::mallopt(M_MMAP_THRESHOLD, MmapThresholdByteCount);
        ::mallopt(M_TRIM_THRESHOLD, 2 * MmapThresholdByteCount);
        return true;
    }();
    (void)fixed;
}

} // namespace

HeapGrowth::HeapGrowth(std::size_t stepByteCount) {
    fixThresholds();
    const std::size_t step = std::clamp(stepByteCount, SmallestStepByteCount, LargestStepByteCount);
    ::mallopt(M_TOP_PAD, static_cast<int>(step));
    m_advisedEnd = heapEnd();
}

HeapGrowth::~HeapGrowth() {
    poll();
    // What the building freed on the way (the smaller copies of a list grown by doubling)
    // lies between blocks still in use, resident until given back.
    ::malloc_trim(0);
    ::mallopt(M_TOP_PAD, static_cast<int>(DefaultTopPadByteCount));
}

void HeapGrowth::poll() {
    char* const end = heapEnd();
    if (end == m_advisedEnd || end == reinterpret_cast<char*>(-1))
        return;
    // The heap's first pages of a step are touched by the allocation that made it;
    // the rest of the step has not been, so it can be had in huge pages.
    if (m_advisedEnd && end > m_advisedEnd)
        adviseHugePages(m_advisedEnd, static_cast<std::size_t>(end - m_advisedEnd));
    m_advisedEnd = end;
}
