#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

class OutlineNode;

// The children of one node, or the top level, in one heap block that holds its own
// size and room: a leaf, most nodes of an outline, pays one null pointer for it.
class OutlineNodeList {
public:
    using Item = std::unique_ptr<OutlineNode>;

    OutlineNodeList() = default;
    ~OutlineNodeList();
    OutlineNodeList(OutlineNodeList&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    OutlineNodeList& operator=(OutlineNodeList&& other) noexcept;
    OutlineNodeList(const OutlineNodeList&) = delete;
    OutlineNodeList& operator=(const OutlineNodeList&) = delete;

    size_t size() const { return m_block ? m_block->size : 0; }
    bool empty() const { return size() == 0; }
    Item& operator[](size_t row) { return items()[row]; }
    const Item& operator[](size_t row) const { return items()[row]; }
    const Item& front() const { return items()[0]; }
    const Item& back() const { return items()[size() - 1]; }
    Item* begin() { return items(); }
    Item* end() { return items() + size(); }
    const Item* begin() const { return items(); }
    const Item* end() const { return items() + size(); }

    void insert(size_t row, Item item);
    // Takes the row out; the rows after it move up.
    Item take(size_t row);
    void clear();
    void swap(OutlineNodeList& other) noexcept { std::swap(m_block, other.m_block); }

private:
    struct Block {
        uint32_t size;
        uint32_t capacity;
    };
    static_assert(sizeof(Block) % alignof(Item) == 0);

    Item* items() const { return m_block ? reinterpret_cast<Item*>(m_block + 1) : nullptr; }
    void reallocate(uint32_t capacity);

    Block* m_block = nullptr;
};
