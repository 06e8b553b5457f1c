#pragma once

#include <cstddef>
#include <string>

// Gives the memory of a large buffer back to the system as a reader gets through it,
// so that a document being read does not hold its whole file beside its whole tree.
// The bytes released read as zeros afterwards; the buffer itself stays valid.
class ReleaseBehind {
public:
    explicit ReleaseBehind(std::string& bytes) : m_bytes(bytes) {}
    ReleaseBehind(const ReleaseBehind&) = delete;
    ReleaseBehind& operator=(const ReleaseBehind&) = delete;

    // Every byte before byteOffset has been looked at for the last time. Released in
    // large steps, so that a reader may call this after every line.
    void readUpTo(size_t byteOffset);

private:
    static constexpr size_t StepByteCount = size_t(8) << 20;

    std::string& m_bytes;
    size_t m_released = 0; // bytes from the start that are (or need not be) released
};
