/*
 * Reads and writes one settings file by path. Reads go through current(), which stats the path and
 * reparses only when the stamp of device, inode, size and change times differs from the cached
 * one, handing out one shared parsed document. Writes go through update(), which takes an
 * exclusive flock on the lock file beside the path, rereads the file and applies the change to a
 * fresh parse. Only when the serialized text differs does it write a replacement and drop the
 * cache. readAll is the one reader on both paths, and it turns a missing or non-regular file into
 * empty text.
 */
#include "IniFile.h"

#include "PosixFile.h"
#include "ReplacementFile.h"

#include "FileAccess.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using PosixFile::Descriptor;
using PosixFile::fsyncRetrying;
using PosixFile::writeAll;

// Reads errno, so it has to be called right after the call that failed, before anything else can
// change errno.
std::string errnoText(const char* what, const QString& path) {
    return std::string(what) + " " + path.toStdString() + ": " + std::strerror(errno);
}

// Anything but a regular file reads as a missing one. O_NONBLOCK so that opening a FIFO
// left at the path returns at once instead of waiting for a writer; a regular file's
// reads never wait anyway.
Result<std::string> readAll(const QByteArray& path) {
    Descriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::string();
        return Error{ErrorCode::ReadFailed, std::strerror(errno)};
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return Error{ErrorCode::ReadFailed, std::strerror(errno)};
    if (!S_ISREG(st.st_mode))
        return std::string();
    // Read straight into a string of the file's size, so a large file is not copied
    // again at every doubling; a file that grows meanwhile still reads whole.
    std::string text(st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0, '\0');
    // Counts the bytes read so far; the loop stops only at a read of zero. For a 100-byte file the
    // string starts at 100 and the first read fills it. The string then grows to 16484 for a read
    // that returns 0, and the final resize cuts it back to 100.
    size_t byteCount = 0;
    for (;;) {
        if (byteCount == text.size())
            text.resize(text.size() + 16384);
        const ssize_t n = ::read(fd.get(), text.data() + byteCount, text.size() - byteCount);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Error{ErrorCode::ReadFailed, std::strerror(errno)};
        if (n == 0)
            break;
        byteCount += static_cast<size_t>(n);
    }
    text.resize(byteCount);
    return text;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

// Builds the stamp from stat. A failed stat leaves every field zero with exists false, so a file
// that vanished compares unequal to a cached one that was present. Times are folded to
// nanoseconds: 2 s and 5 ns give 2000000005.
const std::shared_ptr<const IniDocument>& IniFile::current() const {
    const QByteArray native = QFile::encodeName(m_path);
    struct stat st {};
    Stamp stamp;
    if (::stat(native.constData(), &st) == 0) {
        stamp.exists = true;
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.size = static_cast<unsigned long long>(st.st_size);
        stamp.mtimeNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        stamp.ctimeNs = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    }
    // A rename over the path changes the inode, and a write in place changes the size or the
    // times, so either one leads to a reparse.
    if (m_cacheValid && stamp == m_cacheStamp)
        return m_cache;
    // An unreadable file reads as empty, as a missing one does: every reader takes its defaults.
    Result<std::string> text = stamp.exists ? readAll(native) : Result<std::string>(std::string());
    m_cache = std::make_shared<const IniDocument>(IniDocument::parse(text ? std::move(*text) : std::string()));
    m_cacheStamp = stamp;
    // A failed read keeps the cache marked stale, so the next call retries even when the stamp
    // stays the same. A missing file counts as a good read of empty text.
    m_cacheValid = text.hasValue();
    return m_cache;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    return std::string(current()->value(section, key).value_or(fallback));
}

bool IniFile::sectionExists(std::string_view section) const { return current()->hasSection(section); }

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    return current()->hasKey(section, key);
}

std::vector<std::string> IniFile::readSection(std::string_view section) const {
    return current()->keys(section);
}

std::vector<std::pair<std::string, std::string>> IniFile::readSectionValues(std::string_view section) const {
    return current()->values(section);
}

std::vector<std::string> IniFile::readSections() const { return current()->sections(); }

IniDocument IniFile::snapshot() const { return *current(); }

std::shared_ptr<const IniDocument> IniFile::document() const { return current(); }

Result<void> IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    bool stored = true;
    // The refusal is checked after update has run; setValue changes nothing in that case, and the
    // InvalidArgument error replaces whatever update returned.
    Result<void> written = update([&](IniDocument& doc) { stored = doc.setValue(section, key, value); });
    if (!stored)
        return Error{ErrorCode::InvalidArgument, "a settings name or value holds a line break or NUL"};
    return written;
}

Result<void> IniFile::deleteKey(std::string_view section, std::string_view key) {
    return update([&](IniDocument& doc) { doc.removeKey(section, key); });
}

Result<void> IniFile::eraseSection(std::string_view section) {
    return update([&](IniDocument& doc) { doc.removeSection(section); });
}

Result<void> IniFile::update(const std::function<void(IniDocument&)>& change) {
    const QByteArray native = QFile::encodeName(m_path);
    const QByteArray lockPath = native + ".lock";
    // O_NONBLOCK keeps this open from waiting when something other than a regular file sits at the
    // lock path.
    Descriptor lock(::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600));
    if (lock.get() < 0)
        return Error{ErrorCode::WriteFailed, errnoText("cannot create", QFile::decodeName(lockPath))};
    // Blocks until no other writer holds the lock; only an interrupted wait is retried.
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return Error{ErrorCode::LockFailed, errnoText("cannot lock", QFile::decodeName(lockPath))};
    }
    // A missing file passes this check, since the write will create it.
    if (::access(native.constData(), F_OK) == 0 && !isWritableByUser(m_path))
        return Error{ErrorCode::WriteFailed, "cannot write " + m_path.toStdString() + ": read-only"};

    // The file is reread under the lock instead of taken from the cache, so the change applies to
    // the latest text and keeps another process's write made in the meantime.
    Result<std::string> before = readAll(native);
    if (!before)
        return Error{ErrorCode::ReadFailed, "cannot read " + m_path.toStdString() + ": " + before.error().detail};
    IniDocument doc = IniDocument::parse(*before);
    change(doc);
    const std::string after = doc.serialize();
    // Nothing is written when the change leaves the text as it was, and the cache then stays
    // valid.
    if (after == *before)
        return {};
    Result<void> written = replaceFile(after);
    // Cleared even when the write failed, since the file may or may not have been replaced.
    m_cacheValid = false;
    return written;
}

Result<void> IniFile::replaceFile(const std::string& text) {
    // A settings file that is a link stays one: the file it names is replaced.
    const Result<QByteArray> resolved = PosixFile::resolveTarget(QFile::encodeName(m_path));
    if (!resolved)
        return Error{ErrorCode::WriteFailed, "cannot write " + m_path.toStdString() + ": " + resolved.error().detail};
    const QFileInfo info(QFile::decodeName(*resolved));
    ReplacementFile temp;
    // The replacement is made in the target's folder and takes the target's name, so a link at
    // m_path still points at the new file.
    if (!temp.create(QFile::encodeName(info.absolutePath()).toStdString(), QFile::encodeName(info.fileName()).toStdString()))
        return Error{ErrorCode::WriteFailed, errnoText("cannot create a file in", info.absolutePath())};
    // The first failing step returns at once, and the message reads errno from that step.
    if (::fchmod(temp.fd(), 0600) != 0 || !writeAll(temp.fd(), text) || ::fsync(temp.fd()) != 0 || !temp.commit())
        return Error{ErrorCode::WriteFailed, errnoText("cannot write", m_path)};
    return {};
}

bool IniFile::isWritable() const {
    // The new file is made beside the one a link names.
    const Result<QByteArray> target = PosixFile::resolveTarget(QFile::encodeName(m_path));
    if (!target || !isWritableByUser(QFileInfo(QFile::decodeName(*target)).absolutePath()))
        return false;
    // The target's folder and, when present, the file itself must both be writable, matching what
    // update checks and what replaceFile needs.
    return !QFileInfo::exists(m_path) || isWritableByUser(m_path);
}
