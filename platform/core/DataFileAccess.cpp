#include "DataFileAccess.h"

#include "PosixFile.h"
#include "ProgramPaths.h"
#include "ReplacementFile.h"
#include "SavingCopy.h"

#include "FileAccess.h"
#include "LargeBuffer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace DataFileAccess {

// Lets the save hand its descriptor over as a FileLock without making the
// descriptor constructor public.
class LockHandover {
public:
    static FileLock adopt(int fd) { return FileLock(fd); }
};

namespace {

using PosixFile::Descriptor;
using PosixFile::fsyncRetrying;
using PosixFile::writeAll;

constexpr size_t ChunkByteCount = size_t(1) << 20;

std::string errnoDetail(int error) { return std::strerror(error); }


int openReadOnly(const QByteArray& path) {
    // O_NONBLOCK so that opening a FIFO someone left at the path returns at once.
    return ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

bool flockRetrying(int fd, int operation) {
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}



// /proc tells the umask without the window in which a set-and-restore would make
// another thread create files with the wrong mode.
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QByteArray text = status.readAll();
        const qsizetype at = text.indexOf("\nUmask:");
        if (at >= 0) {
            const char* first = text.constData() + at + 7;
            const char* last = text.constData() + text.size();
            while (first < last && (*first == '\t' || *first == ' '))
                ++first;
            unsigned value = 0;
            const auto parsed = std::from_chars(first, last, value, 8);
            if (parsed.ec == std::errc() && value <= 0777)
                return static_cast<mode_t>(value);
        }
    }
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// A regular file opened to be read, its reads blocking again; the descriptor is the
// caller's. NotFound, CannotOpen, NotRegularFile, or ReadFailed.
Result<int> openRegular(const QByteArray& path, struct stat& st) {
    Descriptor fd(openReadOnly(path));
    if (fd.get() < 0)
        return Error{errno == ENOENT ? ErrorCode::NotFound : ErrorCode::CannotOpen, errnoDetail(errno)};
    if (::fstat(fd.get(), &st) != 0)
        return Error{ErrorCode::CannotOpen, errnoDetail(errno)};
    if (!S_ISREG(st.st_mode))
        return Error{ErrorCode::NotRegularFile, "not a regular file"};
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Error{ErrorCode::ReadFailed, errnoDetail(errno)};
    return fd.release();
}

Result<std::string> readOpened(int fd, const struct stat& st,
                               const std::function<void(size_t)>& progress,
                               size_t maxByteCount = SIZE_MAX) {
    const Error tooLarge{ErrorCode::TooLarge, errnoDetail(EFBIG)};
    if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > maxByteCount)
        return tooLarge;
    std::string bytes;
    try {
        // Read straight into a buffer of the file's size, each byte copied once. The size
        // is a hint only: /proc files say 0, a growing file says too little, so the buffer
        // grows when it fills; a file that shrank meanwhile ends where the reading did.
        // A full buffer is not grown to learn that the file ends there: a small read asks.
        const size_t expected = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
        reserveLarge(bytes, expected);
        bytes.resize(expected);
        size_t byteCount = 0;
        char beyond[4096];
        for (;;) {
            const bool full = byteCount == bytes.size();
            char* into = full ? beyond : bytes.data() + byteCount;
            const size_t want = full ? sizeof beyond : std::min(ChunkByteCount, bytes.size() - byteCount);
            const ssize_t n = ::read(fd, into, want);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return Error{ErrorCode::ReadFailed, errnoDetail(errno)};
            if (n == 0)
                break;
            if (static_cast<size_t>(n) > maxByteCount - byteCount)
                return tooLarge;
            if (full)
                bytes.append(beyond, static_cast<size_t>(n));
            byteCount += static_cast<size_t>(n);
            if (progress)
                progress(byteCount);
        }
        bytes.resize(byteCount);
    } catch (const std::bad_alloc&) {
        return Error{ErrorCode::ReadFailed, errnoDetail(ENOMEM)};
    } catch (const std::length_error&) {
        return Error{ErrorCode::ReadFailed, errnoDetail(EFBIG)};
    }
    return bytes;
}

Result<std::string> readRegular(const QByteArray& path, const std::function<void(size_t)>& progress,
                                struct stat& st) {
    const Result<int> opened = openRegular(path, st);
    if (!opened)
        return opened.error();
    const Descriptor fd(*opened);
    return readOpened(fd.get(), st, progress);
}

bool preadAll(int fd, std::string& bytes, size_t byteCount) {
    reserveLarge(bytes, byteCount);
    bytes.resize(byteCount);
    size_t byteOffset = 0;
    while (byteOffset < byteCount) {
        const ssize_t n = ::pread(fd, bytes.data() + byteOffset, std::min(ChunkByteCount, byteCount - byteOffset),
                                  static_cast<off_t>(byteOffset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        byteOffset += static_cast<size_t>(n);
    }
    bytes.resize(byteOffset);
    return true;
}

// Writes from offset 0 and tells in `written` how far it got, also on failure.
bool pwriteAll(int fd, std::string_view bytes, size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + written, std::min(ChunkByteCount, bytes.size() - written),
                                   static_cast<off_t>(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool ftruncateRetrying(int fd, size_t byteCount) {
    while (::ftruncate(fd, static_cast<off_t>(byteCount)) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Puts back what a failed in-place write overwrote: the old bytes up to where the
// write got, and the old length. Those blocks were the file's already, so this needs
// no new space.
bool putBack(int fd, const std::string& old, size_t overwritten) {
    size_t written = 0;
    const std::string_view changed(old.data(), std::min(overwritten, old.size()));
    return pwriteAll(fd, changed, written) && ftruncateRetrying(fd, old.size()) &&
           fsyncRetrying(fd);
}

// The folders a saving copy may go to, and is looked for in: the caller's, then the
// user's state folder.
std::vector<std::string> copyFolders(const QString& preferred) {
    std::vector<std::string> folders;
    if (!preferred.isEmpty())
        folders.push_back(QFile::encodeName(QFileInfo(preferred).absoluteFilePath()).toStdString());
    const std::string state = QFile::encodeName(ProgramPaths::stateFolder()).toStdString();
    if (std::find(folders.begin(), folders.end(), state) == folders.end())
        folders.push_back(state);
    return folders;
}

void makeStateFolder() {
    const QString state = ProgramPaths::stateFolder();
    if (!QFileInfo(state).isDir() && QDir().mkpath(state))
        ::chmod(QFile::encodeName(state).constData(), 0700);
}

// For a file that can only be rewritten in place: its folder takes no new file, or
// it has other names that must see the new bytes. The old bytes go to a saving copy
// first, synced, so a crash part-way leaves them whole there; a write that fails is
// undone at once (the space is reserved before the first byte changes).
Result<void> rewriteInPlace(int lockedFd, const QByteArray& target, const struct stat& locked,
                            const std::string& bytes, const QString& copyFolder) {
    const Descriptor out(::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    if (out.get() < 0)
        return Error{ErrorCode::WriteFailed, errnoDetail(errno)};
    // Written only once it is known to be the file that was checked and locked.
    struct stat st {};
    if (::fstat(out.get(), &st) != 0)
        return Error{ErrorCode::WriteFailed, errnoDetail(errno)};
    if (st.st_dev != locked.st_dev || st.st_ino != locked.st_ino)
        return Error{ErrorCode::InUse, "the file was replaced while saving"};
    std::string old;
    try {
        if (!preadAll(lockedFd, old, static_cast<size_t>(st.st_size)))
            return Error{ErrorCode::WriteFailed, errnoDetail(errno)};
    } catch (const std::bad_alloc&) {
        return Error{ErrorCode::WriteFailed, errnoDetail(ENOMEM)};
    }
    // A full disk refuses here, before anything changed. The length stays, so a crash
    // right after leaves the old file. A file system without fallocate goes on unreserved.
    if (bytes.size() > old.size() &&
        ::fallocate(out.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return Error{ErrorCode::WriteFailed, errnoDetail(errno)};
    SavingCopy copy;
    int copyError = 0;
    bool copied = false;
    const std::string targetPath = target.toStdString();
    makeStateFolder();
    for (const std::string& folder : copyFolders(copyFolder)) {
        copied = copy.write(folder, targetPath, old);
        if (copied)
            break;
        if (copyError == 0)
            copyError = errno; // the reason for the folder asked for
    }
    // Without a copy a crash could leave neither the old nor the new bytes: no save.
    if (!copied)
        return Error{ErrorCode::WriteFailed, errnoDetail(copyError)};
    size_t written = 0;
    const bool wroteAll = pwriteAll(out.get(), bytes, written);
    if (!wroteAll || !ftruncateRetrying(out.get(), bytes.size()) || !fsyncRetrying(out.get())) {
        const int error = errno;
        // Once the file may have been cut, its old tail has to be written back as well.
        if (!putBack(out.get(), old, wroteAll ? old.size() : written))
            return Error{ErrorCode::WriteFailed,
                         errnoDetail(error) + "; the old contents could not be put back: " +
                             errnoDetail(errno) + "; they are kept in " + copy.path()};
        copy.remove();
        return Error{ErrorCode::WriteFailed, errnoDetail(error)};
    }
    copy.remove();
    return {};
}

// Where a new file cannot be made for want of permission or of a folder, the save is
// refused as the file being in use would be; any other cause is the platform's to tell.
bool isClosedFolder(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOENT ||
           error == ENOTDIR;
}

bool isOutOfRoom(int error) {
    return error == ENOSPC || error == EDQUOT;
}

struct ReplaceOptions {
    bool lockTarget = true;
    QString copyFolder;        // for a saving copy; the state folder when empty or unusable
    mode_t newFileMode = 0666; // before the umask
    FileLock* keepLock = nullptr;
};

// The checks an existing target must pass, checked on the descriptor so the file
// checked is the file locked.
Result<void> checkExisting(int fd, const QByteArray& target, bool lockTarget, struct stat& st) {
    if (::fstat(fd, &st) != 0)
        return Error{ErrorCode::CannotOpen, errnoDetail(errno)};
    if (!S_ISREG(st.st_mode))
        return Error{ErrorCode::NotRegularFile, "not a regular file"};
    if (!isWritableByUser(QFile::decodeName(target)))
        return Error{ErrorCode::ReadOnly, errnoDetail(EACCES)};
    if (lockTarget && !flockRetrying(fd, LOCK_EX | LOCK_NB)) {
        if (errno == EWOULDBLOCK)
            return Error{ErrorCode::InUse, "in use by another window or program"};
        return Error{ErrorCode::LockFailed, errnoDetail(errno)};
    }
    return {};
}

Result<void> replaceFile(const QString& path, const std::string& bytes, const ReplaceOptions& options) {
    const Result<QByteArray> resolved = PosixFile::resolveTarget(QFile::encodeName(path));
    if (!resolved)
        return resolved.error();
    const QByteArray& target = *resolved;
    const QByteArray name = nameOf(target);
    if (name.isEmpty())
        return Error{ErrorCode::InvalidArgument, "no file name"};

    // Held to the end: another instance that saves now finds the file in use.
    Descriptor existing(openReadOnly(target));
    struct stat st {};
    if (existing.get() >= 0) {
        const Result<void> usable = checkExisting(existing.get(), target, options.lockTarget, st);
        if (!usable)
            return usable;
    } else if (errno == ENOTDIR) {
        return Error{ErrorCode::CannotCreate, errnoDetail(errno)};
    } else if (errno != ENOENT) {
        return Error{ErrorCode::CannotOpen, errnoDetail(errno)};
    }
    const bool exists = existing.get() >= 0;

    const auto inPlace = [&]() -> Result<void> {
        Result<void> written =
            rewriteInPlace(existing.get(), target, st, bytes, options.copyFolder);
        // Downgrading can lose the lock for a moment; the save stands either way.
        if (written && options.keepLock && flockRetrying(existing.get(), LOCK_SH | LOCK_NB))
            *options.keepLock = LockHandover::adopt(existing.release());
        return written;
    };
    // Replacing a file of several names would leave the others on the old bytes.
    if (exists && st.st_nlink > 1)
        return inPlace();

    ReplacementFile temp;
    if (!temp.create(folderOf(target).toStdString(), name.toStdString())) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM || error == EROFS || isOutOfRoom(error)))
            return inPlace();
        return Error{isClosedFolder(error) ? ErrorCode::CannotCreate : ErrorCode::WriteFailed,
                     errnoDetail(error)};
    }

    // Keep the group a shared file was given; failing that it simply becomes ours.
    if (exists) {
        [[maybe_unused]] const int kept = ::fchown(temp.fd(), static_cast<uid_t>(-1), st.st_gid);
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : (options.newFileMode & 0777 & ~currentUmask());
    if (::fchmod(temp.fd(), mode) != 0 || !writeAll(temp.fd(), bytes) || !fsyncRetrying(temp.fd()))
        return Error{ErrorCode::WriteFailed, errnoDetail(errno)};
    if (options.keepLock && !temp.isLocked())
        return Error{ErrorCode::LockFailed, errnoDetail(ENOLCK)};
    if (!temp.commit())
        return Error{ErrorCode::WriteFailed, errnoDetail(errno)};
    // The temporary file was locked from its creation, so the new contents are never unlocked.
    if (options.keepLock)
        *options.keepLock = LockHandover::adopt(temp.releaseLock());
    return {};
}

} // namespace

Result<std::string> readRegularFile(const QString& path, std::function<void(size_t bytesRead)> progress) {
    struct stat st {};
    return readRegular(QFile::encodeName(path), progress, st);
}

Result<std::string> readRegularFileWithin(const QString& path, size_t maxByteCount) {
    struct stat st {};
    const Result<int> opened = openRegular(QFile::encodeName(path), st);
    if (!opened)
        return opened.error();
    const Descriptor fd(*opened);
    return readOpened(fd.get(), st, {}, maxByteCount);
}

Result<FileReader> FileReader::open(const QString& path) {
    struct stat st {};
    const Result<int> fd = openRegular(QFile::encodeName(path), st);
    if (!fd)
        return fd.error();
    return FileReader(*fd, st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0);
}

FileReader::~FileReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

FileReader::FileReader(FileReader&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_sizeHint(other.m_sizeHint) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_sizeHint = other.m_sizeHint;
    }
    return *this;
}

Result<size_t> FileReader::read(char* into, size_t byteCount) {
    for (;;) {
        const ssize_t n = ::read(m_fd, into, byteCount);
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR)
            return Error{ErrorCode::ReadFailed, errnoDetail(errno)};
    }
}

Result<PieceReader> PieceReader::open(const QString& path) {
    Result<FileReader> file = FileReader::open(path);
    if (!file)
        return file.error();
    std::string first(size_t(64) << 10, '\0');
    const Result<size_t> n = file->read(first.data(), first.size());
    if (!n)
        return n.error();
    first.resize(*n);
    PieceReader reader(std::move(*file), std::move(first));
    reader.m_atEnd = reader.m_first.empty();
    return reader;
}

size_t PieceReader::read(char* into, size_t byteCount) {
    if (m_firstTaken < m_first.size()) {
        const size_t n = std::min(byteCount, m_first.size() - m_firstTaken);
        std::memcpy(into, m_first.data() + m_firstTaken, n);
        m_firstTaken += n;
        return n;
    }
    if (m_atEnd || m_failure)
        return 0;
    const Result<size_t> n = m_file.read(into, byteCount);
    if (!n) {
        m_failure = n.error();
        return 0;
    }
    m_atEnd = *n == 0;
    return *n;
}

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileLock FileLock::shared(const QString& path) {
    Descriptor fd(openReadOnly(QFile::encodeName(path)));
    if (fd.get() < 0 || !flockRetrying(fd.get(), LOCK_SH | LOCK_NB))
        return FileLock();
    return FileLock(fd.release());
}

void FileLock::release() {
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

bool isInUse(const QString& path) {
    const Descriptor fd(openReadOnly(QFile::encodeName(path)));
    return fd.get() < 0 || !flockRetrying(fd.get(), LOCK_EX | LOCK_NB);
}

Result<void> writeFileSafely(const QString& path, const std::string& bytes,
                             const QString& copyFolder) {
    ReplaceOptions options;
    options.copyFolder = copyFolder;
    return replaceFile(path, bytes, options);
}

Result<FileLock> writeFileSafelyAndLock(const QString& path, const std::string& bytes,
                                        const QString& copyFolder) {
    FileLock lock;
    ReplaceOptions options;
    options.keepLock = &lock;
    options.copyFolder = copyFolder;
    Result<void> written = replaceFile(path, bytes, options);
    if (!written)
        return written.error();
    return lock;
}

Result<void> copyFileSafely(const QString& from, const QString& to) {
    struct stat source {};
    const Result<std::string> bytes = readRegular(QFile::encodeName(from), {}, source);
    if (!bytes)
        return bytes.error();
    ReplaceOptions options;
    options.lockTarget = false;
    // A new copy is no more readable than its source, as with cp.
    options.newFileMode = source.st_mode & 0777;
    return replaceFile(to, *bytes, options);
}

QStringList savingCopiesOf(const QString& path, const QString& copyFolder) {
    const Result<QByteArray> target = PosixFile::resolveTarget(QFile::encodeName(path));
    if (!target)
        return {};
    QStringList copies;
    for (const std::string& folder : copyFolders(copyFolder))
        for (const std::string& copy : SavingCopy::findIn(folder, target->toStdString()))
            copies.append(QFile::decodeName(QByteArray::fromStdString(copy)));
    return copies;
}

bool sameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
           && ::stat(QFile::encodeName(b).constData(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace DataFileAccess
