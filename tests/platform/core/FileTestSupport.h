#pragma once

#include "Result.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

// What the file-writing tests share: files read and written byte for byte, recognisable
// contents, and a child's rights cut down to an ordinary user's.

// The file's bytes, or "<missing>".
std::string bytesOf(const QString& path);
void writeBytes(const QString& path, const std::string& bytes);

// Big buffers compare without printing megabytes on a failure.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected);

// Every 8 bytes hold their own offset, so a shifted or stale block shows.
std::string offsetPattern(size_t byteCount);

bool isRoot();

// A child's exit code for a set-up this system does not allow.
inline constexpr int SetUpRefused = 77;

struct ChildEnd {
    bool setUpRefused = false;
    bool killed = false; // by a signal
    int code = -2;       // -1: the save succeeded
    std::string detail;
};

// Runs the save in a child, so its rights, limits and system calls can be cut down
// without touching this process. setUp returns false when this system does not allow it.
ChildEnd inChild(const std::function<bool()>& setUp, const std::function<Result<void>()>& save);

// Root without the capability that lets it write into any folder: what an ordinary
// user is in a folder that is not theirs.
bool dropFolderOverride();
