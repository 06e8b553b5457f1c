#pragma once

#include <cstddef>

// While it lives, the heap grows in large steps and each step is asked for huge pages,
// so that a structure of many small blocks built at once (a document's nodes and
// texts) does not take its fresh memory page by page, which is slow on some machines.
// When it ends, memory freed inside the heap while it lived goes back to the system.
// Only a hint about memory: what is allocated, and every byte of it, is as without it.
class HeapGrowth {
public:
    // stepByteCount: about what the heap is expected to grow by.
    explicit HeapGrowth(std::size_t stepByteCount);
    ~HeapGrowth();
    HeapGrowth(const HeapGrowth&) = delete;
    HeapGrowth& operator=(const HeapGrowth&) = delete;

    // Call now and then while allocating: asks huge pages for what the heap grew by
    // since the last call. Cheap when it did not grow.
    void poll();

private:
    char* m_advisedEnd = nullptr;
};
