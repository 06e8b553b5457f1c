#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Small blocks of a few sizes for the nodes of one outline, cut from large slabs: a
// million nodes pay no heap overhead per block, and the first touch of a large slab
// can be backed by huge pages. A block knows the owner of its pool. The slabs go
// back to the system once every block is given back, and with the pool.
class NodePool {
public:
    static constexpr std::size_t Granule = 16; // block sizes and alignment
    static constexpr std::size_t LargestBlock = 256;

    explicit NodePool(void* owner) : m_owner(owner) {}
    ~NodePool();
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // byteCount at most LargestBlock; given back with the same byteCount.
    void* allocate(std::size_t byteCount);
    void release(void* block, std::size_t byteCount) noexcept;

    static void* ownerOf(const void* block) noexcept;

private:
    // Slabs are cut into sections of this size and alignment, each opening with its
    // owner, so that a block finds it from its own address.
    static constexpr std::size_t SectionBytes = std::size_t(64) << 10;
    struct alignas(Granule) SectionHeader {
        void* owner;
    };
    struct FreeBlock {
        FreeBlock* next;
    };

    static std::size_t sizeClass(std::size_t byteCount) { return (byteCount + Granule - 1) / Granule - 1; }
    void openSection();
    void freeSlabs() noexcept;

    void* m_owner;
    std::size_t m_blocksInUse = 0;
    FreeBlock* m_free[LargestBlock / Granule] = {};
    char* m_next = nullptr; // the unused rest of the current section
    char* m_sectionEnd = nullptr;
    char* m_slabNext = nullptr; // the sections of the current slab not yet opened
    char* m_slabEnd = nullptr;
    std::vector<std::pair<void*, std::size_t>> m_slabs; // start and byte count
};
