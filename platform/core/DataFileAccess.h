#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// Reading, locking and safely replacing data and template files.
namespace DataFileAccess {

// The whole file. Anything but a regular file (a folder, a FIFO, a device) is refused
// before a byte is read, so it can neither hang nor confuse the caller. Codes:
// NotFound, CannotOpen, NotRegularFile, ReadFailed. progress gets the running total
// after each chunk.
Result<std::string> readRegularFile(const QString& path, std::function<void(size_t bytesRead)> progress = {});
// As readRegularFile, but a file of more than maxByteCount bytes is refused with TooLarge
// before a byte is read, as is one that grows past it while it is read.
Result<std::string> readRegularFileWithin(const QString& path, size_t maxByteCount);

// A regular file opened to be read piece by piece, so that a large one is never held
// whole. Refused as readRegularFile refuses it: NotFound, CannotOpen, NotRegularFile.
class FileReader {
public:
    static Result<FileReader> open(const QString& path);
    ~FileReader();
    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&& other) noexcept;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // The size the file had when opened: a hint only, as for readRegularFile.
    size_t sizeHint() const { return m_sizeHint; }
    // Up to byteCount bytes at into; 0 at the end. ReadFailed on an error.
    Result<size_t> read(char* into, size_t byteCount);

private:
    FileReader(int fd, size_t sizeHint) : m_fd(fd), m_sizeHint(sizeHint) {}

    int m_fd = -1;
    size_t m_sizeHint = 0;
};

// A file read piece by piece whose first piece is read as it opens, so that a file that
// cannot be read at all, or holds nothing, is told before anything is done with it.
class PieceReader {
public:
    // As FileReader::open; ReadFailed when the first piece cannot be read.
    static Result<PieceReader> open(const QString& path);

    // The size the file had when opened, or its first piece if that is more: a hint only.
    size_t sizeHint() const { return std::max(m_file.sizeHint(), m_first.size()); }
    bool empty() const { return m_first.empty(); }
    // Up to byteCount bytes at into, the first piece's first; 0 at the end and after a
    // failed read, which failure() then tells.
    size_t read(char* into, size_t byteCount);
    const std::optional<Error>& failure() const { return m_failure; }
    // Read through to its end without a failure.
    bool atEnd() const { return m_atEnd; }

private:
    PieceReader(FileReader file, std::string first)
        : m_file(std::move(file)), m_first(std::move(first)) {}

    FileReader m_file;
    std::string m_first;
    size_t m_firstTaken = 0;
    bool m_atEnd = false;
    std::optional<Error> m_failure;
};

// The "document open in this window" lock: a shared flock, so other instances may
// still read the file but cannot take it exclusively to save over it.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Not held when the file cannot be opened or someone holds it exclusively.
    static FileLock shared(const QString& path);

    bool held() const { return m_fd >= 0; }
    void release();

private:
    explicit FileLock(int fd) : m_fd(fd) {}
    friend class LockHandover;

    int m_fd = -1;
};

// Whether another window or program holds a lock on the file. A file that cannot be
// opened counts as in use too, as a failed exclusive open does on Windows.
bool isInUse(const QString& path);

// Replaces the file so that a failure at any point leaves the old one untouched: a
// temporary file beside it is written, flushed and renamed over it. That file has no
// name until just before the rename where the file system allows, so a killed save
// leaves nothing; a successful one removes what killed saves of the file left beside
// it (see ReplacementFile). A symbolic link
// (or chain) is followed and the file it names is replaced; a dangling one gets that
// file created. While it works it holds an exclusive lock on the old file and drops
// it on return, so this fails with InUse when any window has the file open,
// including a FileLock of this process: release yours first. Other codes:
// NotRegularFile, ReadOnly, CannotCreate (no permission or no folder for a new file),
// WriteFailed (with the platform's text, also where the folder has no room for one).
//
// The file is rewritten in place instead where its folder takes no new file (closed,
// or out of room) but the file itself is writable, and where it has more than one
// name, so that every name sees the new bytes. The old bytes are first put in a
// saving copy (see SavingCopy) in copyFolder, else in the user's state folder, and
// synced; the copy is removed once the new bytes are synced. So a crash part-way
// leaves the old bytes in the file or in the copy (savingCopiesOf finds it); a write
// that fails (a full disk) leaves the old contents, and no save is made without the
// copy.
Result<void> writeFileSafely(const QString& path, const std::string& bytes,
                             const QString& copyFolder = {});

// As writeFileSafely, and hands back a shared FileLock on the new contents, taken
// before they appear under the path, so no other instance can slip in between the
// save and the lock. In the in-place case another program may, very rarely, take the
// file in the moment the lock changes over; the save stands and held() says false.
Result<FileLock> writeFileSafelyAndLock(const QString& path, const std::string& bytes,
                                        const QString& copyFolder = {});

// The saving copies an interrupted in-place save of the file left in copyFolder or the
// user's state folder, by path.
QStringList savingCopiesOf(const QString& path, const QString& copyFolder = {});

// Copies a regular file (a backup copy), replacing `to` as writeFileSafely does but
// without asking for its lock: a backup is ours to overwrite.
Result<void> copyFileSafely(const QString& from, const QString& to);

// Same device and inode after following links; false when either is missing.
bool sameFile(const QString& a, const QString& b);

} // namespace DataFileAccess
