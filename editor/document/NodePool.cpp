#include "NodePool.h"

#include "HugePages.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define NODE_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NODE_POOL_ASAN 1
#endif
#endif

#ifdef NODE_POOL_ASAN
#include <sanitizer/asan_interface.h>
// Blocks not handed out stay poisoned, so the sanitizer still sees a node used after
// it was freed.
#define NODE_POOL_POISON(start, byteCount) ASAN_POISON_MEMORY_REGION(start, byteCount)
#define NODE_POOL_UNPOISON(start, byteCount) ASAN_UNPOISON_MEMORY_REGION(start, byteCount)
#else
#define NODE_POOL_POISON(start, byteCount) ((void)(start), (void)(byteCount))
#define NODE_POOL_UNPOISON(start, byteCount) ((void)(start), (void)(byteCount))
#endif

namespace {

constexpr std::size_t HugePageBytes = std::size_t(2) << 20;
// Slabs grow from one section to 4 MB: a small outline takes little, a large one
// gets slabs that huge pages can back.
constexpr std::size_t LargestSlabShift = 6;

// Large slabs are mapped on their own, aligned to huge pages, so that all of one goes
// back to the system when it is freed; small ones come from the heap.
void* newSlab(std::size_t byteCount) {
    if (byteCount < HugePageBytes)
        return ::operator new(byteCount, std::align_val_t(byteCount));
    void* mapped = ::mmap(nullptr, byteCount + HugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char* start = static_cast<char*>(mapped);
    char* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + HugePageBytes - 1) &
                                            ~(std::uintptr_t(HugePageBytes) - 1));
    if (aligned > start)
        ::munmap(start, static_cast<std::size_t>(aligned - start));
    if (char* tail = aligned + byteCount; tail < start + byteCount + HugePageBytes)
        ::munmap(tail, static_cast<std::size_t>(start + byteCount + HugePageBytes - tail));
    adviseHugePages(aligned, byteCount);
    return aligned;
}

void deleteSlab(void* slab, std::size_t byteCount) noexcept {
    if (byteCount < HugePageBytes)
        ::operator delete(slab, std::align_val_t(byteCount));
    else
        ::munmap(slab, byteCount);
}

} // namespace

NodePool::~NodePool() { freeSlabs(); }

void NodePool::freeSlabs() noexcept {
    for (const auto& [start, byteCount] : m_slabs) {
        NODE_POOL_UNPOISON(start, byteCount);
        deleteSlab(start, byteCount);
    }
    m_slabs.clear();
    std::fill(std::begin(m_free), std::end(m_free), nullptr);
    m_next = m_sectionEnd = m_slabNext = m_slabEnd = nullptr;
}

void* NodePool::allocate(std::size_t byteCount) {
    assert(byteCount > 0 && byteCount <= LargestBlock);
    const std::size_t size = sizeClass(byteCount);
    if (FreeBlock* block = m_free[size]) {
        NODE_POOL_UNPOISON(block, (size + 1) * Granule);
        m_free[size] = block->next;
        ++m_blocksInUse;
        return block;
    }
    const std::size_t blockBytes = (size + 1) * Granule;
    if (static_cast<std::size_t>(m_sectionEnd - m_next) < blockBytes)
        openSection();
    void* block = m_next;
    m_next += blockBytes;
    NODE_POOL_UNPOISON(block, blockBytes);
    ++m_blocksInUse;
    return block;
}

void NodePool::release(void* block, std::size_t byteCount) noexcept {
    if (!block)
        return;
    // An emptied outline, as after closing a large document, holds no memory.
    if (--m_blocksInUse == 0)
        return freeSlabs();
    const std::size_t size = sizeClass(byteCount);
    m_free[size] = new (block) FreeBlock{m_free[size]};
    NODE_POOL_POISON(block, (size + 1) * Granule);
}

void* NodePool::ownerOf(const void* block) noexcept {
    const auto section = reinterpret_cast<std::uintptr_t>(block) & ~(std::uintptr_t(SectionBytes) - 1);
    return reinterpret_cast<const SectionHeader*>(section)->owner;
}

void NodePool::openSection() {
    if (m_slabNext == m_slabEnd) {
        const std::size_t byteCount = SectionBytes << std::min(m_slabs.size(), LargestSlabShift);
        m_slabs.reserve(m_slabs.size() + 1);
        auto* slab = static_cast<char*>(newSlab(byteCount));
        m_slabs.emplace_back(slab, byteCount);
        NODE_POOL_POISON(slab, byteCount);
        m_slabNext = slab;
        m_slabEnd = slab + byteCount;
    }
    char* section = m_slabNext;
    m_slabNext += SectionBytes;
    NODE_POOL_UNPOISON(section, sizeof(SectionHeader));
    new (section) SectionHeader{m_owner};
    m_next = section + sizeof(SectionHeader);
    m_sectionEnd = section + SectionBytes;
}
