/*
 * Keeps the children of one node as unique_ptrs in a single heap block: a Block header with the
 * size and capacity, followed directly by the items. Room grows by doubling, starting at two, and
 * each growth moves the items into a new block. Taking out the last item frees the block, so an
 * empty list is again just a null pointer. Inserting and taking shift the later rows, and
 * renumbering them is left to the caller.
 */
#include "OutlineNodeList.h"

#include "OutlineTree.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

OutlineNodeList::~OutlineNodeList() { clear(); }

// This list's nodes and block are freed before it takes over the other's block, and the other list
// is left empty and null.
OutlineNodeList& OutlineNodeList::operator=(OutlineNodeList&& other) noexcept {
    if (this != &other) {
        clear();
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

// Capacity must be at least the current size: every item is moved into the new block and destroyed
// in the old one before the old block is freed.
void OutlineNodeList::reallocate(uint32_t capacity) {
    void* raw = ::operator new(sizeof(Block) + static_cast<size_t>(capacity) * sizeof(Item));
    auto* block = new (raw) Block{0, capacity};
    Item* moved = reinterpret_cast<Item*>(block + 1);
    const uint32_t count = m_block ? m_block->size : 0;
    Item* old = items();
    for (uint32_t i = 0; i < count; ++i) {
        new (moved + i) Item(std::move(old[i]));
        old[i].~Item();
    }
    block->size = count;
    if (m_block)
        ::operator delete(m_block);
    m_block = block;
}

void OutlineNodeList::insert(size_t row, Item item) {
    const size_t count = size();
    if (!m_block || count == m_block->capacity) {
        // Doubling a count this large would overflow the 32-bit capacity.
        if (count >= std::numeric_limits<uint32_t>::max() / 2)
            throw std::length_error("too many nodes on one level");
        reallocate(count == 0 ? 2 : static_cast<uint32_t>(count * 2));
    }
    Item* list = items();
    if (row == count) {
        new (list + count) Item(std::move(item));
    } else {
        // Example: with 3 items and row 1, slot 3 is built from slot 2, slot 1 moves back into
        // slot 2, and slot 1 takes the new item.
        new (list + count) Item(std::move(list[count - 1]));
        std::move_backward(list + row, list + count - 1, list + count);
        list[row] = std::move(item);
    }
    ++m_block->size;
}

OutlineNodeList::Item OutlineNodeList::take(size_t row) {
    Item* list = items();
    const size_t count = size();
    Item taken = std::move(list[row]);
    std::move(list + row + 1, list + count, list + row);
    list[count - 1].~Item();
    // Taking the last row frees the block, so an empty list holds no heap memory.
    if (--m_block->size == 0) {
        ::operator delete(m_block);
        m_block = nullptr;
    }
    return taken;
}

void OutlineNodeList::clear() {
    if (!m_block)
        return;
    // Taken off first: a node freed here must not see itself in a half-cleared list.
    Block* block = std::exchange(m_block, nullptr);
    Item* list = reinterpret_cast<Item*>(block + 1);
    for (uint32_t i = 0; i < block->size; ++i)
        list[i].~Item();
    ::operator delete(block);
}
