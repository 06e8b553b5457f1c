#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

// The house error: what failed, and a detail for the message or the log.
enum class ErrorCode {
    InvalidArgument,
    NotFound,
    ReadFailed,
    WriteFailed,
    LockFailed,
    Unsupported,
    CannotOpen,     // it exists, but open() refused it
    NotRegularFile, // a folder, FIFO, device or socket where a file was wanted
    ReadOnly,
    InUse,          // another window or program holds the file's lock
    CannotCreate,   // no new file can be made there (missing or closed folder)
    Malformed,      // bytes that break their format's rules
    TooLarge,       // more than the reader can take
};

struct Error {
    ErrorCode code;
    std::string detail;
};

// A value or an Error, shaped like std::expected (which C++20 lacks).
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool hasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    T& value() & { assert(hasValue()); return std::get<0>(m_state); }
    const T& value() const& { assert(hasValue()); return std::get<0>(m_state); }
    T&& value() && { assert(hasValue()); return std::get<0>(std::move(m_state)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { assert(!hasValue()); return std::get<1>(m_state); }

    template <typename U> T valueOr(U&& fallback) const {
        return hasValue() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

private:
    std::variant<T, Error> m_state;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool hasValue() const { return !m_failed; }
    explicit operator bool() const { return hasValue(); }
    const Error& error() const { assert(m_failed); return m_error; }

private:
    Error m_error{ErrorCode::InvalidArgument, {}};
    bool m_failed = false;
};
