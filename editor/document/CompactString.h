/*
 * Stores a byte string in a fixed Bytes-sized array that holds either an in-place text or a
 * pointer to a heap block, told apart by the lowest bit of the first byte. Each change builds a
 * new CompactString through reserveFresh and fill, then release drops the old storage and take
 * moves the new bytes in, so an instance owns at most one block. All-zero bytes mean empty, and
 * take and release leave that state behind.
 */
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

// A byte string for the fields an outline holds a million of: it takes no heap
// memory when empty or when it fits in its own Bytes (up to Bytes - 1 bytes), and
// one heap block of its exact size otherwise. Read it as a std::string_view.
template <std::size_t Bytes = sizeof(void*)> class CompactString {
    // Bytes of at least a pointer, in whole pointers, lets the heap pointer overlay the array; the
    // cap of 128 keeps the tagged size byte in range, since 127 << 1 | 1 is 255.
    static_assert(Bytes >= sizeof(void*) && Bytes % sizeof(void*) == 0 && Bytes <= 128);

public:
    static constexpr std::size_t InPlaceCapacity = Bytes - 1;

    CompactString() noexcept = default;
    template <typename Text>
        requires std::is_convertible_v<const Text&, std::string_view>
    CompactString(const Text& text) { fill(std::string_view(text)); }
    CompactString(std::size_t count, char c) { fill(count, c); }
    CompactString(const CompactString& other) { fill(other.view()); }
    // The source is left all zero, that is empty, so its destructor frees nothing.
    CompactString(CompactString&& other) noexcept { take(other); }
    ~CompactString() { release(); }

    CompactString& operator=(const CompactString& other) {
        if (this != &other)
            assign(other.view());
        return *this;
    }
    CompactString& operator=(CompactString&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    template <typename Text>
        requires std::is_convertible_v<const Text&, std::string_view>
    CompactString& operator=(const Text& text) {
        assign(std::string_view(text));
        return *this;
    }

    // In place, the first byte holds size << 1 | 1: "abc" stores 7, and 7 >> 1 gives 3. A null
    // heap pointer is the empty string.
    std::size_t size() const noexcept {
        if (isInPlace())
            return m_bytes[0] >> 1;
        const Block* block = heapBlock();
        return block ? block->size : 0;
    }
    bool empty() const noexcept { return size() == 0; }
    // Never null; not followed by a NUL.
    const char* data() const noexcept {
        if (isInPlace())
            return reinterpret_cast<const char*>(m_bytes + 1);
        const Block* block = heapBlock();
        return block ? block->text() : "";
    }
    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    // byteOffset must be below size().
    char operator[](std::size_t byteOffset) const noexcept { return data()[byteOffset]; }

    // The text may be a part of this string's own.
    void assign(std::string_view text) {
        // The copy is made before release, so a view into the old bytes is read while they still
        // exist.
        CompactString fresh(text);
        release();
        take(fresh);
    }
    void assign(const char* text, std::size_t byteCount) { assign(std::string_view(text, byteCount)); }
    void assign(std::size_t count, char c) {
        CompactString fresh(count, c);
        release();
        take(fresh);
    }
    void append(std::string_view text) {
        CompactString joined;
        // Both parts are copied before release, so appending this string's own view works; a total
        // of zero leaves joined empty.
        if (char* room = joined.reserveFresh(size() + text.size())) {
            std::memcpy(room, data(), size());
            std::memcpy(room + size(), text.data(), text.size());
        }
        release();
        take(joined);
    }
    CompactString& operator+=(std::string_view text) {
        append(text);
        return *this;
    }
    void clear() noexcept { release(); }
    // Only the raw bytes move, so a heap block changes owner with its pointer and nothing is
    // allocated.
    void swap(CompactString& other) noexcept {
        alignas(void*) unsigned char bytes[Bytes];
        std::memcpy(bytes, m_bytes, Bytes);
        std::memcpy(m_bytes, other.m_bytes, Bytes);
        std::memcpy(other.m_bytes, bytes, Bytes);
    }

    template <typename Text>
        requires std::is_convertible_v<const Text&, std::string_view>
    friend bool operator==(const CompactString& a, const Text& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend std::string operator+(const CompactString& a, std::string_view b) {
        std::string joined;
        joined.reserve(a.size() + b.size());
        joined.append(a.view()).append(b);
        return joined;
    }
    friend std::string operator+(std::string a, const CompactString& b) { return std::move(a.append(b.view())); }
    template <typename Stream>
    friend auto operator<<(Stream& stream, const CompactString& text) -> decltype(stream << std::string_view()) {
        return stream << text.view();
    }

private:
    // A heap text: its size, then its bytes. Heap blocks are aligned, so a pointer to
    // one has its lowest bit clear; an in-place text keeps it set in its first byte.
    struct Block {
        std::size_t size;
        char* text() { return reinterpret_cast<char*>(this + 1); }
        const char* text() const { return reinterpret_cast<const char*>(this + 1); }
    };

    bool isInPlace() const noexcept { return (m_bytes[0] & 1) != 0; }
    // memcpy reads the pointer out of the byte array without reinterpreting the bytes as a pointer
    // object.
    Block* heapBlock() const noexcept {
        Block* block;
        std::memcpy(&block, m_bytes, sizeof block);
        return block;
    }
    // Only on an empty string.
    char* reserveFresh(std::size_t byteCount) {
        // Zero bytes keep the all-zero empty state, with no storage written.
        if (byteCount == 0)
            return nullptr;
        if (byteCount <= InPlaceCapacity) {
            m_bytes[0] = static_cast<unsigned char>(byteCount << 1 | 1);
            return reinterpret_cast<char*>(m_bytes + 1);
        }
        // The block is sizeof(Block) + byteCount with no NUL: 20 bytes on a 64-bit build take 8 +
        // 20 = 28.
        auto* block = new (::operator new(sizeof(Block) + byteCount)) Block{byteCount};
        std::memcpy(m_bytes, &block, sizeof block);
        return block->text();
    }
    void fill(std::string_view text) {
        if (char* room = reserveFresh(text.size()))
            std::memcpy(room, text.data(), text.size());
    }
    void fill(std::size_t count, char c) {
        if (char* room = reserveFresh(count))
            std::memset(room, static_cast<unsigned char>(c), count);
    }
    void take(CompactString& other) noexcept {
        std::memcpy(m_bytes, other.m_bytes, Bytes);
        std::memset(other.m_bytes, 0, Bytes);
    }
    // Deleting a null heap pointer does nothing, so releasing an empty string is harmless; zeroing
    // afterwards lets the object be reused or destroyed again.
    void release() noexcept {
        if (!isInPlace())
            ::operator delete(heapBlock());
        std::memset(m_bytes, 0, Bytes);
    }

    alignas(void*) unsigned char m_bytes[Bytes] = {};
};
